#pragma once

#include "platform/services.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace tessellux::test {

// Answers for the world outside the program for as long as it lives: it starts as a copy of
// the services in force, takes each change at once, and puts the previous services back on
// every way out of its scope, a failed QVERIFY's return and an exception included. Held in a
// test function, or in a fixture from init() to cleanup(); never set a service by hand.
class ServicesOverride {
public:
    ServicesOverride() : services_(platform::services()), installation_(services_) {}
    ServicesOverride(const ServicesOverride&) = delete;
    ServicesOverride& operator=(const ServicesOverride&) = delete;

    // Not owned: the dialogs must outlive the guard.
    ServicesOverride& fileDialogs(platform::FileDialogs& dialogs)
    {
        services_.fileDialogs = &dialogs;
        return *this;
    }
    ServicesOverride& pictureDialogs(platform::PictureDialogs& dialogs)
    {
        services_.pictureDialogs = &dialogs;
        return *this;
    }
    ServicesOverride& printDialogs(platform::PrintDialogs& dialogs)
    {
        services_.printDialogs = &dialogs;
        return *this;
    }
    ServicesOverride& beep(std::function<void()> beep)
    {
        services_.beep = std::move(beep);
        return *this;
    }
    ServicesOverride& openWebAddress(std::function<void(const QUrl&)> open)
    {
        services_.openWebAddress = std::move(open);
        return *this;
    }
    ServicesOverride& copyImageToClipboard(std::function<void(const QImage&)> copy)
    {
        services_.copyImageToClipboard = std::move(copy);
        return *this;
    }
    // The fractions randomFraction() returns from now on.
    ServicesOverride& random(std::function<double()> fractions)
    {
        services_.random = std::move(fractions);
        installation_.refresh();
        return *this;
    }
    ServicesOverride& programFolder(const QString& folder)
    {
        services_.programFolder = folder;
        return *this;
    }
    ServicesOverride& silenceLimit(std::chrono::milliseconds limit)
    {
        services_.silenceLimit = limit;
        return *this;
    }
    ServicesOverride& pacing(bool paced)
    {
        services_.pacing = paced;
        return *this;
    }

private:
    platform::Services services_;
    platform::ServicesInstallation installation_;
};

}  // namespace tessellux::test

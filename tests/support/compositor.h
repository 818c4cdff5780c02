#pragma once

// The Wayland compositors desktop users run, each nested in a virtual X display so that
// xdotool's pointer and keys become Wayland input: GNOME's (mutter), KDE's (kwin_wayland), sway
// and weston. One harness starts them, runs the real program natively under them and asks them
// what their users ask: to close a window, to focus it, to make it full screen or maximised.

#include "otheruser.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <optional>

namespace tessellux::test {

class NestedCompositor {
public:
    enum class Kind { Weston, Mutter, KWin, Sway };

    explicit NestedCompositor(Kind kind) : kind_(kind) {}

    ~NestedCompositor()
    {
        compositor_.terminate();
        if (!compositor_.waitForFinished(5000)) {
            compositor_.kill();
            compositor_.waitForFinished();
        }
    }

    // Sway refuses to run as root: it and everything that talks to it then run as nobody.
    bool asOtherUser() const { return kind_ == Kind::Sway && geteuid() == 0; }

    // What went wrong at the start, for the test's message.
    QString failure() const { return failure_; }

    bool start(const VirtualDisplay& display, QSize output = {1000, 740})
    {
        if (!runtime_.isValid()) return fail("no runtime folder");
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (asOtherUser() && !handOver(runtime_.path()))
            return fail("cannot hand over the runtime folder");
        display_ = &display;
        QProcessEnvironment env = display.environment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("HOME", runtime_.path());
        compositor_.setProcessChannelMode(QProcess::MergedChannels);
        compositor_.setStandardOutputFile(runtime_.filePath("compositor.log"));
        const QString width = QString::number(output.width());
        const QString height = QString::number(output.height());
        switch (kind_) {
            case Kind::Weston:
                socket_ = "tessellux-test";
                compositor_.setProcessEnvironment(env);
                compositor_.start("weston",
                                  {"--backend=x11-backend.so", "--use-pixman", "--width=" + width,
                                   "--height=" + height, "--socket=" + socket_, "--idle-time=0"});
                break;
            case Kind::Mutter:
                socket_ = "tessellux-test";
                compositor_.setProcessEnvironment(env);
                compositor_.start("mutter", {"--wayland", "--nested", "--no-x11",
                                             "--wayland-display=" + socket_});
                break;
            case Kind::KWin: {
                // The packaged binary carries file capabilities, which a container refuses to
                // grant; a copy without them runs.
                const QString copy = runtime_.filePath("kwin_wayland");
                if (!QFile::copy("/usr/bin/kwin_wayland", copy))
                    return fail("cannot copy kwin_wayland");
                socket_ = "tessellux-test";
                // Without a configuration of its own KWin looks for one in the user's home.
                env.insert("XDG_CONFIG_HOME", runtime_.filePath("config"));
                compositor_.setProcessEnvironment(env);
                compositor_.start(copy, {"--x11-display", display.name(), "--socket", socket_,
                                         "--width", width, "--height", height});
                break;
            }
            case Kind::Sway: {
                const QString config = runtime_.filePath("config");
                QFile file(config);
                if (!file.open(QIODevice::WriteOnly)) return fail("cannot write sway's config");
                file.write("xwayland disable\n");
                file.close();
                if (asOtherUser()) handOver(config);
                env.insert("WLR_BACKENDS", "x11");
                env.insert("WLR_RENDERER", "pixman");
                compositor_.setProcessEnvironment(env);
                start(compositor_, "sway", {"-c", config});
                break;
            }
        }
        if (!compositor_.waitForStarted()) return fail("did not start");
        const bool up = waitUntil([&] {
            if (compositor_.state() != QProcess::Running) return false;
            if (kind_ == Kind::Sway) {
                const QStringList entries = QDir(runtime_.path()).entryList(QDir::System);
                for (const QString& entry : entries) {
                    if (entry.startsWith("sway-ipc.")) swaySocket_ = runtime_.filePath(entry);
                    if (entry.startsWith("wayland-") && !entry.endsWith(".lock")) socket_ = entry;
                }
                return !swaySocket_.isEmpty() && !socket_.isEmpty();
            }
            return QFile::exists(runtime_.filePath(socket_));
        });
        if (!up) return fail("its socket never came: " + log());
        return true;
    }

    QString log() const
    {
        QFile file(runtime_.filePath("compositor.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(2000))
                                              : QString();
    }

    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = display_->environment();
        env.remove("DISPLAY");
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("WAYLAND_DISPLAY", socket_);
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("WAYLAND_DEBUG", "1");
        if (!swaySocket_.isEmpty()) env.insert("SWAYSOCK", swaySocket_);
        return env;
    }

    // Starts the real program under the compositor, as the compositor's user, in the folder;
    // its error output, protocol log included, goes to the file.
    bool launch(QProcess& program, const QString& folder, const QString& errors) const
    {
        QProcessEnvironment env = clientEnvironment();
        if (asOtherUser()) {
            handOver(folder);
            // Its own home, as a user has: root's is closed to it.
            env.insert("HOME", folder);
        }
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder);
        program.setStandardErrorFile(errors);
        start(program, TESSELLUX_BINARY, {});
        return program.waitForStarted();
    }

    // A close request on the window with this title, as its user would make it.
    bool requestClose(const QString& title) const
    {
        switch (kind_) {
            case Kind::Sway: return sway(criteria(title) + " kill");
            case Kind::KWin: return kwin(title, "window.closeWindow();");
            default: return false;
        }
    }

    bool focus(const QString& title) const
    {
        switch (kind_) {
            case Kind::Sway: return sway(criteria(title) + " focus");
            case Kind::KWin: return kwin(title, "workspace.activeClient = window;");
            default: return false;
        }
    }

    bool requestFullScreen(const QString& title) const
    {
        switch (kind_) {
            case Kind::Sway: return sway(criteria(title) + " fullscreen enable");
            case Kind::KWin: return kwin(title, "window.fullScreen = true;");
            default: return false;
        }
    }

    // Sway has no maximised state; its nearest is full screen.
    bool requestMaximise(const QString& title) const
    {
        switch (kind_) {
            case Kind::KWin: return kwin(title, "window.setMaximize(true, true);");
            default: return false;
        }
    }

    bool canAsk() const { return kind_ == Kind::Sway || kind_ == Kind::KWin; }

private:
    bool fail(const QString& why)
    {
        failure_ = why;
        return false;
    }

    static bool handOver(const QString& path)
    {
        return chown(QFile::encodeName(path).constData(), nobody().user, nobody().group) == 0;
    }

    void start(QProcess& process, const QString& program, const QStringList& arguments) const
    {
        if (!asOtherUser()) {
            process.start(program, arguments);
            return;
        }
        process.start("setpriv", QStringList{"--reuid=" + QString::number(nobody().user),
                                             "--regid=" + QString::number(nobody().group),
                                             "--clear-groups", program} +
                                     arguments);
    }

    static QString criteria(const QString& title)
    {
        return "[title=\"^" + QRegularExpression::escape(title) + "$\"]";
    }

    bool run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(clientEnvironment());
        start(process, program, arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    bool sway(const QString& command) const { return run("swaymsg", {command}); }

    // KWin runs a script on its windows; the one with the caption is `window`.
    bool kwin(const QString& title, const QString& action) const
    {
        static int scripts = 0;
        const QString name = QString("tessellux%1").arg(++scripts);
        const QString path = runtime_.filePath(name + ".js");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(QString("for (const window of workspace.clientList())\n"
                           "    if (window.caption === %1) { %2 }\n")
                       .arg(QString::fromUtf8(
                                QJsonDocument(QJsonArray{title}).toJson(QJsonDocument::Compact))
                                .mid(1)
                                .chopped(1),
                            action)
                       .toUtf8());
        file.close();
        auto call = [&](const QString& method, const QStringList& arguments) {
            return run("gdbus",
                       QStringList{"call", "--session", "--dest", "org.kde.KWin", "--object-path",
                                   "/Scripting", "--method", "org.kde.kwin.Scripting." + method} +
                           arguments);
        };
        // Loaded scripts run on start, and the next request waits until this one has run.
        return call("loadScript", {path, name}) && call("start", {}) &&
               call("unloadScript", {name});
    }

    Kind kind_;
    QTemporaryDir runtime_;
    QProcess compositor_;
    const VirtualDisplay* display_ = nullptr;
    QString socket_;
    QString swaySocket_;
    QString failure_;
};

}  // namespace tessellux::test

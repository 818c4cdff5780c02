#pragma once

// A virtual X display for the programs that run the real program as a person would: Xvfb
// started on a free display with a session bus beside it, xdotool to work it, screenshots to
// read it back.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>

namespace tessellux::test {

// Polls until the condition holds or the deadline passes; says which.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        if (condition()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

struct ScreenSize {
    int width = 800;
    int height = 600;
    int depth = 24;
};

// A desktop session has its bus running. Without one every Qt program first runs dbus-launch
// to start one for the display, a wait no user sees, which on a busy machine has held a
// program for many seconds before its first window.
class SessionBus {
public:
    bool start()
    {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(5000)) return false;
        while (!address_.contains('\n') && daemon_.waitForReadyRead(5000))
            address_ += daemon_.readAll();
        address_ = address_.trimmed();
        return !address_.isEmpty();
    }

    ~SessionBus()
    {
        daemon_.terminate();
        daemon_.waitForFinished();
    }

    QString address() const { return QString::fromUtf8(address_); }

private:
    QProcess daemon_;
    QByteArray address_;
};

class VirtualDisplay {
public:
    bool start(ScreenSize screen = {})
    {
        // Xvfb picks a free display itself and reports it; it also sets stale locks aside.
        // Without -noreset the server resets each time its last client leaves, and refuses
        // whoever connects meanwhile: the program started just after xdotool's check ended
        // with "could not connect to display".
        const QString geometry =
            QString("%1x%2x%3").arg(screen.width).arg(screen.height).arg(screen.depth);
        server_.start(
            "Xvfb", {"-displayfd", "1", "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"});
        if (!server_.waitForStarted(5000)) return false;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAll();
        if (number.trimmed().isEmpty()) return false;
        name_ = ":" + QString::fromLatin1(number.trimmed());
        return bus_.start() &&
               waitUntil([this] { return run("xdotool", {"getmouselocation"}).has_value(); });
    }

    ~VirtualDisplay()
    {
        // Terminated, not killed, so that Xvfb removes its lock file.
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }

    QString name() const { return name_; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

    // Starts a program on this display in the folder, passing its error output through.
    bool launch(QProcess& process, const QString& program, const QString& folder) const
    {
        return launch(process, program, folder, environment());
    }

    // The same with this display's environment as the test has changed it.
    static bool launch(QProcess& process, const QString& program, const QString& folder,
                       const QProcessEnvironment& env)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setWorkingDirectory(folder);
        process.start(program, {});
        return process.waitForStarted();
    }

    std::optional<QByteArray> run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return std::nullopt;
        return process.readAllStandardOutput();
    }

    bool click(QPoint at, int times = 1, int button = 1) const
    {
        return run("xdotool",
                   {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                    "--repeat", QString::number(times), "--delay", "80", QString::number(button)})
            .has_value();
    }

    // The visible window with exactly this title, or an empty id.
    QByteArray window(const QString& title) const
    {
        const QByteArray ids =
            run("xdotool", {"search", "--onlyvisible", "--name", "."}).value_or("");
        for (const QByteArray& id : ids.trimmed().split('\n')) {
            if (!id.isEmpty() &&
                run("xdotool", {"getwindowname", id}).value_or("").trimmed() == title)
                return id;
        }
        return {};
    }

    // Waits for the visible window with this title; an empty id if none came.
    QByteArray awaitWindow(const QString& title) const
    {
        QByteArray id;
        waitUntil([&] { return !(id = window(title)).isEmpty(); });
        return id;
    }

    QPoint windowPosition(const QByteArray& id) const
    {
        const QByteArray shell = run("xdotool", {"getwindowgeometry", "--shell", id}).value_or("");
        QPoint at;
        for (const QByteArray& line : shell.split('\n')) {
            if (line.startsWith("X=")) at.setX(line.mid(2).toInt());
            if (line.startsWith("Y=")) at.setY(line.mid(2).toInt());
        }
        return at;
    }

    QSize windowSize(const QByteArray& id) const
    {
        const QByteArray shell = run("xdotool", {"getwindowgeometry", "--shell", id}).value_or("");
        QSize size;
        for (const QByteArray& line : shell.split('\n')) {
            if (line.startsWith("WIDTH=")) size.setWidth(line.mid(6).toInt());
            if (line.startsWith("HEIGHT=")) size.setHeight(line.mid(7).toInt());
        }
        return size;
    }

    // Types a path into the file dialog with this title and accepts it.
    bool answerFileDialog(const QString& title, const QString& path) const
    {
        const QByteArray dialog = awaitWindow(title);
        return !dialog.isEmpty() && run("xdotool", {"windowfocus", "--sync", dialog}) &&
               run("xdotool", {"key", "ctrl+a"}) &&
               run("xdotool", {"type", "--delay", "5", path}) && run("xdotool", {"key", "Return"});
    }

    QImage screenshot(const QString& path) const
    {
        run("import", {"-window", "root", "png:" + path});
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

private:
    QString name_;
    QProcess server_;
    SessionBus bus_;
};

}  // namespace tessellux::test

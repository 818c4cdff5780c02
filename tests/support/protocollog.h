#pragma once

// What the real program asks of a Wayland compositor for its windows, read from its protocol log
// (WAYLAND_DEBUG=1 on its error output) as the log grows. The same under every compositor.

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace tessellux::test {

// What the program asked of the compositor for one window, from the protocol log.
struct Toplevel {
    QString title;
    QString parentTitle;
    QSize minimum;
    QSize maximum;
    bool alive = true;
};

// The program's requests on its windows, read from the protocol log as it grows.
class ProtocolLog {
public:
    // The program writes it to a file, so it never waits for the test to read.
    explicit ProtocolLog(const QString& path) : file_(path) {}

    const std::vector<Toplevel>& windows()
    {
        if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly)) return windows_;
        pending_ += file_.readAll();
        const qsizetype end = pending_.lastIndexOf('\n');
        if (end < 0) return windows_;
        for (const QByteArray& line : pending_.left(end).split('\n'))
            if (line.contains("-> xdg_toplevel@"))
                read(QString::fromUtf8(line));
            else if (line.contains("get_xdg_surface(") || line.contains("get_toplevel(") ||
                     line.contains("wl_keyboard@") || line.contains(".close()"))
                readSurface(QString::fromUtf8(line));
        pending_.remove(0, end + 1);
        return windows_;
    }

    int alive(const QString& title)
    {
        int n = 0;
        for (const Toplevel& window : windows()) n += window.alive && window.title == title;
        return n;
    }

    // The latest window with this title.
    std::optional<Toplevel> titled(const QString& title)
    {
        std::optional<Toplevel> last;
        for (const Toplevel& window : windows())
            if (window.title == title) last = window;
        return last;
    }

    int requests(const QString& name)
    {
        windows();
        return requests_[name];
    }

    // The compositor's close requests so far, on any window.
    int closeRequests()
    {
        windows();
        return closeRequests_;
    }

    // The windows the keyboard went to, in order.
    QStringList entered()
    {
        windows();
        return entered_;
    }

    // The window that has the keyboard, as the compositor last said; empty if none.
    QString keyboardFocus()
    {
        windows();
        for (const auto& [id, index] : live_)
            if (!focus_.isEmpty() && surfaces_[id] == focus_) return windows_[index].title;
        return {};
    }

private:
    void readSurface(const QString& line)
    {
        static const QRegularExpression xdgSurface(
            R"(get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\))");
        static const QRegularExpression toplevel(
            R"((xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\))");
        static const QRegularExpression enter(R"(wl_keyboard@\d+\.enter\(\d+, (wl_surface@\d+))");
        if (const QRegularExpressionMatch m = xdgSurface.match(line); m.hasMatch())
            wlSurfaces_[m.captured(1)] = m.captured(2);
        else if (const QRegularExpressionMatch m = toplevel.match(line); m.hasMatch())
            surfaces_[m.captured(2)] = wlSurfaces_[m.captured(1)];
        else if (const QRegularExpressionMatch m = enter.match(line); m.hasMatch()) {
            focus_ = m.captured(1);
            for (const auto& [id, index] : live_)
                if (surfaces_[id] == focus_) entered_ << windows_[index].title;
        } else if (line.contains(".leave(")) {
            focus_.clear();
        } else if (line.contains("xdg_toplevel@") && line.contains(".close()")) {
            ++closeRequests_;
        }
    }

    void read(const QString& line)
    {
        static const QRegularExpression request(R"(-> (xdg_toplevel@\d+)\.(\w+)\((.*)\))");
        static const QRegularExpression size(R"((\d+), (\d+))");
        const QRegularExpressionMatch match = request.match(line);
        if (!match.hasMatch()) return;
        const QString id = match.captured(1);
        const QString name = match.captured(2);
        const QString arguments = match.captured(3);
        ++requests_[name];
        // Ids are used again once destroyed: a request on a new id starts a new window.
        if (!live_.contains(id)) {
            live_[id] = windows_.size();
            windows_.emplace_back();
        }
        Toplevel& window = windows_[live_[id]];
        const QRegularExpressionMatch wh = size.match(arguments);
        const QSize requested(wh.captured(1).toInt(), wh.captured(2).toInt());
        if (name == "set_title") window.title = arguments.mid(1, arguments.size() - 2);
        if (name == "set_parent" && live_.contains(arguments))
            window.parentTitle = windows_[live_[arguments]].title;
        if (name == "set_min_size") window.minimum = requested;
        if (name == "set_max_size") window.maximum = requested;
        if (name == "destroy") {
            window.alive = false;
            live_.erase(id);
        }
    }

    QFile file_;
    QByteArray pending_;
    std::vector<Toplevel> windows_;
    std::map<QString, size_t> live_;
    std::map<QString, int> requests_;
    // Each xdg_surface's and each toplevel's wl_surface, and the one with the keyboard.
    std::map<QString, QString> wlSurfaces_;
    std::map<QString, QString> surfaces_;
    QString focus_;
    QStringList entered_;
    int closeRequests_ = 0;
};

// The program's own complaints: its error output without the protocol log.
inline QStringList complaints(const QString& logPath)
{
    QFile file(logPath);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('[')) lines << QString::fromUtf8(line);
    return lines;
}

}  // namespace tessellux::test

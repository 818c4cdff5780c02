// Start-up of the program against a bare Qt window showing one red label, on a virtual display,
// read from outside both processes: time from just before the process starts to its window
// mapped (the X server's MapNotify) and to its first content on screen (the first pure red
// pixel in the window: the editor's pen marker, the label's text), and peak resident memory up
// to that moment, when the process is killed. Each program starts with the processors this one
// may use, as a launcher gives them, and again limited to two of them, as `taskset` would.
// Alternating runs, medians. Several programs (say, two builds) can be compared in one run;
// each is set against the label window.
//   startup [--runs N] <label window> <program>...

#include "virtualdisplay.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tessellux::test::VirtualDisplay;

constexpr std::uint32_t pureRed = 0xff0000;

double nowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A window may unmap between the event and the read; such a read just finds nothing.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

struct Sample {
    double mapped = 0;
    double content = 0;
    double megabytes = 0;
    int width = 0;
    int height = 0;
};

// The window's pixels, read through shared memory: a poll costs the server one copy.
class WindowPixels {
public:
    explicit WindowPixels(Display* x) : x_(x)
    {
        const Screen* screen = DefaultScreenOfDisplay(x_);
        segment_.shmid =
            shmget(IPC_PRIVATE, std::size_t(screen->width) * screen->height * 4, IPC_CREAT | 0600);
        segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        XShmAttach(x_, &segment_);
        XSync(x_, False);
        // Removed now; it lives on until both sides detach.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }

    ~WindowPixels()
    {
        XShmDetach(x_, &segment_);
        shmdt(segment_.shmaddr);
    }

    bool hasPureRed(Window window, int width, int height)
    {
        XImage* image = XShmCreateImage(
            x_, DefaultVisual(x_, DefaultScreen(x_)), unsigned(DefaultDepth(x_, DefaultScreen(x_))),
            ZPixmap, segment_.shmaddr, &segment_, unsigned(width), unsigned(height));
        bool found = false;
        if (image && image->bits_per_pixel == 32 &&
            XShmGetImage(x_, window, image, 0, 0, AllPlanes)) {
            for (int y = 0; y < height && !found; ++y) {
                const auto* row =
                    reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
                for (int column = 0; column < width && !found; ++column)
                    found = (row[column] & 0xffffff) == pureRed;
            }
        }
        if (image) {
            image->data = nullptr;  // the segment is not the image's to free
            XDestroyImage(image);
        }
        return found;
    }

private:
    Display* x_;
    XShmSegmentInfo segment_{};
};

class Runner {
public:
    Runner(Display* x, std::vector<std::string> environment)
        : x_(x), pixels_(x), environmentText_(std::move(environment))
    {
        for (std::string& entry : environmentText_) environment_.push_back(entry.data());
        environment_.push_back(nullptr);
        XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
        XSync(x_, True);
    }

    bool measure(std::vector<std::string> command, const cpu_set_t& processors, Sample& sample)
    {
        std::vector<char*> argv;
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        XSync(x_, True);

        const double start = nowMilliseconds();
        const pid_t child = fork();
        if (child == 0) {
            sched_setaffinity(0, sizeof processors, &processors);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execve(argv[0], argv.data(), environment_.data());
            _exit(127);
        }
        const bool seen = watch(start, sample);
        kill(child, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        sample.megabytes = double(usage.ru_maxrss) / 1024;
        return seen;
    }

private:
    // Waits for the first top-level map, then reads the window's pixels until red shows.
    bool watch(double start, Sample& sample)
    {
        Window window = 0;
        const double deadline = start + 10'000;
        while (nowMilliseconds() < deadline) {
            pollfd connection{ConnectionNumber(x_), POLLIN, 0};
            // Once mapped, the pixels are read every fifth of a millisecond or so.
            poll(&connection, 1, window ? 0 : 50);
            if (window) usleep(200);
            while (XPending(x_)) {
                XEvent event;
                XNextEvent(x_, &event);
                if (event.type == MapNotify && !window && !event.xmap.override_redirect) {
                    sample.mapped = nowMilliseconds() - start;
                    window = event.xmap.window;
                    XWindowAttributes attributes{};
                    XGetWindowAttributes(x_, window, &attributes);
                    sample.width = attributes.width;
                    sample.height = attributes.height;
                }
            }
            if (window && pixels_.hasPureRed(window, sample.width, sample.height)) {
                sample.content = nowMilliseconds() - start;
                return true;
            }
        }
        return false;
    }

    Display* x_;
    WindowPixels pixels_;
    std::vector<std::string> environmentText_;
    std::vector<char*> environment_;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The middle half of the runs, as the spread around the median.
std::pair<double, double> quartiles(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 4], values[values.size() * 3 / 4]};
}

struct Series {
    std::vector<double> mapped, content, megabytes;
    void add(const Sample& s)
    {
        mapped.push_back(s.mapped);
        content.push_back(s.content);
        megabytes.push_back(s.megabytes);
    }
};

// The ratio of the medians, and the median of each run's own ratio with the middle half of
// those: a run's two starts meet the same load, so the paired figure is the steadier.
void printRow(const char* what, const char* unit, const std::vector<double>& program,
              const std::vector<double>& peer, double goal)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size(); ++i) ratios.push_back(program[i] / peer[i]);
    const double ratio = median(program) / median(peer);
    const double paired = median(ratios);
    const auto [low, high] = quartiles(ratios);
    std::printf("  %-26s %7.2f %s %7.2f %s %6.2fx  %6.2fx %5.2f-%.2fx", what, median(program), unit,
                median(peer), unit, ratio, paired, low, high);
    std::printf("  %5.2fx %s\n", goal, paired <= goal ? "" : "OVER");
}

// The processors a launcher would give: all of this process's; and two of them.
struct Processors {
    std::string name;
    cpu_set_t mask;
};

std::vector<Processors> processorChoices()
{
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    std::vector<Processors> choices{
        {"all " + std::to_string(CPU_COUNT(&all)) + " processors", all}};
    if (CPU_COUNT(&all) <= 2) return choices;
    cpu_set_t two;
    CPU_ZERO(&two);
    std::string list;
    for (int processor = 0; processor < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++processor) {
        if (!CPU_ISSET(processor, &all)) continue;
        CPU_SET(processor, &two);
        if (!list.empty()) list += ',';
        list += std::to_string(processor);
    }
    choices.push_back({"2 processors (" + list + ")", two});
    return choices;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 41;
    if (arguments.size() > 1 && arguments[0] == "--runs") {
        runs = std::max(1, arguments[1].toInt());
        arguments = arguments.mid(2);
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s [--runs N] <label window> <program>...\n", argv[0]);
        return 2;
    }
    const std::string labelWindow = arguments.takeFirst().toStdString();

    VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "Xvfb or its session bus did not start\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    // Closed after the runner, which detaches its shared memory through it.
    const std::unique_ptr<Display, int (*)(Display*)> connection(
        XOpenDisplay(display.name().toLocal8Bit().constData()), XCloseDisplay);
    Display* x = connection.get();
    if (!x) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(display.name()));
        return 1;
    }
    // A runtime folder of its own keeps Qt quiet and every program alike.
    QTemporaryDir runtime;
    QProcessEnvironment environment = display.environment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    std::vector<std::string> environmentText;
    for (const QString& entry : environment.toStringList())
        environmentText.push_back(entry.toStdString());
    Runner runner(x, environmentText);
    const std::vector<Processors> choices = processorChoices();

    // The first program's window gives the label window its size.
    std::vector<std::vector<std::string>> commands;
    for (const QString& program : arguments) commands.push_back({program.toStdString()});
    Sample sample;
    if (!runner.measure(commands[0], choices[0].mask, sample)) {
        std::fprintf(stderr, "%s showed no red pixel\n", commands[0][0].c_str());
        return 1;
    }
    commands.push_back({labelWindow, std::to_string(sample.width), std::to_string(sample.height)});

    // An unmeasured round warms the caches. Every round starts each program once with each
    // choice of processors, so that a change in the machine's load meets them all alike.
    std::vector<std::vector<Series>> series(choices.size(), std::vector<Series>(commands.size()));
    for (int run = -1; run < runs; ++run) {
        for (std::size_t choice = 0; choice < choices.size(); ++choice) {
            for (std::size_t which = 0; which < commands.size(); ++which) {
                if (!runner.measure(commands[which], choices[choice].mask, sample)) {
                    std::fprintf(stderr, "%s showed no red pixel\n", commands[which][0].c_str());
                    return 1;
                }
                if (run >= 0) series[choice][which].add(sample);
            }
        }
    }

    std::printf(
        "\nstart-up on a virtual display: medians of %d alternating runs; the ratio of the "
        "medians, the median of the runs' own ratios and the middle half of those\n",
        runs);
    for (std::size_t choice = 0; choice < choices.size(); ++choice) {
        const Series& label = series[choice].back();
        for (std::size_t which = 0; which + 1 < commands.size(); ++which) {
            const Series& program = series[choice][which];
            std::printf("\n%s against the red-label window, on %s\n", commands[which][0].c_str(),
                        choices[choice].name.c_str());
            std::printf("  %-26s %10s %10s %7s  %7s %10s  %6s\n", "", "program", "label", "ratio",
                        "paired", "its middle", "goal");
            printRow("to window mapped", "ms", program.mapped, label.mapped, 1.00);
            printRow("to first content on screen", "ms", program.content, label.content, 0.90);
            printRow("peak memory", "MB", program.megabytes, label.megabytes, 1.05);
        }
    }
    return 0;
}

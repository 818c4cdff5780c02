// Start-up time and peak memory of the program against a bare Qt window, under Xvfb:
// alternating runs, medians. Time runs from just before the process starts to its first
// painted canvas; memory is the process's peak resident size.
//   startup <program> <bare window> [runs]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000 + now.tv_nsec;
}

struct Sample {
    double milliseconds;
    double megabytes;
};

bool measure(const char* program, Sample& sample)
{
    int output[2];
    if (pipe(output) != 0) return false;
    const long long start = monotonicNanoseconds();
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(got));
    close(output[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::size_t at = text.find("painted ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    sample.milliseconds = double(std::atoll(text.c_str() + at + 8) - start) / 1e6;
    sample.megabytes = double(usage.ru_maxrss) / 1024;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <program> <bare window> [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;
    std::vector<double> time[2], memory[2];
    // One unmeasured run of each warms the caches.
    for (int run = -1; run < runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            Sample sample{};
            if (!measure(argv[1 + which], sample)) {
                std::fprintf(stderr, "%s did not report its first paint\n", argv[1 + which]);
                return 1;
            }
            if (run < 0) continue;
            time[which].push_back(sample.milliseconds);
            memory[which].push_back(sample.megabytes);
        }
    }
    const double t0 = median(time[0]), t1 = median(time[1]);
    const double m0 = median(memory[0]), m1 = median(memory[1]);
    std::printf("\n%-18s %12s %12s %8s %8s   (medians of %d alternating runs)\n", "start-up",
                "program", "bare window", "ratio", "allowed", runs);
    std::printf("%-18s %9.1f ms %9.1f ms %7.2fx %7.1fx %s\n", "time to painted", t0, t1, t0 / t1,
                1.3, t0 / t1 <= 1.3 ? "" : "OVER");
    std::printf("%-18s %9.1f MB %9.1f MB %7.2fx %7.1fx %s\n", "peak memory", m0, m1, m0 / m1, 1.2,
                m0 / m1 <= 1.2 ? "" : "OVER");
    return 0;
}

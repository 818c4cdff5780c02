#pragma once

#include <sys/resource.h>

#include <csignal>

namespace tessellux::test {

// Makes writes past the given size fail part way, as a full disk would; root is not exempt.
// Put back, with the disposition of SIGXFSZ, on every way out of the scope.
class FileSizeLimit {
public:
    // Ignored, a write past the limit fails; at its default the signal would end the program,
    // for tests of a writer that must ignore it itself.
    enum class Signal { ignored, atDefault };

    explicit FileSizeLimit(rlim_t bytes, Signal signal = Signal::ignored)
        : previousHandler_(std::signal(SIGXFSZ, signal == Signal::ignored ? SIG_IGN : SIG_DFL))
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit small = previous_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    void (*previousHandler_)(int);
    rlimit previous_{};
};

}  // namespace tessellux::test

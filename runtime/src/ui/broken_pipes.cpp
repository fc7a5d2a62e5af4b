// The process's SIGPIPE handler (kivo/ui/broken_pipes.h).
#include "kivo/ui/broken_pipes.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace kivo::ui {
namespace {

// The line names the sender; it is put together without the library's
// formatting, which a signal handler may not call.
class SenderLine {
public:
    explicit SenderLine(pid_t sender) {
        Append("SIGPIPE sent by process ");
        char digits[12];
        size_t count = 0;
        uint32_t value = static_cast<uint32_t>(sender);
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) text_[length_++] = digits[--count];
        Append(" was ignored\n");
    }

    // Writes the line whole to stderr.
    void Write() const {
        const char* rest = text_;
        size_t left = length_;
        while (left > 0) {
            const ssize_t written = write(STDERR_FILENO, rest, left);
            if (written <= 0) return;
            rest += written;
            left -= static_cast<size_t>(written);
        }
    }

private:
    void Append(const char* text) {
        while (*text != '\0') text_[length_++] = *text++;
    }

    char text_[64];
    size_t length_ = 0;
};

void OnSigpipe(int, siginfo_t* info, void*) {
    // The kernel raises SIGPIPE for a write of this process's own with the
    // process as the sender; its writer is told EPIPE and reports it.
    if (info->si_code > 0 || info->si_pid == getpid()) return;
    const int saved_errno = errno;
    SenderLine(info->si_pid).Write();
    errno = saved_errno;
}

}  // namespace

void ContinueAfterBrokenPipes() {
    struct sigaction action {};
    action.sa_sigaction = OnSigpipe;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace kivo::ui

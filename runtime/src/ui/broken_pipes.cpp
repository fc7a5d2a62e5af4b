// The process's SIGPIPE handler (kivo/ui/broken_pipes.h).
#include "kivo/ui/broken_pipes.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace kivo::ui {
namespace {

// Writes the text whole to stderr, from inside a signal handler.
void WriteToStderr(const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void OnSigpipe(int, siginfo_t* info, void*) {
    // The kernel raises SIGPIPE for a write of this process's own with the
    // process as the sender; its writer is told EPIPE and reports it.
    const pid_t sender = info->si_pid;
    if (info->si_code > 0 || sender == getpid()) return;

    const int saved_errno = errno;
    char line[80];
    const char head[] = "SIGPIPE sent by process ";
    const char tail[] = " was ignored\n";
    size_t length = 0;
    for (char c : head) {
        if (c != '\0') line[length++] = c;
    }
    char digits[12];
    size_t count = 0;
    uint32_t value = static_cast<uint32_t>(sender);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < sizeof(digits));
    while (count > 0) line[length++] = digits[--count];
    for (char c : tail) {
        if (c != '\0') line[length++] = c;
    }
    WriteToStderr(line, length);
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

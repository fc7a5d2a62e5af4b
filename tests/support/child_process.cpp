/*
 * Carries the body's words from the child to the parent as raw bytes in the machine's own order,
 * which works because both are the same program. The parent reads to the end of the pipe before it
 * waits for the child: waiting first would block both as soon as the results outgrew the pipe's
 * buffer.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace test_support {

ChildOutcome RunInAChildProcess(const std::function<std::vector<uint64_t>()>& body) {
    ChildOutcome outcome;
    int ends[2];
    if (pipe(ends) != 0) {
        outcome.error = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
    // Text still in the stdio buffers would be copied by the fork and written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        outcome.error = std::string("no fork: ") + std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return outcome;
    }
    if (child == 0) {
        close(ends[0]);
        const std::vector<uint64_t> words = body();
        const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
        const size_t size = words.size() * sizeof(uint64_t);
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(ends[1], bytes + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            // _exit skips the exit handlers and static destructors that the child shares with the
            // test program.
            if (n <= 0) _exit(2);
            done += static_cast<size_t>(n);
        }
        std::fflush(nullptr);
        _exit(0);
    }
    // The read below meets the end of the pipe only when no write end is left open, the parent's
    // own included.
    close(ends[1]);
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(ends[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited_cleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0 && bytes.size() % sizeof(uint64_t) == 0;
    if (!outcome.exited_cleanly) {
        outcome.error = WIFSIGNALED(status) ? "the child ended on signal " + std::to_string(WTERMSIG(status))
                                            : "the child ended with code " + std::to_string(WEXITSTATUS(status));
    }
    // Whole words are handed back even after a failure: 20 bytes received give 2 words.
    outcome.words.resize(bytes.size() / sizeof(uint64_t));
    std::memcpy(outcome.words.data(), bytes.data(), outcome.words.size() * sizeof(uint64_t));
    return outcome;
}

}  // namespace test_support

// A write whose reader has gone fails with EPIPE and the process goes on: in
// every suite's process from before main on, and in the program once its UI
// loop's context has started. Each case runs in a child process of its own,
// started afresh, so that it sees the process's start as a suite's.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "kivo/ui/windowed_app_context.h"

namespace kivo::ui {
namespace {
namespace QEL_TEST_UNIT {

// The exit codes of the children: the write failed as it should, or it did
// not fail with EPIPE (a write that raised SIGPIPE ends the child with it).
constexpr int kToldEpipe = 0;
constexpr int kNotToldEpipe = 3;

// Writes a line to the descriptor; answers whether it failed with EPIPE.
bool ToldEpipe(int fd) {
    const char line[] = "[       OK ] A line nobody reads\n";
    return write(fd, line, sizeof(line) - 1) < 0 && errno == EPIPE;
}

class BrokenPipes : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The shape of the suite that once died of SIGPIPE in its first test: its
// output pipe's reader (ctest) had gone before the test framework's next line.
TEST_F(BrokenPipes, ASuiteWhoseOutputReaderHasGoneFinishesWithItsOwnExitCode) {
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) std::_Exit(kNotToldEpipe);
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            std::_Exit(ToldEpipe(STDOUT_FILENO) ? kToldEpipe : kNotToldEpipe);
        },
        testing::ExitedWithCode(kToldEpipe), "");
}

TEST_F(BrokenPipes, ASigpipeAnotherProcessSendsIsNamedOnStderrAndTheSuiteGoesOn) {
    EXPECT_EXIT(
        {
            const pid_t sender = fork();
            if (sender == 0) {
                kill(getppid(), SIGPIPE);
                _exit(0);
            }
            int status = 0;
            while (waitpid(sender, &status, 0) < 0 && errno == EINTR) {
            }
            std::_Exit(kToldEpipe);
        },
        testing::ExitedWithCode(kToldEpipe), "SIGPIPE sent by process [0-9]+ was ignored");
}

TEST_F(BrokenPipes, ASigpipeOfTheSuitesOwnWriteSaysNothing) {
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) std::_Exit(kNotToldEpipe);
            close(ends[0]);
            std::_Exit(ToldEpipe(ends[1]) ? kToldEpipe : kNotToldEpipe);
        },
        testing::ExitedWithCode(kToldEpipe), "^$");
}

// The program has no handler of its own before its UI loop's context starts
// (the child undoes the suite's): a display server that has gone is a socket
// whose peer has closed.
TEST_F(BrokenPipes, OnceTheUiContextHasStartedAWriteToAPeerThatHasGoneIsToldEpipe) {
    EXPECT_EXIT(
        {
            std::signal(SIGPIPE, SIG_DFL);
            SDLWindowedAppContext context;
            if (!context.Initialize()) std::_Exit(kNotToldEpipe);
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::_Exit(kNotToldEpipe);
            close(ends[1]);
            std::_Exit(ToldEpipe(ends[0]) ? kToldEpipe : kNotToldEpipe);
        },
        testing::ExitedWithCode(kToldEpipe), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo::ui

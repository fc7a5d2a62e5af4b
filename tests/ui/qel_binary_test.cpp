// The built program, started as a user would: under a display, with no game
// data. Each case runs a private copy of the program and the runtime library
// in a folder of its own, so a qel.toml written beside it touches no one else.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace fs = std::filesystem;

// Starts the built program through the shell and judges it by its exit code, its standard error
// and its log file. SetUp lays out a new folder with the program and its library, Run starts the
// program there and gathers an Outcome, and TearDown deletes the folder with the logs in it. Every
// case expects exit code 1, so the text found or absent is what tells one cause from another.
struct Outcome {
    int exit_code = -1;
    std::string err;
    double seconds = 0;
};

using test_support::ReadAll;

class QelBinary : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run the tests under xvfb-run";
        // The process id and the test name keep parallel runs apart: process 4242 running
        // AnUnknownGpuPluginFailsStartUp gets qel-binary-4242-AnUnknownGpuPluginFailsStartUp.
        folder_ = fs::temp_directory_path() / ("qel-binary-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id has to go first, since copy_file
        // fails when its target exists.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(QEL_BINARY, folder_ / "qel");
        fs::copy_file(QEL_RUNTIME_LIBRARY, folder_ / fs::path(QEL_RUNTIME_LIBRARY).filename());
        fs::permissions(folder_ / "qel", fs::perms::owner_all);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped, and folder_ is then still empty.
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // Each argument is put in single quotes, so it must not contain one itself. A program that
    // hangs is ended by timeout after 30 seconds and shows up as exit code 124, not as the
    // expected 1.
    Outcome Run(std::vector<std::string> args) {
        const fs::path err_path = folder_ / "stderr.txt";
        std::string command = "cd '" + folder_.string() + "' && CI=true timeout 30 ./qel";
        for (const auto& a : args) command += " '" + a + "'";
        command += " >/dev/null 2>'" + err_path.string() + "'";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        Outcome out;
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // std::system returns a wait status, not the exit code: an exit with 1 arrives as 256 on
        // Linux. A shell that did not exit normally leaves -1.
        out.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        out.err = ReadAll(err_path);
        return out;
    }

    fs::path folder_;
};

TEST_F(QelBinary, WithoutGameDataItSaysSoAndEndsWithOne) {
    const fs::path log = folder_ / "qel-test.log";
    Outcome out = Run({"--log_file=" + log.string()});
    EXPECT_EQ(out.exit_code, 1) << out.err;
    EXPECT_LT(out.seconds, 15.0);
    // With no root given, the program looks in its own folder, so the message must name this
    // private copy's path, both on standard error and in the log.
    const std::string line = "Entrypoint XEX not found: " + (folder_ / "default.xex").string();
    EXPECT_NE(out.err.find(line), std::string::npos) << out.err;
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("[error] [core]"), std::string::npos) << text;
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

TEST_F(QelBinary, AGameDataRootThatIsNoFolderIsNamed) {
    Outcome out = Run({"--game_data_root=/nonexistent", "--log_file=" + (folder_ / "l.log").string()});
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_NE(out.err.find("--game_data_root does not exist: /nonexistent"), std::string::npos) << out.err;
}

TEST_F(QelBinary, AConfigurationFileBesideItSetsTheLogLevel) {
    const fs::path log = folder_ / "qel-test.log";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(folder_ / "qel.toml") << "log_level = \"debug\"\n";
    Outcome out = Run({"--log_file=" + log.string()});
    EXPECT_EQ(out.exit_code, 1);
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("[debug] [core]"), std::string::npos) << text;
    EXPECT_NE(text.find("qel starting"), std::string::npos) << text;
    EXPECT_NE(text.find("Loaded config: qel.toml"), std::string::npos) << text;
}

TEST_F(QelBinary, TheCommandLineWinsOverTheConfigurationFile) {
    const fs::path log = folder_ / "qel-test.log";
    std::ofstream(folder_ / "qel.toml") << "log_level = \"debug\"\n";
    Outcome out = Run({"--log_level=error", "--log_file=" + log.string()});
    EXPECT_EQ(out.exit_code, 1);
    // The same file without the flag does log this line, as the case above shows, so its absence
    // means the flag's level won.
    EXPECT_EQ(ReadAll(log).find("qel starting"), std::string::npos);
}

TEST_F(QelBinary, ABadFlagValueIsRefusedWithALine) {
    Outcome out = Run({"--max_fps=fast", "--log_file=" + (folder_ / "l.log").string()});
    EXPECT_EQ(out.exit_code, 1) << "it still starts, and stops for want of game data";
    // The exit code is the same as for a run without the flag, so only the flag's name on standard
    // error shows the refusal.
    EXPECT_NE(out.err.find("--max_fps"), std::string::npos) << out.err;
}

TEST_F(QelBinary, AnUnknownGpuPluginFailsStartUp) {
    Outcome out = Run({"--gpu_plugin=vulkan", "--log_file=" + (folder_ / "l.log").string()});
    EXPECT_EQ(out.exit_code, 1);
    // Missing game data also ends with 1; this message shows that the plugin stopped the start.
    EXPECT_NE(out.err.find("Failed to load GPU plugin 'vulkan'. See log for details."), std::string::npos) << out.err;
}

}  // namespace QEL_TEST_UNIT
}  // namespace

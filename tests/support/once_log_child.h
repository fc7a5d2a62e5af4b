// The native once-log lines, which belong to the process: a test runs its
// calls in a freshly started child (a thread-safe death test, which runs the
// test body again), the child logs to a file whose name the parent passes
// through the environment, and the parent reads the file back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "base/log.h"
#include "support/temp_folder.h"

namespace test_support {

// Runs `calls` in a child that logs at info level to a file named through
// the variable `variable`, and answers what the child logged. The child
// runs the test again from its start, passing over the death tests before
// the one it runs: there the file and the variable are the parent's, so only
// the parent chooses, reads and removes the file (a child that did so for an
// earlier call took the parent's file away and wrote to one of its own,
// which stayed; a parent whose pid an earlier child had then found that
// child's lines in its file).
inline std::string LogOfAChild(const char* variable, std::string_view stem, const std::function<void()>& calls) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool in_the_child = !GTEST_FLAG_GET(internal_run_death_test).empty();
    if (!in_the_child) {
        const auto chosen = std::filesystem::temp_directory_path() /
                            (std::string(stem) + "-" + std::to_string(getpid()) + ".log");
        std::filesystem::remove(chosen);  // one an earlier process of this pid left
        setenv(variable, chosen.c_str(), 1);
    }
    const char* named = std::getenv(variable);
    const std::filesystem::path path = named != nullptr ? named : "";
    EXPECT_EXIT(
        {
            base::StartLogFile(path.string(), "info");
            calls();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    if (in_the_child) return {};
    const std::string text = ReadAll(path);
    std::filesystem::remove(path);
    unsetenv(variable);
    return text;
}

// The label after "native running (game): " of every such line, with how
// many times it stands.
inline std::map<std::string, int> NativeLabelCounts(const std::string& text) {
    constexpr std::string_view kPrefix = "native running (game): ";
    std::map<std::string, int> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(kPrefix);
        if (at != std::string::npos) ++lines[line.substr(at + kPrefix.size())];
    }
    return lines;
}

}  // namespace test_support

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
// the variable `variable`, and answers what the child logged.
inline std::string LogOfAChild(const char* variable, std::string_view stem, const std::function<void()>& calls) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv(variable) == nullptr) {
        const auto chosen = std::filesystem::temp_directory_path() /
                            (std::string(stem) + "-" + std::to_string(getpid()) + ".log");
        setenv(variable, chosen.c_str(), 1);
    }
    const std::filesystem::path path = std::getenv(variable);
    EXPECT_EXIT(
        {
            base::StartLogFile(path.string(), "info");
            calls();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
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

// Log lines written by a body run in a child process: the log file starts
// once per process, so each case that reads lines starts its own.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/log.h"
#include "support/temp_folder.h"

namespace test_support {

// Runs body in a child with the log file at level info; answers the file's text.
inline std::string LinesLoggedBy(const std::function<void()>& body, const char* level = "info") {
    static int serial = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("qel-patch-log-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".log");
    EXPECT_EXIT(
        {
            base::StartLogFile(path.string(), level);
            body();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::string text = ReadAll(path);
    std::filesystem::remove(path);
    return text;
}

inline size_t CountOf(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace test_support

// Temporary folders and log file reading for the log tests.
#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace log_test {

// The shared test files, under the names these tests use.
class TempFolder : public test_support::TempFolder {
public:
    TempFolder() : test_support::TempFolder("qel_log_test") {}
};
using test_support::ReadAll;
using test_support::ReadLines;

// A line of the native layout without its time stamp: "[level] [category] [t<id>] text".
inline std::string WithoutTimeStamp(const std::string& line) {
    const size_t end = line.find("] ");
    return end == std::string::npos ? line : line.substr(end + 2);
}

inline std::vector<std::string> WithoutTimeStamps(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(WithoutTimeStamp(line));
    return out;
}

}  // namespace log_test

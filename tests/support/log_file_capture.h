// The lines the program logs while it lives, at debug level and above (or
// from the minimum level given), read back from a log file of its own in a
// temporary folder.
#pragma once

#include <string>
#include <string_view>

#include "base/log.h"
#include "base/log_testing.h"
#include "support/temp_folder.h"

namespace test_support {

class LogFileCapture {
public:
    explicit LogFileCapture(std::string_view folder_prefix = "qel_log", std::string_view minimum_level = "debug")
        : folder_(folder_prefix) {
        base::testing::ResetLogForTest();
        base::StartLogFile((folder_.path() / "log.txt").string(), minimum_level);
    }
    ~LogFileCapture() { base::testing::ResetLogForTest(); }
    LogFileCapture(const LogFileCapture&) = delete;
    LogFileCapture& operator=(const LogFileCapture&) = delete;

    std::string Text() const { return ReadAll(folder_.path() / "log.txt"); }

private:
    TempFolder folder_;
};

}  // namespace test_support

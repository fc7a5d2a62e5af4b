// The once-log lines of the math natives: the six without an override log on
// their first call, everything behind an override logs nothing of its own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/log.h"
#include "c_runtime/logpow_functions.h"
#include "c_runtime/math_functions.h"
#include "c_runtime/trig_functions.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The log file and the once-flags belong to the process: the case runs in a
// freshly started child.
TEST(MathOnceLog, OnlyTheSixHelpersLogAndEachOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child starts afresh and runs this body again: it takes the file
    // name the parent chose from the environment.
    constexpr const char* kVariable = "QEL_MATH_ONCE_LOG_FILE";
    if (std::getenv(kVariable) == nullptr) {
        const auto chosen =
            std::filesystem::temp_directory_path() / ("qel-math-once-" + std::to_string(getpid()) + ".log");
        setenv(kVariable, chosen.c_str(), 1);
    }
    const std::filesystem::path path = std::getenv(kVariable);
    EXPECT_EXIT(
        {
            base::StartLogFile(path.string(), "info");
            c_runtime::Sin(1.0);
            c_runtime::Cos(1.0);
            c_runtime::Atan2(1.0, 2.0);
            c_runtime::Asin(0.3);
            c_runtime::Log(3.0);
            c_runtime::Floor(2.5);
            double out;
            c_runtime::Ldexp(1.0, 3, &out);  // _decomp, _set_exp
            c_runtime::Tan(0.5, &out);       // rint
            c_runtime::Tan(0.7, &out);
            c_runtime::Acos(0.2);  // the kernel
            c_runtime::Acos(0.4);
            c_runtime::Pow(3.0, 20.0);  // the integer test, _get_exp
            c_runtime::Pow(3.0, 0.5);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::string text = test_support::ReadAll(path);
    std::filesystem::remove(path);
    unsetenv(kVariable);
    for (const char* label : {"sub_825A7FB0 asin and acos's kernel", "sub_825AFE80 _set_exp", "sub_825AFEA8 _get_exp",
                              "sub_825AFF80 _decomp", "sub_825A8CE0 pow's integer test", "sub_825B0B30 rint"}) {
        EXPECT_EQ(Count(text, std::string("native running (game): ") + label), 1u) << label << "\n" << text;
    }
    EXPECT_EQ(Count(text, "native running (game): "), 6u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace

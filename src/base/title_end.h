// Ending the title on a fault it cannot go on from (a game file that fails
// its checks, an allocation a course load cannot do without): one error line,
// the logs flushed, then the process ends with the given exit code. Tests
// replace the way it ends, so that they see the line and the code without a
// death test.
#pragma once

#include <string_view>

namespace base {

// Runs after the line is written, with the exit code; it must not return
// (a test's handler throws). The default ends the process with std::_Exit.
using TitleEndHandler = void (*)(int exit_code);

[[noreturn]] void EndTitle(int exit_code, std::string_view line);

// Installs a handler and answers the one it replaces; nullptr restores the
// default.
TitleEndHandler SetTitleEndHandler(TitleEndHandler handler);

}  // namespace base

// The title's ending handler replaced for one test: an ending throws
// TitleEnded with its exit code instead of ending the process, so a test sees
// the ending, its code and its line without a death test.
#pragma once

#include "base/title_end.h"

namespace test_support {

struct TitleEnded {
    int exit_code;
};

class TitleEndCatcher {
public:
    TitleEndCatcher() : previous_(base::SetTitleEndHandler(&Throw)) {}
    ~TitleEndCatcher() { base::SetTitleEndHandler(previous_); }
    TitleEndCatcher(const TitleEndCatcher&) = delete;
    TitleEndCatcher& operator=(const TitleEndCatcher&) = delete;

private:
    [[noreturn]] static void Throw(int exit_code) { throw TitleEnded{exit_code}; }
    base::TitleEndHandler previous_;
};

}  // namespace test_support

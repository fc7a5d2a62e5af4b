// A switch set for the span of a test (or a part of one) and given back its
// earlier value afterwards, so that no test leaks a switch into the next.
#pragma once

#include "kivo/cvar.h"

namespace test_support {

class ScopedSwitch {
public:
    ScopedSwitch(kivo::cvar::BoolValue& flag, bool value) : flag_(flag), before_(flag.get()) { flag_.set(value); }
    ~ScopedSwitch() { flag_.set(before_); }
    ScopedSwitch(const ScopedSwitch&) = delete;
    ScopedSwitch& operator=(const ScopedSwitch&) = delete;

private:
    kivo::cvar::BoolValue& flag_;
    bool before_;
};

}  // namespace test_support

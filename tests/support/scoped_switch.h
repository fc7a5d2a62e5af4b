// A switch set for the span of a test (or a part of one) and given back its
// earlier value afterwards, so that no test leaks a switch into the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The same for a text flag (a list such as --debug_hide).
class ScopedText {
public:
    ScopedText(kivo::cvar::TextValue& flag, std::string_view value) : flag_(flag), before_(flag.get()) {
        flag_.set(value);
    }
    ~ScopedText() { flag_.set(before_); }
    ScopedText(const ScopedText&) = delete;
    ScopedText& operator=(const ScopedText&) = delete;

private:
    kivo::cvar::TextValue& flag_;
    std::string before_;
};

// The same for a number flag (--audio_maxqframes, say).
class ScopedNumber {
public:
    ScopedNumber(kivo::cvar::IntValue& flag, int32_t value) : flag_(flag), before_(flag.get()) { flag_.set(value); }
    ~ScopedNumber() { flag_.set(before_); }
    ScopedNumber(const ScopedNumber&) = delete;
    ScopedNumber& operator=(const ScopedNumber&) = delete;

private:
    kivo::cvar::IntValue& flag_;
    int32_t before_;
};

}  // namespace test_support

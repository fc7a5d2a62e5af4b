// Call logs against expected logs written from a function's description.
//
// CallLog records the calls a test routes through it (callee, r3-r10, f1-f3,
// LR, r1 and the stack words it names); FakeCallees' own recording gives the
// same fields through Logged. An expected call names the fields a step fixes
// (the others are not compared): ExpectedCall by field, with a step name for
// the message, or ScriptedCall written in braces as {callee, {r3, r4, ...},
// f1, LR}. FirstDifferingCall names the first call that differs, its step and
// the field with both values, or the missing or extra call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_callees.h"

namespace test_support {

// One call as recorded.
struct LoggedCall {
    uint32_t callee = 0;
    std::array<uint32_t, 8> r{};  // r3..r10
    std::array<uint64_t, 3> f{};  // f1..f3 as bits
    uint32_t lr = 0;
    uint32_t r1 = 0;
    std::vector<std::pair<uint32_t, uint32_t>> stack;  // (offset from r1, word)
};

// A call FakeCallees recorded, in the log's fields (no stack words).
LoggedCall Logged(const RecordedCall& call);

// One call of an expected log: the fields a step fixes; the others are not
// compared. `step` names the step for the failure message.
struct ExpectedCall {
    std::string step;
    uint32_t callee = 0;
    std::array<std::optional<uint32_t>, 8> r{};  // r3..r10
    std::array<std::optional<uint64_t>, 3> f{};  // f1..f3 bits
    std::optional<uint32_t> lr;
    std::optional<uint32_t> r1;
    std::vector<std::pair<uint32_t, uint32_t>> stack;  // (offset from r1, word)

    ExpectedCall& R(unsigned reg, uint32_t value) {  // reg 3..10
        r[reg - 3] = value;
        return *this;
    }
    ExpectedCall& F(unsigned reg, uint64_t bits) {  // reg 1..3
        f[reg - 1] = bits;
        return *this;
    }
};

// A step of a script written in braces: the callee, r3 onward as far as they
// matter (their low words), f1 where a value is passed, the LR where it is
// fixed.
struct ScriptedCall {
    uint32_t callee;
    std::vector<uint32_t> args;
    std::optional<double> f1;
    std::optional<uint32_t> lr;

    ExpectedCall Expected() const;
};

class CallLog {
public:
    // A fake's behaviour that records the call (with the stack words at
    // these offsets from r1), then runs `then`.
    FakeCallees::Behaviour Recording(uint32_t callee, FakeCallees::Behaviour then = {},
                                     std::vector<uint32_t> stack_offsets = {});
    const std::vector<LoggedCall>& Calls() const { return calls_; }
    std::vector<LoggedCall> CallsTo(uint32_t callee) const;
    void Clear() { calls_.clear(); }

private:
    std::vector<LoggedCall> calls_;
};

// "" when the logs agree, else the first call that differs: its place, its
// step, the callee and the field with both values (or the missing or extra
// call).
std::string FirstDifferingCall(const std::vector<LoggedCall>& got, const std::vector<ExpectedCall>& want);
std::string FirstDifferingCall(const std::vector<RecordedCall>& got, const std::vector<ScriptedCall>& want);

}  // namespace test_support

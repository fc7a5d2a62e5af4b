// An expected call script for a step sequence, written from the function's
// description, against the calls that recording fakes received: each step
// names its callee and the argument registers that matter (r3 onward, their
// low words), f1 by its bits where a value is passed, and the return address
// where it is fixed. The comparison names the first step that differs.
#pragma once

#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_callees.h"

namespace test_support {

struct ScriptedCall {
    uint32_t callee;
    std::vector<uint32_t> args;  // r3, r4, ... as far as they matter
    std::optional<double> f1;
    std::optional<uint32_t> lr;
};

inline std::string DescribeCall(uint32_t callee, const std::vector<uint32_t>& args, std::optional<double> f1,
                                std::optional<uint32_t> lr) {
    std::string text = fmt::format("sub_{:08X}(", callee);
    for (size_t k = 0; k < args.size(); ++k) text += fmt::format("{}r{} 0x{:08X}", k ? ", " : "", 3 + k, args[k]);
    if (f1) text += fmt::format("{}f1 {} (0x{:016X})", args.empty() ? "" : ", ", *f1, std::bit_cast<uint64_t>(*f1));
    text += ")";
    if (lr) text += fmt::format(" returning to 0x{:08X}", *lr);
    return text;
}

// "" when the recorded calls are the script, else the first step apart.
inline std::string FirstDifferingCall(const std::vector<ScriptedCall>& expected,
                                      const std::vector<RecordedCall>& recorded) {
    for (size_t i = 0; i < expected.size() || i < recorded.size(); ++i) {
        if (i >= recorded.size())
            return fmt::format("call {}: expected {}, none recorded", i,
                               DescribeCall(expected[i].callee, expected[i].args, expected[i].f1, expected[i].lr));
        const RecordedCall& got = recorded[i];
        std::vector<uint32_t> got_args;
        std::optional<double> got_f1;
        std::optional<uint32_t> got_lr;
        if (i >= expected.size()) {
            return fmt::format("call {}: none expected, recorded sub_{:08X}(r3 0x{:08X}, r4 0x{:08X})", i,
                               got.address, static_cast<uint32_t>(got.at_entry.r3),
                               static_cast<uint32_t>(got.at_entry.r4));
        }
        const ScriptedCall& want = expected[i];
        PPCContext at_entry = got.at_entry;
        for (size_t k = 0; k < want.args.size(); ++k)
            got_args.push_back(static_cast<uint32_t>(at_entry.gpr(static_cast<unsigned>(3 + k))));
        if (want.f1) got_f1 = got.at_entry.f1;
        if (want.lr) got_lr = static_cast<uint32_t>(got.at_entry.lr);
        const bool same = got.address == want.callee && got_args == want.args &&
                          (!want.f1 || std::bit_cast<uint64_t>(*got_f1) == std::bit_cast<uint64_t>(*want.f1)) &&
                          got_lr == want.lr;
        if (!same)
            return fmt::format("call {}: expected {}, recorded {}", i,
                               DescribeCall(want.callee, want.args, want.f1, want.lr),
                               DescribeCall(got.address, got_args, got_f1, got_lr));
    }
    return "";
}

}  // namespace test_support

// The car model tests' call logs: the calls a function under test should
// make, written from the title's behaviour (callee and the argument
// registers that carry meaning), compared with the recorded ones; the first
// call that differs is named with its place in the log. Each recorded call
// also has to come from inside the calling function (its return address
// within the function's guest range) and from a frame of that function (r1
// below the caller's, 16-aligned, its back-chain word the caller's r1).
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace car_model_calls {

struct Expected {
    uint32_t callee;
    std::optional<uint32_t> r3, r4, r5, r6, r7, r8;
};

// A guest function's range [begin, end): where the return addresses of its
// calls lie.
struct Range {
    uint32_t begin, end;
};

// "" when the recorded calls are the expected ones in order; otherwise the
// first call that differs (or the first one missing or extra).
inline std::string Compare(const std::vector<test_support::RecordedCall>& got, const std::vector<Expected>& want) {
    auto reg = [](const char* name, uint64_t value, const std::optional<uint32_t>& expected) -> std::string {
        if (!expected || static_cast<uint32_t>(value) == *expected) return "";
        return fmt::format(" {} 0x{:08X} against 0x{:08X}", name, static_cast<uint32_t>(value), *expected);
    };
    for (size_t i = 0; i < want.size(); ++i) {
        if (i >= got.size()) return fmt::format("call {}: missing, 0x{:08X} expected", i, want[i].callee);
        const PPCContext& c = got[i].at_entry;
        std::string diff;
        if (got[i].address != want[i].callee)
            diff = fmt::format(" callee 0x{:08X} against 0x{:08X}", got[i].address, want[i].callee);
        diff += reg("r3", c.r3, want[i].r3) + reg("r4", c.r4, want[i].r4) + reg("r5", c.r5, want[i].r5) +
                reg("r6", c.r6, want[i].r6) + reg("r7", c.r7, want[i].r7) + reg("r8", c.r8, want[i].r8);
        if (!diff.empty()) return fmt::format("call {} (to 0x{:08X}):{}", i, want[i].callee, diff);
    }
    if (got.size() > want.size())
        return fmt::format("call {}: 0x{:08X} not expected", want.size(), got[want.size()].address);
    return "";
}

// "" when every call returns into `caller` and runs on a frame of it that
// the caller's r1 `entry_r1` chains to.
inline std::string CheckFrames(const test_support::GuestImage& image, const std::vector<test_support::RecordedCall>& got,
                               Range caller, uint32_t entry_r1) {
    for (size_t i = 0; i < got.size(); ++i) {
        const PPCContext& c = got[i].at_entry;
        const uint32_t lr = static_cast<uint32_t>(c.lr), r1 = static_cast<uint32_t>(c.r1);
        if (lr < caller.begin || lr >= caller.end || lr % 4 != 0)
            return fmt::format("call {} (to 0x{:08X}): return address 0x{:08X} outside 0x{:08X}..0x{:08X}", i,
                               got[i].address, lr, caller.begin, caller.end);
        if (r1 >= entry_r1 || r1 % 16 != 0 || image.Read<uint32_t>(r1) != entry_r1)
            return fmt::format("call {} (to 0x{:08X}): r1 0x{:08X} is not a frame below 0x{:08X}", i, got[i].address,
                               r1, entry_r1);
    }
    return "";
}

}  // namespace car_model_calls

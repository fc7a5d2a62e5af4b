// Runs a function behind its switch twice, off and on, on two copies of one
// guest image, and compares what each left: every byte of guest memory, r3,
// f1, the flush bits and the registers a callee keeps for its caller (r1, r14
// to r31, f14 to f31). That is what lets a switch flip between any two calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kivo/cvar.h"
#include "kivo/ppc_context.h"
#include "support/guest_image.h"

namespace test_support {

// Calls visit(i) for each i below length where the two buffers differ, in
// order, while visit returns true. Equal stretches are skipped a block at a
// time, so that an instrumented build checks them as ranges, not byte by byte.
template <class Visit>
void ForEachDifferingByte(const uint8_t* left, const uint8_t* right, uint64_t length, Visit visit) {
    constexpr uint64_t kBlock = 4096;
    for (uint64_t block = 0; block < length; block += kBlock) {
        const uint64_t end = std::min(length, block + kBlock);
        if (std::memcmp(left + block, right + block, end - block) == 0) continue;
        for (uint64_t i = block; i < end; ++i) {
            if (left[i] != right[i] && !visit(i)) return;
        }
    }
}

// Guest ranges the native form need not reproduce (translated stack scratch).
// Addresses are as seen in the lowest view that maps them.
struct ScratchMask {
    struct Range {
        uint32_t address;
        uint32_t length;
    };
    std::vector<Range> ranges;

    bool Covers(uint32_t address) const;
};

struct DifferentialOutcome {
    std::vector<std::string> differences;  // empty when both forms agree
    PPCContext translated;                 // the context the switch-off run left
    PPCContext native;                     // the context the switch-on run left
};

// Every host range that either image's window wrote, merged: offset -> end.
std::map<uint64_t, uint64_t> WrittenRanges(const GuestImage& a, const GuestImage& b);

// The guest addresses of the bytes that differ between two copies of one
// image (at most `most`), those `keep` accepts when it is given: what a call
// wrote, for tests that check it wrote nothing or only what it should.
std::vector<uint32_t> ChangedAddresses(const GuestImage& before, const GuestImage& after, size_t most = 64,
                                       const std::function<bool(uint32_t)>& keep = {});

// Runs `function` with the switch off on one copy and on on another, each from
// `ctx`; restores the switch afterwards.
DifferentialOutcome RunBothForms(const GuestImage& image, const PPCContext& ctx, PPCFunc* function,
                                 kivo::cvar::BoolValue& flag, const ScratchMask& mask = {});

// The same comparison for any two ways of running one function (a native
// without an override against its translated form): each runs from `ctx` on
// its own copy of the image.
DifferentialOutcome RunTwoForms(const GuestImage& image, const PPCContext& ctx,
                                const std::function<void(PPCContext&, uint8_t*)>& translated,
                                const std::function<void(PPCContext&, uint8_t*)>& native, const ScratchMask& mask = {});

}  // namespace test_support

// EXPECT_SAME_FORMS(image, ctx, sub_X, FLAGS_native_x_storage_(), mask)
#define EXPECT_SAME_FORMS(...)                                                              \
    do {                                                                                    \
        auto qel_outcome_ = ::test_support::RunBothForms(__VA_ARGS__);                      \
        for (const auto& qel_difference_ : qel_outcome_.differences)                        \
            ADD_FAILURE() << qel_difference_;                                               \
    } while (0)

// The title's memcpy over every kind of range, whichever way the override
// copies it: the host copy, or the stand-in byte copy for ranges the host may
// not copy (overlapping, shared through an aliasing view, leaving a view,
// wrapping past the top of guest memory). With native_memcpy on and off
// alike, the program carries on, the guest bytes end as a forward byte loop
// leaves them, r3 comes back as it went in, and the recorder hears of the
// copy once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "memory_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::kA;
using memory_tests::kB;
using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;
using test_support::GuestImage;

constexpr uint32_t kCaller = 0x82115E40;
// Garbage in the upper halves of the argument registers: the guest values
// are their low words, and r3 comes back whole.
constexpr uint64_t kUpperHalf = 0xDEADBEEF00000000ull;

struct Placement {
    const char* name;
    uint32_t destination, source;
    // 0: the destination ends holding the source's bytes as they were; else
    // it holds the first `period` of them over and over (a destination that
    // far above the source, inside the source's range).
    uint32_t period;
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

const Placement kPlacements[] = {
    {"Apart", kB, kA, 0},
    {"OverlappingForwards", kA + 5, kA, 5},
    {"OverlappingBackwards", kA, kA + 5, 0},
    {"ForwardsThroughTheAlias", 0x92000005, 0x82000000, 5},
    {"BackwardsThroughTheAlias", 0x82000000, 0x92000005, 0},
    {"CrossingAViewBoundary", 0x7FFFFFF8, kA, 0},    // from the device registers into 0x80000000
    {"AtTheTopOfGuestMemory", 0xFFFFFFF0, kA, 0},    // past 16 bytes it runs on at guest 0
    {"FromTheTopOfGuestMemory", kB, 0xFFFFFFF8, 0},  // past 8 bytes it reads on at guest 0
    // Both starting in one 16 MiB granule, the destination running on past it.
    {"FromOneGranuleIntoTheNextView", 0x7EFFFFF8, 0x7EFF0000, 0},  // into the device registers
    {"FromOneGranulePastTheTop", 0xFFFFFFF0, 0xFFFF0000, 0},
};

// Nothing, one byte, both sides of the short host copies' 16-byte step, a
// medium copy from both ends, a page, and two pages and more: from the top of
// guest memory that runs on past the one page the host mapping repeats above
// 2^32, so only a copy that wraps its addresses ends as the loop would.
const uint32_t kCounts[] = {0, 1, 15, 16, 200, 4096, 0x2010};

struct RecordedCopy {
    uint32_t destination, source, count, return_address;
    bool operator==(const RecordedCopy&) const = default;
};

std::vector<uint8_t> BytesIn(const GuestImage& image, uint32_t address, uint32_t count) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(image.Read<uint8_t>(address + i));
    return out;
}

class MemcpyEveryRange : public MemoryTest, public testing::WithParamInterface<std::tuple<Placement, uint32_t>> {
protected:
    static inline std::vector<RecordedCopy> recorded_;
    static void Recorder(uint32_t destination, uint32_t source, uint32_t count, uint32_t return_address) {
        recorded_.push_back({destination, source, count, return_address});
    }

    MemcpyEveryRange() {
        Pattern(Where().source, Count());  // the bytes 1, 2, 3 ...
        ctx_.r3 = kUpperHalf | Where().destination;
        ctx_.r4 = kUpperHalf | Where().source;
        ctx_.r5 = kUpperHalf | Count();
        ctx_.lr = kCaller;
    }
    ~MemcpyEveryRange() override { c_runtime::SetGuestCopyRecorder(nullptr); }

    static const Placement& Where() { return std::get<0>(GetParam()); }
    static uint32_t Count() { return std::get<1>(GetParam()); }

    // What a forward byte loop leaves at the destination.
    static std::vector<uint8_t> ForwardLoopBytes() {
        std::vector<uint8_t> out(Count());
        for (uint32_t i = 0; i < Count(); ++i) {
            out[i] = static_cast<uint8_t>(1 + (Where().period ? i % Where().period : i));
        }
        return out;
    }
};

TEST_P(MemcpyEveryRange, LeavesTheSameGuestMemoryAndR3WithTheSwitchOnAndOff) {
    EXPECT_SAME_FORMS(image_, ctx_, &sub_825A7410, FLAGS_native_memcpy_storage_());
}

TEST_P(MemcpyEveryRange, CopiesAsAForwardByteLoopAndIsRecordedOnceEitherWay) {
    c_runtime::SetGuestCopyRecorder(&Recorder);
    const uint32_t destination = Where().destination;
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native_memcpy on" : "native_memcpy off");
        SwitchSetting memcpy_switch(FLAGS_native_memcpy_storage_(), native);
        // A new window is mapped just below the last one, so a copy that ran
        // on past the page the host mapping repeats above 2^32 would reach
        // the window mapped before its own: a zeroed one here, not image_
        // with the same bytes as the copy's guest 0.
        const GuestImage above;
        const GuestImage image = image_.Clone();
        PPCContext ctx = ctx_;
        recorded_.clear();
        sub_825A7410(ctx, image.base());
        EXPECT_EQ(BytesIn(image, destination, Count()), ForwardLoopBytes());
        EXPECT_EQ(image.Read<uint8_t>(destination - 1), image_.Read<uint8_t>(destination - 1)) << "the byte before";
        EXPECT_EQ(image.Read<uint8_t>(destination + Count()), image_.Read<uint8_t>(destination + Count()))
            << "the byte after";
        EXPECT_EQ(ctx.r3, ctx_.r3);
        EXPECT_EQ(recorded_, (std::vector<RecordedCopy>{{destination, Where().source, Count(), kCaller}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, MemcpyEveryRange,
                         testing::Combine(testing::ValuesIn(kPlacements), testing::ValuesIn(kCounts)),
                         [](const testing::TestParamInfo<std::tuple<Placement, uint32_t>>& info) {
                             return std::string(std::get<0>(info.param).name) + "Of" +
                                    std::to_string(std::get<1>(info.param)) + "Bytes";
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace

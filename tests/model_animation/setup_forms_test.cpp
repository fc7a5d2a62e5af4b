// The track sets' constructor, set-ups and releases in both forms: on fresh
// native heaps word for word; with the native heap off, or on a thread that
// keeps the title's heap, and for arrays the title's heap made (an arena
// fake), the natives decline and the translated functions do the job; the
// kinds' largest counts; the abort when the heap refuses after the checks.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animation_world.h"
#include "guest/thread_switch.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "memory/flags.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/track_blocks.h"
#include "title_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace track_set_forms;
using test_support::ScopedSwitch;

constexpr uint32_t kEntryControls[] = {test_support::kDefaultFpControl,
                                       test_support::kDefaultFpControl | guest::kFlushBits | 0x0040u};

test_support::ScratchMask Frames(const PPCContext& ctx) {
    const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
    return {{{bottom, static_cast<uint32_t>(ctx.r1) - bottom}}};
}

struct Kind {
    const char* name;
    PPCFunc* setup;
    bool (*native)(uint8_t*, uint32_t, uint32_t, model_animation::HeapRowRegisters*);
    PPCFunc* release;  // its paired release
    bool header;
    uint32_t slot_size;
};

const Kind kKinds[] = {
    {"Float4", &sub_825A1E08, &model_animation::TrackSetSetupFloat4, &sub_825A11D0, true, ts::kFloat4SlotSize},
    {"Slot32", &sub_825A1218, &model_animation::TrackSetSetup32, &sub_825A11D0, true, ts::kSlot32Size},
    {"Float", &sub_825A1BE8, &model_animation::TrackSetSetupFloat, &sub_825A1BA8, false, ts::kFloatSlotSize},
    {"Slot208", &sub_825A1A38, &model_animation::TrackSetSetup208, &sub_825A11D0, true, ts::kSlot208Size},
};

// An image with a set at kSet over nothing and blocks of 0, 1 and 64 tracks.
constexpr uint32_t kNoTracks = kBlock;
constexpr uint32_t kOneTrack = kBlock + 0x1000;
constexpr uint32_t kManyTracks = kBlock + 0x10000;

GuestImage SetupImage() {
    GuestImage image = ScrambledImage();
    namespace tb = test_support::track_blocks;
    tb::WriteBlock(image, kNoTracks, {Bits(0.5f), Bits(2.0f), {}});
    tb::WriteBlock(image, kOneTrack,
                   tb::MixedBlock({1, 1, 2, 0, tb::When::kOn, tb::Values::kPlain}, tb::Float4Targets()));
    // Start times that are no slot's pattern: a denormal.
    tb::BlockPlan many = tb::MixedBlock({64, 0, 0, 0, tb::When::kBefore, tb::Values::kDenormal}, tb::Float4Targets());
    many.start = 0x00000123u;
    tb::WriteBlock(image, kManyTracks, many);
    WriteSet(image, kSet, 0, 0, 0, 0, 0, 0.0f);
    return image;
}

// Each form on its own copy with the heap made fresh over it: an old array
// taken from the native heap first (when `old_slots`), then the call.
test_support::DifferentialOutcome RunOnFreshHeaps(test_support::FreshHeap& heap, const GuestImage& image,
                                                  const PPCContext& ctx, PPCFunc* function, bool old_slots,
                                                  bool header) {
    auto& flag = FLAGS_native_model_animation_storage_();
    const bool saved = flag.get();
    auto run = [&](bool native) {
        return [&, native](PPCContext& c, uint8_t* base) {
            heap.Over(base);
            if (old_slots) {
                const std::optional<uint32_t> block = memory::crt::OperatorNewArray(base, 16 + 3 * 32);
                ASSERT_TRUE(block && *block != 0);
                guest::store_be<uint32_t>(base, kSet + ts::kSlots, header ? *block + 16 : *block);
            }
            flag.set(native);
            function(c, base);
        };
    };
    auto outcome = test_support::RunTwoForms(image, ctx, run(false), run(true), Frames(ctx));
    flag.set(saved);
    return outcome;
}

class NativeSetupForms : public testing::TestWithParam<Kind> {};

TEST_P(NativeSetupForms, EveryBlockWithAndWithoutOldSlotsGivesTheSameWords) {
    const Kind& kind = GetParam();
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap;
    for (uint32_t data : {0u, kNoTracks, kOneTrack, kManyTracks}) {
        for (bool old_slots : {false, true}) {
            for (uint32_t control : kEntryControls) {
                PPCContext ctx = test_support::MakeContext();
                ctx.fp_control = control;
                ctx.r3 = 0xFFFF000000000000ull | kSet;
                ctx.r4 = 0x1234000000000000ull | data;
                const auto outcome = RunOnFreshHeaps(heap, image, ctx, kind.setup, old_slots, kind.header);
                for (const auto& d : outcome.differences)
                    ADD_FAILURE() << "data " << std::hex << data << " old " << old_slots << " control " << control
                                  << ": " << d;
            }
        }
    }
}

TEST_P(NativeSetupForms, TheSlotsStartAtTheSetsStartTimeNotTheirTracksOwn) {
    const Kind& kind = GetParam();
    if (kind.slot_size == ts::kSlot208Size) GTEST_SKIP() << "the 208-byte slots are built translated only";
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap(image);
    ASSERT_TRUE(kind.native(image.base(), kSet, kManyTracks, nullptr));
    const uint32_t slots = image.Read<uint32_t>(kSet + ts::kSlots);
    ASSERT_NE(slots, 0u);
    EXPECT_TRUE(memory::IsHeapBlock(kind.header ? slots - 16 : slots));
    if (kind.header) {
        EXPECT_EQ(image.Read<uint32_t>(slots - 16), 64u);
    }
    const uint32_t time = kind.slot_size == 4 ? 0 : kind.slot_size == 16 ? ts::kFloat4Time : ts::kSlot32Time;
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(image.Read<uint32_t>(slots + kind.slot_size * i + time), 0x00000123u);
}

TEST_P(NativeSetupForms, ABlockOfNoTracksLeavesNoSlotsAndTheSetViewingIt) {
    const Kind& kind = GetParam();
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap(image);
    ASSERT_TRUE(kind.native(image.base(), kSet, kNoTracks, nullptr));
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kSlots), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kBlock), kNoTracks);
    EXPECT_EQ(image.Read<float>(kSet + ts::kStart), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(NativeKinds, NativeSetupForms, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The releases and the constructor, on fresh heaps and plain.
TEST(NativeReleaseForms, BothReleasesFreeTheSameBlockAndClearTheSlots) {
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap;
    struct Release {
        PPCFunc* function;
        bool header;
    };
    for (const Release& r : {Release{&sub_825A11D0, true}, Release{&sub_825A1BA8, false}}) {
        for (bool old_slots : {false, true}) {
            for (uint32_t control : kEntryControls) {
                PPCContext ctx = test_support::MakeContext();
                ctx.fp_control = control;
                ctx.r3 = 0xABCD000000000000ull | kSet;
                const auto outcome = RunOnFreshHeaps(heap, image, ctx, r.function, old_slots, r.header);
                for (const auto& d : outcome.differences) ADD_FAILURE() << "header " << r.header << ": " << d;
            }
        }
    }
}

TEST(NativeReleaseForms, AnArrayAtSixteenIsBlockZeroAndFreedWithoutALookup) {
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap(image);
    image.Write<uint32_t>(kSet + ts::kSlots, 16);
    EXPECT_TRUE(model_animation::TrackSetReleaseArray(image.base(), kSet));
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kSlots), 0u);
}

TEST(NativeConstructForms, TheConstructorClearsTheViewAndTheSlotsAndAnswersTheSet) {
    const GuestImage image = ScrambledImage();
    for (uint32_t k = 0; k < ts::kSetSize; k += 4) image.Write<uint32_t>(kSet + k, 0x77770000u + k);
    for (uint32_t control : kEntryControls) {
        PPCContext ctx = test_support::MakeContext();
        ctx.fp_control = control;
        ctx.r3 = 0x5555000000000000ull | kSet;
        const auto outcome =
            test_support::RunBothForms(image, ctx, &sub_825A1B70, FLAGS_native_model_animation_storage_(), Frames(ctx));
        for (const auto& d : outcome.differences) ADD_FAILURE() << d;
        EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), kSet);
    }
}

// A set whose slots the title's heap made: the natives answer false and
// write nothing; the overrides leave the release and the new set-up to the
// translated functions, which free and allocate through the title's heap.
TEST(NativeTitleHeapSlots, TheNativesDeclineAndTheTranslatedFunctionsReleaseAndSetUpAgain) {
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap(image);
    TitleHeap title(image);
    image.Write<uint32_t>(kSet + ts::kSlots, kArenaBase + 16);
    const GuestImage before = image.Clone();
    EXPECT_FALSE(model_animation::TrackSetReleaseArray(image.base(), kSet));
    EXPECT_FALSE(model_animation::TrackSetRelease(image.base(), kSet));
    for (const Kind& kind : kKinds) EXPECT_FALSE(kind.native(image.base(), kSet, kOneTrack, nullptr)) << kind.name;
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());

    // The release: the translated function gives the block back to the
    // title's heap.
    const ScopedSwitch native{FLAGS_native_model_animation_storage_(), true};
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kSet;
    sub_825A11D0(ctx, image.base());
    ASSERT_EQ(title.Frees().size(), 1u);
    EXPECT_EQ(title.Frees()[0], kArenaBase);
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kSlots), 0u);

    // A set-up over the title's array: the translated function frees it
    // there and takes its new array through the standard library's
    // operator new[], from the native heap.
    image.Write<uint32_t>(kSet + ts::kSlots, kArenaBase + 16);
    ctx = test_support::MakeContext();
    ctx.r3 = kSet;
    ctx.r4 = kOneTrack;
    sub_825A1E08(ctx, image.base());
    ASSERT_EQ(title.Frees().size(), 2u);
    EXPECT_EQ(title.Frees()[1], kArenaBase);
    EXPECT_TRUE(title.Requests().empty());
    const uint32_t slots = image.Read<uint32_t>(kSet + ts::kSlots);
    EXPECT_TRUE(memory::IsHeapBlock(slots - 16));
    EXPECT_EQ(image.Read<uint32_t>(slots - 16), 1u);
}

// With the native heap off, or on a thread that keeps the title's heap, every
// heap row declines with nothing written; the overrides then take the
// title's allocator.
TEST(NativeHeapSwitches, WithoutTheNativeHeapEveryHeapRowDeclines) {
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap(image);
    const std::optional<uint32_t> block = memory::crt::OperatorNewArray(image.base(), 64);
    ASSERT_TRUE(block);
    image.Write<uint32_t>(kSet + ts::kSlots, *block + 16);
    auto all_decline = [&](const char* why) {
        const GuestImage before = image.Clone();
        EXPECT_FALSE(model_animation::TrackSetReleaseArray(image.base(), kSet)) << why;
        EXPECT_FALSE(model_animation::TrackSetRelease(image.base(), kSet)) << why;
        for (const Kind& kind : kKinds) {
            EXPECT_FALSE(kind.native(image.base(), kSet, kOneTrack, nullptr)) << why << " " << kind.name;
            EXPECT_FALSE(kind.native(image.base(), kSet, 0, nullptr)) << why << " " << kind.name;
        }
        EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty()) << why;
    };
    {
        const ScopedSwitch heap_off{FLAGS_native_heap_storage_(), false};
        all_decline("native heap off");
    }
    {
        guest::t_native_switch |= guest::kKeepOwnHeap;
        all_decline("thread keeps the title's heap");
        guest::t_native_switch &= static_cast<uint8_t>(~guest::kKeepOwnHeap);
    }
    {
        // The set-ups alone need the standard library's allocators too.
        const ScopedSwitch crt_off{FLAGS_native_c_runtime_heap_storage_(), false};
        for (const Kind& kind : kKinds) EXPECT_FALSE(kind.native(image.base(), kSet, 0, nullptr)) << kind.name;
        EXPECT_TRUE(model_animation::TrackSetReleaseArray(image.base(), kSet));
        EXPECT_FALSE(memory::IsHeapBlock(*block));
    }
}

TEST(NativeHeapSwitches, TheOverridesRunTheTranslatedSetUpOnTheTitlesHeapWithTheNativeHeapOff) {
    const GuestImage image = SetupImage();
    TitleHeap title(image);
    const ScopedSwitch native{FLAGS_native_model_animation_storage_(), true};
    const ScopedSwitch heap_off{FLAGS_native_heap_storage_(), false};
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kSet;
    ctx.r4 = kManyTracks;
    sub_825A1218(ctx, image.base());
    ASSERT_EQ(title.Requests().size(), 1u);
    EXPECT_EQ(title.Requests()[0], 16u + 64u * 32u);
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kSlots), kArenaBase + 16);
}

// Setup208: a null block frees the old slots and empties the set; a block of
// tracks is declined with nothing written.
TEST(NativeSetup208, ANullBlockFreesTheOldSlotsAndEmptiesTheSet) {
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap(image);
    const std::optional<uint32_t> block = memory::crt::OperatorNewArray(image.base(), 16 + 208);
    ASSERT_TRUE(block);
    WriteSet(image, kSet, kOneTrack, *block + 16, 0, 0, 0, 0.5f);
    ASSERT_TRUE(model_animation::TrackSetSetup208(image.base(), kSet, 0));
    EXPECT_FALSE(memory::IsHeapBlock(*block));
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kSlots), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kBlock), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kStart), image.Read<uint32_t>(ts::kZeroWord));
}

TEST(NativeSetup208, ABlockOfTracksIsDeclined) {
    const GuestImage image = SetupImage();
    test_support::FreshHeap heap(image);
    const std::optional<uint32_t> block = memory::crt::OperatorNewArray(image.base(), 16 + 208);
    ASSERT_TRUE(block);
    image.Write<uint32_t>(kSet + ts::kSlots, *block + 16);
    const GuestImage before = image.Clone();
    EXPECT_FALSE(model_animation::TrackSetSetup208(image.base(), kSet, kOneTrack));
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
    EXPECT_TRUE(memory::IsHeapBlock(*block));
}

// The largest counts: at each kind's limit and one above, the request both
// forms make of the title's allocator (the native declines every request
// above 0xFFFFF000), and a set left viewing the block without slots.
struct LimitCase {
    const char* name;
    size_t kind;
    uint32_t count;
    uint32_t request;
};

const LimitCase kLimits[] = {
    {"FloatAtItsLimit", 2, 0x3FFFFFFFu, 0xFFFFFFFCu},    {"FloatAbove", 2, 0x40000000u, 0xFFFFFFFFu},
    {"Float4AtItsLimit", 0, 0x0FFFFFFEu, 0xFFFFFFF0u},   {"Float4OneAbove", 0, 0x0FFFFFFFu, 0xFFFFFFFFu},
    {"Float4TwoAbove", 0, 0x10000000u, 0xFFFFFFFFu},     {"Slot32AtItsLimit", 1, 0x07FFFFFFu, 0xFFFFFFF0u},
    {"Slot32Above", 1, 0x08000000u, 0xFFFFFFFFu},        {"Slot208AtItsLimit", 3, 0x013B13B1u, 0xFFFFFFE0u},
    {"Slot208Above", 3, 0x013B13B2u, 0xFFFFFFFFu},       {"Float4JustAboveTheHeapsLargest", 0, 0x0FFFFF00u, 0xFFFFF010u},
};

class NativeLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(NativeLimits, BothFormsAskForTheSameBytesAndKeepNoSlots) {
    const LimitCase& c = GetParam();
    const Kind& kind = kKinds[c.kind];
    GuestImage image = SetupImage();
    image.Write<uint32_t>(kOneTrack + ts::kDataCount, c.count);
    test_support::FreshHeap heap(image);
    EXPECT_FALSE(kind.native(image.base(), kSet, kOneTrack, nullptr));
    for (bool native : {false, true}) {
        TitleHeap title(image);
        const ScopedSwitch form{FLAGS_native_model_animation_storage_(), native};
        WriteSet(image, kSet, 0, 0, 0, 0, 0, 0.0f);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kSet;
        ctx.r4 = kOneTrack;
        kind.setup(ctx, image.base());
        ASSERT_EQ(title.Requests().size(), 1u) << native;
        EXPECT_EQ(title.Requests()[0], c.request) << native;
        EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kSlots), 0u) << native;
        EXPECT_EQ(image.Read<uint32_t>(kSet + ts::kBlock), kOneTrack) << native;
    }
}

INSTANTIATE_TEST_SUITE_P(NativeLargestCounts, NativeLimits, testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// A request the checks let through that the heap still refuses ends the
// process with its line.
TEST(NativeSetupAbortDeathTest, AnAllocationRefusedAfterTheChecksEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const GuestImage image = SetupImage();
            image.Write<uint32_t>(kOneTrack + ts::kDataCount, 0x3FFFFC00u);  // 0xFFFFF000 bytes
            test_support::FreshHeap heap(image);
            model_animation::TrackSetSetupFloat(image.base(), kSet, kOneTrack);
        },
        "model animation: operator new\\[\\]\\(4294963200\\) failed after its checks");
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The skeleton's heap rows in both forms on fresh native heaps: a whole
// lifetime (construct, load, re-initialise with the caller's matrices, free
// the node times, load again, destroy) word for word, every block given back;
// and a base array from the title's own heap (an arena fake), for which the
// native frees nothing and the translated function frees every array.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory/native_heap.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "skeleton_world.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "title_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace skeleton_world;
using test_support::ScopedSwitch;

constexpr uint32_t kInitData = kModel + 0x20000;
constexpr uint32_t kCallerMatrices = kModel + 0x28000;

// A data block of N = 12, M = 4, S = 8 with its view offsets inside it.
GuestImage InitImage() {
    GuestImage image = ScrambledImage();
    image.Write<int32_t>(kInitData + sk::kDataNodeCount, 12);
    image.Write<int32_t>(kInitData + sk::kDataSecondCount, 4);
    image.Write<int32_t>(kInitData + sk::kDataSecondFirst, 8);
    for (uint32_t k = 0; k < 9; ++k) image.Write<uint32_t>(kInitData + sk::kViewOffsets + 4 * k, 0x100 + 0x800 * k);
    WriteAnimation(image, {{2, 5}, {0, 15}, {11, 0}});
    return image;
}

test_support::ScratchMask Frames(const PPCContext& ctx) {
    const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
    return {{{bottom, static_cast<uint32_t>(ctx.r1) - bottom}}};
}

void Call(PPCFunc* function, PPCContext& ctx, uint8_t* base, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0,
          uint32_t r6 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    function(ctx, base);
}

// The blocks the skeleton holds now: the node times, the cursors, and the
// three headered arrays' blocks.
struct Held {
    uint32_t word, block;
};
std::vector<Held> HeldBlocks(const uint8_t* base) {
    std::vector<Held> blocks;
    for (uint32_t word : {sk::kNodeTimes, sk::kCursors, sk::kPoses, sk::kSoftNodes, sk::kOwnedMatrices}) {
        const uint32_t a = guest::load_be<uint32_t>(base, kSkeleton + word);
        const bool header = word != sk::kNodeTimes && word != sk::kCursors;
        if (a != 0) blocks.push_back({word, header ? a - sk::kArrayHeader : a});
    }
    return blocks;
}

// Each form on its own copy with the heap made fresh over it.
template <class Sequence>
test_support::DifferentialOutcome RunOnFreshHeaps(test_support::FreshHeap& heap, const GuestImage& image,
                                                  const PPCContext& ctx, Sequence sequence) {
    auto run = [&](bool native) {
        return [&, native](PPCContext& c, uint8_t* base) {
            heap.Over(base);
            ScopedSwitch flag(FLAGS_native_model_animation_storage_(), native);
            sequence(c, base, native);
        };
    };
    return test_support::RunTwoForms(image, ctx, run(false), run(true), Frames(ctx));
}

TEST(SkeletonHeapForms, AWholeLifetimeIsTheSameAndGivesEveryBlockBack) {
    const GuestImage image = InitImage();
    test_support::FreshHeap heap;
    std::vector<Held> held;
    for (uint32_t control : {test_support::kDefaultFpControl, test_support::kDefaultFpControl | guest::kFlushBits}) {
        PPCContext ctx = test_support::MakeContext();
        ctx.fp_control = control;
        const auto outcome = RunOnFreshHeaps(heap, image, ctx, [&](PPCContext& c, uint8_t* base, bool native) {
            Call(&sub_82599758, c, base, kSkeleton);
            Call(&sub_82599A20, c, base, kSkeleton, kInitData, 0);
            Call(&sub_825997E0, c, base, kSkeleton, kAnimation);
            Call(&sub_8259A9E0, c, base, kSkeleton, kInitData, kCallerMatrices, 3);
            Call(&sub_825997A0, c, base, kSkeleton);
            Call(&sub_82599A20, c, base, kSkeleton, kInitData, 0);
            Call(&sub_825997E0, c, base, kSkeleton, kAnimation);
            if (native) held = HeldBlocks(base);
            Call(&sub_825999C8, c, base, kSkeleton);
        });
        for (const auto& d : outcome.differences) ADD_FAILURE() << "control " << std::hex << control << ": " << d;
        // The heap still serves the native run's copy.
        ASSERT_EQ(held.size(), 5u);
        for (const Held& h : held) EXPECT_FALSE(memory::IsHeapBlock(h.block)) << std::hex << h.block;
    }
}

// One base array from the title's heap: the native frees declines with
// nothing changed, and the translated function frees every array, the
// title's block through the title's allocator.
struct ForeignCase {
    const char* name;
    uint32_t word;
    bool header;
    PPCFunc* function;
};

const ForeignCase kForeign[] = {
    {"CursorsFree", sk::kCursors, false, &sub_8259A228},
    {"PosesBaseDestructor", sk::kPoses, true, &sub_8259A9D0},
    {"SoftNodesDestructor", sk::kSoftNodes, true, &sub_825999C8},
    {"MatricesFree", sk::kOwnedMatrices, true, &sub_8259A228},
    {"NodeTimesFreeNodeValues", sk::kNodeTimes, false, &sub_825997A0},
    {"NodeTimesDestructor", sk::kNodeTimes, false, &sub_825999C8},
};

class ForeignBlocks : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignBlocks, TheNativeDeclinesAndTheTranslatedFunctionFreesEveryArray) {
    const ForeignCase& c = GetParam();
    const GuestImage image = InitImage();
    test_support::FreshHeap heap;
    TitleHeap title(image);
    constexpr uint32_t kForeignBlock = kArenaBase + 0x100;
    std::vector<Held> held;
    PPCContext ctx = test_support::MakeContext();
    const auto outcome = RunOnFreshHeaps(heap, image, ctx, [&](PPCContext& r, uint8_t* base, bool native) {
        Call(&sub_82599758, r, base, kSkeleton);
        Call(&sub_82599A20, r, base, kSkeleton, kInitData, 0);
        // The array's own block stays taken (as a leak); the title's stands in.
        guest::store_be<uint32_t>(base, kSkeleton + c.word, c.header ? kForeignBlock + sk::kArrayHeader : kForeignBlock);
        if (native) {
            held = HeldBlocks(base);
            std::vector<uint8_t> before(base + kSkeleton, base + kSkeleton + sk::kSkeletonSize);
            const bool declined = c.word == sk::kNodeTimes && c.function == &sub_825997A0
                                      ? !ma::SkeletonFreeNodeValues(base, kSkeleton)
                                      : !ma::SkeletonDestruct(base, kSkeleton);
            EXPECT_TRUE(declined);
            EXPECT_TRUE(std::equal(before.begin(), before.end(), base + kSkeleton));
        }
        Call(c.function, r, base, kSkeleton);
    });
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    // Once a run: the title's block went to the title's operator delete[].
    EXPECT_EQ(title.Frees(), (std::vector<uint32_t>{kForeignBlock, kForeignBlock}));
    // The native heap's blocks the function frees are given back; the node
    // times outlive the base's frees, and the base arrays FreeNodeValues.
    ASSERT_EQ(held.size(), 5u);
    for (const Held& h : held) {
        if (h.block == kForeignBlock) continue;
        const bool node_times = h.word == sk::kNodeTimes;
        const bool freed = c.function == &sub_825999C8 || (c.function == &sub_825997A0 ? node_times : !node_times);
        EXPECT_EQ(memory::IsHeapBlock(h.block), !freed) << h.word;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignBlocks, testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

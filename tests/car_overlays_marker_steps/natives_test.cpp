// The natives behind native_race_overlays, each against its translation on
// two copies of one image (every byte of guest memory, r3, f1, the flush
// bits and the kept registers): the marker kind over every group id and its
// neighbours under several save-flag patterns, the model-sprite kind over
// every id, both from ids whose high words carry garbage, and the style-2
// sprite reset on the scrambled set, at several alignments and at the top
// of the 4 GiB window. The steps' frames are their own, so the comparison
// masks the stack below r1.
#include <cstdint>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "records/car_overlays_marker_steps.h"
#include "steps_fixture.h"
#include "support/differential.h"

namespace car_overlays_marker_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ms = ::car_overlays::marker_steps;

constexpr uint64_t kGarbage = 0xC3A5E1F700000000ull;

class NativesTest : public StepsTest {
protected:
    // The translated frames below r1.
    static test_support::ScratchMask Frames(const PPCContext& ctx) {
        return {{{static_cast<uint32_t>(ctx.r1) - 0x800u, 0x800u}}};
    }
    // A clearing row's native leaves the flush bits clear where its
    // translation keeps them: that difference alone is expected.
    void ExpectSame(const PPCContext& ctx, PPCFunc* function, bool clears = false) {
        const auto outcome = test_support::RunBothForms(image_, ctx, function,
                                                        FLAGS_native_race_overlays_storage_(), Frames(ctx));
        for (const std::string& difference : outcome.differences) {
            if (!(clears && difference.rfind("flush bits:", 0) == 0)) ADD_FAILURE() << difference;
        }
        const uint32_t flush = outcome.native.fp_control & guest::kFlushBits;
        EXPECT_EQ(flush, clears ? 0u : (ctx.fp_control & guest::kFlushBits)) << "flush bits after the native";
    }
};

TEST_P(NativesTest, MarkerKindOverEveryGroupIdAndItsNeighbours) {
    for (const ms::MarkerGroup& g : ms::kMarkerGroups) {
        for (const uint32_t mask : {0x00u, 0xFFu, 0x0Fu, 0xFCu, 0x3Eu}) {
            for (int32_t n = g.first - 1; n <= g.last + 1; ++n) {
                SetSaveFlags(n, {(mask & 0x40u) != 0 && n == g.first, ((mask >> (n - g.first + 1)) & 1u) != 0,
                                 false});
            }
            for (int32_t id = g.first - 1; id <= g.last + 1; ++id) {
                SCOPED_TRACE(testing::Message() << "id " << id << " mask " << mask);
                PPCContext ctx = test_support::MakeContext();
                guest::SetFlushMode(ctx);
                ctx.r3 = kGarbage | kObject;
                ctx.r4 = kGarbage | static_cast<uint32_t>(id);
                ctx.r5 = kGarbage | 7u;
                ExpectSame(ctx, sub_82122EA8);
            }
        }
    }
    for (const int64_t id : {-1ll, 400ll, 200ll, 0x7FFFFFFFll}) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = kGarbage | static_cast<uint32_t>(id);
        ctx.r5 = 3;
        ExpectSame(ctx, sub_82122EA8);
    }
}

TEST_P(NativesTest, ModelSpriteKindOfEveryId) {
    for (int32_t id = -2; id <= 401; ++id) {
        PPCContext ctx = test_support::MakeContext();
        guest::SetFlushMode(ctx);
        ctx.r3 = kGarbage | kObject;
        ctx.r4 = kGarbage | static_cast<uint32_t>(id);
        ExpectSame(ctx, sub_82123188);
    }
}

// On the scrambled set ONE is not 1.0: the identity's literal ones and the
// w words' ONE differ.
TEST_P(NativesTest, ResetStyle2AtEveryAlignmentAndTheTopOfTheWindow) {
    for (const uint32_t s : {0x49520000u, 0x49520004u, 0x4952000Cu, 0xFFFFFF80u, 0xFFFFFFC4u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(testing::Message() << std::hex << s);
        for (uint32_t k = 0; k < 128; k += 4) SetWord(s - 16 + k, 0x6B6B0000u + k);
        PPCContext ctx = test_support::MakeContext();
        guest::SetFlushMode(ctx);
        ctx.r3 = kGarbage | s;
        ExpectSame(ctx, sub_82123A00, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, NativesTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_marker_steps_test

// The natives of the particle lists' operations that draw no random number,
// off and on on two copies of one image: both constructors, both resets,
// the particle's constructor (through its own override and through list B's
// construction), the texture setter, and list B's deleting destructor on
// fresh heaps. Each from a context whose flush bits are set and whose
// argument registers carry garbage in their high words, lists ending at the
// top of the guest window among them; every byte of memory (the translated
// frames below r1 aside), r3 and the kept registers compared.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "particle_fixture.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/override_table.h"
#include "race_overlays/particle_lists.h"
#include "records/particle_lists.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace particle_lists_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pl = ::particle_lists;
namespace lb = ::particle_lists::b;
namespace lc = ::particle_lists::c;


class Natives : public ParticleTest {
protected:
    // Guest addresses are the low 32 bits of a register. With garbage above them, a native that
    // used the full 64 bits would reach a wrong address or store a wrong value.
    PPCContext Context(uint32_t r3, uint32_t r4 = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | r3;
        ctx.r4 = kGarbage | r4;
        ctx.fp_control |= guest::kFlushBits;
        return ctx;
    }
    // Covers the kFrames bytes just below r1, where translated code keeps its stack frames. A
    // native has no need to write there, so these bytes may differ between the two forms.
    test_support::ScratchMask Frames(const PPCContext& ctx) const {
        return {{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    }
    // Runs the function with the natives' flag off and on from the same context and reports each
    // difference. Those that begin with "flush bits:" are passed over, because the context starts
    // with the bits set and the forms may leave them differently; TheRowsClearTheFlushBits checks
    // what the rows declare about them.
    void ExpectSameForms(const std::string& name, PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
        SCOPED_TRACE(name);
        const PPCContext ctx = Context(r3, r4);
        const auto outcome =
            test_support::RunBothForms(image_, ctx, function, FLAGS_native_race_overlays_storage_(), Frames(ctx));
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
    }
};

TEST_P(Natives, EachRowInBothForms) {
    for (uint32_t k = 0; k < lb::kSize; k += 4) image_.Write<uint32_t>(kTopB + k, 0x6B000000u + k);
    // Two lists cannot both end at 2^32 in one image, so here list C sits 0x1000 bytes lower. It
    // gets its run at the very top after the loop.
    for (uint32_t k = 0; k < lc::kSize; k += 4) image_.Write<uint32_t>(kTopC - 0x1000u + k, 0x6C000000u + k);
    struct Lists {
        const char* at;
        uint32_t b, c;
    };
    for (const Lists& l : {Lists{"", kListB, kListC}, Lists{" at the top", kTopB, kTopC - 0x1000u}}) {
        const std::string at = l.at;
        ExpectSameForms("ParticlesB::ParticlesB" + at, sub_8212BFE8, l.b);
        ExpectSameForms("ParticlesC::ParticlesC" + at, sub_8212CAF8, l.c);
        // The particle is built in the last bytes of list B. For the list at the top that makes it
        // end exactly at 2^32.
        ExpectSameForms("Particle::Particle" + at, sub_8212B3D0, l.b + lb::kSize - pl::particle::kSize);
        // The resets run over as many entries as the count word says, and the fill pattern would
        // read there as a huge number, so the true count is written first.
        image_.Write<uint32_t>(l.b + lb::kCount, lb::kEntryCount);
        image_.Write<uint32_t>(l.c + lc::kCount, lc::kEntryCount);
        ExpectSameForms("ParticlesB::Reset" + at, sub_8212BA98, l.b);
        ExpectSameForms("ParticlesC::Reset" + at, sub_8212C0E8, l.c);
        // The texture argument has its top bit set as well as garbage above it, so a form that
        // widened it with its sign or kept the high word would be seen.
        ExpectSameForms("Overlay::SetTextures104" + at, sub_8212C0E0, l.c, 0xFFFFFFF0u);
    }
    // List C's own top: its position and count words are the last ones.
    for (uint32_t k = 0; k < lc::kSize; k += 4) image_.Write<uint32_t>(kTopC + k, 0x6D000000u + k);
    ExpectSameForms("ParticlesC::ParticlesC at 2^32", sub_8212CAF8, kTopC);
    image_.Write<uint32_t>(kTopC + lc::kCount, lc::kEntryCount);
    ExpectSameForms("ParticlesC::Reset at 2^32", sub_8212C0E8, kTopC);
}

TEST_P(Natives, ResetsWithOddCounts) {
    // All three counts are below the full number of entries, so a native that looped to a constant
    // instead of the count word would reset entries which the translated form leaves alone.
    for (const uint32_t count : {0u, 1u, 7u}) {
        BuildB();
        BuildC();
        image_.Write<uint32_t>(kListB + lb::kCount, count);
        image_.Write<uint32_t>(kListC + lc::kCount, count);
        ExpectSameForms("ParticlesB::Reset count " + std::to_string(count), sub_8212BA98, kListB);
        ExpectSameForms("ParticlesC::Reset count " + std::to_string(count), sub_8212C0E8, kListC);
    }
}

TEST_P(Natives, TheRowsClearTheFlushBits) {
    for (const uint32_t address : {pl::fn::kBConstruct, pl::fn::kBReset, pl::fn::kCConstruct, pl::fn::kCReset,
                                   pl::fn::kParticle}) {
        // The row is read through the pointer just below, so a missing one has to end the test
        // here.
        const race_overlays::OverrideRow* row = race_overlays::FindOverrideRow(address);
        ASSERT_NE(row, nullptr) << std::hex << address;
        EXPECT_EQ(row->flush, race_overlays::Flush::kClear);
        EXPECT_FALSE(row->declines);
    }
    ASSERT_NE(race_overlays::FindOverrideRow(pl::fn::kSetTextures104), nullptr);
}

TEST_P(Natives, TheDeletingDestructorWithoutTheFreeBitInBothForms) {
    test_support::FreshHeap heap(image_);
    BuildB();
    // Every bit is set except the lowest, the one that asks for the free. A form that tested the
    // argument for non-zero, instead of testing that bit, would try to free a list that is not a
    // heap block.
    const PPCContext ctx = Context(kListB, 0xFFFFFFFEu);
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, &sub_8212C070,
                                                                FLAGS_native_race_overlays_storage_(), Frames(ctx));
    for (const std::string& difference : outcome.differences) {
        if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
    }
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), kListB);
}

TEST_P(Natives, TheDeletingDestructorFreesAHeapBlockInBothForms) {
    test_support::FreshHeap heap(image_);
    for (const bool native : {false, true}) {
        // Set up again for each form, so the second does not start from a heap in which the first
        // has already freed a block.
        heap.Over(image_);
        const uint32_t block = *memory::crt::Malloc(image_.base(), lb::kSize);
        BuildB(block);
        // Selects the form for this pass of the loop only; the switch goes out of scope at the end
        // of the body.
        test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), native};
        PPCContext ctx = Context(block, 1);
        sub_8212C070(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), block);
        // Read after the block was freed: the destructor put the base class's table in the first
        // word, and the free has not overwritten it.
        EXPECT_EQ(W(block), pl::fn::kOverlayBaseTable);
        EXPECT_FALSE(memory::IsHeapBlock(block)) << (native ? "native" : "translated");
    }
}

TEST_P(Natives, TheNativeDeletingDestructorDeclinesForABlockNotOfTheHeap) {
    test_support::FreshHeap heap(image_);
    BuildB();
    // kListB is a fixed address outside the heap, and the argument 1 asks for a free. The native
    // must refuse before it changes the class table, or it would leave a half-destroyed list to
    // whoever takes over.
    EXPECT_FALSE(race_overlays::ParticlesBDeletingDestructor(image_.base(), kListB, 1));
    EXPECT_EQ(W(kListB), lb::kClassTable);
}

// The natives the particle steps call directly, against their translations
// on two copies of one image, from a context whose flush bits are clear as
// the steps leave them.
TEST_P(Natives, TheStepsCalleesAgainstTheirTranslations) {
    // Both lists end at 2^32 here and so share addresses. The runs on list C have to be over
    // before the pattern for list B is written further down.
    constexpr uint32_t kTopB = 0u - lb::kSize, kTopC = 0u - lc::kSize;
    for (uint32_t k = 0; k < lc::kSize; k += 4) image_.Write<uint32_t>(kTopC + k, 0x6D000000u + k);
    for (const uint32_t list : {kListC, kTopC}) {
        BuildC(list);
        for (uint32_t t = 0; t < 24; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t) + (list == kTopC ? " at the top" : ""));
            // One position has an infinite x, so both forms must also agree on a value that is not
            // finite.
            WritePosition(t == 5 ? INFINITY : 0.75f * t, -1.0f * t, 3.5f);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = list;
            ctx.r4 = kPositionIn;
            ctx.f1 = 12.0 + t;
            // Both sides are called directly, the translated body by its __imp__ name and the
            // native as a host function, so no switch is set for this comparison.
            auto outcome = test_support::RunTwoForms(
                image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_8212C6A8(c, base); },
                [](PPCContext& c, uint8_t* base) {
                    race_overlays::ParticlesCSetPosition(base, static_cast<uint32_t>(c.r3),
                                                         static_cast<uint32_t>(c.r4), c.f1);
                });
            // Unlike in ExpectSameForms no difference is passed over, the flush bits included:
            // both forms start with them clear and must end alike.
            for (const std::string& d : outcome.differences) ADD_FAILURE() << "SetPosition: " << d;
            outcome = test_support::RunTwoForms(
                image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_8212C1C0(c, base); },
                [](PPCContext& c, uint8_t* base) {
                    race_overlays::ParticlesCEmit(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
                });
            for (const std::string& d : outcome.differences) ADD_FAILURE() << "Emit: " << d;
            // Go on from the translated form's image.
            Run(sub_8212C1C0, list, kPositionIn);
            // Updating on every third round only lets entries gather between ticks, so emissions
            // are compared on lists with entries of different ages.
            if (t % 3 == 0) Run(sub_8212C2F0, list);
        }
    }
    for (uint32_t k = 0; k < lb::kSize; k += 4) image_.Write<uint32_t>(kTopB + k, 0x6B000000u + k);
    for (const uint32_t list : {kListB, kTopB}) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = list;
        ctx.r4 = kPositionIn;
        const auto outcome = test_support::RunTwoForms(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_8212BA70(c, base); },
            [](PPCContext& c, uint8_t* base) {
                race_overlays::ParticlesBSetPosition(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
            });
        for (const std::string& d : outcome.differences) ADD_FAILURE() << "ParticlesB::SetPosition: " << d;
    }
}

// Every test here runs once with each constant set. The scrambled one shows up a native that
// relies on a constant's usual value instead of reading it from the image.
INSTANTIATE_TEST_SUITE_P(Sets, Natives, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace particle_lists_test

// The smoke's natives off and on on two copies of one image: the
// constructor, the reset, the tick with its out word (a seeded run of
// emissions and ticks in both modes, a smoke at the top of the window), the
// tick's declines running the translation, the setters against their
// translations with SetFrame's declines, and the deleting destructor on
// fresh heaps; CarOverlays::EmitSmoke with Smoke::Emit inside it over a
// table of accumulators and a seeded run into full rings. Each from a
// context whose flush bits are set and whose
// argument registers carry garbage in their high words; every byte of
// memory (the translated frames below r1 aside), r3 and the kept registers
// compared.
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/override_table.h"
#include "race_overlays/smoke.h"
#include "records/smoke.h"
#include "smoke_fixture.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace smoke_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sm = ::smoke;
namespace em = ::smoke::emitter;

// The low half is zero, so OR-ing in an address leaves it whole: with 0x40200000 the register
// holds 0xA5C3E1F740200000. A native that used all 64 bits of an argument, and not its low word,
// would go wrong on it.
constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;
constexpr uint32_t kFrames = 0x12000u;  // below r1: the translations' frames

class Natives : public SmokeTest {
protected:
    // Builds the start state for both forms: garbage above the two argument words and the flush
    // bits already set. Expect passes over differences in those bits, so a form may leave them in
    // another state.
    PPCContext Context(uint32_t r3, uint32_t r4 = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | r3;
        ctx.r4 = kGarbage | r4;
        ctx.fp_control |= guest::kFlushBits;
        return ctx;
    }
    // Covers the 0x12000 bytes that end just below r1, where a translation keeps its stack frames
    // and a native need not write. A write further down, or at r1 and above, still counts as a
    // difference.
    test_support::ScratchMask Frames(const PPCContext& ctx) const {
        return {{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    }
    // The search from position 0 is a test for the prefix. Each remaining difference becomes a
    // failure of its own, so one run lists them all and not just the first.
    void Expect(const test_support::DifferentialOutcome& outcome) const {
        for (const std::string& difference : outcome.differences)
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
    }
    // The switch handed over picks the form, so the call goes through the override as a caller's
    // would, and a native that declines is compared through its fallback.
    void ExpectSameForms(const std::string& name, PPCFunc* function, uint32_t r3, uint32_t r4 = 0) const {
        SCOPED_TRACE(name);
        PPCContext ctx = Context(r3, r4);
        // The tick's adapter writes its out word zero-extended into r3, where
        // the translation leaves r3 as it came unless it made a region test.
        if (function == &sub_8212AA78) ctx.r3 = r3;
        Expect(test_support::RunBothForms(image_, ctx, function, FLAGS_native_race_overlays_storage_(), Frames(ctx)));
    }
    // A native that declines leaves the translation to run: the native
    // itself writes nothing.
    void ExpectDecline(const std::string& name, uint32_t smoke) const {
        // A decline has to be complete: the return is false, the marker 77 stays in the out word
        // and no byte of the image changes. Only then can the translation start from the state the
        // caller left. The last line then checks the whole path, decline and fallback together.
        SCOPED_TRACE(name);
        const test_support::GuestImage before = image_.Clone();
        uint32_t r3 = 77;
        EXPECT_FALSE(race_overlays::SmokeUpdate(image_.base(), smoke, &r3));
        EXPECT_EQ(r3, 77u);
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_).empty());
        ExpectSameForms(name + " in both forms", &sub_8212AA78, smoke);
    }
    // Emissions of the translation, for the runs.
    void EmitTranslated(uint32_t smoke, uint32_t shown, double count, double speed) const {
        // The two zeros fill r5 and r6, the values the fixture's Emit passes for a false flag, so
        // the displacement comes from the frame's position and not from the reference points.
        Run(sub_8212A350, smoke, kFrame, 0, 0, shown, count, speed);
    }
};

TEST_P(Natives, TheOverriddenRows) {
    // Neither row may decline, so the comparisons of these two functions below are of the native
    // itself and not of a fallback to the translation.
    for (const uint32_t address : {sm::fn::kConstruct, sm::fn::kReset}) {
        const race_overlays::OverrideRow* row = race_overlays::FindOverrideRow(address);
        ASSERT_NE(row, nullptr) << std::hex << address;
        EXPECT_FALSE(row->declines);
    }
}

TEST_P(Natives, ConstructionAndResetInBothForms) {
    for (const uint32_t smoke : {kSmoke, kTopSmoke}) {
        // Runs before Build, over the fixture's pattern, so a word that only one form writes
        // stands out.
        ExpectSameForms("the constructor", &sub_8212B2E8, smoke);
        Build(smoke);
        // After Build the puffs already hold reset values, and a store missing from the native
        // would not show. The pattern makes each word differ from what a reset leaves there.
        for (uint32_t k = 0; k < sm::kSize - sm::kPuffs; k += 4) image_.Write<uint32_t>(smoke + sm::kPuffs + k, 0x2C000000u + k);
        // Set again after the pattern, whether or not that covered it, so the reset walks all the
        // puffs.
        image_.Write<uint32_t>(smoke + sm::kCount, sm::kPuffCount);
        ExpectSameForms("the reset", &sub_8212A9E0, smoke);
        // With a count of 0 the loop over the puffs has no round, and just the block's own indices
        // and vectors are reset.
        image_.Write<uint32_t>(smoke + sm::kCount, 0);
        ExpectSameForms("a reset of no puff", &sub_8212A9E0, smoke);
    }
}

TEST_P(Natives, ASeededRunOfTicksInBothForms) {
    // A life of 9 is short against 60 ticks, so the ring retires puffs and reuses their places
    // during the run. The fade of 4 makes the alpha fall once a puff's life is below 4.
    WriteParams({9, 220.0f, 4});
    for (const uint32_t smoke : {kSmoke, kTopSmoke}) {
        Build(smoke);
        // The seed is fixed for each block, so a failing tick comes up again on the next run.
        std::mt19937 random(0x5E0u + smoke);
        std::uniform_real_distribution<float> step(-1.5f, 1.5f);
        float x = 0.0f, z = -6.0f;
        for (uint32_t t = 0; t < 60; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t) + (smoke == kTopSmoke ? " at the top" : ""));
            x += step(random) * 0.25f;
            // z gains about 0.4 a tick and goes from -6 to about 2 by tick 19. The puffs still
            // live when mode 1 begins at tick 20 were therefore mostly emitted between the
            // region's ends at z 2 and z -2.
            z += 0.4f + step(random) * 0.1f;
            WriteFrame(x, 0.5f, z, 0.5f + 0.01f * t);
            image_.Write<uint32_t>(smoke + sm::kMode, (t / 20) % 3);  // modes 0, 1 and 2
            // The ends are copied as raw words into the block, since the region test reads them
            // there and not at kEndA and kEndB.
            for (uint32_t k = 0; k < 16; k += 4) {
                image_.Write<uint32_t>(smoke + sm::kRegionA + k, W(kEndA + k));
                image_.Write<uint32_t>(smoke + sm::kRegionB + k, W(kEndB + k));
            }
            // Three rounds in four emit. A puff emitted with shown 0, as in each seventh round,
            // also takes the update through its step that turns a puff to shown at age 2. The
            // speed runs from 30 to 110.
            if (t % 4 != 3) EmitTranslated(smoke, t % 7 == 0 ? 0 : 1, 1.0 + t % 3, 30.0 + 10.0 * (t % 9));
            Run(sub_8212A840, smoke, kFrame + sm::frame::kPosition);
            ExpectSameForms("the tick", &sub_8212AA78, smoke);
            // Runs the tick on the fixture's own image, from which the next round's emission
            // starts.
            Run(sub_8212AA78, smoke);
        }
    }
}

TEST_P(Natives, TheTicksOutWordIsTheLastRegionTest) {
    Build();
    // In this mode the update tests each particle against the region and leaves the last answer, 0
    // or 1, in r3.
    image_.Write<uint32_t>(kSmoke + sm::kMode, sm::kHidingMode);
    WriteFrame(0.0f, 0.0f, -1.0f);
    EmitTranslated(kSmoke, 1, 1.0, 90.0);
    // The start value is neither 0 nor 1, so the bound checked below also proves that the native
    // wrote the word.
    uint32_t r3 = 0x1234u;
    // Cloned before the native runs, so the translation starts from the same puff. It is called by
    // its __imp__ name, which goes past the override.
    const test_support::GuestImage copy = image_.Clone();
    ASSERT_TRUE(race_overlays::SmokeUpdate(image_.base(), kSmoke, &r3));
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kSmoke;
    __imp__sub_8212AA78(ctx, copy.base());
    EXPECT_EQ(r3, static_cast<uint32_t>(ctx.r3));
    EXPECT_LE(r3, 1u);
    Build();  // no live puff: r3 as it came
    r3 = 0x1234u;
    ASSERT_TRUE(race_overlays::SmokeUpdate(image_.base(), kSmoke, &r3));
    EXPECT_EQ(r3, 0x1234u);
}

TEST_P(Natives, TheTickDeclinesForRingsItCannotRun) {
    Build();
    EmitTranslated(kSmoke, 1, 1.0, 60.0);
    // The index is signed, so this is the lowest negative value; the native must turn it down
    // before it forms a puff's address from it.
    image_.Write<uint32_t>(kSmoke + sm::kFirst, 0x80000000u);
    ExpectDecline("a negative first", kSmoke);
    image_.Write<uint32_t>(kSmoke + sm::kFirst, 0);
    // The count is the divisor when the ring's index wraps. These are 0 and, read as signed, -1,
    // the two divisors for which a signed remainder needs a special case.
    for (const uint32_t n : {0u, 0xFFFFFFFFu}) {
        image_.Write<uint32_t>(kSmoke + sm::kCount, n);
        ExpectDecline("N " + std::to_string(n), kSmoke);
    }
    image_.Write<uint32_t>(kSmoke + sm::kCount, sm::kPuffCount);
    image_.Write<uint32_t>(kSmoke + sm::kFirst, 0x01000000u);  // puff 16M lies past the window
    // With no live puff the update returns before it looks at a puff, so the translation can run
    // here although first points far outside the block. The native has to decline on the range
    // alone.
    image_.Write<uint32_t>(kSmoke + sm::kLive, 0);
    ExpectDecline("a puff range past the window", kSmoke);
}

TEST_P(Natives, TheSettersAgainstTheirTranslations) {
    for (const uint32_t smoke : {kSmoke, kTopSmoke}) {
        Build(smoke);
        // The setters are compared as plain calls, the translation by its __imp__ name against the
        // native, with no switch between them. The context therefore carries no garbage, and the
        // small wrappers cut the registers to words.
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = smoke;
        ctx.r4 = kFrame;
        // At the top of the window the puffs' matrices lie above 0x9FFFFFFF:
        // the native declines there (SetFrameWritesNothingWhere...).
        if (smoke == kSmoke)
            Expect(test_support::RunTwoForms(
                image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_8212B1B0(c, base); },
                [](PPCContext& c, uint8_t* base) {
                    race_overlays::SmokeSetFrame(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
                }));
        ctx.r4 = kEndA;
        ctx.r5 = kEndB;
        ctx.r6 = 1;
        Expect(test_support::RunTwoForms(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_8212A998(c, base); },
            [](PPCContext& c, uint8_t* base) {
                race_overlays::SmokeSetRegion(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                              static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6));
            }));
        ctx.r4 = kPosition;
        Expect(test_support::RunTwoForms(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_8212A840(c, base); },
            [](PPCContext& c, uint8_t* base) {
                race_overlays::SmokeSetVelocity(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
            }));
    }
}

TEST_P(Natives, SetFrameWritesNothingWhereItsCallersDecline) {
    Build();
    struct Case {
        const char* name;
        uint32_t smoke, n, frame;
    };
    // Each case breaks one condition. 65,537 is the first count over the limit. The second frame
    // starts 32 bytes into puff 3's matrix, so storing the matrices would change the source while
    // it is read. The block at 0x9FFFF000 is 0x7F80 bytes long and runs past 0xA0000000.
    const Case cases[] = {
        {"N above 65,536", kSmoke, 65537, kFrame},
        {"a frame sharing a puff's matrix", kSmoke, sm::kPuffCount, kSmoke + sm::Puff(3) + em::kMatrix + 32},
        {"a puff's matrix above 0x9FFFFFFF", 0x9FFFF000u, sm::kPuffCount, kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the clone, so the count itself is not taken for a change. It also puts
        // the usual count back after the first case.
        image_.Write<uint32_t>(c.smoke + sm::kCount, c.n);
        const test_support::GuestImage before = image_.Clone();
        race_overlays::SmokeSetFrame(image_.base(), c.smoke, c.frame);
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_).empty());
    }
}

TEST_P(Natives, TheDeletingDestructorWithoutTheReleaseBitInBothFormsOnFreshHeaps) {
    test_support::FreshHeap heap(image_);
    Build();
    // Bit 0 of r4 asks for the release. Here it is clear and the other 31 bits are set, so a form
    // that tested the word for nonzero would free the block.
    const PPCContext ctx = Context(kSmoke, 0xFFFFFFFEu);
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, &sub_8212B358,
                                                                FLAGS_native_race_overlays_storage_(), Frames(ctx));
    Expect(outcome);
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), kSmoke);
}

TEST_P(Natives, TheDeletingDestructorReleasesAHeapBlockInBothForms) {
    test_support::FreshHeap heap(image_);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // Lays the heap over the image again for each form, so the second round does not meet the
        // block the first one freed.
        heap.Over(image_);
        const uint32_t block = *memory::crt::Malloc(image_.base(), sm::kSize);
        Build(block);
        test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), native};
        // Bit 0 is set, so this call must both destroy and release; r3 still has to come back with
        // the address of the block.
        PPCContext ctx = Context(block, 1);
        sub_8212B358(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), block);
        // Read after the release: the destructor stored this word at the block's start, and it
        // still stands there in both forms.
        EXPECT_EQ(W(block), 0x820085D8u);
        EXPECT_FALSE(memory::IsHeapBlock(block));
    }
}

TEST_P(Natives, TheNativeDeletingDestructorDeclinesForABlockNotOfTheHeap) {
    test_support::FreshHeap heap(image_);
    Build();
    // The block lies at a fixed address and was never allocated. The native has to find that out
    // before its first store, which the unchanged class table word on the next line shows.
    EXPECT_FALSE(race_overlays::SmokeDeletingDestructor(image_.base(), kSmoke, 1));
    EXPECT_EQ(W(kSmoke), sm::kClassTable);
    // The override then runs the translation, which frees through the title.
    std::vector<uint32_t> freed;
    fakes_.BindBody(0x825A9B58u, [&freed](PPCContext& c, uint8_t*) { freed.push_back(static_cast<uint32_t>(c.r3)); });
    PPCContext ctx = Context(kSmoke, 1);
    sub_8212B358(ctx, image_.base());
    EXPECT_EQ(freed, std::vector<uint32_t>{kSmoke});
    EXPECT_EQ(W(kSmoke), 0x820085D8u);
}

// CarOverlays::EmitSmoke with Smoke::Emit inside it, natively against the
// translations, on a car overlays block whose four smoke words and
// accumulators the tests set.
class EmitNatives : public Natives {
protected:
    static constexpr uint32_t kCar = 0x40380000u;
    // The accumulators lie 48 bytes apart from offset 528, so wheel 1 has its own at 0x40380240.
    uint32_t Accumulator(uint32_t wheel) const { return kCar + 528 + 48 * wheel; }
    // Points the five words from offset 164 to 180 at one smoke, so whichever of them a wheel
    // uses, its puffs go into the same ring. The accumulators start at zero.
    void SetUpCar(uint32_t smoke) const {
        for (uint32_t wheel = 0; wheel < 5; ++wheel) {
            image_.Write<uint32_t>(kCar + 164 + 4 * wheel, smoke);
            image_.Write<float>(Accumulator(wheel), 0.0f);
        }
    }
    // Both forms from the same image; then the translation advances it.
    void ExpectEmit(const std::string& name, uint32_t wheel, double amount, double speed, uint32_t shown = 1) {
        SCOPED_TRACE(name);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kCar;
        ctx.r4 = kFrame;
        ctx.r5 = wheel;
        ctx.r6 = shown;
        ctx.f1 = amount;
        ctx.f2 = speed;
        Expect(test_support::RunTwoForms(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_82123240(c, base); },
            [](PPCContext& c, uint8_t* base) {
                // The native hands its f1 back through a pointer and returns no r3. The wrapper
                // puts both into the context, r3 as 0, so the comparison holds the translation to
                // these values too.
                double f1 = 0.0;
                race_overlays::EmitSmoke(base, static_cast<uint32_t>(c.r3), c.f1, c.f2, static_cast<uint32_t>(c.r4),
                                         static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6), &f1);
                c.r3 = 0;
                c.f1 = f1;
            },
            Frames(ctx)));
        __imp__sub_82123240(ctx, image_.base());
    }
};

// The accumulator's value before the call, a float as it lies in memory, and the amount added, a
// double as it comes in f1.
struct AccumulatorCase {
    const char* name;
    float before;
    double amount;
};
// With ONE at 1, the first row passes it by a fraction (1.1), the second by more than a whole
// unit, and the third stays below at 0.75. Zero, NaN and a negative amount (0.5 less 3 is -2.5)
// show that both forms compare alike at the edges.
constexpr AccumulatorCase kAccumulatorCases[] = {
    {"0.9 and 0.2", 0.9f, 0.2}, {"2.5", 0.0f, 2.5}, {"below one", 0.25f, 0.5},
    {"ZERO", 0.5f, 0.0},        {"NaN", 0.0f, std::numeric_limits<double>::quiet_NaN()},
    {"negative", 0.5f, -3.0},
};

TEST_P(EmitNatives, TheAccumulatorTable) {
    // Each case gets a new ring and cleared accumulators, so no remainder passes from one row to
    // the next.
    for (const AccumulatorCase& c : kAccumulatorCases) {
        Build();
        SetUpCar(kSmoke);
        image_.Write<float>(Accumulator(1), c.before);
        ExpectEmit(c.name, 1, c.amount, 120.0);
        // Starts from the accumulator the first call left. The row below one reaches 0.75 and then
        // 1.25, so it is this call that emits.
        ExpectEmit(std::string(c.name) + ", again", 1, c.amount, 120.0);
    }
    // The numbers below hold only where the constants have their plausible values; with the
    // scrambled set the agreement of the two forms is the whole check. 2.0 and 0.5 make 2.5: the
    // whole 2 goes to the puff as its amount and 0.5 stays.
    if (set_ == ConstantSet::kPlausible) {
        Build();
        SetUpCar(kSmoke);
        image_.Write<float>(Accumulator(2), 2.0f);
        ExpectEmit("2.5 keeps 0.5", 2, 0.5, 90.0);
        EXPECT_EQ(F(Accumulator(2)), 0.5f);
        EXPECT_EQ(F(kSmoke + sm::Puff(0) + em::kAmount), 2.0f);
    }
}

TEST_P(EmitNatives, ASeededRunOfEmissionsIntoFullRings) {
    for (const uint32_t smoke : {kSmoke, kTopSmoke}) {
        Build(smoke);
        SetUpCar(smoke);
        // Gives the reference points a displacement in y that is not zero, so taking the frame's
        // displacement in its place would show for wheel 4.
        image_.Write<float>(smoke + sm::kReference1 + 4, 3.0f);
        std::mt19937 random(0x3A7u + smoke);
        std::uniform_real_distribution<float> amount(0.0f, 1.6f), speed(0.0f, 400.0f);
        for (uint32_t t = 0; t < 70; ++t) {
            WriteFrame(0.5f * t, 0.25f, -0.75f * t, 0.5f + 0.01f * t);
            const uint32_t wheel = t % 5;  // wheel 4 takes the reference points' displacement
            ExpectEmit("emission " + std::to_string(t) + (smoke == kTopSmoke ? " at the top" : ""), wheel,
                       amount(random), speed(random), t % 3 == 0 ? 0 : 1);
            // Ticks come at t 5, 11 and so on to 65, 11 in all. That is fewer than the life of 12
            // the fixture sets, so no puff retires and the ring can fill.
            if (t % 6 == 5) Run(sub_8212AA78, smoke);
        }
        if (set_ == ConstantSet::kPlausible) {
            EXPECT_EQ(W(smoke + sm::kLive), sm::kPuffCount);  // full: later emissions change nothing
        }
    }
}

TEST_P(EmitNatives, TheNativeWritesNothingForACountOfZeroOrAnOverlappingAccumulator) {
    Build();
    SetUpCar(kSmoke);
    // 0.75 and the amount 0.5 would reach ONE, so without the decline there would be a puff and a
    // new accumulator to see.
    image_.Write<float>(Accumulator(0), 0.75f);
    for (const uint32_t n : {0u, 0xFFFFFFFFu}) {
        image_.Write<uint32_t>(kSmoke + sm::kCount, n);
        const test_support::GuestImage before = image_.Clone();
        double f1 = 0.0;
        // Called directly, with no translation to fall back on, so an unchanged image means that
        // the native stopped before its first store.
        race_overlays::EmitSmoke(image_.base(), kCar, 0.5, 100.0, kFrame, 0, 1, &f1);
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_).empty()) << n;
    }
    // The smoke word pointing the count at the accumulator itself.
    image_.Write<uint32_t>(kCar + 164, Accumulator(0) - sm::kCount);
    // The 0.75 in the accumulator now reads as a count of 0x3F400000, neither of the two counts
    // above. Storing the accumulator would change the count, so the overlap itself has to stop the
    // native.
    const test_support::GuestImage before = image_.Clone();
    double f1 = 0.0;
    race_overlays::EmitSmoke(image_.base(), kCar, 0.5, 100.0, kFrame, 0, 1, &f1);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_).empty());
}

// "sub_82123240 CarOverlays::EmitSmoke" on the first call, "sub_8212A350
// Smoke::Emit" only on the first whose accumulator reaches ONE.
TEST_P(EmitNatives, TheOnceLinesFollowTheAccumulator) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "the accumulator's ONE is a meaning check";
    Build();
    SetUpCar(kSmoke);
    EXPECT_STREQ(race_overlays::once::kEmitSmoke.label, "sub_82123240 CarOverlays::EmitSmoke");
    EXPECT_STREQ(race_overlays::once::kSmokeEmit.label, "sub_8212A350 Smoke::Emit");
    // The flags belong to the process and not to the fixture, so an earlier test may have set
    // them.
    race_overlays::once::kEmitSmoke.flag = 0;
    race_overlays::once::kSmokeEmit.flag = 0;
    double f1 = 0.0;
    // 0.25 stays below ONE, so only the outer function's line is due. The second call brings the
    // sum to 1.125 and reaches Smoke::Emit.
    race_overlays::EmitSmoke(image_.base(), kCar, 0.25, 100.0, kFrame, 0, 1, &f1);
    EXPECT_NE(race_overlays::once::kEmitSmoke.flag.load(), 0u);
    EXPECT_EQ(race_overlays::once::kSmokeEmit.flag.load(), 0u);
    race_overlays::EmitSmoke(image_.base(), kCar, 0.875, 100.0, kFrame, 0, 1, &f1);
    EXPECT_NE(race_overlays::once::kSmokeEmit.flag.load(), 0u);
}

// A derived suite does not take over the TEST_P bodies of its base, so each suite needs its own
// instantiation and runs its own tests once for each constant set.
INSTANTIATE_TEST_SUITE_P(Sets, EmitNatives, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

INSTANTIATE_TEST_SUITE_P(Sets, Natives, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace smoke_test

// The pool-A kind-1 object, the car's part-model library, as translated:
// its construction (216 game models and blocks, thirty vectors ending in the
// title's one), the set-up's requests by mode (all 216 of the front-end
// family, the 17 the race's parameters choose), the completions and their
// ranges of blocks, the part slots and part models with their bounds, the
// load test, the iterators' counts by mode, the texture binding through its
// draw-step override, the release, and the destructors. Host models of the
// ids and slots are the fixture's; both title-word sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "kind1_fixture.h"
#include "support/first_difference.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pool_a_tests::kind1;
namespace tpa = test_support::pool_a;
namespace gm = scene_core::game_model;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class Kind1 : public ::testing::TestWithParam<ConstantSet> {
protected:
    Kind1World World(uint32_t mode, uint32_t object = tpa::kObjects) { return Kind1World(GetParam(), mode, object); }
};

// The constructor's words; the gaps it leaves (the unused +88 .. +95, the 16
// bytes after the last model, the vectors' first three values) and the
// bytes past the object keep the canaries.
TEST_P(Kind1, ConstructionLeavesEveryBlockIdleEveryModelEmptyAndTheVectorsOne) {
    Kind1World k(GetParam(), 0);
    const std::vector<tpa::Range> around{{k.object, k1::kSize + 64}};
    k.w.FillCanaries(around);
    k.w.Put(kList, 0);
    k.w.Put(kList + 4, 0);
    k.w.Put(kList + 8, 0);
    k.Run(k1::fn::kConstruct, k.object, kList);
    const uint32_t o = k.object;
    EXPECT_EQ(k.w.Word(o + pa::head::kClassTable), k1::kClassTable);
    EXPECT_EQ(k.w.Word(o + pa::head::kState), 0u);
    EXPECT_EQ(k.w.Word(o + pa::head::kIndex), 0xFFFFFFFFu);
    EXPECT_EQ(k.w.Word(o + pa::head::kKindZero), 0u);
    EXPECT_EQ(k.w.s.ListObjects(kList), std::vector<uint32_t>{o});
    for (uint32_t i = 0; i < k1::kParamWords; ++i) EXPECT_EQ(k.w.Word(o + k1::Param(i)), i == 13 ? 3u : 0u) << "p" << i;
    for (uint32_t slot = 0; slot < k1::kSlots; ++slot) {
        EXPECT_EQ(k.State(slot), rb::kInitialised) << slot;
        EXPECT_EQ(k.w.Word(k.Block(slot) + rb::kRequest), rb::kNoRequest) << slot;
        EXPECT_EQ(k.w.Word(k.Model(slot)), gm::kClassTable) << slot;
        EXPECT_EQ(k.w.Word(k.Model(slot) + gm::kReplacedNumber), gm::kNoNumber) << slot;
    }
    const uint32_t one = k.w.Word(0x82000A30u);
    for (uint32_t j = 0; j < k1::kVectorCount; ++j) EXPECT_EQ(k.w.Word(o + k1::VectorW(j)), one) << j;
    EXPECT_EQ(k.w.Word(o + k1::kPoolA), tpa::kPoolA);
    // 216 models unloaded and cleared, in slot order.
    const std::vector<uint32_t> unloaded = k.ModelsTo(k1::fn::kModelUnload);
    ASSERT_EQ(unloaded.size(), k1::kSlots);
    for (uint32_t slot = 0; slot < k1::kSlots; ++slot) EXPECT_EQ(unloaded[slot], k.Model(slot));
    std::vector<tpa::Range> written{
        {o, 88}, {o + k1::kBlocks, k1::Model(k1::kSlots) - k1::kBlocks}, {o + k1::kPoolA, 4}};
    for (uint32_t j = 0; j < k1::kVectorCount; ++j) written.push_back({o + k1::VectorW(j), 4});
    EXPECT_EQ(k.w.CanaryBroken(around, written), "");
}

TEST_P(Kind1, TheDeletingDestructorReleasesDestroysFromTheLastAndFreesOnlyWithBitZero) {
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(flags);
        Kind1World k = World(0);
        k.Construct();
        // The class table as the list node's destructor finds it.
        uint32_t table_at_unlink = 0;
        k.w.s.Fake(k1::fn::kListNodeDestruct, [&](PPCContext& ctx, uint8_t*) {
            table_at_unlink = k.w.Word(static_cast<uint32_t>(ctx.r3) + pa::head::kClassTable);
        });
        EXPECT_EQ(k.Run(k1::fn::kDeletingDestructor, k.object, flags).r3, k.object);
        const std::vector<uint32_t> destroyed = k.ModelsTo(kGameModelDestruct);
        ASSERT_EQ(destroyed.size(), k1::kSlots);
        for (uint32_t i = 0; i < k1::kSlots; ++i) EXPECT_EQ(destroyed[i], k.Model(k1::kSlots - 1 - i));
        EXPECT_EQ(k.ModelsTo(k1::fn::kModelUnload).size(), k1::kSlots);  // the release's
        EXPECT_EQ(k.ModelsTo(kOperatorDelete), (flags & 1) ? std::vector<uint32_t>{k.object} : std::vector<uint32_t>{});
        EXPECT_EQ(k.ModelsTo(k1::fn::kListNodeDestruct), std::vector<uint32_t>{k.object});
        EXPECT_EQ(table_at_unlink, pa::head::kBaseClassTable);
    }
}

TEST_P(Kind1, TheFrontEndRequestsAll216PartModelsOfTheCarsFamily) {
    Kind1World k = World(0);
    k.Construct();
    k.ServeAll(kModelNumber);
    k.SetUp(kRaceParams);
    for (uint32_t i = 0; i < k1::kParamWords; ++i) EXPECT_EQ(k.w.Word(k.object + k1::Param(i)), kRaceParams[i]);
    const auto requests = k.w.archive.Requests();
    ASSERT_EQ(requests.size(), k1::kSlots);
    for (uint32_t slot = 0; slot < k1::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(requests[slot].id, FrontEndId(kModelNumber, slot));
        EXPECT_EQ(requests[slot].destination, tpa::kStaging);
        EXPECT_EQ(requests[slot].callback, k1::fn::kOnModelLoaded);
        EXPECT_EQ(requests[slot].context, k.object);
        EXPECT_EQ(k.w.Word(k.Block(slot) + rb::kId), FrontEndId(kModelNumber, slot));
        EXPECT_EQ(k.w.Word(k.Block(slot) + rb::kRequest), requests[slot].ticket);
        EXPECT_EQ(k.State(slot), rb::kReading);
    }
}

// The race's 17 slots: the ids against the host model; the slots without a
// model (7, 9, 14, and 4 for p4 = 13) keep the constructor's block.
TEST_P(Kind1, TheRaceRequestsTheChosenPartsInSlotOrder) {
    for (uint32_t p4 : {4u, 13u}) {
        SCOPED_TRACE(p4);
        Kind1World k = World(1);
        k.Construct();
        std::array<uint32_t, k1::kParamWords> p = kRaceParams;
        p[4] = p4;
        for (uint32_t slot = 0; slot < k1::kChosenSlots; ++slot)
            if (const auto id = ChosenId(kModelNumber, p, slot)) k.w.archive.Serve(*id, 0x40);
        const test_support::GuestImage before = k.w.image().Clone();
        k.SetUp(p);
        const auto requests = k.w.archive.Requests();
        size_t r = 0;
        for (uint32_t slot = 0; slot < k1::kChosenSlots; ++slot) {
            SCOPED_TRACE(slot);
            const auto id = ChosenId(kModelNumber, p, slot);
            if (!id) {
                EXPECT_EQ(test_support::FirstDifference(before, k.w.image(), k.Block(slot), rb::kSize), "");
                continue;
            }
            ASSERT_LT(r, requests.size());
            EXPECT_EQ(requests[r].id, *id);
            EXPECT_EQ(requests[r].callback, k1::fn::kOnChosenLoaded);
            EXPECT_EQ(requests[r].context, k.object);
            EXPECT_EQ(k.State(slot), rb::kReading);
            ++r;
        }
        EXPECT_EQ(r, requests.size());
        EXPECT_EQ(requests.size(), p4 == 13 ? 13u : 14u);
        EXPECT_EQ(test_support::FirstDifference(before, k.w.image(), k.Block(k1::kChosenSlots),
                                                rb::kSize * (k1::kSlots - k1::kChosenSlots)),
                  "");
    }
}

// Mode words other than 0 and 1 request nothing; model numbers outside
// 0..44 request nothing either, with one error line.
TEST_P(Kind1, NoRequestsForAnotherModeOrAModelNumberOutsideTheTable) {
    struct Case {
        uint32_t mode, n;
        bool error;
    } cases[] = {{2, kModelNumber, false},
                 {0xFFFFFFFFu, kModelNumber, false},
                 {0, 45, true},
                 {1, 45, true},
                 {0, 0xFFFFFFFFu, true},
                 {1, 0x80000000u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " n " << c.n);
        Kind1World k = World(c.mode);
        k.Construct();
        k.w.Put(kKind0 + pa::head::kParamsLong, c.n);
        k.ServeAll(44);
        const test_support::GuestImage before = k.w.image().Clone();
        test_support::LogFileCapture log;
        k.SetUp(kRaceParams);
        EXPECT_TRUE(k.w.archive.Requests().empty());
        EXPECT_EQ(test_support::FirstDifference(before, k.w.image(), k.Block(0), k1::kModels - k1::kBlocks), "");
        EXPECT_EQ(Count(log.Text(), "(kind 1): model number"), c.error ? 1u : 0u) << log.Text();
        EXPECT_EQ(k.Run(k1::fn::kAllLoaded, k.object).r3, c.mode <= 1 ? 1u : 0u);
    }
}

// A completion loads the model of the first block whose handle it carries,
// from the block's buffer, and publishes state 3; the race's completion
// looks at blocks 0..16 only; an unknown handle changes nothing.
TEST_P(Kind1, ACompletionLoadsItsSlotsModelAndAnUnknownHandleNothing) {
    Kind1World k = World(0);
    k.Construct();
    k.ServeAll(kModelNumber);
    k.SetUp(kRaceParams);
    const auto requests = k.w.archive.Requests();
    k.w.archive.CompleteInOrder({requests[215].ticket, requests[3].ticket, requests[0].ticket});
    const auto loads = k.w.s.log.CallsTo(k1::fn::kModelLoad);
    ASSERT_EQ(loads.size(), 3u);
    const uint32_t order[] = {215, 3, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loads[i].r[0], k.Model(order[i]));
        EXPECT_EQ(loads[i].r[1], tpa::kStaging);
        EXPECT_EQ(loads[i].r[2], 0u);
        EXPECT_EQ(k.State(order[i]), rb::kUsed);
        EXPECT_EQ(k.w.Word(k.Block(order[i]) + rb::kBuffer), 0u);
    }
    EXPECT_EQ(k.State(1), rb::kReading);
    EXPECT_EQ(k.Run(k1::fn::kAllLoaded, k.object).r3, 0u);

    const test_support::GuestImage before = k.w.image().Clone();
    k.w.s.log.Clear();
    k.Run(k1::fn::kOnModelLoaded, 0x7777, tpa::kStaging, 0, k.object);
    // Block 20's handle, which the race's completion does not look at.
    k.Run(k1::fn::kOnChosenLoaded, requests[20].ticket, tpa::kStaging, 0, k.object);
    EXPECT_TRUE(k.w.s.log.CallsTo(k1::fn::kModelLoad).empty());
    EXPECT_EQ(test_support::FirstDifference(before, k.w.image(), k.object, k1::kSize), "");
    k.Run(k1::fn::kOnModelLoaded, requests[20].ticket, tpa::kStaging, 0, k.object);
    EXPECT_EQ(k.ModelsTo(k1::fn::kModelLoad), std::vector<uint32_t>{k.Model(20)});

    k.w.archive.CompleteAll();
    EXPECT_EQ(k.Run(k1::fn::kAllLoaded, k.object).r3, 1u);
}

TEST_P(Kind1, PartSlotsOfTheFrontEnd) {
    Kind1World k = World(0);
    const uint32_t values[] = {0, 1, 2, 3, 5};
    for (uint32_t part = 0; part < 16; ++part)
        for (uint32_t v : values)
            for (uint32_t s : values)
                EXPECT_EQ(k.Run(k1::fn::kPartSlot, 0, part, v, s).r3, FrontEndSlot(part, v, s))
                    << part << " " << v << " " << s;
    EXPECT_EQ(k.Run(k1::fn::kPartSlot, 0, 8, 2, 3).r3, 171u);
    for (uint32_t v : {0u, 7u, 0xFFFFFFFFu}) EXPECT_EQ(k.Run(k1::fn::kPartSlot, 0, 13, v, 2).r3, 189u);
    for (uint32_t part : {16u, 17u, 0x80000000u}) EXPECT_EQ(k.Run(k1::fn::kPartSlot, 0, part, 0, 0).r3, 0xFFFFFFFFu);
}

// The part's model by mode: every block loaded, the answer is the slot's
// model or 0 where the part has none; a slot not loaded answers 0.
TEST_P(Kind1, PartModelsByModePartVariantAndSelector) {
    struct Case {
        uint32_t mode, part, v, s;
        int32_t slot;  // -1: 0 is answered
    } cases[] = {
        {0, 0, 4, 0, 4},   {0, 8, 2, 3, 171}, {0, 13, 9, 1, 189}, {0, 1, 1, 2, 28},  {0, 15, 4, 0, 215},
        {0, 16, 0, 0, -1}, {0, 15, 5, 0, -1}, {1, 0, 200, 9, 0},  {1, 16, 0, 0, 16}, {1, 7, 0, 0, -1},
        {1, 9, 0, 0, -1},  {1, 14, 0, 0, -1}, {1, 17, 0, 0, -1},  {2, 0, 0, 0, -1},  {0xFFFFFFFFu, 3, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " part " << c.part << " v " << c.v << " s " << c.s);
        Kind1World k = World(c.mode);
        k.Construct();
        for (uint32_t slot = 0; slot < k1::kSlots; ++slot) k.SetState(slot, rb::kUsed);
        EXPECT_EQ(k.PartModel(c.part, c.v, c.s), c.slot < 0 ? 0u : k.Model(static_cast<uint32_t>(c.slot)));
        if (c.slot >= 0) {
            for (uint32_t state : {rb::kInitialised, rb::kNoBlock, rb::kReading}) {
                k.SetState(static_cast<uint32_t>(c.slot), state);
                EXPECT_EQ(k.PartModel(c.part, c.v, c.s), 0u) << "state " << state;
            }
        }
    }
    // The race without p4's model: slot 4 idle, no model.
    Kind1World k = World(1);
    k.Construct();
    std::array<uint32_t, k1::kParamWords> p = kRaceParams;
    p[4] = 13;
    k.ServeAll(kModelNumber);
    k.SetUp(p);
    k.w.archive.CompleteAll();
    EXPECT_EQ(k.State(4), rb::kInitialised);
    EXPECT_EQ(k.PartModel(4, 0, 0), 0u);
    EXPECT_EQ(k.PartModel(3, 0, 0), k.Model(3));
}

// Variants and selectors from the car configuration that put the slot past
// the 216: the title read a "state" inside the object's later words (or
// past its end) and answered a model there. Each is answered 0 or with a
// model inside the object, and nothing is written.
TEST_P(Kind1, HostileVariantsAndSelectorsNeverAnswerPastTheSlots) {
    Kind1World k = World(0);
    k.Construct();
    for (uint32_t slot = 0; slot < k1::kSlots; ++slot) k.SetState(slot, rb::kUsed);
    // What slot 216 (v = 216) would read as its state: model 0's word +20.
    k.w.Put(k.Model(0) + 20, rb::kUsed);
    const std::vector<tpa::Range> around{{k.object + k1::kSize, 0x400}};
    k.w.FillCanaries(around);
    const test_support::GuestImage before = k.w.image().Clone();
    const uint32_t hostile[] = {0xFFFFFFFFu, 200, 0x7FFFFFFFu, 216, 0x80000000u};
    for (uint32_t part = 0; part <= 16; ++part)
        for (uint32_t v : hostile)
            for (uint32_t s : hostile) {
                const uint32_t slot = FrontEndSlot(part, v, s);
                const uint32_t want = part < 16 && slot < k1::kSlots ? k.Model(slot) : 0;
                EXPECT_EQ(k.PartModel(part, v, s), want) << part << " " << v << " " << s;
            }
    EXPECT_EQ(k.PartModel(0, 216, 0), 0u);
    EXPECT_EQ(k.PartModel(1, 0xFFFFFFFFu, 0), k.Model(12));  // inside: v + 13 wraps to 12
    EXPECT_EQ(test_support::FirstDifference(before, k.w.image(), k.object, k1::kSize), "");
    EXPECT_EQ(k.w.CanaryBroken(around, {}), "");
}

// The load test counts only requested blocks as pending; the race looks at
// blocks 0..16 only; other modes answer 0.
TEST_P(Kind1, AllLoadedByModeAndBlockState) {
    struct Case {
        uint32_t mode, slot, state, want;
    } cases[] = {
        {0, 0, rb::kReading, 0},  {0, 215, rb::kReading, 0},   {0, 100, rb::kNoBlock, 1}, {0, 100, rb::kUsed, 1},
        {1, 16, rb::kReading, 0}, {1, 17, rb::kReading, 1},    {1, 215, rb::kReading, 1}, {1, 0, rb::kNoBlock, 1},
        {2, 0, rb::kUsed, 0},     {2, 0, rb::kInitialised, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " slot " << c.slot << " state " << c.state);
        Kind1World k = World(c.mode);
        k.Construct();
        k.SetState(c.slot, c.state);
        EXPECT_EQ(k.Run(k1::fn::kAllLoaded, k.object).r3, c.want);
    }
}

// The iterators walk models 0..215 in the front end and 0..186 in any other
// mode (the race loads only 0..16), calling on those whose block is loaded.
TEST_P(Kind1, IteratorsWalkTheLoadedModelsOfTheirCount) {
    const uint32_t loaded[] = {0, 3, 16, 17, 186, 187, 215};
    struct Case {
        uint32_t mode;
        std::vector<uint32_t> walked;
    } cases[] = {{0, {0, 3, 16, 17, 186, 187, 215}}, {1, {0, 3, 16, 17, 186}}, {2, {0, 3, 16, 17, 186}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (uint32_t callee : {k1::fn::kWalkModels, k1::fn::kApplyColourTable, k1::fn::kPaintModels}) {
            SCOPED_TRACE(testing::Message() << std::hex << callee);
            Kind1World k = World(c.mode);
            k.Construct();
            for (uint32_t slot : loaded) k.SetState(slot, rb::kUsed);
            k.SetState(5, rb::kReading);
            k.SetState(6, rb::kNoBlock);
            const uint32_t step = callee == k1::fn::kWalkModels         ? k1::fn::kWalkEntries
                                  : callee == k1::fn::kApplyColourTable ? k1::fn::kApplyTable
                                                                        : k1::fn::kPaintEntries;
            // Triples whose upper halves a 32-bit copy would lose.
            const std::array<uint64_t, 6> triples{0x3F8000003F000000ull, 0x3E80000000000000ull, 0x4000000040400000ull,
                                                  0x4080000000000000ull, 0xBF800000BF000000ull, 0x3DCCCCCD00000000ull};
            if (callee == k1::fn::kPaintModels)
                k.Paint(triples);
            else
                k.Run(callee, k.object);
            std::vector<uint32_t> want;
            for (uint32_t slot : c.walked) want.push_back(k.Model(slot));
            EXPECT_EQ(k.ModelsTo(step), want);
            if (callee == k1::fn::kPaintModels) {
                ASSERT_EQ(k.paint_registers.size(), want.size());
                for (const auto& r : k.paint_registers) EXPECT_EQ(r, triples);
            }
        }
    }
}

// The binding touches every walked model, loaded or not (the race skips 7,
// 9 and 14), only in modes 0 and 1, and through its override: hidden, it
// binds nothing.
TEST_P(Kind1, BindTexturesBindsEveryWalkedModelLoadedOrNot) {
    debug::ResetDrawStepsForTesting();
    struct Case {
        uint32_t mode;
        bool hidden;
        uint32_t count;
    } cases[] = {{0, false, 216}, {1, false, 184}, {2, false, 0}, {0, true, 0}, {1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.hidden ? " hidden" : ""));
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), c.hidden ? "820D6EB8,820d72d8" : "820D6EB8");
        Kind1World k = World(c.mode);
        k.Construct();
        k.SetState(3, rb::kUsed);
        const test_support::GuestImage before = k.w.image().Clone();
        // The override is what the function table holds at the address.
        k.Run(k1::fn::kBindTextures, k.object);
        uint32_t bound = 0;
        for (uint32_t slot = 0; slot < k1::kSlots; ++slot) {
            const uint32_t m = k.Model(slot);
            const bool walked = slot < (c.mode == 0 ? k1::kSlots : k1::kRaceWalk);
            const bool want = !c.hidden && c.mode <= 1 && walked && !(c.mode == 1 && k1::RaceUnloaded(slot));
            if (want) {
                ++bound;
                EXPECT_EQ(k.w.Word(m + k1::kTextureSource), kKind0 + k1::kKind0Packages) << slot;
                EXPECT_EQ(k.w.Word(m + gm::kSpecialTexture), kTexture) << slot;
                EXPECT_EQ(k.w.Word(m + gm::kSpecialPair), kTexture2) << slot;
                // Nothing else of the model changes.
                k.w.Put(m + k1::kTextureSource, before.Read<uint32_t>(m + k1::kTextureSource));
                k.w.Put(m + gm::kSpecialTexture, before.Read<uint32_t>(m + gm::kSpecialTexture));
                k.w.Put(m + gm::kSpecialPair, before.Read<uint32_t>(m + gm::kSpecialPair));
            }
        }
        EXPECT_EQ(bound, c.count);
        EXPECT_EQ(test_support::FirstDifference(before, k.w.image(), k.object, k1::kSize), "");
    }
    debug::ResetDrawStepsForTesting();
}

// The release frees every slot (the block's buffer, the model unloaded and
// its override words cleared) and keeps the blocks' states, the parameters
// and the kind-0 word; a later load test still sees a request left pending.
TEST_P(Kind1, TheReleaseFreesEveryModelAndKeepsTheBlocksStates) {
    Kind1World k = World(0);
    k.Construct();
    k.ServeAll(kModelNumber);
    k.SetUp(kRaceParams);
    const auto requests = k.w.archive.Requests();
    k.w.archive.CompleteInOrder({requests[0].ticket, requests[9].ticket});
    k.w.Put(k.Model(9) + gm::kSpecialTexture, 0x1234);
    k.w.s.log.Clear();
    k.Run(k1::fn::kRelease, k.object);
    const std::vector<uint32_t> unloaded = k.ModelsTo(k1::fn::kModelUnload);
    ASSERT_EQ(unloaded.size(), k1::kSlots);
    for (uint32_t slot = 0; slot < k1::kSlots; ++slot) {
        EXPECT_EQ(unloaded[slot], k.Model(slot));
        EXPECT_EQ(k.w.Word(k.Block(slot) + rb::kBuffer), 0u);
    }
    EXPECT_EQ(k.w.Word(k.Model(9) + gm::kSpecialTexture), 0u);
    EXPECT_EQ(k.State(0), rb::kUsed);
    EXPECT_EQ(k.State(9), rb::kUsed);
    EXPECT_EQ(k.State(1), rb::kReading);
    EXPECT_EQ(k.w.Word(k.object + pa::head::kKindZero), kKind0);
    EXPECT_EQ(k.w.Word(k.object + k1::Param(12)), kRaceParams[12]);
    // The 214 reads still queued were withdrawn.
    EXPECT_EQ(k.w.archive.Cancels().size(), k1::kSlots - 2);
    EXPECT_EQ(k.Run(k1::fn::kAllLoaded, k.object).r3, 0u);
}

// An object whose last byte is the window's last: constructed, set up in the
// race, loaded, and asked for its parts, with no access outside the window.
TEST_P(Kind1, AnObjectEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = static_cast<uint32_t>(0x100000000ull - k1::kSize);
    Kind1World k = World(1, kTop);
    k.Construct();
    k.ServeAll(kModelNumber);
    k.SetUp(kRaceParams);
    EXPECT_EQ(k.w.Word(k.object + k1::kPoolA), tpa::kPoolA);
    EXPECT_EQ(k.w.Word(k.object + k1::Param(14)), kRaceParams[14]);
    EXPECT_EQ(k.w.archive.Requests().size(), 14u);
    k.w.archive.CompleteAll();
    EXPECT_EQ(k.Run(k1::fn::kAllLoaded, k.object).r3, 1u);
    EXPECT_EQ(k.PartModel(16, 0, 0), k.Model(16));
    EXPECT_EQ(k.PartModel(17, 0, 0), 0u);
    k.Run(k1::fn::kBindTextures, k.object);
    EXPECT_EQ(k.w.Word(k.Model(186) + k1::kTextureSource), kKind0 + k1::kKind0Packages);
    EXPECT_EQ(k.w.Word(k.object + k1::VectorW(29)), k.w.Word(0x82000A30u));

    // A parameter block whose last byte is the window's last.
    Kind1World p = World(1);
    p.Construct();
    p.ServeAll(kModelNumber);
    p.SetUp(kRaceParams, static_cast<uint32_t>(0x100000000ull - block60::kSize));
    for (uint32_t i = 0; i < k1::kParamWords; ++i) EXPECT_EQ(p.w.Word(p.object + k1::Param(i)), kRaceParams[i]) << i;
    EXPECT_EQ(p.w.archive.Requests().size(), 14u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind1, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

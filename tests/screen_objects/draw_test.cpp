// The screen object's draw, translated, against the host model on both
// title-word sets: the chunk's slots as golden images on a pattern-filled
// list (38, 40 and 42 slots), the resolve block's first word, a run from the
// start through the ring phase, the fan's ramp-in, full and ramp-out back to
// idle with the runtime rand's seed compared, the swing sequence, and the
// mended faults: another list's open chunk, a full list and a fan step
// without effect A.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "command_list/checked_slots.h"
#include "command_list/kept_vertices.h"
#include "command_list/list_record.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "draw_model.h"
#include "qel_pch.h"
#include "records/screen_object_draw.h"
#include "records/screen_objects.h"
#include "runtime_rand_seed.h"
#include "support/constant_set_name.h"
#include "support/scoped_switch.h"

namespace screen_objects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace dw = screen_objects::draw::words;
namespace cl = command_list;
namespace cam = test_support::camera;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kObject = kDrawObject;

// The state a case puts the object in before its draw.
struct DrawCase {
    const char* name;
    uint32_t top;          // 0: the whole view, 288: the lower view
    uint8_t running;
    uint8_t phase_over;    // the ring phase is over
    float phase_share;     // the ring phase p as a share of the period
    uint32_t counter;      // the fan counter n
    uint8_t hidden;
    uint8_t released;
    bool no_rings, no_fan;
    uint32_t slots;        // the chunk's length
};

constexpr DrawCase kCases[] = {
    {"Idle", 0, 0, 0, 0.0f, 0, 0, 0, false, false, 0},
    {"RingPhase", 0, 1, 0, 0.0f, 0, 0, 0, false, false, 40},
    {"RingsAndFan", 0, 1, 0, 0.8f, 4, 0, 0, false, false, 42},
    {"FanPhase", 0, 1, 1, 0.0f, 7, 0, 0, false, false, 40},
    {"LowerViewFanPhase", 288, 1, 1, 0.0f, 7, 0, 0, false, false, 40},
    {"NeitherMesh", 0, 1, 1, 0.0f, 7, 0, 0, true, true, 38},
    {"RingPhaseWithoutRings", 0, 1, 0, 0.0f, 0, 0, 0, true, false, 38},
    {"HiddenInTheRingPhaseKeepsItsAnimation", 0, 1, 0, 0.8f, 4, 1, 0, false, false, 40},
    {"HiddenWithNoCountIsReset", 0, 1, 1, 0.0f, 0, 1, 0, false, false, 40},
    {"ReleasedRampsOut", 288, 1, 1, 0.0f, 30, 0, 1, false, false, 40},
    {"ReleasedAtZeroIsReset", 0, 1, 1, 0.0f, 0, 0, 1, false, false, 40},
};

class Drawing : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUpObject(uint32_t top) {
        const uint32_t pass = top == 0 ? 0 : 2;
        world_->SetView(pass, 0, static_cast<int32_t>(top), 1024, top == 0 ? 576 : 288);
        world_->SetUpObject(object_, 1024, top == 0 ? 576 : 288, 0, top, pass, top == 0 ? 599 : 601);
    }
    void Put(const DrawCase& c) {
        const GuestImage& image = world_->image();
        image.Write<uint8_t>(object_ + o::kRunning, c.running);
        image.Write<uint8_t>(object_ + o::kRingPhaseOver, c.phase_over);
        const float period = image.Read<float>(object_ + o::kRingPeriod) * world_->K(dw::kDrawsPerUnit);
        image.Write<float>(object_ + o::kRingPhase, c.phase_share * period);
        image.Write<uint32_t>(object_ + o::kFanCounter, c.counter);
        image.Write<uint8_t>(object_ + o::kHidden, c.hidden);
        image.Write<uint8_t>(object_ + o::kReleased, c.released);
        image.Write<float>(object_ + o::kSpeed, 0.75f);
        if (c.no_rings) image.Write<uint32_t>(object_ + o::kRingCount, 0);
        if (c.no_fan) image.Write<uint32_t>(object_ + o::kFanCount, 0);
    }

    // One draw in both the translation and the model (on a copy), compared
    // word for word, call for call and seed for seed.
    DrawCalls DrawAndCompare(const std::string& what) {
        const GuestImage model = world_->image().Clone();
        const uint32_t seed = runtime_rand::Seed();
        const DrawCalls drawn = world_->Draw(object_);
        const DrawCalls modelled = world_->Model(model, object_, seed);
        for (uint32_t address : DrawWorld::Differences(world_->image(), model))
            ADD_FAILURE() << what << ": 0x" << std::hex << address << " holds " << std::hex
                          << unsigned(world_->image().Read<uint8_t>(address)) << ", the model "
                          << unsigned(model.Read<uint8_t>(address));
        EXPECT_EQ(drawn.sets, modelled.sets) << what;
        EXPECT_EQ(drawn.submits, modelled.submits) << what;
        EXPECT_EQ(drawn.seed, modelled.seed) << what;
        return drawn;
    }

    uint32_t Used() const { return world_->image().Read<uint32_t>(cam::kRecordingList + cl::kUsed); }
    uint8_t Byte(uint32_t offset) const { return world_->image().Read<uint8_t>(object_ + offset); }
    uint32_t Word(uint32_t offset) const { return world_->image().Read<uint32_t>(object_ + offset); }

    uint32_t object_ = kObject;

    std::unique_ptr<DrawWorld> world_ = std::make_unique<DrawWorld>(GetParam());
};

TEST_P(Drawing, EachCaseRecordsTheModelsChunk) {
    for (const DrawCase& c : kCases) {
        SCOPED_TRACE(c.name);
        world_.reset();
        world_ = std::make_unique<DrawWorld>(GetParam());
        cl::ResetRecorderReportsForTest();
        SetUpObject(c.top);
        Put(c);
        const uint32_t base = world_->world().SlotAt(0);
        const uint32_t phase = Word(o::kRingPhase), swing = Word(o::kSwing);
        const uint32_t border_u = Word(o::kFan + 20 + 12);
        const DrawCalls drawn = DrawAndCompare(c.name);
        if (c.hidden != 0) {
            EXPECT_EQ(Word(o::kRingPhase), c.counter == 0 ? world_->image().Read<uint32_t>(so::kZeroWord) : phase);
            EXPECT_EQ(Word(o::kSwing), swing);
            EXPECT_EQ(Word(o::kFan + 20 + 12), border_u);
            EXPECT_EQ(Byte(o::kRunning), c.counter == 0 ? 0 : 1) << "reset on the draw whose fan step finds n = 0";
        }
        EXPECT_EQ(Used(), c.slots);
        EXPECT_EQ(drawn.submits.size(), c.running != 0 ? 1u : 0u);
        if (c.running == 0) continue;
        EXPECT_EQ(drawn.submits[0].unit, base);
        // The resolve block: 2 for an object at the origin, 3 off it.
        EXPECT_EQ(world_->image().Read<uint32_t>(base + 4 * cl::kSlotSize), c.top == 0 ? 2u : 3u);
        EXPECT_EQ(world_->image().Read<uint32_t>(base + (c.slots - 1) * cl::kSlotSize), 36u);
    }
}

TEST_P(Drawing, ARunFromTheStartBackToIdle) {
    SetUpObject(0);
    const GuestImage& image = world_->image();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    sub_8212EDF8(ctx, image.base());  // CallIfPassEnabled: the start
    ASSERT_EQ(Byte(o::kRunning), 1);
    const uint32_t storage = image.Read<uint32_t>(cam::kRecordingList + cl::kWriteBase);
    std::string phases;
    for (uint32_t draw = 0; draw < 400 && Byte(o::kRunning) != 0; ++draw) {
        // The tick's speed, the release after the fan has run full a while.
        image.Write<uint8_t>(kObject + o::kSpeedUpdated, 1);
        image.Write<float>(kObject + o::kSpeed, 0.5f + 0.001f * static_cast<float>(draw % 7));
        if (draw == 150) {
            ctx = test_support::MakeContext();
            ctx.r3 = kObject;
            sub_8212EED0(ctx, image.base());  // LatchFlag
        }
        const char phase = Byte(o::kReleased) != 0                           ? 'o'
                           : Byte(o::kRingPhaseOver) == 0                   ? 'r'
                           : Word(o::kFanCounter) < 60                      ? 'i'
                                                                            : 'f';
        if (phases.empty() || phases.back() != phase) phases += phase;
        world_->world().SetUsed(0);
        world_->world().SetWriteBase(storage);
        DrawAndCompare("draw " + std::to_string(draw));
        if (HasFailure()) return;
    }
    EXPECT_EQ(Byte(o::kRunning), 0);
    if (GetParam() == ConstantSet::kPlausible) {
        EXPECT_EQ(phases, "rifo");
    }
}

// An object whose last word is at 0xFFFFFFFC: every word of the draw where
// the guest's 32-bit arithmetic puts it, in the ring and the fan phase.
TEST_P(Drawing, AnObjectEndingAtTheTopOfTheWindow) {
    object_ = 0u - o::kSize;
    SetUpObject(0);
    for (const DrawCase& c : {kCases[2], kCases[3]}) {
        SCOPED_TRACE(c.name);
        Put(c);
        world_->world().SetUsed(0);
        DrawAndCompare(c.name);
        EXPECT_EQ(Used(), c.slots);
    }
}

TEST_P(Drawing, TheStoredSwingRunsItsCycleOfTwelve) {
    SetUpObject(0);
    const int32_t expected[16] = {-2, -4, -5, -3, -1, 1, 3, 5, 5, 3, 1, -1, -3, -5, -5, -3};
    for (int32_t want : expected) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        sub_82130618(ctx, world_->image().base());
        EXPECT_EQ(static_cast<int32_t>(Word(o::kSwing)), want);
    }
}

TEST_P(Drawing, TheDrawWherePhaseWrapsStillDrawsTheRings) {
    SetUpObject(0);
    DrawCase c = kCases[1];
    c.phase_share = 1.0f;  // p = P: the next ONE passes the period
    Put(c);
    DrawAndCompare("wrap");
    EXPECT_EQ(Byte(o::kRingPhaseOver), 1);
    EXPECT_EQ(world_->image().Read<uint32_t>(kObject + o::kRingPhase), world_->image().Read<uint32_t>(so::kZeroWord));
    EXPECT_EQ(Used(), 42u) << "the rings and, with the phase over, the fan";
}

// qel-fix cases.
TEST_P(Drawing, AnotherListsOpenChunkRecordsNothingButTheAnimationRuns) {
    SetUpObject(0);
    Put(kCases[2]);
    world_->world().OpenChunkElsewhere();
    const float phase = world_->image().Read<float>(kObject + o::kRingPhase);
    const DrawCalls drawn = DrawAndCompare("other open");
    EXPECT_EQ(Used(), 0u);
    EXPECT_TRUE(drawn.submits.empty());
    EXPECT_NE(world_->image().Read<float>(kObject + o::kRingPhase), phase);
    EXPECT_EQ(world_->image().Read<uint32_t>(cl::kOpenChunkCount), 1u);
}

TEST_P(Drawing, AFullListStopsAtTheRefusedSlotClosesTheChunkAndSubmitsNothing) {
    for (uint32_t free_slots : {1u, 10u, 41u}) {
        SCOPED_TRACE(free_slots);
        world_.reset();
        world_ = std::make_unique<DrawWorld>(GetParam());
        SetUpObject(0);
        Put(kCases[2]);
        world_->world().SetFreeSlots(free_slots);
        const uint32_t used = Used();
        const DrawCalls drawn = DrawAndCompare("full");
        EXPECT_EQ(Used(), used + free_slots - 1);
        EXPECT_TRUE(drawn.submits.empty());
        const GuestImage& image = world_->image();
        EXPECT_EQ(image.Read<uint8_t>(cam::kRecordingList + cl::kOpenFlag), 0);
        EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(image.Read<uint32_t>(cam::kRecordingList + cl::kWriteBase),
                  image.Read<uint32_t>(cam::kRecordingList + cl::kWritePointer));
        EXPECT_EQ(Byte(o::kSpeedUpdated), 0);
    }
}

TEST_P(Drawing, AFanStepWithoutEffectASetsOnlyB) {
    SetUpObject(0);
    Put(kCases[3]);
    world_->image().Write<uint32_t>(kObject + o::kEffectA, 0);
    const DrawCalls drawn = DrawAndCompare("no A");
    ASSERT_EQ(drawn.sets.size(), 1u);
    EXPECT_EQ(drawn.sets[0].slot, 100u);
    EXPECT_EQ(Used(), 40u);
}

TEST_P(Drawing, TheStretchWalksOnlyTheFansTriangles) {
    SetUpObject(0);
    Put(kCases[3]);
    world_->image().Write<uint32_t>(object_ + o::kFanCount, 31);  // ten whole triangles and a vertex
    const uint32_t past = Word(o::kFan + 20 * 31 + 12), last = Word(o::kFan + 20 * 28 + 12);
    const uint32_t seed = runtime_rand::Seed();
    const DrawCalls drawn = DrawAndCompare("short fan");
    EXPECT_EQ(drawn.seed, [seed] {
        uint32_t s = seed;
        for (int i = 0; i < 10; ++i) s = s * runtime_rand::kMultiplier + runtime_rand::kIncrement;
        return s;
    }()) << "one rand per whole triangle";
    EXPECT_EQ(Word(o::kFan + 20 * 31 + 12), past);
    EXPECT_NE(Word(o::kFan + 20 * 28 + 12), last);
}

// The render thread replays the chunk while the next draw may already have
// rewritten the arrays: the replay of the fan's item draws the vertices as
// they stood when the chunk closed.
TEST_P(Drawing, TheReplayDrawsTheVerticesTheChunkWasRecordedWith) {
    constexpr uint32_t kArea = 0x48000000u;
    command_list::ForgetKeptVerticesForTest();
    SetUpObject(0);
    Put(kCases[3]);
    const uint32_t item = world_->world().SlotAt(33);  // S31: the fan's draw item
    world_->Draw(object_);
    ASSERT_EQ(world_->image().Read<uint32_t>(item), 4u);
    const uint32_t count = Word(o::kFanCount), bytes = 20 * count;
    std::vector<uint8_t> recorded(bytes);
    for (uint32_t i = 0; i < bytes; ++i) recorded[i] = world_->image().Read<uint8_t>(object_ + o::kFan + i);
    world_->world().fakes().BindBody(0x825BD8F0u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kArea; });
    world_->world().fakes().BindBody(0x825BDDA0u);
    const auto replay = [&] {
        for (uint32_t i = 0; i < bytes; ++i) world_->image().Write<uint8_t>(object_ + o::kFan + i, 0x77);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = item;
        ctx.r4 = 1;
        sub_82590360(ctx, world_->image().base());  // ReplayCommand::DrawInline
        std::vector<uint8_t> drawn(bytes);
        for (uint32_t i = 0; i < bytes; ++i) drawn[i] = world_->image().Read<uint8_t>(kArea + i);
        return drawn;
    };
    EXPECT_EQ(replay(), recorded);
    command_list::ForgetKeptVerticesForTest();
    EXPECT_EQ(replay(), std::vector<uint8_t>(bytes, 0x77)) << "without the kept copy the arrays as they stand";
}

TEST_P(Drawing, AHiddenDrawStepDoesNotRun) {
    SetUpObject(0);
    Put(kCases[2]);
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "82130978");
    debug::ResetDrawStepsForTesting();
    const GuestImage before = world_->image().Clone();
    const DrawCalls drawn = world_->Draw(kObject);
    debug::ResetDrawStepsForTesting();
    EXPECT_TRUE(DrawWorld::Differences(before, world_->image()).empty());
    EXPECT_TRUE(drawn.submits.empty());
}

INSTANTIATE_TEST_SUITE_P(Sets, Drawing, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test

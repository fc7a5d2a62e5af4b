// The collision world's step (translated): the order of its phases, the pair
// passes with their skips and limits, the clock and its wrap, the weighted
// translations, the accumulated forces as impulses, the hit count cut to the
// buffer, and the step without a world. The pair's check time and solve, the
// response to the course's hits and the course's queries are recording fakes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "car_physics/collision_pairs.h"
#include "car_physics/collision_step.h"
#include "support/once_log_child.h"
#include "support/stand_in.h"
#include "support/text_count.h"
#include "world_fixture.h"

// The pair's check time and solve: faked to steer the passes; the track
// response, faked to see what the step hands it.
QEL_TEST_STAND_IN(820BBB20)
QEL_TEST_STAND_IN(820BBE30)
QEL_TEST_STAND_IN(820B81C8)

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = car_physics::pair;
namespace cs = car_physics::step;

constexpr uint32_t kNextCheckTime = 0x820BBB20u;
constexpr uint32_t kSolve = 0x820BBE30u;
constexpr uint32_t kRespondToTrack = 0x820B81C8u;
constexpr uint32_t kWallQuery = 0x82FF0100u;
constexpr uint32_t kGroundQuery = 0x82FF0110u;
constexpr uint32_t kBodies = kScratch + 0x3000u;
constexpr uint32_t kBodyStride = 0x400u;
constexpr float kWrap = 96.5f;
constexpr Vec4 kZeroVector = {0.5f, -0.25f, 0.125f, 2.0f};

class StepTest : public WorldTest {
protected:
    StepTest() {
        ph::WriteK(image_, cs::kWrapConstant, kWrap);
        ph::WriteVec4(image_, cs::kZeroVector, kZeroVector);
        Create(image_.base(), 4, 8, 6);
        image_.Write<uint32_t>(cw::kWallQueryGlobal, kWallQuery);
        image_.Write<uint32_t>(cw::kGroundQueryGlobal, kGroundQuery);
        // Objects 0, 1, 2 enter in that order (the active list is 2, 1, 0)
        // and pair in slots 0 to 2 as (1, 0), (2, 1), (2, 0).
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t body = Body(i);
            for (uint32_t k = 0; k < 64; k += 4) image_.Write<uint32_t>(body + 288 + k, W(kMatrix + k));
            image_.Write<float>(body + 288 + 48, 4.0f * static_cast<float>(i));
            ph::WriteVec4(image_, body + 16, {1.0f + i, 2.0f, 3.0f, 1.0f});
            PPCContext ctx = MakeContext(kEntryR1);
            ctx.r3 = body, ctx.r4 = kSource, ctx.r5 = 0x1;
            sub_820B9570(ctx, image_.base());
        }
        SetClock(10.0f);
        for (uint32_t s = 0; s < 3; ++s) image_.Write<float>(Pair(s) + cp::kNextCheck, 50.0f);
        NoHits(kWallQuery);
        NoHits(kGroundQuery);
        fakes_.BindBody(kRespondToTrack);
        fakes_.BindBody(kNextCheckTime, [](PPCContext& ctx, uint8_t*) { ctx.f1 = 10.25; });
        fakes_.BindBody(kSolve, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    }

    static uint32_t Body(uint32_t i) { return kBodies + i * kBodyStride; }
    uint32_t Pair(uint32_t slot) const { return Field(cw::kPairs) + slot * cw::kPairSize; }
    void SetClock(float t) { image_.Write<float>(cs::kClockGlobal, t); }
    float Clock() const { return F(cs::kClockGlobal); }
    void NoHits(uint32_t query) {
        fakes_.Bind(query, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    }

    void Step(float h) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.f1 = h;
        sub_820B92C8(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kEntryR1);
    }

    // The objects whose calls of `address` have r3 (or the query's shape
    // argument) naming them, as indices, in call order.
    std::vector<uint32_t> Callers(uint32_t address) const {
        std::vector<uint32_t> indices;
        for (const auto& call : fakes_.CallsTo(address)) {
            const uint32_t object = address == kWallQuery
                                        ? static_cast<uint32_t>(call.at_entry.r4) - cw::kObjectShapeRecord
                                        : static_cast<uint32_t>(call.at_entry.r3);
            indices.push_back((object - Field(cw::kObjects)) / cw::kObjectSize);
        }
        return indices;
    }
    std::vector<uint32_t> PairsAsked(uint32_t address) const {
        std::vector<uint32_t> slots;
        for (const auto& call : fakes_.CallsTo(address))
            slots.push_back((static_cast<uint32_t>(call.at_entry.r3) - Field(cw::kPairs)) / cw::kPairSize);
        return slots;
    }
};

// The stepping word is 1 and every contact list empty while the course is
// asked; the queries get the hit buffer, the object's shape record (wall) or
// its current placed copy (ground) and its collide mask; an object kept off
// the track is not asked; the words are back at the end.
TEST_F(StepTest, PhasesRunInOrderAndTheWorldIsMarkedWhileItSteps) {
    image_.Write<uint32_t>(World() + cw::kContactCount, 5);
    for (uint32_t i = 0; i < 3; ++i) {
        image_.Write<uint32_t>(Object(i) + cs::kFirstContact, 0xC0C0C000u + i);
        image_.Write<uint32_t>(Object(i) + cp::kCollideMask, 0x07000001u + i);
        image_.Write<uint32_t>(Object(i) + cs::kPlaced, 1);
    }
    image_.Write<uint32_t>(Object(1) + cs::kOffTrack, 1);
    const uint32_t world = World();
    std::vector<std::string> seen;
    fakes_.Bind(kWallQuery, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t object = static_cast<uint32_t>(ctx.r4) - cw::kObjectShapeRecord;
        EXPECT_EQ(guest::load_be<uint32_t>(base, world + cw::kStepping), 1u);
        EXPECT_EQ(guest::load_be<uint32_t>(base, world + cw::kContactCount), 0u);
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + cs::kFirstContact), 0u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), guest::load_be<uint32_t>(base, world + cw::kHitBuffer));
        EXPECT_EQ(static_cast<uint32_t>(ctx.r5), guest::load_be<uint32_t>(base, object + cp::kCollideMask));
        ctx.r3 = 0;
    });
    fakes_.Bind(kGroundQuery, [&](PPCContext& ctx, uint8_t* base) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), guest::load_be<uint32_t>(base, world + cw::kHitBuffer));
        ctx.r3 = 0;
    });
    Step(kZero);
    EXPECT_EQ(Callers(kWallQuery), (std::vector<uint32_t>{2, 0}));
    const auto ground = fakes_.CallsTo(kGroundQuery);
    ASSERT_EQ(ground.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(ground[0].at_entry.r4), W(Object(2) + cs::kRecordCurrent));
    EXPECT_EQ(static_cast<uint32_t>(ground[1].at_entry.r5), W(Object(0) + cp::kCollideMask));
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(W(Object(i) + cs::kPlaced), 0u) << i;
        EXPECT_EQ(W(Object(i) + cs::kFirstContact), 0u) << i;
    }
    EXPECT_EQ(Field(cw::kStepping), 0u);
    EXPECT_EQ(Field(cw::kContactCount), 0u);
}

// A step time equal to Z solves nothing and leaves the clock; the shapes are
// still placed (the copies swap roles) unless an object keeps its placement.
TEST_F(StepTest, AStepTimeOfZeroSolvesNothingButPlacesTheShapes) {
    image_.Write<uint32_t>(Object(0) + cs::kKeepPlacement, 1);
    const uint32_t current0 = W(Object(0) + cs::kRecordCurrent), current2 = W(Object(2) + cs::kRecordCurrent);
    Step(kZero);
    EXPECT_EQ(fakes_.CallCount(kNextCheckTime), 0u);
    EXPECT_EQ(fakes_.CallCount(kSolve), 0u);
    EXPECT_EQ(Clock(), 10.0f);
    EXPECT_EQ(W(Object(0) + cs::kRecordCurrent), current0) << "kept";
    EXPECT_NE(W(Object(2) + cs::kRecordCurrent), current2) << "placed anew";
}

// The clock advances by the step; a pair is looked at when one of its
// objects was placed or its time has come, and solved when its new time lies
// before clock + step (equal is not before).
TEST_F(StepTest, OnlyPairsThatAreDueOrPlacedAreLookedAtAndOnlyEarlierTimesSolved) {
    image_.Write<float>(Pair(1) + cp::kNextCheck, 10.5f);  // due: not above the new clock
    image_.Write<uint32_t>(Object(0) + cs::kPlaced, 1);    // slots 0 and 2 hold object 0
    fakes_.BindBody(kNextCheckTime, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t slot = (static_cast<uint32_t>(ctx.r3) - Field(cw::kPairs)) / cw::kPairSize;
        ctx.f1 = slot == 2 ? 11.0 : 10.75;  // 10.5 + 0.5: slot 2 is not before it
    });
    Step(0.5f);
    EXPECT_EQ(Clock(), 10.5f);
    EXPECT_EQ(F(cs::kStepTimeGlobal), 0.5f);
    EXPECT_EQ(PairsAsked(kNextCheckTime), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(F(Pair(2) + cp::kNextCheck), 11.0f) << "the new time is stored";
    EXPECT_EQ(PairsAsked(kSolve), (std::vector<uint32_t>{0, 1})) << "no touch: one pass";
}

TEST_F(StepTest, APairNotDueWithNoPlacedObjectIsSkipped) {
    Step(0.5f);
    EXPECT_EQ(fakes_.CallCount(kNextCheckTime), 0u);
}

// Pairs that touch in every pass: three passes and no more. Each touching
// pair sends both objects to the course and puts the bodies back; at the end
// of a pass each object's translation, weighted per axis, moves its body.
TEST_F(StepTest, TouchingPairsAreSolvedInThreePassesWithTheWeightedTranslations) {
    for (uint32_t s = 0; s < 3; ++s) image_.Write<float>(Pair(s) + cp::kNextCheck, 0.0f);
    ph::WriteVec4(image_, Object(1) + cs::kWeights, {1.0f, 0.0f, 2.0f, 7.0f});
    // Only the pair (1, 0) touches: the solve moves object 1's body away and
    // adds (0.25, 0.5, 0.75) to its translation.
    fakes_.BindBody(kSolve, [this](PPCContext& ctx, uint8_t* base) {
        const bool touches = static_cast<uint32_t>(ctx.r3) == Pair(0);
        ctx.r3 = touches ? 1 : 0;
        if (!touches) return;
        const uint32_t t = Object(1) + cs::kTranslation;
        for (uint32_t k = 0; k < 3; ++k)
            guest::store_be<float>(base, t + 4 * k, guest::load_be<float>(base, t + 4 * k) + 0.25f * (k + 1));
        guest::store_be<float>(base, Body(1) + 16, -99.0f);
    });
    const Vec4 start = {2.0f, 2.0f, 3.0f, 1.0f};
    Step(0.5f);
    EXPECT_EQ(PairsAsked(kSolve), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Callers(kWallQuery),
              (std::vector<uint32_t>{1, 0, 1, 0, 1, 0, 2, 1, 0})) << "both objects per touch, then the track phase";
    // Three passes of ((0.25, 0.5, 0.75) from the zero vector) x (1, 0, 2).
    float x = start[0], z = start[2];
    for (int pass = 0; pass < 3; ++pass) {
        x = x + (kZeroVector[0] + 0.25f) * 1.0f;
        z = z + (kZeroVector[2] + 0.75f) * 2.0f;
    }
    EXPECT_EQ(F(Body(1) + 16), x);
    EXPECT_EQ(F(Body(1) + 20), start[1] + 0.0f * (kZeroVector[1] + 0.5f));
    EXPECT_EQ(F(Body(1) + 24), z);
}

// The clock passing the wrap moves it and every pair's time back by it.
TEST_F(StepTest, TheClockWrapsWithEveryPairsCheckTime) {
    SetClock(96.25f);
    image_.Write<float>(Pair(0) + cp::kNextCheck, 97.0f);
    image_.Write<float>(Pair(1) + cp::kNextCheck, 200.0f);
    image_.Write<float>(Pair(2) + cp::kNextCheck, 96.875f);
    Step(0.5f);
    EXPECT_EQ(Clock(), (96.25f + 0.5f) - kWrap);
    EXPECT_EQ(F(Pair(0) + cp::kNextCheck), 97.0f - kWrap);
    EXPECT_EQ(F(Pair(1) + cp::kNextCheck), 200.0f - kWrap);
    EXPECT_EQ(F(Pair(2) + cp::kNextCheck), 96.875f - kWrap);
    EXPECT_EQ(fakes_.CallCount(kNextCheckTime), 0u) << "the order of becoming due is kept: none is due yet";
}

// An object with contacts and gathered forces: the largest force and the
// averaged, scaled moment go to its body, which applies them with U; the
// accumulators start again. Without contacts nothing is applied and the
// accumulators are still reset.
TEST_F(StepTest, GatheredForcesBecomeImpulsesAndTheAccumulatorsStartAgain) {
    for (uint32_t i : {0u, 2u}) {
        ph::WriteVec4(image_, Object(i) + cs::kLargestForce, {3.0f, -1.0f, 0.5f, 0.0f});
        ph::WriteVec4(image_, Object(i) + cs::kMoment, {0.75f, 1.5f, -3.0f, 0.0f});
        image_.Write<uint32_t>(Object(i) + cs::kForceCount, 3);
        image_.Write<float>(Object(i) + cs::kMomentScale, 0.5f);
        ph::WriteVec4(image_, Body(i) + 64, {0.0f, 0.0f, 0.0f, 0.0f});
        ph::WriteVec4(image_, Body(i) + 128, {0.0f, 0.0f, 0.0f, 0.0f});
        ph::WriteVec4(image_, Body(i) + 176, {0.0f, 0.0f, 0.0f, 0.0f});
        ph::WriteVec4(image_, Body(i) + 400, {0.0f, 0.0f, 0.0f, 0.0f});
    }
    // Object 2 gets a contact from the track's response; object 0 none.
    fakes_.Bind(kWallQuery, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = static_cast<uint32_t>(ctx.r4) == Object(2) + cw::kObjectShapeRecord ? 1 : 0;
    });
    fakes_.BindBody(kRespondToTrack, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + cs::kFirstContact, 0x40000000u);
    });
    Step(kZero);
    const float share = kOne / 3.0f;
    const Vec4 moment = {0.75f, 1.5f, -3.0f};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(F(Body(2) + 176 + 4 * k), (k == 0 ? 3.0f : k == 1 ? -1.0f : 0.5f) * kOne) << "force " << k;
        EXPECT_EQ(F(Body(2) + 400 + 4 * k), ((moment[k] * share) * 0.5f) * kOne) << "torque " << k;
        EXPECT_EQ(F(Body(0) + 176 + 4 * k), 0.0f) << "no contact, no impulse";
    }
    for (uint32_t i : {0u, 2u}) {
        EXPECT_EQ(Words(Object(i) + cs::kLargestForce), ph::ReadWords4(image_, cs::kZeroVector)) << i;
        EXPECT_EQ(Words(Object(i) + cs::kMoment), ph::ReadWords4(image_, cs::kZeroVector)) << i;
        EXPECT_EQ(W(Object(i) + cs::kForceCount), 0u) << i;
    }
}

// A query that reports more hits than the buffer holds is answered with the
// buffer's count.
TEST_F(StepTest, AQueryCountPastTheBufferIsCutToIt) {
    fakes_.Bind(kGroundQuery, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 40; });
    fakes_.Bind(kWallQuery, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 32; });
    Step(kZero);
    const auto calls = fakes_.CallsTo(kRespondToTrack);
    ASSERT_EQ(calls.size(), 6u);
    for (size_t k = 0; k < calls.size(); ++k) {
        EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r5), 32u) << k;
        EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r4), Field(cw::kHitBuffer));
    }
    EXPECT_EQ(car_physics::ClampTrackHits(33, 32), 32u);
    EXPECT_EQ(car_physics::ClampTrackHits(0, 32), 0u);
}

TEST_F(StepTest, ACutHitCountAndAStepWithoutAWorldLogOneLineEach) {
    const std::string text = test_support::LogOfAChild("QEL_STEP_LOG", "world-step", [this] {
        fakes_.Bind(kGroundQuery, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 33; });
        Step(kZero);
        Step(kZero);
        image_.Write<uint32_t>(cw::kWorldGlobal, 0);
        Step(0.5f);
        Step(0.5f);
    });
    EXPECT_EQ(test_support::Occurrences(text, "a course query reported 33 hits for a buffer of 32 records"), 1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "CollisionWorld::Step: there is no collision world; nothing is stepped"),
              1u)
        << text;
}

// Kept as the title has it: a removed object keeps its contact list, and a
// contact of another object still names it, until that object's next step;
// the step clears the lists of the objects in the world only.
TEST_F(StepTest, ARemovedObjectsContactsStayStale) {
    PPCContext add = MakeContext(kEntryR1);
    add.r3 = Object(0);
    sub_820B7C50(add, image_.base());  // CollisionObject::AddContact
    const uint32_t on_zero = static_cast<uint32_t>(add.r3);
    ASSERT_NE(on_zero, 0u);
    image_.Write<uint32_t>(on_zero, Object(1));  // object 0 touched object 1
    add = MakeContext(kEntryR1);
    add.r3 = Object(1);
    sub_820B7C50(add, image_.base());
    const uint32_t on_one = static_cast<uint32_t>(add.r3);
    for (bool native : {false, true}) {
        test_support::GuestImage copy = image_.Clone();
        ScopedSwitch form{FLAGS_native_car_physics_storage_(), native};
        PPCContext remove = MakeContext(kEntryR1);
        remove.r3 = Object(1);
        sub_820B9448(remove, copy.base());  // CollisionWorld::RemoveObject
        EXPECT_EQ(copy.Read<uint32_t>(Object(1) + cs::kFirstContact), on_one) << native;
        EXPECT_EQ(copy.Read<uint32_t>(Object(0) + cs::kFirstContact), on_zero) << native;
        EXPECT_EQ(copy.Read<uint32_t>(on_zero), Object(1)) << native;
    }
    PPCContext remove = MakeContext(kEntryR1);
    remove.r3 = Object(1);
    sub_820B9448(remove, image_.base());
    Step(kZero);
    EXPECT_EQ(W(Object(1) + cs::kFirstContact), on_one) << "not in the world: not cleared";
    EXPECT_EQ(W(Object(0) + cs::kFirstContact), 0u);
}

// Without a world the step changes nothing (page 0 included) and calls
// nothing.
TEST_F(StepTest, WithoutAWorldNothingIsStepped) {
    image_.Write<uint32_t>(cw::kWorldGlobal, 0);
    for (uint32_t k = 0; k < 0x400; k += 4) image_.Write<uint32_t>(k, 0x00000200u + k);
    const test_support::GuestImage before = image_.Clone();
    Step(0.5f);
    EXPECT_EQ(std::memcmp(image_.base(), before.base(), 0x400), 0);
    EXPECT_EQ(Clock(), 10.0f);
    for (uint32_t address : {kWallQuery, kGroundQuery, kRespondToTrack, kNextCheckTime, kSolve})
        EXPECT_EQ(fakes_.CallCount(address), 0u) << std::hex << address;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test

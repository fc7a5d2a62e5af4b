// An object's answer to a course query's hits (translated): the contact a
// hit leaves with the record's words, the hits the impulse mask or a
// non-positive impulse leave out, a full pool that drops the contact but
// keeps the impulses, a climbed wall whose hits give nothing but the
// summary's push, the restitution's bias and bounds, and the rolling power
// rounded to single. The body's contact and friction impulses are fakes.
#include <gtest/gtest.h>

#include <bit>
#include <ostream>

#include "car_physics/collision_step.h"
#include "car_physics/collision_surfaces.h"
#include "support/stand_in.h"
#include "world_fixture.h"

QEL_TEST_STAND_IN(820B6C78)
QEL_TEST_STAND_IN(820B6D48)

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cs = car_physics::step;

constexpr uint32_t kContactImpulse = 0x820B6C78u;
constexpr uint32_t kFrictionImpulse = 0x820B6D48u;
constexpr uint32_t kBody = kScratch + 0x3000u;
constexpr uint32_t kWallWord = kScratch + 0x3800u;
constexpr uint32_t kKind = 0x81000033u;  // group 24 (the point's y taken from the body), bit 31 kept
constexpr uint32_t kGroup24 = 0x01000000u;
// The restitution's bias, added to the surface's C value, and the rolling
// term's power base (a double): 1 + 2^-24, a power of 1 that lies halfway
// between two singles, so that the power rounded to single (1) and the power
// itself part the turning factor.
constexpr float kEBias = 0.375f;
constexpr double kPowerBase = 1.0 + 0x1p-24;
constexpr float kSpin = 1.0f;  // the body's +160 value, the power's exponent
constexpr uint32_t kFrame = kEntryR1 - cs::kRespondFrame;

class TrackResponse : public WorldTest {
protected:
    TrackResponse() {
        Create(image_.base(), 2, 2, 3);
        for (uint32_t k = 0; k < 64; k += 4) image_.Write<uint32_t>(kBody + 288 + k, W(kMatrix + k));
        ph::WriteVec4(image_, kBody + 16, {1.0f, 7.5f, 3.0f, 1.0f});
        PPCContext add = MakeContext(kEntryR1);
        add.r3 = kBody, add.r4 = kSource, add.r5 = 0x1;
        sub_820B9570(add, image_.base());
        object_ = static_cast<uint32_t>(add.r3);
        image_.Write<uint32_t>(object_ + cs::kFirstContact, 0x0000C0C0u);
        const uint32_t r = Field(cw::kHitBuffer);
        ph::WriteVec4(image_, r + cs::kPoint, {2.0f, 0.5f, -1.0f, 1.0f});
        ph::WriteVec4(image_, r + cs::kNormal, {0.0f, 1.0f, 0.0f, 0.0f});
        ph::WriteVec4(image_, r + cs::kDirection, {0.0f, 0.8f, 0.6f, 0.0f});
        image_.Write<float>(r + cs::kDepth, 0.25f);
        image_.Write<uint32_t>(r + cs::kKind, kKind);
        image_.Write<uint32_t>(r + cs::kKey, 9);
        ph::WriteK(image_, 0x82001FBCu, kEBias);
        image_.Write<uint64_t>(0x82002A98u, std::bit_cast<uint64_t>(kPowerBase));
        image_.Write<float>(kBody + 160, kSpin);
        Impulse(2.0);
        fakes_.BindBody(kFrictionImpulse, [](PPCContext& ctx, uint8_t* base) {
            const float friction[4] = {0.125f, 0.0f, -0.25f, 0.0f};
            for (uint32_t k = 0; k < 4; ++k)
                guest::store_be<float>(base, static_cast<uint32_t>(ctx.r3) + 4 * k, friction[k]);
        });
    }

    void Impulse(double j) {
        fakes_.BindBody(kContactImpulse, [j](PPCContext& ctx, uint8_t*) { ctx.f1 = j; });
    }

    void Respond(uint32_t wall) {
        image_.Write<uint32_t>(kWallWord, wall);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = object_, ctx.r4 = Field(cw::kHitBuffer), ctx.r5 = 1, ctx.r6 = kWallWord;
        sub_820B81C8(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kEntryR1);
    }

    uint32_t object_ = 0;
};

TEST_F(TrackResponse, AHitLeavesAContactWithTheRecordsWords) {
    Respond(0);
    const uint32_t merged = Field(cw::kMergeBuffer);
    const auto calls = fakes_.CallsTo(kContactImpulse);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kBody);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), merged);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), merged + cs::kDirection);
    // The summary's push (direction times depth) moved the body first.
    EXPECT_EQ(F(merged + 4), 7.5f + 0.8f * 0.25f) << "bit 24: the point's y is the body's centre height";
    const uint32_t c = W(object_ + cs::kFirstContact);
    EXPECT_EQ(c, Field(cw::kContacts));
    EXPECT_EQ(W(c + 68), 0x0000C0C0u) << "the previous first contact";
    EXPECT_EQ(W(c + 0), 0x80000033u);
    EXPECT_EQ(W(c + 4), kKind);
    EXPECT_EQ(F(c + 64), 2.0f);
    for (uint32_t k = 0; k < 48; k += 4) EXPECT_EQ(W(c + 16 + k), W(merged + k)) << k;
    EXPECT_EQ(fakes_.CallCount(kFrictionImpulse), 1u);
}

TEST_F(TrackResponse, NoImpulseAboveZOrAMaskWithoutTheGroupGivesNothing) {
    Impulse(kZero);
    Respond(0);
    EXPECT_EQ(W(object_ + cs::kFirstContact), 0x0000C0C0u);
    EXPECT_EQ(fakes_.CallCount(kFrictionImpulse), 0u);
    image_.Write<uint32_t>(object_ + 256, ~0x01000000u);
    Respond(0);
    EXPECT_EQ(fakes_.CallCount(kContactImpulse), 1u) << "the second hit is not asked";
}

// Kept as the title has it: a full pool gives no contact, the impulses
// still apply; the drop is counted.
TEST_F(TrackResponse, AFullPoolDropsTheContactButKeepsTheImpulses) {
    image_.Write<uint32_t>(World() + cw::kContactCount, 3);
    const uint64_t dropped = car_physics::DroppedContacts();
    Respond(0);
    EXPECT_EQ(W(object_ + cs::kFirstContact), 0x0000C0C0u);
    EXPECT_EQ(fakes_.CallCount(kFrictionImpulse), 1u);
    EXPECT_EQ(car_physics::DroppedContacts(), dropped + 1);
}

// A wall hit whose normal lies along the body's +144 vector while the body
// climbs (bits 0 and 1 of +516, a small +160): no impulse, no contact, but
// the summary's push moves the object.
TEST_F(TrackResponse, AClimbedWallGivesOnlyThePush) {
    ph::WriteK(image_, 0x820021F8u, 0.75f);  // the bound on the body's +160 value
    ph::WriteVec4(image_, kBody + 144, {0.0f, 4.0f, 0.0f, 0.0f});
    image_.Write<uint32_t>(kBody + 516, 3);
    image_.Write<float>(kBody + 160, 0.0f);
    const auto before = Words(object_ + cs::kTranslation);
    Respond(1);
    EXPECT_EQ(fakes_.CallCount(kContactImpulse), 0u);
    EXPECT_EQ(W(object_ + cs::kFirstContact), 0x0000C0C0u);
    EXPECT_NE(Words(object_ + cs::kTranslation), before) << "pushed by the summary";
    Respond(0);
    EXPECT_EQ(fakes_.CallCount(kContactImpulse), 1u) << "a ground hit is not skipped";
}

// The restitution e = float(float(C + EBIAS) * MID), held in [Z, U], makes
// the impulse J = float(float(e + U) * j) that friction is handed (U, Z
// and MID the fixture's scrambled words: 1.0625, -0.03125, 0.46875).
struct Restitution {
    const char* name;
    float c;  // the surface's C value for group 24
    float e;  // the restitution it gives
};
void PrintTo(const Restitution& r, std::ostream* os) { *os << r.name; }

class TrackRestitution : public TrackResponse, public testing::WithParamInterface<Restitution> {};

TEST_P(TrackRestitution, AddsItsBiasAndIsHeldBetweenZAndU) {
    const Restitution& r = GetParam();
    car_physics::CollisionSurfaceSetC(image_.base(), kGroup24, r.c);
    Respond(0);
    const auto calls = fakes_.CallsTo(kFrictionImpulse);
    ASSERT_EQ(calls.size(), 1u);
    const float j = 2.0f;
    EXPECT_EQ(static_cast<float>(calls[0].at_entry.f1), (r.e + kOne) * j);
    EXPECT_EQ(F(W(object_ + cs::kFirstContact) + 64), j) << "the contact keeps the impulse before restitution";
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackRestitution,
                         testing::Values(Restitution{"Between", 0.5f, (0.5f + kEBias) * kHalf},
                                         Restitution{"BelowZIsZ", -2.0f, kZero},
                                         Restitution{"AboveUIsU", 4.0f, kOne}),
                         [](const testing::TestParamInfo<Restitution>& info) { return info.param.name; });

// The turning impulse is the linear one scaled by float(float(p) * D), p the
// power pow(PBASE, v) rounded to single first: with p = 1 + 2^-24 the factor
// is D itself, where the unrounded power would give the single above 3.
TEST_F(TrackResponse, TheRollingPowerIsRoundedToSingleBeforeItScalesTheTurningImpulse) {
    car_physics::CollisionSurfaceSetD(image_.base(), kGroup24, 3.0f);
    Respond(0);
    const uint32_t linear = kFrame + 208, turning = kFrame + 256;
    for (uint32_t lane = 0; lane < 12; lane += 4)
        EXPECT_EQ(F(turning + lane), F(linear + lane) * 3.0f) << lane;
    EXPECT_NE(F(turning + 4), F(linear + 4) * std::bit_cast<float>(std::bit_cast<uint32_t>(3.0f) + 1))
        << "the fixture tells the two factors apart";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test

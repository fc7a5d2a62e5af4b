// The flat ground a world has before a course installs its own: the probe and
// the callback the wheels reach through the world, and the ground query the
// world step asks for each object, for a box (its four lower corners), a
// corner list whose count may change while it is walked, and a sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kMarginConstant = 0x8200222Cu;
constexpr uint32_t kGroundNormal = 0x82638280u;
constexpr uint32_t kSurfaces = 0x826C2E30u;
constexpr uint32_t kFlat = 0x04000000u;
constexpr float kMargin = 0.1875f;
constexpr Vec4 kNormal = {0.125f, 0.96875f, -0.25f, 0.5f};

constexpr uint32_t kHit = kScratch + 0x3000u;
constexpr uint32_t kProbe = kScratch + 0x3100u;
constexpr uint32_t kHull = kScratch + 0x3200u;
constexpr uint32_t kHullVtable = kScratch + 0x3400u;
constexpr uint32_t kHullCorners = kScratch + 0x3500u;
constexpr uint32_t kHullKind = 0x82FF0500u, kHullCount = 0x82FF0510u, kHullCorner = 0x82FF0520u;
constexpr uint32_t kHullSetCache = 0x82FF0530u, kHullCache = 0x82FF0540u;
constexpr uint32_t kRespondToTrack = 0x820B81C8u;

// The lower corners' table: each entry names one corner of a vertical edge,
// its partner is that number xor 2.
constexpr uint32_t kVertical[4] = {5, 0, 4, 1};

uint32_t Fill(uint32_t address, uint32_t offset) { return 0xA0A00000u + (address & 0xF000u) + offset; }

// The world's fixture with the ground's title words and the box's cache slots.
class GroundTest : public WorldTest {
protected:
    GroundTest() {
        ph::WriteK(image_, kMarginConstant, kMargin);
        ph::WriteVec4(image_, kGroundNormal, kNormal);
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(cl::kVerticalEdgeTable + 4 * i, kVertical[i]);
        image_.Write<uint32_t>(cl::kBoxVtable + 4 * 20, 0x820BA668u);
        image_.Write<uint32_t>(cl::kBoxVtable + 4 * 21, 0x820BA678u);
        image_.PlaceInLookupTable(0x820BA668u, &sub_820BA668);
        image_.PlaceInLookupTable(0x820BA678u, &sub_820BA678);
        // The callback and the ground query that Create installs.
        image_.PlaceInLookupTable(cw::kDefaultGroundCallback, &sub_820BC4D0);
        image_.PlaceInLookupTable(cw::kDefaultGroundQuery, &sub_820BC828);
        image_.PlaceInLookupTable(cw::kDefaultWallQuery, &sub_825C8388);
        for (uint32_t record : {kHit, kProbe})
            for (uint32_t k = 0; k < 80; k += 4) image_.Write<uint32_t>(record + k, Fill(record, k));
    }

    // A box whose lower corner i is at height y[i]: for even i the corner the
    // table names, for odd i its partner, the other corner of the edge 3 higher.
    void GroundBox(const std::array<float, 4>& y) {
        BuildBox(kBox, {1.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, -1.0f, 0.0f});
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t low = LowerCornerNumber(i), high = low ^ 2u;
            ph::WriteVec4(image_, cl::Corner(kBox, low), {0.5f + i, y[i], -2.0f - i, 0.25f * i});
            ph::WriteVec4(image_, cl::Corner(kBox, high), {0.5f + i, y[i] + 3.0f, -2.0f - i, 0.25f * i});
        }
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kBox + cl::kBoxCacheWords + 4 * i, 0xCAC0u + i);
    }
    static uint32_t LowerCornerNumber(uint32_t i) { return i % 2 == 0 ? kVertical[i] : kVertical[i] ^ 2u; }

    // GroundHits (or DefaultGroundHits) on the hit record; r3.
    uint32_t Hits(uint32_t shape, bool through_default = false) {
        PPCContext ctx = MakeContext(kEntryR1);
        if (through_default) {
            ctx.r3 = kHit, ctx.r4 = shape, ctx.r5 = 0x5EED0248u;
            sub_820BC828(ctx, image_.base());
        } else {
            ctx.r3 = kSurfaces, ctx.r4 = kHit, ctx.r5 = shape, ctx.r6 = 0x5EED0006u;
            sub_820BC560(ctx, image_.base());
        }
        EXPECT_EQ(ctx.r1, kEntryR1);
        return static_cast<uint32_t>(ctx.r3);
    }

    // The words of the hit record that the query never writes keep the fill.
    void ExpectUnwrittenWordsKept() const {
        for (uint32_t k = 32; k < 48; k += 4) EXPECT_EQ(W(kHit + k), Fill(kHit, k)) << "+" << k;
        for (uint32_t k : {52u, 60u, 64u, 68u, 72u, 76u}) EXPECT_EQ(W(kHit + k), Fill(kHit, k)) << "+" << k;
    }
    void ExpectNoHit() const {
        EXPECT_EQ(W(kHit + 48), Bits(kZero));
        for (uint32_t k : {0u, 4u, 8u, 12u, 16u, 20u, 24u, 28u, 56u}) EXPECT_EQ(W(kHit + k), Fill(kHit, k)) << "+" << k;
        ExpectUnwrittenWordsKept();
    }
    void ExpectHit(uint32_t point_words, float depth) const {
        EXPECT_EQ(Words(kHit), Words(point_words));
        EXPECT_EQ(Words(kHit + 16), Words(kGroundNormal));
        EXPECT_EQ(W(kHit + 48), Bits(depth + kMargin));
        EXPECT_EQ(W(kHit + 56), kFlat);
        ExpectUnwrittenWordsKept();
    }
};

// The probe writes the normal's words, the flat surface bit, the point's y
// word as it stands (a signalling NaN stays one) and a zero cache word; the
// callback then clears the surface word's bits 24 to 30 and keeps bit 31.
TEST_F(GroundTest, TheProbeReportsThePointsHeightAndTheCallbackClearsTheSurfaceBits) {
    for (const bool callback : {false, true}) {
        SCOPED_TRACE(callback ? "callback" : "probe");
        image_.Write<uint32_t>(kPoint + 0, 0x3F000000u);
        image_.Write<uint32_t>(kPoint + 4, 0x7F800011u);
        PPCContext ctx = MakeContext(kEntryR1);
        if (callback) {
            ctx.r3 = kProbe, ctx.r4 = kPoint, ctx.r5 = 0xCAC0u;
            sub_820BC4D0(ctx, image_.base());
        } else {
            ctx.r3 = kSurfaces, ctx.r4 = kProbe, ctx.r5 = kPoint, ctx.r6 = 0xCAC0u;
            sub_820BC198(ctx, image_.base());
        }
        EXPECT_EQ(ctx.r3, 1u);
        EXPECT_EQ(ctx.r1, kEntryR1);
        EXPECT_EQ(W(kProbe + 0), 0x7F800011u);
        EXPECT_EQ(Words(kProbe + 16), Words(kGroundNormal));
        EXPECT_EQ(W(kProbe + 48), callback ? 0u : kFlat);
        EXPECT_EQ(W(kProbe + 52), 0u);
        for (uint32_t k : {4u, 8u, 12u, 32u, 36u, 40u, 44u, 56u})
            EXPECT_EQ(W(kProbe + k), Fill(kProbe, k)) << "+" << k;
    }
}

// The world a course has not set up yet reaches the flat ground through its
// callback and its ground query, both called by their addresses.
TEST_F(GroundTest, AWorldWithoutACourseProbesTheFlatGround) {
    Create(image_.base(), 2, 2, 2);
    image_.Write<float>(kPoint + 4, -1.75f);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kProbe, ctx.r4 = kPoint, ctx.r5 = 0;
    sub_820B8798(ctx, image_.base());  // CollisionWorld::CallCallback
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(F(kProbe + 0), -1.75f);
    EXPECT_EQ(W(kProbe + 48), 0u);

    GroundBox({0.5f, -0.5f, 0.25f, 1.0f});
    ctx = MakeContext(kEntryR1);
    ctx.r3 = kHit, ctx.r4 = kBox, ctx.r5 = 0;
    guest::CallIndirect(ctx, image_.base(), W(cw::kGroundQueryGlobal));
    EXPECT_EQ(ctx.r3, 1u);
    ExpectHit(cl::Corner(kBox, LowerCornerNumber(1)), 0.5f);
}

// A box added to a world without a course is grounded by the object's track
// step: the default query's one record is handed to the track response.
TEST_F(GroundTest, AnObjectOfAWorldWithoutACourseIsGroundedAtItsLowestCorner) {
    Create(image_.base(), 2, 2, 2);
    BuildBox(kBox, {1.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, -1.0f, 0.0f});
    constexpr uint32_t body = kScratch + 0x4000u;
    // A placement that keeps heights: a turn about y and a lift of 0.25.
    for (uint32_t k = 0; k < 64; k += 4) image_.Write<uint32_t>(body + 288 + k, W(kMatrix + k));
    image_.Write<float>(body + 288 + 52, 0.25f);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = body, ctx.r4 = kBox, ctx.r5 = 0x1;
    sub_820B9570(ctx, image_.base());  // CollisionWorld::AddObject
    const uint32_t object = Object(0);
    const uint32_t placed = W(object + cw::kObjectShapeRecord + 8);
    ASSERT_NE(placed, 0u);
    ASSERT_FLOAT_EQ(F(placed + cl::kShapeCenter + 4), 0.25f);
    for (uint32_t k = 0; k < 16; k += 4) image_.Write<uint32_t>(Field(cw::kHitBuffer) + k, 0xF111F000u + k);
    fakes_.BindBody(kRespondToTrack);
    ctx = MakeContext(kEntryR1);
    ctx.r3 = object;
    sub_820B8548(ctx, image_.base());  // CollisionObject::CollideWithTrack
    const auto responses = fakes_.CallsTo(kRespondToTrack);
    ASSERT_EQ(responses.size(), 1u);  // the wall query of a world without a course finds nothing
    EXPECT_EQ(responses[0].at_entry.r5, 1u);
    const uint32_t hits = static_cast<uint32_t>(responses[0].at_entry.r4);
    EXPECT_EQ(hits, Field(cw::kHitBuffer));
    // All four lower corners of the turned box tie: the first one is the contact.
    PPCContext lower = MakeContext(kEntryR1);
    lower.r3 = placed, lower.r4 = 0;
    sub_820BA368(lower, image_.base());  // BoxShape::LowerCorner
    const uint32_t corner = static_cast<uint32_t>(lower.r3);
    const float height = F(corner + 4);
    ASSERT_LT(height, 0.0f);
    EXPECT_EQ(Words(hits), Words(corner));
    EXPECT_EQ(Words(hits + 16), Words(kGroundNormal));
    EXPECT_EQ(W(hits + 48), Bits(-height + kMargin));
    EXPECT_EQ(W(hits + 56), kFlat);
}

struct BoxCase {
    const char* name;
    std::array<float, 4> y;  // heights of lower corners 0 to 3
    int deepest;             // the corner that wins, or -1
};

class GroundBoxes : public GroundTest, public testing::WithParamInterface<std::tuple<BoxCase, bool>> {};

// Lower corners only, the depth measured against Z (not zero), strict
// comparisons (a tie keeps the earlier corner, a NaN height never counts),
// the margin added; every cache word is the probe's zero. The box's lower
// corners are the same with the box functions native or translated.
TEST_P(GroundBoxes, TheDeepestLowerCornerIsTheContact) {
    const auto& [c, native] = GetParam();
    ScopedSwitch form{FLAGS_native_collision_storage_(), native};
    GroundBox(c.y);
    for (const bool through_default : {false, true}) {
        SCOPED_TRACE(through_default ? "DefaultGroundHits" : "GroundHits");
        for (uint32_t k = 0; k < 80; k += 4) image_.Write<uint32_t>(kHit + k, Fill(kHit, k));
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kBox + cl::kBoxCacheWords + 4 * i, 0xCAC0u + i);
        const uint32_t r3 = Hits(kBox, through_default);
        if (c.deepest < 0) {
            EXPECT_EQ(r3, 0u);
            ExpectNoHit();
        } else {
            EXPECT_EQ(r3, 1u);
            ExpectHit(cl::Corner(kBox, LowerCornerNumber(c.deepest)), -c.y[c.deepest]);
        }
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(W(kBox + cl::kBoxCacheWords + 4 * i), 0u) << i;
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const BoxCase kBoxCases[] = {
    {"AllAboveTheStartDepth", {0.5f, 1.0f, 2.0f, 0.04f}, -1},
    {"AtTheStartDepthIsNoHit", {0.5f, 0.03125f, 1.0f, 2.0f}, -1},
    {"JustBelowTheStartDepth", {0.5f, 0.03f, 1.0f, 2.0f}, 1},
    {"DeepestWins", {-0.5f, -1.5f, -1.0f, 0.2f}, 1},
    {"LastDeepestWins", {-0.5f, -1.5f, -1.0f, -2.25f}, 3},
    {"ATieKeepsTheEarlierCorner", {0.2f, -0.75f, 0.1f, -0.75f}, 1},
    {"NaNHeightsNeverCount", {kNaN, -0.25f, kNaN, 0.5f}, 1},
    {"OnlyNaNHeights", {kNaN, kNaN, kNaN, kNaN}, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, GroundBoxes, testing::Combine(testing::ValuesIn(kBoxCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
                         });

struct SphereCase {
    const char* name;
    float y, radius;
    bool hit;
};

class GroundSpheres : public GroundTest, public testing::WithParamInterface<std::tuple<SphereCase, bool>> {};

// A sphere's depth is its radius less its centre's height; its contact point
// is the centre with the third component (z) lowered by the radius.
TEST_P(GroundSpheres, TheCentreLessTheRadiusInZIsTheContact) {
    const auto& [c, native] = GetParam();
    ScopedSwitch form{FLAGS_native_collision_storage_(), native};
    constexpr uint32_t sphere = kOther;
    image_.Write<uint32_t>(sphere, cl::kShapeVtable);
    ph::WriteVec4(image_, sphere + cl::kShapeCenter, {1.5f, c.y, -2.0f, 0.75f});
    image_.Write<float>(sphere + cl::kShapeRadius, c.radius);
    const uint32_t r3 = Hits(sphere);
    if (!c.hit) {
        EXPECT_EQ(r3, 0u);
        ExpectNoHit();
        return;
    }
    EXPECT_EQ(r3, 1u);
    EXPECT_EQ(F(kHit + 0), 1.5f);
    EXPECT_EQ(F(kHit + 4), c.y);
    EXPECT_EQ(F(kHit + 8), -2.0f - c.radius);
    EXPECT_EQ(F(kHit + 12), 0.75f);
    EXPECT_EQ(Words(kHit + 16), Words(kGroundNormal));
    EXPECT_EQ(W(kHit + 48), Bits((c.radius - c.y) + kMargin));
    EXPECT_EQ(W(kHit + 56), kFlat);
    ExpectUnwrittenWordsKept();
    // The sphere itself is not moved.
    EXPECT_EQ(F(sphere + cl::kShapeCenter + 8), -2.0f);
}

const SphereCase kSphereCases[] = {
    {"Resting", 0.5f, 2.0f, true},
    {"CentreBelowTheGround", -0.75f, 0.5f, true},
    {"AtTheStartDepthIsNoHit", 1.03125f, 1.0f, false},
    {"Above", 2.5f, 2.0f, false},
    {"NaNHeight", kNaN, 2.0f, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, GroundSpheres, testing::Combine(testing::ValuesIn(kSphereCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
                         });

// A corner list (kind 1) through fakes in its slots.
class GroundHull : public GroundTest {
protected:
    GroundHull() {
        image_.Write<uint32_t>(kHull, kHullVtable);
        for (const auto& [slot, fake] : {std::pair{4u, kHullKind}, {11u, kHullCount}, {12u, kHullCorner},
                                         {20u, kHullSetCache}, {21u, kHullCache}})
            image_.Write<uint32_t>(kHullVtable + 4 * slot, fake);
        fakes_.Bind(kHullKind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        fakes_.Bind(kHullCount, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = next_count_ < counts_.size() ? counts_[next_count_++] : 0;
        });
        fakes_.Bind(kHullCorner, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kHullCorners + 16 * static_cast<uint32_t>(ctx.r4);
        });
        fakes_.Bind(kHullSetCache);
        fakes_.Bind(kHullCache, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xCAC0u + static_cast<uint32_t>(ctx.r4); });
    }
    void Corners(const std::vector<float>& y) {
        for (uint32_t i = 0; i < y.size(); ++i) ph::WriteVec4(image_, kHullCorners + 16 * i, {-1.0f - i, y[i], 3.0f + i, 0.5f});
    }
    std::vector<uint64_t> Arguments(uint32_t fake, uint64_t PPCContext::*reg) const {
        std::vector<uint64_t> values;
        for (const auto& call : fakes_.CallsTo(fake)) values.push_back(call.at_entry.*reg);
        return values;
    }
    std::vector<uint32_t> counts_;
    size_t next_count_ = 0;
};

// The count is read before the walk and after every corner, so a list that
// grows while it is walked is walked to its new end and one that shrinks
// stops; a corner that wins is asked for again and its words copied; every
// corner's cache word is set to the probe's zero.
TEST_F(GroundHull, TheCountIsReadAgainAfterEveryCorner) {
    counts_ = {2, 2, 4, 4, 3};
    Corners({-0.5f, 0.25f, -1.25f, -1.25f});
    EXPECT_EQ(Hits(kHull), 1u);
    EXPECT_EQ(next_count_, 5u);
    EXPECT_EQ(Arguments(kHullCorner, &PPCContext::r4), (std::vector<uint64_t>{0, 0, 1, 2, 2, 3}));
    EXPECT_EQ(Arguments(kHullCache, &PPCContext::r4), (std::vector<uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(Arguments(kHullSetCache, &PPCContext::r4), (std::vector<uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(Arguments(kHullSetCache, &PPCContext::r5), (std::vector<uint64_t>{0, 0, 0, 0}));
    ExpectHit(kHullCorners + 32, 1.25f);
}

TEST_F(GroundHull, AnEmptyListAsksForNoCornerAndFindsNothing) {
    counts_ = {0};
    EXPECT_EQ(Hits(kHull), 0u);
    EXPECT_EQ(fakes_.CallCount(kHullCorner), 0u);
    EXPECT_EQ(fakes_.CallCount(kHullSetCache), 0u);
    ExpectNoHit();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test

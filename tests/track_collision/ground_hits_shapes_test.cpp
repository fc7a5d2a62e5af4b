// The ground hook's paths for shapes other than a box, which only the
// translated body serves (the native declines them, and with the switch on
// the override runs the body): a set of probe points with a track position
// each, asked through the shape's slots with recording fakes, and a sphere
// over the plane y = 0 whose hit point keeps the title's lowering of the
// third coordinate by the radius. On the scrambled constants, the stack below
// the hook's entry filled with a canary first, so that a word the body fails
// to write or a title word it keeps as a literal shows.
#include <cmath>
#include <ostream>
#include <vector>

#include "ground_hits_fixture.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gh = track_collision::ground_hit;

constexpr uint32_t kShape = test_support::kScratch + 0x6000u;
constexpr uint32_t kShapeVtable = test_support::kScratch + 0x6400u;
constexpr uint32_t kPoints = test_support::kScratch + 0x6800u;  // 16 bytes each
constexpr uint32_t kKindFake = 0x82FF2010u, kCountFake = 0x82FF2020u, kPointFake = 0x82FF2030u;
constexpr uint32_t kSetCacheFake = 0x82FF2040u, kCacheFake = 0x82FF2050u;
constexpr uint32_t kShapeRadius = 32, kShapeCenter = 48;

// The scrambled set's words the answers are made of.
float K(uint32_t word) { return phys::TitleK(word, phys::ConstantSet::kScrambled); }
const float kZero = K(phys::kZeroWord);  // the threshold, below 0: a point or sphere just clear of the ground sinks
const float kDepthBase = K(phys::course_words::kDepthBase);
const float kGround = 1.0f + K(phys::course_words::kHeightLift);  // the flat slice's y = 1, lifted

class GroundHitsShapes : public GroundHitsWorld {
protected:
    // A shape of `kind` whose slots are fakes: the point count answers the
    // next of `counts` (the last one again once they run out), point i is
    // kPoints + 16 i, its track position wheel i (0 where `positions` says).
    void Shape(uint32_t kind, std::vector<uint32_t> counts = {}, std::vector<bool> positions = {}) {
        for (uint32_t k = 0; k < 128; k += 4) image_.Write<uint32_t>(kShape + k, 0xC0C00000u + k);
        image_.Write<uint32_t>(kShape, kShapeVtable);
        const std::pair<uint32_t, uint32_t> slots[] = {
            {4, kKindFake}, {11, kCountFake}, {12, kPointFake}, {20, kSetCacheFake}, {21, kCacheFake}};
        for (const auto& [slot, fake] : slots) image_.Write<uint32_t>(kShapeVtable + 4 * slot, fake);
        fakes_.Bind(kKindFake, [kind](PPCContext& ctx, uint8_t*) { ctx.r3 = kind; });
        counts_ = std::move(counts);
        fakes_.Bind(kCountFake, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = counts_.empty() ? 0 : counts_[std::min(next_count_, counts_.size() - 1)];
            ++next_count_;
        });
        fakes_.Bind(kPointFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPoints + 16 * static_cast<uint32_t>(ctx.r4); });
        fakes_.Bind(kCacheFake, [positions](PPCContext& ctx, uint8_t*) {
            const uint32_t i = static_cast<uint32_t>(ctx.r4);
            ctx.r3 = i < positions.size() && !positions[i] ? 0 : Wheel(i);
        });
        fakes_.Bind(kSetCacheFake);
    }
    // Point i at (x, y, z) over the slice, its wheel's last ground point
    // elsewhere (so that the ground is searched).
    void Point(uint32_t i, float y) {
        const float x = 0.75f + 0.875f * i, z = 1.25f + 0.5f * i;
        phys::WriteVec4(image_, kPoints + 16 * i, {x, y, z, 0.0625f * (i + 1)});
        const uint32_t wheel = Wheel(i);
        for (uint32_t w = 0; w < kPositionSize; w += 4) image_.Write<uint32_t>(wheel + w, 0xD0D00000u + w);
        image_.Write<int16_t>(wheel + 0, 0);
        image_.Write<int16_t>(wheel + 2, 0);
        image_.Write<float>(wheel + tpos::kPoint + 0, x + 0.5f);
        image_.Write<float>(wheel + tpos::kPoint + 4, 0.0f);
        image_.Write<float>(wheel + tpos::kPoint + 8, z);
    }
    void Records() {
        for (uint32_t k = 0; k < 3 * hit::kSize; k += 4) image_.Write<uint32_t>(kHits + k, 0xB0B00000u + k);
    }
    // The scrambled course, and a canary in every stack word below the entry.
    void ScrambledCourse(int32_t capacity) {
        Course(phys::ConstantSet::kScrambled, 3, capacity);
        CanaryStack();
    }

    uint32_t RunShape() {
        PPCContext ctx = Entry(kShape);
        TranslatedHits(ctx, image_.base());
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
        return static_cast<uint32_t>(ctx.r3);
    }
    // A hit record of point i sunk at y into the flat ground of kind 3: the
    // depth base less the clearance; the ground's normal with the zero word
    // as its w lane (the body writes it before the query), in both vectors.
    void ExpectPointHit(uint32_t record, uint32_t i, float y, uint32_t wall) {
        SCOPED_TRACE(testing::Message() << "record at +" << record - kHits << ", point " << i);
        EXPECT_EQ(Words(record + hit::kPoint), Words(kPoints + 16 * i));
        EXPECT_EQ(W(record + hit::kWall), wall);
        EXPECT_EQ(W(record + hit::kKind), 3u);
        EXPECT_EQ(F(record + hit::kDepth), kDepthBase - (y - kGround));
        EXPECT_EQ(Vec(record + hit::kNormal), (phys::Vec4{0.0f, 1.0f, 0.0f, kZero}));
        EXPECT_EQ(Words(record + hit::kVector), Words(record + hit::kNormal));
    }
    // The positions handed back, in order.
    std::vector<std::pair<uint32_t, uint32_t>> HandedBack() const {
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        for (const auto& call : fakes_.CallsTo(kSetCacheFake))
            calls.emplace_back(static_cast<uint32_t>(call.at_entry.r4), static_cast<uint32_t>(call.at_entry.r5));
        return calls;
    }

    std::vector<uint32_t> counts_;
    size_t next_count_ = 0;
};

// Points 0 and 2 sink, point 1 stands above the ground: two records, the
// second numbered 1, and each point's position handed back after its query.
TEST_F(GroundHitsShapes, ProbePointsFillOneRecordEachThatSinks) {
    ScrambledCourse(32);
    Shape(1, {3});
    Point(0, -0.5f), Point(1, 1.5f), Point(2, -0.25f);
    Records();
    EXPECT_EQ(RunShape(), 2u);
    ExpectPointHit(kHits, 0, -0.5f, 0);
    ExpectPointHit(kHits + hit::kSize, 2, -0.25f, 1);
    EXPECT_EQ(W(kHits + 2 * hit::kSize), 0xB0B00000u + 2 * hit::kSize);  // the third record untouched
    EXPECT_EQ(HandedBack(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, Wheel(0)}, {1, Wheel(1)}, {2, Wheel(2)}}));
    EXPECT_EQ(fakes_.CallCount(kCountFake), 4u);  // before the first point and after each
    EXPECT_EQ(F(Wheel(1) + tpos::kPoint + 4), kGround);  // every queried position moves onto the ground
}

// The strict threshold: a point less than the zero word's distance clear of
// the ground sinks (the scrambled zero is below 0), one exactly that far
// does not.
TEST_F(GroundHitsShapes, APointSinksWhileItsClearanceIsBelowMinusTheZeroWord) {
    ScrambledCourse(32);
    Shape(1, {3});
    const float at = kGround - kZero;
    Point(0, std::nextafter(at, 0.0f)), Point(1, at), Point(2, kGround);
    Records();
    EXPECT_EQ(RunShape(), 2u);
    ExpectPointHit(kHits, 0, std::nextafter(at, 0.0f), 0);
    ExpectPointHit(kHits + hit::kSize, 2, kGround, 1);
    EXPECT_EQ(W(kHits + 2 * hit::kSize), 0xB0B00000u + 2 * hit::kSize);
}

// With the buffer full the record stops moving: later hits overwrite the
// last one, numbered as it was, and the count stays at the capacity.
TEST_F(GroundHitsShapes, AFullBufferKeepsRewritingItsLastRecord) {
    ScrambledCourse(1);
    Shape(1, {3});
    Point(0, -0.5f), Point(1, -0.375f), Point(2, -0.25f);
    Records();
    EXPECT_EQ(RunShape(), 1u);
    ExpectPointHit(kHits, 0, -0.5f, 0);
    ExpectPointHit(kHits + hit::kSize, 2, -0.25f, 1);
}

// With no room at all the first record is rewritten by every sinking point.
TEST_F(GroundHitsShapes, CapacityZeroCountsNothingYetWritesTheRecord) {
    ScrambledCourse(0);
    Shape(1, {2});
    Point(0, -0.5f), Point(1, -0.25f);
    Records();
    EXPECT_EQ(RunShape(), 0u);
    ExpectPointHit(kHits, 1, -0.25f, 0);
    EXPECT_EQ(W(kHits + hit::kSize), 0xB0B00000u + hit::kSize);
}

// The count is asked again after each point: a shape that shrinks to one
// point after the first stops there.
TEST_F(GroundHitsShapes, TheCountIsAskedAfterEveryPoint) {
    ScrambledCourse(32);
    Shape(1, {3, 1});
    Point(0, -0.5f), Point(1, -0.25f), Point(2, -0.25f);
    Records();
    EXPECT_EQ(RunShape(), 1u);
    EXPECT_EQ(HandedBack().size(), 1u);
    EXPECT_EQ(fakes_.CallCount(kCountFake), 2u);
    EXPECT_EQ(fakes_.CallCount(kPointFake), 1u);
}

// No points: no query, only the depth word of the record written, with the
// zero word.
TEST_F(GroundHitsShapes, NoPointsWritesOnlyTheDepth) {
    ScrambledCourse(32);
    Shape(1, {0});
    Records();
    EXPECT_EQ(RunShape(), 0u);
    EXPECT_EQ(F(kHits + hit::kDepth), kZero);
    for (uint32_t k = 0; k < hit::kSize; k += 4)
        if (k != hit::kDepth) {
            EXPECT_EQ(W(kHits + k), 0xB0B00000u + k);
        }
    EXPECT_EQ(fakes_.CallCount(kPointFake), 0u);
}

// A point without a track position is answered as over no ground: its
// clearance is its own y, so below y = -zero it sinks with the missing
// ground's kind and normal, and 0 goes back to the shape.
TEST_F(GroundHitsShapes, APointWithoutPositionSinksBelowZero) {
    ScrambledCourse(32);
    Shape(1, {1}, {false});
    Point(0, -0.25f);
    Records();
    EXPECT_EQ(RunShape(), 1u);
    EXPECT_EQ(W(kHits + hit::kKind), gh::kNoGroundKind);
    EXPECT_EQ(F(kHits + hit::kDepth), kDepthBase - -0.25f);
    EXPECT_EQ(Words(kHits + hit::kNormal), Words(phys::course_words::kNoGroundNormal));
    EXPECT_EQ(HandedBack(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
}

// The sphere: centre (1.5, y, -2), radius r; it sinks while r - y exceeds the
// zero word (strictly; the scrambled zero is below 0, so touching the plane
// sinks). The hit's point is the centre with its third coordinate (z)
// lowered by the radius, y left as it is: the title lowers R + 8 although its
// plane is y = 0.
struct SphereCase {
    const char* name;
    float centre_y, radius;
    int32_t capacity;
    uint32_t hits;  // r3
    bool written;   // the record beyond its depth
};

void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.name; }

const SphereCase kSpheres[] = {
    {"ReachingBelowThePlane", 0.25f, 0.75f, 32, 1, true},
    {"ReachingBelowWithNoRoom", 0.25f, 0.75f, 0, 0, true},
    {"TouchingThePlane", 0.75f, 0.75f, 32, 1, true},
    {"JustLessThanTheZeroWordAbove", std::nextafter(0.75f - kZero, 0.0f), 0.75f, 32, 1, true},
    {"ExactlyTheZeroWordAbove", 0.75f - kZero, 0.75f, 32, 0, false},
    {"AboveThePlane", 1.0f, 0.5f, 32, 0, false},
};

class GroundHitsSphere : public GroundHitsShapes, public ::testing::WithParamInterface<SphereCase> {
protected:
    void SetUp() override {
        const SphereCase& c = GetParam();
        ScrambledCourse(c.capacity);
        Shape(5);
        phys::WriteVec4(image_, kShape + kShapeCenter, {1.5f, c.centre_y, -2.0f, 0.375f});
        image_.Write<float>(kShape + kShapeRadius, c.radius);
        Records();
    }
};

TEST_P(GroundHitsSphere, LowersTheThirdCoordinate) {
    const SphereCase& c = GetParam();
    EXPECT_EQ(RunShape(), c.hits);
    if (!c.written) {
        EXPECT_EQ(F(kHits + hit::kDepth), kZero);
        for (uint32_t k = 0; k < hit::kSize; k += 4)
            if (k != hit::kDepth) {
                EXPECT_EQ(W(kHits + k), 0xB0B00000u + k) << "hit +" << k;
            }
        return;
    }
    EXPECT_EQ(Vec(kHits + hit::kPoint), (phys::Vec4{1.5f, c.centre_y, -2.0f - c.radius, 0.375f}));
    EXPECT_EQ(F(kHits + hit::kDepth), kDepthBase + (c.radius - c.centre_y));
    EXPECT_EQ(W(kHits + hit::kKind), gh::kNoGroundKind);
    EXPECT_EQ(W(kHits + hit::kWall), 0u);
    EXPECT_EQ(Words(kHits + hit::kNormal), Words(phys::course_words::kNoGroundNormal));
    EXPECT_EQ(Words(kHits + hit::kVector), Words(phys::course_words::kNoGroundNormal));
    EXPECT_EQ(fakes_.CallCount(kCountFake), 0u);
}

// With the switch on the native declines the sphere before it writes
// anything and the body answers: the same words as with the switch off, and
// the same f1 (the radius the body leaves there; no ground height runs).
void SwitchOff(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_collision_world_storage_(), false);
    sub_820FEBD0(c, base);
}

TEST_P(GroundHitsSphere, TheSwitchOnRunsTheBody) {
    const auto outcome = test_support::RunTwoForms(image_, Entry(kShape), &SwitchOff, &NativeHits, HitsFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Spheres, GroundHitsSphere, ::testing::ValuesIn(kSpheres),
                         [](const ::testing::TestParamInfo<SphereCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test

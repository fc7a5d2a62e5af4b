// The translated push-out of a sphere's centre from a box grown by the
// sphere's radius, in both roles: the push distance and exit face against
// the geometry, the grown copy's life in the frame, and what leaves the
// contact alone (the centre outside the grown box, bounding spheres apart, a
// shorter push than the contact's, a push direction that reaches no face).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "hull_push_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFrame = 848;
constexpr uint32_t kGrownCopy = kEntryR1 - kFrame + 272;  // the copy in the frame
constexpr uint32_t kBoxShape = kShapeB;
constexpr uint32_t kSphereShape = kShapeA;
constexpr Vec4 kBoxCenter = {0.5f, -0.25f, 1.0f, 1.0f};

class SphereBoxPushOut : public HullPushWorld {
protected:
    // An axis-aligned box of half extents h about kBoxCenter, faces 0 to 2
    // the +x, +y, +z sides and 3 to 5 the opposite ones.
    void Box(Vec4 h) {
        image_.Write<uint32_t>(kBoxShape, cl::kBoxVtable);
        ph::WriteVec4(image_, kBoxShape + cl::kShapeCenter, kBoxCenter);
        image_.Write<float>(kBoxShape + cl::kShapeRadius, std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]));
        ph::WriteVec4(image_, kBoxShape + cl::kBoxHalfExtents, h);
        for (uint32_t f = 0; f < 6; ++f) {
            Vec4 n = {0, 0, 0, 0};
            n[f % 3] = f < 3 ? 1.0f : -1.0f;
            ph::WriteVec4(image_, cl::FaceNormal(kBoxShape, f), n);
            image_.Write<float>(cl::Face(kBoxShape, f), n[f % 3] * kBoxCenter[f % 3] + h[f % 3]);
        }
    }
    // The sphere at the box's centre plus `offset`; role 0 makes it shape A,
    // role 1 shape B.
    void Place(Vec4 offset, float radius, uint32_t role) {
        Sphere(kSphereShape,
               {kBoxCenter[0] + offset[0], kBoxCenter[1] + offset[1], kBoxCenter[2] + offset[2], 1.0f}, radius);
        const uint32_t sphere_record = role == 0 ? kRecordA : kRecordB;
        const uint32_t box_record = role == 0 ? kRecordB : kRecordA;
        image_.Write<uint32_t>(sphere_record + 8, kSphereShape);
        image_.Write<uint32_t>(box_record + 0, kBoxShape);
        image_.Write<uint32_t>(box_record + 8, kBoxShape);
    }
    void Query(Vec4 push_direction, float depth) {
        CarryIn({0, 0, 0, 0}, depth, push_direction);
        for (uint32_t w = kGrownCopy; w < kGrownCopy + 496; w += 4) image_.Write<uint32_t>(w, 0x5EED0000u ^ w);
    }
};

struct PushCase {
    const char* name;
    Vec4 offset;  // of the sphere's centre from the box's
    Vec4 push;    // the query's push direction (unit)
    uint32_t role;
    uint32_t exit_face;
};
class SphereBoxPushOutCases : public SphereBoxPushOut, public testing::WithParamInterface<PushCase> {};

TEST_P(SphereBoxPushOutCases, MovesTheCentreToTheGrownBoxsSurface) {
    const PushCase& p = GetParam();
    const Vec4 h = {1.0f, 0.5f, 2.0f, 0.0f};
    const float r = 0.25f;
    Box(h);
    Place(p.offset, r, p.role);
    Query(p.push, kZero);
    Run(&sub_820BF690, p.role);

    // The box grown by the radius: h (U + r / h) per axis.
    Vec4 e{};
    for (int k = 0; k < 3; ++k) e[k] = Product(h[k], Sum(kOne, Quotient(r, h[k])));
    // The travel along the push (reversed when the sphere is B) to the
    // grown box's surface; the push distance is T0 / 2 times it (the
    // unit frame spans T0 across the box), so the title's T0 of 2 gives the
    // travel itself.
    const float sign = p.role == 0 ? 1.0f : -1.0f;
    double travel = 1e30;
    for (int k = 0; k < 3; ++k) {
        const double d = sign * p.push[k];
        if (d > 0) travel = std::min(travel, (e[k] - p.offset[k]) / d);
        if (d < 0) travel = std::min(travel, (e[k] + p.offset[k]) / -d);
    }
    EXPECT_NEAR(F(kContact + 48), kSpan / 2 * travel, 4e-6 * travel);
    EXPECT_EQ(W(kContact + 52), Bits(kZero));
    EXPECT_EQ(Words(kContact + 16), Words(cl::FaceNormal(kBoxShape, p.exit_face))) << "the exit face's normal";
    EXPECT_EQ(Words(kContact + 32), Words(kContact + 16));
    EXPECT_EQ(Words(kContact + 0), Words(kSphereShape + cl::kShapeCenter)) << "the sphere's centre";
    // The grown copy's life ended: only its first word rewritten to the
    // plain shape's vtable; its half extents are the grown ones.
    EXPECT_EQ(W(kGrownCopy), cl::kShapeVtable);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(F(kGrownCopy + cl::kBoxHalfExtents + 4 * k), e[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SphereBoxPushOutCases,
    testing::Values(PushCase{"AlongX", {0.5f, 0, 0, 0}, {1, 0, 0, 0}, 0, 0},
                    PushCase{"ObliqueLeavesThroughY", {0.5f, 0.25f, 0, 0}, {0.6f, 0.8f, 0, 0}, 0, 1},
                    PushCase{"DownThroughZ", {0, 0, -1.0f, 0}, {0, 0, -1, 0}, 0, 5},
                    // The push direction is the box's: the sphere goes the other way.
                    PushCase{"SphereAsBIsPushedAgainstThePush", {0.5f, 0, 0, 0}, {1, 0, 0, 0}, 1, 3},
                    PushCase{"SphereAsBObliquely", {-0.5f, 0.25f, 0.5f, 0}, {0.6f, 0, -0.8f, 0}, 1, 3}),
    [](const testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

enum class Kept { kOutsideTheGrownBox, kBoundingSpheresApart, kShorterThanTheContact, kNoExitFace };
struct KeptCase {
    const char* name;
    Kept what;
};
class SphereBoxPushOutKeeps : public SphereBoxPushOut, public testing::WithParamInterface<KeptCase> {};

TEST_P(SphereBoxPushOutKeeps, TheContact) {
    const Kept what = GetParam().what;
    Vec4 h = {1.0f, 0.5f, 2.0f, 0.0f};
    Vec4 offset = {0.5f, 0, 0, 0};
    Vec4 push = {1, 0, 0, 0};
    float r = 0.25f;
    float depth = kZero;
    switch (what) {
        case Kept::kOutsideTheGrownBox:
            // Beyond the grown +x face (U + 0.25) but within the bounding spheres.
            offset = {1.375f, 0, 0, 0};
            break;
        case Kept::kBoundingSpheresApart: offset = {10.0f, 0, 0, 0}; break;
        case Kept::kShorterThanTheContact: depth = 5.0f; break;
        case Kept::kNoExitFace:
            // With no radius the grown box is U h and its inverse half
            // extents are 1 / h exactly; this push direction makes every
            // unit-frame component Z, so no slab clips it and the exit face
            // stays 0xFFFFFFFF, while the exit parameter keeps its start.
            r = 0.0f;
            offset = {0, 0, 0, 0};
            push = {kZero * 1.0f, kZero * 0.5f, kZero * 2.0f, 0};
            break;
    }
    Box(h);
    Place(offset, r, 0);
    Query(push, depth);
    const auto before = ContactWords();
    Run(&sub_820BF690, 0);
    EXPECT_EQ(ContactWords(), before);
    if (what == Kept::kBoundingSpheresApart) {
        EXPECT_EQ(W(kGrownCopy), 0x5EED0000u ^ kGrownCopy) << "no copy is made";
    } else {
        EXPECT_EQ(W(kGrownCopy), cl::kShapeVtable);
    }
    if (what == Kept::kNoExitFace) {
        EXPECT_EQ(W(kEntryR1 - kFrame + 84), 0xFFFFFFFFu) << "the case must reach no face";
        EXPECT_EQ(F(kEntryR1 - kFrame + 80), kBestStart);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereBoxPushOutKeeps,
                         testing::Values(KeptCase{"OutsideTheGrownBox", Kept::kOutsideTheGrownBox},
                                         KeptCase{"BoundingSpheresApart", Kept::kBoundingSpheresApart},
                                         KeptCase{"ShorterThanTheContact", Kept::kShorterThanTheContact},
                                         KeptCase{"NoExitFace", Kept::kNoExitFace}),
                         [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test

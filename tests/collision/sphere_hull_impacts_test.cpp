// The translated impact searches of the sphere and hull pairs: spheres are
// plain shapes (centre, radius), hulls a test kind that answers the corner
// and face slots from lists in its own record, so the searches see exactly
// the corners and planes a test lays out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "collision/box_box.h"
#include "shape_fixture.h"
#include "support/log_file_capture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kQuery = kScratch + 0x8000u;
constexpr uint32_t kRecordA = kScratch + 0x8100u;
constexpr uint32_t kRecordB = kScratch + 0x8200u;
constexpr uint32_t kHullVtable = kScratch + 0x8400u;
constexpr uint32_t kPreviousA = kScratch + 0xA000u;
constexpr uint32_t kCurrentA = kScratch + 0xC000u;
constexpr uint32_t kPreviousB = kScratch + 0xE000u;
constexpr uint32_t kCurrentB = kScratch + 0x10000u;
constexpr uint32_t kFacesAt = 0x100u;  // face records in a test hull: +0 d, +16 normal
constexpr uint32_t kLeastParConstant = 0x82002A44u;
constexpr float kLeastPar = 0.0625f;
constexpr float kStartTime = 1.75f;  // the contact's time before a search

constexpr uint32_t kCornerCountSlot = 0x82FF0311u;
constexpr uint32_t kCornerSlot = 0x82FF0312u;
constexpr uint32_t kFaceCountSlot = 0x82FF0313u;
constexpr uint32_t kFaceSlot = 0x82FF0314u;

using ph::Vec4;
inline uint32_t Pattern(uint32_t address) { return 0xC3000000u ^ address; }

struct Face {
    Vec4 normal;
    float d;
};

class SphereHullImpacts : public ShapeWorld {
protected:
    SphereHullImpacts() {
        ph::WriteK(image_, kLeastParConstant, kLeastPar);
        const uint32_t slots[4] = {kCornerCountSlot, kCornerSlot, kFaceCountSlot, kFaceSlot};
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(kHullVtable + 4 * (11 + k), slots[k]);
        fakes_.Bind(kCornerCountSlot, [this](PPCContext& c, uint8_t*) { c.r3 = W(Low(c.r3) + 4); });
        fakes_.Bind(kCornerSlot, [](PPCContext& c, uint8_t*) { c.r3 = Low(c.r3) + 16 + 16 * Low(c.r4); });
        fakes_.Bind(kFaceCountSlot, [this](PPCContext& c, uint8_t*) { c.r3 = W(Low(c.r3) + 8); });
        fakes_.Bind(kFaceSlot, [](PPCContext& c, uint8_t*) { c.r3 = Low(c.r3) + kFacesAt + 32 * Low(c.r4); });
        const uint32_t records[2][3] = {{kRecordA, kPreviousA, kCurrentA}, {kRecordB, kPreviousB, kCurrentB}};
        for (const auto& r : records) {
            image_.Write<uint32_t>(r[0] + 0, r[1]);
            image_.Write<uint32_t>(r[0] + 4, r[1]);
            image_.Write<uint32_t>(r[0] + 8, r[2]);
        }
        for (uint32_t a = kQuery; a < kQuery + 96; a += 4) image_.Write<uint32_t>(a, Pattern(a));
        image_.Write<uint32_t>(kQuery + 0, kRecordA);
        image_.Write<uint32_t>(kQuery + 4, kRecordB);
        image_.Write<float>(kQuery + 84, kStartTime);
    }

    static uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

    void Hull(uint32_t shape, const std::vector<Vec4>& corners, const std::vector<Face>& faces) {
        image_.Write<uint32_t>(shape + 0, kHullVtable);
        image_.Write<uint32_t>(shape + 4, static_cast<uint32_t>(corners.size()));
        image_.Write<uint32_t>(shape + 8, static_cast<uint32_t>(faces.size()));
        for (size_t i = 0; i < corners.size(); ++i) ph::WriteVec4(image_, shape + 16 + 16 * i, corners[i]);
        for (size_t j = 0; j < faces.size(); ++j) {
            image_.Write<float>(shape + kFacesAt + 32 * j, faces[j].d);
            ph::WriteVec4(image_, shape + kFacesAt + 32 * j + 16, faces[j].normal);
        }
    }
    void Sphere(uint32_t shape, const Vec4& center, float radius) {
        image_.Write<uint32_t>(shape + 0, cl::kShapeVtable);
        image_.Write<float>(shape + 32, radius);
        ph::WriteVec4(image_, shape + 48, center);
    }
    // A hull that stays put over the tick.
    void StillHull(uint32_t previous, uint32_t current, const std::vector<Face>& faces) {
        Hull(previous, {}, faces);
        Hull(current, {}, faces);
    }

    void Run(void (*function)(PPCContext&, uint8_t*)) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        function(ctx, image_.base());
    }

    std::vector<uint32_t> Contact() const {
        std::vector<uint32_t> words;
        for (uint32_t a = kQuery + 32; a < kQuery + 88; a += 4) words.push_back(W(a));
        return words;
    }
    std::vector<uint32_t> UntouchedContact() const {
        std::vector<uint32_t> words;
        for (uint32_t a = kQuery + 32; a < kQuery + 88; a += 4) words.push_back(a == kQuery + 84 ? Bits(kStartTime) : Pattern(a));
        return words;
    }
    void ExpectContact(const Vec4& point, const Vec4& normal, float depth, float time) {
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(F(kQuery + 32 + 4 * k), point[k]) << "point " << k;
            EXPECT_EQ(F(kQuery + 48 + 4 * k), normal[k]) << "normal " << k;
        }
        EXPECT_EQ(F(kQuery + 80), depth);
        EXPECT_EQ(F(kQuery + 84), time);
    }
    void ExpectRolesKept() {
        EXPECT_EQ(W(kQuery + 0), kRecordA);
        EXPECT_EQ(W(kQuery + 4), kRecordB);
        for (uint32_t a = kQuery + 8; a < kQuery + 24; a += 4) EXPECT_EQ(W(a), Pattern(a));
    }
};

// ---- two spheres -------------------------------------------------------

TEST_F(SphereHullImpacts, SpheresMeetAtTheFirstContactTimeBetweenTheCentres) {
    Sphere(kPreviousA, {0, 0, 4, 1}, 1.0f);
    Sphere(kCurrentA, {0, 0, 0, 1}, 1.0f);
    Sphere(kPreviousB, {2, 0, -4, 1}, 9.0f);  // radii are not read
    Sphere(kCurrentB, {2, 0, 0, 1}, 9.0f);
    image_.Write<float>(kQuery + 88, 0.5f);
    Run(&__imp__sub_820BD740);
    // pA = (0, 0, 2), pB = (2, 0, -2); n = (-2, 0, 4) normalised; m = (0, 0, 8).
    const float inv = kOne / std::sqrt(20.0f);  // the normalise scales by U over the length
    const Vec4 point = {2 * kHalf, 0, 0, 0};
    const float depth = (kOne - 0.5f) * 8.0f;
    EXPECT_EQ(F(kQuery + 32), point[0]);
    EXPECT_EQ(F(kQuery + 40), 0.0f);
    EXPECT_NEAR(F(kQuery + 48), -2.0f * inv, 1e-6f);
    EXPECT_EQ(F(kQuery + 52), 0.0f);
    EXPECT_NEAR(F(kQuery + 56), 4.0f * inv, 1e-6f);
    EXPECT_EQ(F(kQuery + 80), depth);
    EXPECT_EQ(F(kQuery + 84), 0.5f);
}

TEST_F(SphereHullImpacts, SpheresWithoutAUsableFirstContactTimeWriteNothing) {
    struct Case {
        const char* name;
        float first_contact;
        float contact_time;
    };
    const Case cases[] = {
        {"below Z", kZero - 0.25f, kStartTime},
        {"after the contact's time", kStartTime + 0.25f, kStartTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sphere(kPreviousA, {0, 0, 4, 1}, 1.0f);
        Sphere(kCurrentA, {0, 0, 0, 1}, 1.0f);
        Sphere(kPreviousB, {2, 0, -4, 1}, 1.0f);
        Sphere(kCurrentB, {2, 0, 0, 1}, 1.0f);
        image_.Write<float>(kQuery + 84, c.contact_time);
        image_.Write<float>(kQuery + 88, c.first_contact);
        Run(&__imp__sub_820BD740);
        EXPECT_EQ(Contact(), UntouchedContact());
    }
}

TEST_F(SphereHullImpacts, CoincidentSphereCentresTakeTheFallbackNormal) {
    ph::WriteK(image_, cl::kZeroConstant, 0.0f);  // a squared length can equal Z only at zero
    Sphere(kPreviousA, {1, 1, 1, 1}, 1.0f);
    Sphere(kCurrentA, {3, 1, 1, 1}, 1.0f);
    Sphere(kPreviousB, {1, 1, 1, 1}, 1.0f);
    Sphere(kCurrentB, {3, 1, 1, 1}, 1.0f);
    image_.Write<float>(kQuery + 88, 0.25f);
    Run(&__imp__sub_820BD740);
    // (Z, U, Z) normalised: the normalise scales by U over the length.
    EXPECT_EQ(F(kQuery + 48), 0.0f);
    EXPECT_EQ(F(kQuery + 52), kOne);
    EXPECT_EQ(F(kQuery + 56), 0.0f);
    EXPECT_EQ(F(kQuery + 80), 0.0f);  // no relative motion
    EXPECT_EQ(F(kQuery + 84), 0.25f);
}

// The pair query resets the first-contact word to its start time just before
// the dispatch, so the spheres' impact always comes at that start time and
// the swept test's earlier time is lost: the title's own result, kept.
TEST_F(SphereHullImpacts, SpheresThroughTheQueryLoseTheFirstContactTime) {
    Sphere(kPreviousA, {0, 0, 4, 1}, 1.0f);
    Sphere(kCurrentA, {0, 0, 0, 1}, 1.0f);
    Sphere(kPreviousB, {2, 0, -4, 1}, 1.0f);
    Sphere(kCurrentB, {2, 0, 0, 1}, 1.0f);
    image_.Write<float>(kQuery + 88, 0.5f);  // as the swept sphere test leaves it
    constexpr uint32_t kSphereSphereImpact = 0x820BD740u;
    image_.Write<uint32_t>(cl::kImpactTable + 0, kSphereSphereImpact);
    image_.PlaceInLookupTable(kSphereSphereImpact, &sub_820BD740);
    ph::WriteK(image_, cl::kImpactEndConstant, 4.0f);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kQuery;
    __imp__sub_820BCE80(ctx, image_.base());
    EXPECT_EQ(F(kQuery + 84), kSpan);  // the start time, not 0.5
    EXPECT_EQ(F(kQuery + 88), kSpan);
    EXPECT_EQ(Low(ctx.r3), 1u);
    // The centres at the start time, far past the tick.
    EXPECT_EQ(F(kQuery + 32), (0.0f + 2.0f) * kHalf);
    EXPECT_EQ(F(kQuery + 40), ((4.0f - 4.0f * kSpan) + (-4.0f + 4.0f * kSpan)) * kHalf);
}

// ---- a hull's corners against a hull's faces ----------------------------

// A corner from (5, 1, 0) to (-1, -1, 0) against the still planes y = 0 and
// x = 0 (Z = 0): it crosses y = 0 at 0.5, while x = 0 is still ahead of it
// then; face j's test runs on its own distances, so the hit stands.
TEST_F(SphereHullImpacts, CornerCrossingAFaceGivesTheEarliestContact) {
    ph::WriteK(image_, cl::kZeroConstant, 0.0f);
    Hull(kPreviousA, {{5, 1, 0, 1}}, {});
    Hull(kCurrentA, {{-1, -1, 0, 1}}, {});
    StillHull(kPreviousB, kCurrentB, {{{0, 1, 0, 0}, 0.0f}, {{1, 0, 0, 0}, 0.0f}});
    Run(&__imp__sub_820BE4F0);
    ExpectContact({2, 0, 0, 0}, {0, 1, 0, 0}, 1.0f, 0.5f);
    EXPECT_EQ(F(kQuery + 44), kOne);  // the lerp's w
}

TEST_F(SphereHullImpacts, CornerSearchBoundsAndSkips) {
    struct Case {
        const char* name;
        float d0, d1;    // the corner's distance to the one plane y = 0
        bool contact;
    };
    // Z = -1/32, U = 1.0625, FLIP = -0.9375, PAR = 1/16; the contact's time 1.75.
    const Case cases[] = {
        {"crossing", 1.0f, -1.0f, true},
        {"ends between Z and the plane", 1.0f, -0.015625f, false},
        {"change below PAR", 0.015625f, -0.03125f, false},
        {"time equal to U", -17.0f, -1.0f, false},  // 17 / 16
        {"time below U", -21.0f, -1.0f, true},      // 21 / 20
        {"time equal to FLIP", -15.0f, -31.0f, false},  // -15 / 16
        {"time above FLIP", -7.0f, -15.0f, true},       // -7 / 8
        {"outside at both ends", 1.0f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image_.Write<float>(kQuery + 84, kStartTime);
        for (uint32_t a = kQuery + 32; a < kQuery + 84; a += 4) image_.Write<uint32_t>(a, Pattern(a));
        Hull(kPreviousA, {{0, c.d0, 0, 1}}, {});
        Hull(kCurrentA, {{0, c.d1, 0, 1}}, {});
        StillHull(kPreviousB, kCurrentB, {{{0, 1, 0, 0}, 0.0f}});
        Run(&__imp__sub_820BE4F0);
        if (c.contact) {
            const float t = c.d0 / (c.d0 - c.d1);
            EXPECT_EQ(F(kQuery + 84), t);
            EXPECT_EQ(F(kQuery + 80), -c.d1);
        } else {
            EXPECT_EQ(Contact(), UntouchedContact());
        }
    }
}

TEST_F(SphereHullImpacts, CornerSearchFindsNothingWithoutCornersOrFaces) {
    Hull(kPreviousA, {}, {});
    Hull(kCurrentA, {}, {});
    StillHull(kPreviousB, kCurrentB, {{{0, 1, 0, 0}, 0.0f}});
    Run(&__imp__sub_820BE4F0);
    EXPECT_EQ(Contact(), UntouchedContact());
    Hull(kPreviousA, {{0, 1, 0, 1}}, {});
    Hull(kCurrentA, {{0, -1, 0, 1}}, {});
    StillHull(kPreviousB, kCurrentB, {});
    Run(&__imp__sub_820BE4F0);
    EXPECT_EQ(Contact(), UntouchedContact());
}

// A corner outside one plane over the whole tick is dropped; the next corner
// is still searched. An equal later time does not replace the first.
TEST_F(SphereHullImpacts, CornerOutsideAPlaneIsDroppedAndTheNextSearched) {
    ph::WriteK(image_, cl::kZeroConstant, 0.0f);
    const Face floor = {{0, 1, 0, 0}, 0.0f};
    const Face wall = {{0, 0, 1, 0}, 3.0f};  // z = 3
    Hull(kPreviousA, {{1, 1, 5, 1}, {2, 1, 0, 1}, {4, 1, 0, 1}}, {});
    Hull(kCurrentA, {{1, -3, 5, 1}, {2, -1, 0, 1}, {4, -1, 0, 1}}, {});
    StillHull(kPreviousB, kCurrentB, {floor, wall});
    Run(&__imp__sub_820BE4F0);
    ExpectContact({2, 0, 0, 0}, {0, 1, 0, 0}, 1.0f, 0.5f);
}

// Both roles: with corners only on B, the second pass finds the hit against
// A's faces and the last exchange flips it back (normal times FLIP).
TEST_F(SphereHullImpacts, HullPairSearchesBothRolesAndRestoresThem) {
    ph::WriteK(image_, cl::kZeroConstant, 0.0f);
    StillHull(kPreviousA, kCurrentA, {{{0, 1, 0, 0}, 0.0f}});
    Hull(kPreviousB, {{3, 1, 0, 1}}, {});
    Hull(kCurrentB, {{3, -1, 0, 1}}, {});
    Run(&__imp__sub_820BE860);
    EXPECT_EQ(F(kQuery + 84), 0.5f);
    EXPECT_EQ(F(kQuery + 32), 3.0f);
    EXPECT_EQ(F(kQuery + 52), kMinusOne);  // set in the second pass, flipped back once
    ExpectRolesKept();
    // A's corner hit in the first pass bounds the second (B's corner would
    // cross A's plane only at 0.8) and is flipped by both exchanges.
    Hull(kPreviousB, {{1, 1, 0, 1}}, {{{0, 1, 0, 0}, 0.0f}});
    Hull(kCurrentB, {{1, -0.25f, 0, 1}}, {{{0, 1, 0, 0}, 0.0f}});
    Hull(kPreviousA, {{7, 3, 0, 1}}, {{{0, 1, 0, 0}, 0.0f}});
    Hull(kCurrentA, {{7, -1, 0, 1}}, {{{0, 1, 0, 0}, 0.0f}});
    image_.Write<float>(kQuery + 84, kStartTime);
    Run(&__imp__sub_820BE860);
    EXPECT_EQ(F(kQuery + 84), 0.75f);
    EXPECT_EQ(F(kQuery + 32), 7.0f);
    EXPECT_EQ(F(kQuery + 52), kMinusOne * kMinusOne);
    ExpectRolesKept();
}

// ---- a sphere against a hull's faces ------------------------------------

TEST_F(SphereHullImpacts, SphereCentreOffByItsRadiusCrossesAFace) {
    Sphere(kPreviousA, {1, 3, 2, 1}, 1.0f);
    Sphere(kCurrentA, {1, -1, 2, 1}, 0.5f);  // each end with its own radius
    StillHull(kPreviousB, kCurrentB, {{{0, 1, 0, 0}, 0.0f}});
    Run(&__imp__sub_820BE8A8);
    const float t = 2.0f / 3.5f;  // d0 = 2, d1 = -1.5
    const float y = 3.0f - 4.0f * t;
    EXPECT_EQ(F(kQuery + 84), t);
    EXPECT_EQ(F(kQuery + 80), 1.5f);
    EXPECT_NEAR(F(kQuery + 36), y, 1e-6f);  // the centre at t, not a surface point
    EXPECT_EQ(F(kQuery + 52), 1.0f);
}

// A sphere outside one plane for the whole tick ends the whole search, even
// with a face it crosses listed before it.
TEST_F(SphereHullImpacts, SphereOutsideAPlaneEndsTheSearch) {
    Sphere(kPreviousA, {1, 3, 2, 1}, 1.0f);
    Sphere(kCurrentA, {1, -1, 2, 1}, 1.0f);
    StillHull(kPreviousB, kCurrentB, {{{0, 1, 0, 0}, 0.0f}, {{1, 0, 0, 0}, -5.0f}});
    Run(&__imp__sub_820BE8A8);
    EXPECT_EQ(Contact(), UntouchedContact());
}

TEST_F(SphereHullImpacts, HullAgainstSphereSearchesTheSphereAndRestoresRoles) {
    StillHull(kPreviousA, kCurrentA, {{{0, 1, 0, 0}, 0.0f}});
    Sphere(kPreviousB, {1, 3, 2, 1}, 1.0f);
    Sphere(kCurrentB, {1, -1, 2, 1}, 1.0f);
    Run(&__imp__sub_820BEBB0);
    EXPECT_EQ(F(kQuery + 84), 0.5f);
    EXPECT_EQ(F(kQuery + 36), 1.0f);
    EXPECT_EQ(F(kQuery + 52), kMinusOne);  // the face's normal, flipped back to A's side
    ExpectRolesKept();
}

// More faces than the frames hold: no contact, nothing written past the
// frame, the caller's saved registers intact, one error line for the run.
TEST_F(SphereHullImpacts, MoreFacesThanTheScratchHoldsGiveNoContact) {
    test_support::LogFileCapture log;
    std::vector<Face> faces(130, Face{{0, 1, 0, 0}, 0.0f});
    for (uint32_t a = kEntryR1; a < kEntryR1 + 0x100; a += 4) image_.Write<uint32_t>(a, Pattern(a));
    const auto run = [&](void (*function)(PPCContext&, uint8_t*)) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        for (int k = 19; k <= 31; ++k) ctx.gpr(k) = 0x5100 + k;
        ctx.f30 = 30.5;
        ctx.f31 = 31.5;
        function(ctx, image_.base());
        for (int k = 19; k <= 31; ++k) EXPECT_EQ(ctx.gpr(k), 0x5100u + k) << "r" << k;
        EXPECT_EQ(ctx.f30, 30.5);
        EXPECT_EQ(ctx.f31, 31.5);
        EXPECT_EQ(Low(ctx.r1), kEntryR1);
    };
    Hull(kPreviousA, {{0, 1, 0, 1}}, {});
    Hull(kCurrentA, {{0, -1, 0, 1}}, {});
    StillHull(kPreviousB, kCurrentB, faces);
    run(&__imp__sub_820BE4F0);
    EXPECT_EQ(Contact(), UntouchedContact());
    Sphere(kPreviousA, {0, 3, 0, 1}, 1.0f);
    Sphere(kCurrentA, {0, -1, 0, 1}, 1.0f);
    run(&__imp__sub_820BE8A8);
    EXPECT_EQ(Contact(), UntouchedContact());
    for (uint32_t a = kEntryR1; a < kEntryR1 + 0x100; a += 4) EXPECT_EQ(W(a), Pattern(a));
    const std::string text = log.Text();
    size_t lines = 0;
    for (size_t at = text.find("an impact search holds"); at != std::string::npos;
         at = text.find("an impact search holds", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
}

// The sphere search holds one face more than the corner search: 101 faces
// are still searched.
TEST_F(SphereHullImpacts, SphereSearchHoldsOneHundredAndOneFaces) {
    std::vector<Face> faces(101, Face{{1, 0, 0, 0}, 50.0f});  // x = 50, far behind
    faces[100] = Face{{0, 1, 0, 0}, 0.0f};
    ph::WriteK(image_, cl::kZeroConstant, 0.0f);
    Sphere(kPreviousA, {0, 3, 0, 1}, 1.0f);
    Sphere(kCurrentA, {0, -1, 0, 1}, 1.0f);
    StillHull(kPreviousB, kCurrentB, faces);
    Run(&__imp__sub_820BE8A8);
    EXPECT_EQ(F(kQuery + 84), 0.5f);
    EXPECT_EQ(F(kQuery + 52), 1.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test

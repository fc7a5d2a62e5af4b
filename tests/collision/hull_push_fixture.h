// What the sphere and hull push-out tests share: a query whose two records
// name two shapes, spheres written as centre and radius, and fake hulls whose
// virtual slots read their own corner, face and edge lists, with a point and
// a segment test that a test may replace. Every fake test counts its calls
// and answers "outside" after 100,000, so a repeat without end fails its
// test instead of hanging it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "shape_fixture.h"

namespace collision_test {

inline constexpr uint32_t kContact = kQuery + 32;
inline constexpr uint32_t kPushDirection = kQuery + 96;
inline constexpr uint32_t kShapeA = kScratch + 0x5000u;
inline constexpr uint32_t kShapeB = kScratch + 0x5800u;
inline constexpr uint32_t kHullVtable = kScratch + 0x6000u;

// Title words this code reads beyond the shape fixture's.
inline constexpr uint32_t kTinyWord = 0x820029D8u;
inline constexpr uint32_t kSlopWord = 0x8200222Cu;
inline constexpr uint32_t kBestStartWord = 0x82002B94u;
inline constexpr uint32_t kEdgeLeastWord = 0x82002B98u;  // a double
inline constexpr float kTiny = 0.0625f;
inline constexpr float kSlop = 0.09375f;
inline constexpr float kBestStart = 1000.0f;
inline constexpr double kEdgeLeast = 0.0078125;

// The fake hull: corner, face and edge counts at +4, +8 and +12, corners at
// +64 + 16i, faces (d, then the normal at +16) at +512 + 32j, edges (start
// and end corner) at +1024 + 8e, edge face directions at +1280 + 16e.
inline constexpr uint32_t kCornerCountFake = 0x82FF0110u;
inline constexpr uint32_t kCornerFake = 0x82FF0120u;
inline constexpr uint32_t kFaceCountFake = 0x82FF0130u;
inline constexpr uint32_t kFaceFake = 0x82FF0140u;
inline constexpr uint32_t kPointTestFake = 0x82FF0150u;
inline constexpr uint32_t kSegmentTestFake = 0x82FF0160u;
inline constexpr uint32_t kEdgeCountFake = 0x82FF0170u;
inline constexpr uint32_t kFaceDirectionFake = 0x82FF0180u;
inline constexpr uint32_t kEdgeStartFake = 0x82FF0190u;
inline constexpr uint32_t kEdgeEndFake = 0x82FF01A0u;
inline uint32_t CornerAt(uint32_t hull, uint32_t i) { return hull + 64 + 16 * i; }
inline uint32_t FaceAt(uint32_t hull, uint32_t j) { return hull + 512 + 32 * j; }
inline uint32_t EdgeAt(uint32_t hull, uint32_t e) { return hull + 1024 + 8 * e; }
inline uint32_t EdgeDirectionAt(uint32_t hull, uint32_t e) { return hull + 1280 + 16 * e; }

inline float Sum(float a, float b) { return a + b; }
inline float Product(float a, float b) { return a * b; }
inline float Quotient(float a, float b) { return a / b; }

struct HullEdge {
    uint32_t start;
    uint32_t end;
    Vec4 face_direction;
};

class HullPushWorld : public ShapeWorld {
protected:
    HullPushWorld() {
        ph::WriteK(image_, kTinyWord, kTiny);
        ph::WriteK(image_, kSlopWord, kSlop);
        ph::WriteK(image_, kBestStartWord, kBestStart);
        image_.Write<uint64_t>(kEdgeLeastWord, std::bit_cast<uint64_t>(kEdgeLeast));
        for (uint32_t w = kQuery; w < kQuery + 128; w += 4) image_.Write<uint32_t>(w, 0xC0DE0000u ^ w);
        image_.Write<uint32_t>(kQuery + 0, kRecordA);
        image_.Write<uint32_t>(kQuery + 4, kRecordB);
        image_.Write<uint32_t>(kRecordA + 8, kShapeA);
        image_.Write<uint32_t>(kRecordB + 8, kShapeB);
    }

    void Sphere(uint32_t shape, Vec4 center, float radius) {
        ph::WriteVec4(image_, shape + 48, center);
        image_.Write<float>(shape + 32, radius);
    }

    // Hull slots: counts and addresses read from the hull; the point test
    // is "no face has the point beyond its plane", so a NaN point is inside,
    // unless a test replaces it. The segment test answers "meets" with entry
    // and exit parameters 0.25 and 0.75 unless a test replaces it.
    void BindHullSlots() {
        const std::pair<uint32_t, uint32_t> slots[] = {
            {7, kSegmentTestFake},  {8, kPointTestFake},       {11, kCornerCountFake}, {12, kCornerFake},
            {13, kFaceCountFake},   {14, kFaceFake},           {15, kEdgeCountFake},   {16, kFaceDirectionFake},
            {17, kEdgeStartFake},   {18, kEdgeEndFake}};
        for (const auto& [slot, fake] : slots) image_.Write<uint32_t>(kHullVtable + 4 * slot, fake);
        const GuestImage* image = &image_;
        fakes_.Bind(kCornerCountFake, [image](PPCContext& c, uint8_t*) { c.r3 = image->Read<uint32_t>(c.r3 + 4); });
        fakes_.Bind(kFaceCountFake, [image](PPCContext& c, uint8_t*) { c.r3 = image->Read<uint32_t>(c.r3 + 8); });
        fakes_.Bind(kEdgeCountFake, [image](PPCContext& c, uint8_t*) { c.r3 = image->Read<uint32_t>(c.r3 + 12); });
        fakes_.Bind(kCornerFake, [](PPCContext& c, uint8_t*) { c.r3 = CornerAt(static_cast<uint32_t>(c.r3), c.r4); });
        fakes_.Bind(kFaceFake, [](PPCContext& c, uint8_t*) { c.r3 = FaceAt(static_cast<uint32_t>(c.r3), c.r4); });
        fakes_.Bind(kFaceDirectionFake,
                    [](PPCContext& c, uint8_t*) { c.r3 = EdgeDirectionAt(static_cast<uint32_t>(c.r3), c.r4); });
        fakes_.Bind(kEdgeStartFake, [image](PPCContext& c, uint8_t*) {
            c.r3 = image->Read<uint32_t>(EdgeAt(static_cast<uint32_t>(c.r3), c.r4));
        });
        fakes_.Bind(kEdgeEndFake, [image](PPCContext& c, uint8_t*) {
            c.r3 = image->Read<uint32_t>(EdgeAt(static_cast<uint32_t>(c.r3), c.r4) + 4);
        });
        PointTest([image](uint32_t hull, uint32_t point) {
            const uint32_t faces = image->Read<uint32_t>(hull + 8);
            for (uint32_t j = 0; j < faces; ++j) {
                float dot = 0.0f;
                for (uint32_t k = 0; k < 3; ++k)
                    dot += image->Read<float>(FaceAt(hull, j) + 16 + 4 * k) * image->Read<float>(point + 4 * k);
                if (dot - image->Read<float>(FaceAt(hull, j)) > 0.0f) return false;
            }
            return true;
        });
        SegmentTest([](uint32_t, uint32_t, uint32_t, float& entry, float& exit) {
            entry = 0.25f;
            exit = 0.75f;
            return true;
        });
    }
    // Replaces the point test.
    void PointTest(std::function<bool(uint32_t hull, uint32_t point)> inside) {
        fakes_.Bind(kPointTestFake, [this, inside](PPCContext& c, uint8_t*) {
            if (RanAway()) {
                c.r3 = 0;
                return;
            }
            c.r3 = inside(static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)) ? 1 : 0;
        });
    }
    // Replaces the segment test: `meets` sees the hull and the segment's two
    // ends and sets the parameters written to the record at +8 and +12.
    void SegmentTest(std::function<bool(uint32_t hull, uint32_t p0, uint32_t p1, float& entry, float& exit)> meets) {
        fakes_.Bind(kSegmentTestFake, [this, meets](PPCContext& c, uint8_t*) {
            if (RanAway()) {
                c.r3 = 0;
                return;
            }
            float entry = 0.0f, exit = 0.0f;
            const bool met = meets(static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r5),
                                   static_cast<uint32_t>(c.r6), entry, exit);
            image_.Write<float>(static_cast<uint32_t>(c.r4) + 8, entry);
            image_.Write<float>(static_cast<uint32_t>(c.r4) + 12, exit);
            c.r3 = met ? 1 : 0;
        });
    }
    bool RanAway() {
        if (++point_tests_ <= 100000) return false;
        ran_away_ = true;
        return true;
    }
    void Hull(uint32_t hull, const std::vector<Vec4>& corners, const std::vector<std::pair<float, Vec4>>& faces,
              const std::vector<HullEdge>& edges = {}) {
        image_.Write<uint32_t>(hull, kHullVtable);
        image_.Write<uint32_t>(hull + 4, static_cast<uint32_t>(corners.size()));
        image_.Write<uint32_t>(hull + 8, static_cast<uint32_t>(faces.size()));
        image_.Write<uint32_t>(hull + 12, static_cast<uint32_t>(edges.size()));
        for (uint32_t i = 0; i < corners.size(); ++i) ph::WriteVec4(image_, CornerAt(hull, i), corners[i]);
        for (uint32_t j = 0; j < faces.size(); ++j) {
            image_.Write<float>(FaceAt(hull, j), faces[j].first);
            ph::WriteVec4(image_, FaceAt(hull, j) + 16, faces[j].second);
        }
        for (uint32_t e = 0; e < edges.size(); ++e) {
            image_.Write<uint32_t>(EdgeAt(hull, e), edges[e].start);
            image_.Write<uint32_t>(EdgeAt(hull, e) + 4, edges[e].end);
            ph::WriteVec4(image_, EdgeDirectionAt(hull, e), edges[e].face_direction);
        }
    }
    // B: the cube of half width 1 about the origin, its corners numbered
    // so that no corner of B shares its coordinates with A's of that index.
    void UnitCubeB() {
        std::vector<Vec4> corners;
        for (uint32_t i = 0; i < 8; ++i)
            corners.push_back({i & 1 ? -1.0f : 1.0f, i & 2 ? -1.0f : 1.0f, i & 4 ? -1.0f : 1.0f, 1.0f});
        Hull(kShapeB, corners,
             {{1, {1, 0, 0, 0}}, {1, {0, 1, 0, 0}}, {1, {0, 0, 1, 0}},
              {1, {-1, 0, 0, 0}}, {1, {0, -1, 0, 0}}, {1, {0, 0, -1, 0}}});
    }
    // The push carried in (the contact's direction and depth) and the
    // query's push direction.
    void CarryIn(Vec4 direction, float depth, Vec4 push_direction) {
        ph::WriteVec4(image_, kContact + 32, direction);
        image_.Write<float>(kContact + 48, depth);
        ph::WriteVec4(image_, kPushDirection, push_direction);
    }

    void Run(PPCFunc* function, uint64_t r4 = 0) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        ctx.r4 = r4;
        function(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
    }
    std::vector<uint32_t> ContactWords() const {
        std::vector<uint32_t> words;
        for (uint32_t w = kContact; w < kContact + 56; w += 4) words.push_back(W(w));
        return words;
    }

    // Calls of the fake point and segment tests together.
    uint64_t point_tests_ = 0;
    bool ran_away_ = false;
};

}  // namespace collision_test

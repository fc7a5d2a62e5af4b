// What the box-box narrow-phase tests share: two boxes at two placements
// each, their collision shape records, a query with four blocks filled with
// a pattern, the frames the translated functions open, and the natives run
// as the pair solve's native runs them.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "collision/box_box.h"
#include "collision/shapes.h"
#include "guest/fp_mode.h"
#include "shape_fixture.h"

namespace collision_test {

using test_support::ScratchMask;

constexpr uint32_t kLocalA = kScratch + 0x5000u;
constexpr uint32_t kLocalB = kScratch + 0x5200u;
constexpr uint32_t kPreviousA = kScratch + 0x5400u;
constexpr uint32_t kCurrentA = kScratch + 0x5600u;
constexpr uint32_t kPreviousB = kScratch + 0x5800u;
constexpr uint32_t kCurrentB = kScratch + 0x5A00u;
constexpr uint32_t kPlainShape = kScratch + 0x5C00u;
constexpr uint32_t kBlocks = kScratch + 0x6000u;
constexpr uint32_t kFaces = kScratch + 0x6800u;
constexpr uint32_t kPoseMatrix = kScratch + 0x6900u;
constexpr uint32_t kShift = kScratch + 0x6A00u;
constexpr uint32_t kFacePrevious = kScratch + 0x6B00u;
constexpr uint32_t kFaceCurrent = kScratch + 0x6B20u;
constexpr uint32_t kSphereTest = 0x820BCF28u;
constexpr uint32_t kFaceSlotFunction = 0x820B9EE8u;    // BoxShape::Face, slot 14
constexpr uint32_t kCornerSlotFunction = 0x820B9ED0u;  // BoxShape::Corner, slot 12

inline uint32_t BlockAt(int n) { return kBlocks + cl::kBlockSize * (n - 1); }
inline uint32_t Pattern(uint32_t address) { return 0xB1000000u ^ address; }

// A placement: a rotation (unit quaternion x, y, z, w) and a translation.
struct Pose {
    Vec4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 at = {0.0f, 0.0f, 0.0f, 1.0f};
};
inline Pose At(float x, float y, float z) { return {{0.0f, 0.0f, 0.0f, 1.0f}, {x, y, z, 1.0f}}; }
// A quarter of a right angle... an eighth turn about z.
inline Pose TurnedAt(float x, float y, float z) {
    return {{0.0f, 0.0f, 0.38268343f, 0.9238795f}, {x, y, z, 1.0f}};
}

// The frames the translated functions open when the test calls at kEntryR1.
inline void AddSeparatedFrames(ScratchMask& mask, uint32_t depth) {
    ph::AddFrameWords(mask, kEntryR1, {depth, cl::kSeparatedFrame, 56});
    const uint32_t inner = depth + cl::kSeparatedFrame;
    ph::AddFrameWords(mask, kEntryR1, {inner, 128, 48});                    // FaceSeparates
    ph::AddFrameWords(mask, kEntryR1, {inner, 112, 24});                    // RelativePlacement
    ph::AddFrameWords(mask, kEntryR1, {inner, cl::kBlockCornersFrame, 8});  // BlockCorners
}
inline void AddAfterMoveFrames(ScratchMask& mask, uint32_t depth) {
    ph::AddFrameWords(mask, kEntryR1, {depth, cl::kSeparatedAfterMoveFrame, 24});
    const uint32_t inner = depth + cl::kSeparatedAfterMoveFrame;
    ph::AddFrameWords(mask, kEntryR1, {inner, 112, 24});  // RelativeCenter, MoveCorners
}
inline ScratchMask QuerySeparatedFrames() {
    ScratchMask mask = ph::FrameWords(kEntryR1, {{0, cl::kQuerySeparatedFrame, 16}});
    AddSeparatedFrames(mask, cl::kQuerySeparatedFrame);
    return mask;
}
inline ScratchMask QueryAfterMoveFrames() {
    ScratchMask mask = ph::FrameWords(kEntryR1, {{0, cl::kQuerySeparatedAfterMoveFrame, 8}});
    AddAfterMoveFrames(mask, cl::kQuerySeparatedAfterMoveFrame);
    return mask;
}

// Query::FindImpact's frames when its caller's r1 lies `depth` below the
// entry r1, and its callees' (the kept ones: none of them keeps a temporary).
inline ScratchMask FindImpactFrames(uint32_t depth) {
    return ph::FrameWords(kEntryR1, {{depth, 112, 16},
                                     {depth + 112, 96, 8},   // BoxBox::FindImpact
                                     {depth + 208, 176, 80}, // BoxBox::CornerImpacts
                                     {depth + 208, 96, 8},   // BoxBox::SwapForImpact
                                     {depth + 304, 96, 8},   // Contact::Flip
                                     {depth + 384, 96, 8}}); // FaceDistance, CollisionShape::Current
}
// Query::FindPushOut's frames likewise.
inline ScratchMask FindPushOutFrames(uint32_t depth) {
    return ph::FrameWords(kEntryR1, {{depth, 112, 16},        // Query::FindPushOut
                                     {depth + 112, 96, 8},    // CollisionShape::Kind
                                     {depth + 112, 96, 8},    // BoxBox::FindPushOut
                                     {depth + 208, 304, 72},  // BoxBox::PushOutCorners
                                     {depth + 512, 96, 8},    // CollisionShape::Current
                                     {depth + 208, 96, 8},    // BoxBox::SwapForPushOut
                                     {depth + 304, 96, 8},    // Contact::Flip
                                     {depth + 208, 544, 96},  // BoxBox::PushOutEdges
                                     {depth + 752, 96, 8},    // CollisionShape::Current
                                     {depth + 752, 128, 48},  // BoxBox::EdgesCrossing
                                     {depth + 752, 208, 16}}); // BoxShape::FaceDirection
}

// What the push-out search reads beyond the separation test and the impact
// search: the box's face-direction and edge slots, the table's box-box word
// and the search's starting values.
constexpr uint32_t kFaceDirectionSlot = 0x820B9F00u;  // slot 16
constexpr uint32_t kEdgeStartSlot = 0x820B9F98u;      // slot 17
constexpr uint32_t kEdgeEndSlot = 0x820B9FB0u;        // slot 18
constexpr float kExitStart = 1000.0f;
inline void WritePushOutSearch(GuestImage& image) {
    const std::pair<uint32_t, PPCFunc*> slots[] = {
        {kFaceDirectionSlot, &sub_820B9F00}, {kEdgeStartSlot, &sub_820B9F98}, {kEdgeEndSlot, &sub_820B9FB0}};
    for (uint32_t k = 0; k < 3; ++k) {
        image.Write<uint32_t>(cl::kBoxVtable + 4 * (16 + k), slots[k].first);
        image.PlaceInLookupTable(slots[k].first, slots[k].second);
    }
    image.Write<uint32_t>(cl::kBoxBoxPushOutWord, cl::kBoxBoxFindPushOut);
    image.PlaceInLookupTable(cl::kBoxBoxFindPushOut, &sub_820BFB28);
    ph::WriteK(image, cl::kCornerExitStart, kExitStart);
    ph::WriteK(image, cl::kEdgeSeparationStart, 4096.0f);
    image.Write<uint64_t>(cl::kEdgeSeparationLeast, std::bit_cast<uint64_t>(-0.75));
}

// The box's own twelve edges, corner i to corner i + 2^k for each corner
// without bit k, every edge direction (0, 0, 1).
inline void WriteBoxEdgeTables(GuestImage& image) {
    for (uint32_t k = 0, e = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < 8; ++i) {
            if (i & (1u << k)) continue;
            image.Write<uint32_t>(cl::kEdgeStartTable + 4 * e, i);
            image.Write<uint32_t>(cl::kEdgeEndTable + 4 * e, i | (1u << k));
            ph::WriteVec4(image, cl::kEdgeDirectionTable + 16 * e, {0, 0, 1, 0});
            ++e;
        }
    }
}

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The natives as the pair solve's native calls them: its adapter has cleared
// the flush bits; the result word goes to r3.
inline void NativeQuerySeparated(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    uint32_t result = 0xDEADu;
    const bool handled =
        cl::QuerySeparated(base, Low(c.r3), Low(c.r4), Low(c.r1) - cl::kQuerySeparatedFrame, &result);
    c.r3 = handled ? result : 0xDEC1u;
}
inline void NativeQueryAfterMove(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    uint32_t result = 0xDEADu;
    const bool handled =
        cl::QuerySeparatedAfterMove(base, Low(c.r3), Low(c.r1) - cl::kQuerySeparatedAfterMoveFrame, &result);
    c.r3 = handled ? result : 0xDEC1u;
}

// Each label stands exactly once among the "native running" lines counted.
inline void ExpectEachLabelOnce(const std::map<std::string, int>& labels, std::initializer_list<const char*> expected) {
    for (const char* label : expected) {
        const auto at = labels.find(label);
        ASSERT_NE(at, labels.end()) << label;
        EXPECT_EQ(at->second, 1) << label;
    }
}

class BoxPairWorld : public ShapeWorld {
protected:
    BoxPairWorld() {
        image_.Write<uint32_t>(cl::kBoxVtable + 56, kFaceSlotFunction);
        image_.PlaceInLookupTable(kFaceSlotFunction, &sub_820B9EE8);
        fakes_.BindBody(kSphereTest, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 7; });
        image_.Write<uint32_t>(cl::kBoxVtable + 48, kCornerSlotFunction);
        image_.PlaceInLookupTable(kCornerSlotFunction, &sub_820B9ED0);
        image_.Write<uint32_t>(cl::kBoxBoxImpactWord, cl::kBoxBoxFindImpact);
        image_.PlaceInLookupTable(cl::kBoxBoxFindImpact, &sub_820BF038);
        ph::WriteK(image_, cl::kImpactEndConstant, 2.25f);  // above the start time: a search finds
    }

    // U = 1, Z = 0, L = -1, S = 2 (and boxes built with a half of 0.5): the
    // normalised cube is [-1, 1]. U, Z and the half come from the shared
    // plausible set; L and S are the box's own, where the shared set holds
    // the course's values of those words.
    void Plausible() {
        for (const uint32_t word : {cl::kOneConstant, cl::kZeroConstant, cl::kHalfConstant})
            ph::WriteTitleWord(image_, word, ph::ConstantSet::kPlausible);
        ph::WriteK(image_, cl::kLowerBoundConstant, -1.0f);
        ph::WriteK(image_, cl::kSpanConstant, 2.0f);
        ph::WriteK(image_, cl::kImpactEndConstant, 1.0f);
    }
    // The shared scrambled set's values of the five words, which the tests'
    // expectations know as kOne, kZero, kMinusOne, kSpan and kHalf.
    void Scrambled() {
        for (const auto& [word, expected] : {std::pair{cl::kOneConstant, kOne}, {cl::kZeroConstant, kZero},
                                             {cl::kLowerBoundConstant, kMinusOne}, {cl::kSpanConstant, kSpan},
                                             {cl::kHalfConstant, kHalf}}) {
            ph::WriteTitleWord(image_, word, ph::ConstantSet::kScrambled);
            EXPECT_EQ(ph::TitleK(word, ph::ConstantSet::kScrambled), expected) << std::hex << word;
        }
    }

    void WritePose(uint32_t m, const Pose& pose) {
        const auto [x, y, z, w] = pose.rotation;
        const float rows[16] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0.0f,
                                2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0.0f,
                                2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0.0f,
                                pose.at[0], pose.at[1], pose.at[2], 1.0f};
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(m + 4 * k, rows[k]);
    }

    // A placed copy: built as a box, then placed at the pose.
    void PlaceAt(uint32_t destination, uint32_t local, const Pose& pose) {
        BuildBox(destination, {0, 0, 0, 0}, {1, 1, 1, 0});
        WritePose(kPoseMatrix, pose);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = destination;
        ctx.r4 = kPoseMatrix;
        ctx.r5 = local;
        sub_820B9C40(ctx, image_.base());
    }

    // Two boxes (half extents ha, hb) at their previous and current poses,
    // their records, the query, blocks filled with a pattern, the faces word.
    void LayOut(const Pose& previous_a, const Pose& current_a, const Pose& previous_b, const Pose& current_b,
                uint32_t faces, Vec4 ha = {1, 1, 1, 0}, Vec4 hb = {1, 1, 1, 0}) {
        BuildBox(kLocalA, {-ha[0], -ha[1], -ha[2], 0.0f}, ha);
        BuildBox(kLocalB, {-hb[0], -hb[1], -hb[2], 0.0f}, hb);
        PlaceAt(kPreviousA, kLocalA, previous_a);
        PlaceAt(kCurrentA, kLocalA, current_a);
        PlaceAt(kPreviousB, kLocalB, previous_b);
        PlaceAt(kCurrentB, kLocalB, current_b);
        const uint32_t records[2][4] = {{kRecordA, kLocalA, kPreviousA, kCurrentA},
                                        {kRecordB, kLocalB, kPreviousB, kCurrentB}};
        for (const auto& r : records) {
            for (uint32_t k = 0; k < 3; ++k) image_.Write<uint32_t>(r[0] + 4 * k, r[k + 1]);
        }
        image_.Write<uint32_t>(kQuery + 0, kRecordA);
        image_.Write<uint32_t>(kQuery + 4, kRecordB);
        for (int n = 1; n <= 4; ++n) image_.Write<uint32_t>(kQuery + 4 + 4 * n, BlockAt(n));
        for (uint32_t a = kBlocks; a < BlockAt(5); a += 4) image_.Write<uint32_t>(a, Pattern(a));
        image_.Write<uint32_t>(kFaces, faces);
        BuildBox(kPlainShape, {-1, -1, -1, 0}, {1, 1, 1, 0});
        image_.Write<uint32_t>(kPlainShape, cl::kShapeVtable);
    }

    PPCContext QueryContext() const {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        ctx.r4 = kFaces;
        return ctx;
    }

    // Both forms of Query::Separated on copies; returns the native's r3.
    uint64_t ExpectSameSeparated() {
        auto outcome = test_support::RunTwoForms(
            image_, QueryContext(), [](PPCContext& c, uint8_t* base) { __imp__sub_820BD508(c, base); },
            &NativeQuerySeparated, QuerySeparatedFrames());
        Report(outcome, true);
        return outcome.native.r3;
    }
    uint64_t ExpectSameAfterMove() {
        auto outcome = test_support::RunTwoForms(
            image_, QueryContext(), [](PPCContext& c, uint8_t* base) { __imp__sub_820BD6E0(c, base); },
            &NativeQueryAfterMove, QueryAfterMoveFrames());
        Report(outcome, true);
        return outcome.native.r3;
    }

    // The differences, without the registers a native that has no adapter
    // does not own (f1 always; r3 where the function returns nothing).
    static void Report(const test_support::DifferentialOutcome& outcome, bool compare_r3) {
        for (const auto& difference : outcome.differences) {
            if (difference.starts_with("f1:")) continue;
            if (!compare_r3 && difference.starts_with("r3:")) continue;
            ADD_FAILURE() << difference;
        }
    }

    // The native on image_ itself, for the checks of meaning.
    uint32_t RunSeparated() {
        PPCContext ctx = QueryContext();
        NativeQuerySeparated(ctx, image_.base());
        return Low(ctx.r3);
    }
    uint32_t RunAfterMove() {
        PPCContext ctx = QueryContext();
        NativeQueryAfterMove(ctx, image_.base());
        return Low(ctx.r3);
    }

    void TranslateCurrentB(const Vec4& by) {
        ph::WriteVec4(image_, kShift, by);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kCurrentB;
        ctx.r4 = kShift;
        sub_820BA2F0(ctx, image_.base());
    }

    bool Untouched(uint32_t from, uint32_t to) const {
        for (uint32_t a = from; a < to; a += 4) {
            if (W(a) != Pattern(a)) return false;
        }
        return true;
    }
    // Rows, centre and outcode (+0 to +67) of block n, and its corners.
    bool PlacedPartUntouched(int n) const { return Untouched(BlockAt(n), BlockAt(n) + 68); }
    bool CornersUntouched(int n) const { return Untouched(BlockAt(n) + cl::kBlockCorners, BlockAt(n + 1)); }
    std::vector<uint32_t> Snapshot(uint32_t from, uint32_t to) const {
        std::vector<uint32_t> words;
        for (uint32_t a = from; a < to; a += 4) words.push_back(W(a));
        return words;
    }
};

}  // namespace collision_test

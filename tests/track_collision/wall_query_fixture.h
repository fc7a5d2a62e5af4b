// What the wall query's suites share, over the cell test's world (its
// course, boxes, hit buffer and race data): the box's cache-word slot, four
// wheels' track positions that the current box's cache words name, both
// course files loaded, the stack below the wall hook's caller, and both
// forms of the hook, of the cells' gathering, of AddHit and of the race's
// wall filter run from one context.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "collision/collision_shape.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "track_collision/flags.h"
#include "track_collision/wall_query.h"
#include "track_collision/wall_race_words.h"
#include "wall_cell_test_fixture.h"

namespace track_collision_test::wall_query_test {

using namespace wall_cell;  // the cell test's world: Cell, Box, Wall, the records
namespace wr = track_collision::wall_race;

using test_support::course::kMeshRecord;  // support/mesh_load.h
inline constexpr uint32_t kRouteStateWord = 0x826C5B18u;
inline constexpr uint32_t kMeshStateWord = 0x826C5B24u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;

// The hook's caller's r1 and the frames below it: the hook's (the query at
// +80), the cell loop's, the gathering's and the cell test's.
inline constexpr uint32_t kHookR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kHookFrame = kHookR1 - track_collision::kWallHitsFrame;
inline constexpr uint32_t kHookQuery = kHookFrame + track_collision::kWallQueryInFrame;
inline constexpr uint32_t kLoopFrame = kHookR1 - track_collision::kQueryWallsFrame;
inline constexpr uint32_t kGatherFrame = kHookR1 - track_collision::kGatherCellsFrame;
inline constexpr uint32_t kCellFrame = kHookR1 - track_collision::kTestCellFrame;

// The wheels' track positions (96-byte slots, as a vehicle keeps them).
inline constexpr uint32_t kPositions = test_support::kScratch + 0x16000u;
inline constexpr uint32_t Position(uint32_t k) { return kPositions + 96 * k; }
inline constexpr uint32_t kCacheWordSlot = 21;

class WallQueryWorld : public WallCellWorld {
protected:
    WallQueryWorld() {
        image_.Write<uint32_t>(cl::kBoxVtable + 4 * kCacheWordSlot, 0x820BA678u);
        image_.PlaceInLookupTable(0x820BA678u, &sub_820BA678);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(kCurBox + cl::kBoxCacheWords + 4 * k, Position(k));
        image_.Write<float>(kOwnBox + cl::kShapeRadius, 2.5f);
        image_.Write<uint32_t>(kRouteStateWord, 2);
    }

    // The course as built, loaded through the mesh's completion (state 2).
    void Load(const tc::MeshBuilder& mesh) { tc::LoadMesh(image_, mesh.Build(), tc::Form::kNative); }
    // The four wheels' cells.
    void Wheels(std::array<uint32_t, 4> cells) {
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(Position(k), cells[k]);
    }
    void CacheWord(uint32_t k, uint32_t value) { image_.Write<uint32_t>(kCurBox + cl::kBoxCacheWords + 4 * k, value); }
    // Both placements, with their centres (the bounds' input).
    void Placements(const Box& previous, const Box& current) {
        Boxes(previous, current);
        for (const auto& [box, b] : {std::pair{kPrevBox, previous}, {kCurBox, current}}) {
            image_.Write<float>(box + cl::kShapeCenter + 0, b.centre.x);
            image_.Write<float>(box + cl::kShapeCenter + 4, b.centre.y);
            image_.Write<float>(box + cl::kShapeCenter + 8, b.centre.z);
        }
    }
    void RaceWord(uint32_t offset, uint32_t value) { image_.Write<uint32_t>(kRaceData + offset, value); }

    // The hook through its override, entered with the flush bits set. f1
    // carries no result of the hook: what its callees left there is not kept.
    static PPCContext HookEntry() {
        PPCContext ctx = test_support::MakeContext(kHookR1);
        ctx.fp_control = kFlushOnEntry;
        ctx.r3 = kHits | 0x5A5A000000000000ull;  // the upper halves are not read
        ctx.r4 = kShape | 0xA5A5000000000000ull;
        return ctx;
    }
    static void Hook(PPCContext& c, uint8_t* base, bool native) {
        test_support::ScopedSwitch form{FLAGS_native_collision_world_storage_(), native};
        sub_820FF1B0(c, base);
        c.f1 = 0;
    }
    static void TranslatedHook(PPCContext& c, uint8_t* base) { Hook(c, base, false); }
    static void NativeHook(PPCContext& c, uint8_t* base) { Hook(c, base, true); }
    uint32_t RunHook(bool native) {
        PPCContext ctx = HookEntry();
        Hook(ctx, image_.base(), native);
        return static_cast<uint32_t>(ctx.r3);
    }

    // The stack words a whole query keeps in both forms: the query record,
    // the gathering's cells and AddCell's copy, the cell test's words (its
    // h, m and wall key, its splats, the cell), and below the cell test's
    // frame the ignore test's copy of m, the corner stage's words and the
    // edge stage's, as the cell test's suites keep them. Below the cell test
    // the stages reuse one another's frames: a word is kept unless the
    // calls that came after its last write (`kept`, from the translated run)
    // put a translated register save or back chain over it, which the
    // native never writes. Every other stack word is a callee frame the
    // query does not list.
    static test_support::ScratchMask HookFrames(Kept kept) {
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        std::vector<bool> keep(kHookR1 - stack_low, false);
        const std::pair<uint32_t, uint32_t> words[] = {
            {kCellFrame + 80, 10},   {kGatherFrame + 28, 4}, {kCellFrame + 96, 48},
            {kGatherFrame + 80, 12}, {kCellFrame + 292, 4},  {kHookQuery, track_collision::wall_query::kSize}};
        for (const auto& [address, length] : words)
            for (uint32_t a = address; a < address + length; ++a) keep[a - stack_low] = true;
        KeepStageWords(keep, stack_low, kCellFrame, kept);
        return MaskAllBut(keep, stack_low, kHookR1);
    }
    void ExpectSameHooks(Kept kept) {
        const auto outcome =
            test_support::RunTwoForms(image_, HookEntry(), &TranslatedHook, &NativeHook, HookFrames(kept));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }

    // The gathering alone, from the cell loop's frame, on the fixture's query.
    static PPCContext GatherEntry() {
        PPCContext ctx = test_support::MakeContext(kLoopFrame);
        ctx.r3 = kQuery;
        ctx.r4 = kMeshRecord;
        return ctx;
    }
    static void TranslatedGather(PPCContext& c, uint8_t* base) { __imp__sub_820FC188(c, base); }
    static void NativeGather(PPCContext& c, uint8_t* base) {
        uint32_t count = 0;
        ASSERT_TRUE(track_collision::WallQueryGatherCells(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                                          static_cast<uint32_t>(c.r1) - (kLoopFrame - kGatherFrame), &count));
        c.r3 = count;
    }
    // The gathering's kept words: +28 (AddCell's copy) and +80..+91.
    static test_support::ScratchMask GatherFrames() {
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        test_support::ScratchMask mask;
        mask.ranges.push_back({stack_low, kGatherFrame + 28 - stack_low});
        mask.ranges.push_back({kGatherFrame + 32, 48});
        mask.ranges.push_back({kGatherFrame + 92, kLoopFrame - kGatherFrame - 92});
        return mask;
    }
    std::vector<uint32_t> GatheredCells() const {
        std::vector<uint32_t> cells;
        for (uint32_t i = 0; i < W(kQuery + wq::kCellCount); ++i) cells.push_back(W(kQuery + wq::kCells + 4 * i));
        return cells;
    }
};

}  // namespace track_collision_test::wall_query_test

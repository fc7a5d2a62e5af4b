// The car body object's construction, deletion and rebuild against models
// written from the title's behaviour: the constructor's words and call order;
// the deleting destructor's free by its flag; the rebuild's hand-over of the
// old pair, its new texture, the car's paint, the code table's entry and the
// new requests. Both constant sets.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "pool_a/livery_world.h"
#include "qel_pch.h"
#include "records/scene.h"
#include "support/call_script.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::livery_world;
using test_support::LogFileCapture;
using test_support::Occurrences;
using test_support::physics::TitleWordValue;
namespace rb = scene_core::resource_block;
namespace fn = ::pool_a::livery_fn;
namespace sites = ::pool_a::livery_sites;

constexpr uint32_t kList = 0x4A0E0000u;
constexpr uint32_t kSentinel = 0xC0DEC0DEu;
constexpr uint32_t kOperatorDelete = 0x825A9B58u;

class LiveryObject : public ::testing::TestWithParam<ConstantSet> {
protected:
    uint32_t K(uint32_t address) const { return TitleWordValue(address, GetParam()); }
    static std::vector<uint32_t> Words(const LiveryWorld& lw, uint32_t from, uint32_t to) {
        std::vector<uint32_t> words;
        for (uint32_t at = from; at < to; at += 4) words.push_back(lw.Word(at));
        return words;
    }
};

TEST_P(LiveryObject, ConstructorSetsItsWordsAroundTheMembersAndTheReset) {
    LiveryWorld lw(GetParam());
    for (uint32_t at = 0; at < lv::kSize; at += 4) lw.PutWord(at, kSentinel);
    for (uint32_t at = 0; at < 12; at += 4) lw.w.Put(kList + at, 0);
    std::vector<uint32_t> w_at_members;  // a w word as the members' constructor saw it
    lw.w.s.Fake(fn::kConstructMembers,
                [&](PPCContext&, uint8_t*) { w_at_members.push_back(lw.Word(lv::kNodeCopies + 12)); });
    lw.w.s.Fake(fn::kReset);
    lw.w.s.Run(fn::kConstruct, lw.object(), kList);
    EXPECT_EQ(lw.Word(0), ::pool_a::kinds::kClassTable[0]);
    EXPECT_EQ(lw.Word(4), kList);
    EXPECT_EQ(lw.w.Word(kList), lw.object());
    EXPECT_EQ(lw.w.Word(kList + 8), 1u);
    EXPECT_EQ(lw.Word(16), 0u);
    EXPECT_EQ(lw.Word(20), 0xFFFFFFFFu);
    const auto calls = lw.w.s.log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].callee, fn::kConstructMembers);
    EXPECT_EQ(calls[0].r[0], lw.object() + lv::kMembers);
    EXPECT_EQ(calls[0].lr, sites::kConstructAfterMembers);
    EXPECT_EQ(calls[1].callee, fn::kReset);
    EXPECT_EQ(calls[1].r[0], lw.object());
    EXPECT_EQ(calls[1].lr, sites::kConstructAfterReset);
    EXPECT_EQ(w_at_members, std::vector<uint32_t>{kSentinel});
    // Every w of the copies' rows and of the points holds C1, and +7228;
    // their other words are left to the reset.
    const uint32_t one = K(lv::kOne);
    for (uint32_t row = 0; row < 16; ++row) {
        EXPECT_EQ(lw.Word(lv::kNodeCopies + 16 * row + 12), one) << row;
        EXPECT_EQ(lw.Word(lv::kNodeCopies + 16 * row + 8), kSentinel) << row;
    }
    for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(lw.Word(lv::kNodePoints + 16 * p + 12), one) << p;
    for (uint32_t row = 0; row < 8; ++row) EXPECT_EQ(lw.Word(lv::kWheelCopies + 16 * row + 12), one) << row;
    for (uint32_t p = 0; p < 2; ++p) EXPECT_EQ(lw.Word(lv::kWheelPoints + 16 * p + 12), one) << p;
    EXPECT_EQ(lw.Word(lv::kOneWord), one);
    EXPECT_EQ(lw.Word(lv::kWheelPoints + 32), kSentinel);  // +7200, named node 7's word, is the reset's
}

TEST_P(LiveryObject, DeletingDestructorFreesByBitZero) {
    for (const uint32_t flags : {0u, 1u, 2u, 3u}) {
        LiveryWorld lw(GetParam());
        lw.w.s.Fake(fn::kDestruct);
        lw.w.s.Fake(kOperatorDelete);
        const PPCContext ctx = lw.w.s.Run(fn::kDelete, lw.object(), flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), lw.object());
        const auto calls = lw.w.s.log.Calls();
        ASSERT_EQ(calls.size(), (flags & 1) ? 2u : 1u) << flags;
        EXPECT_EQ(calls[0].callee, fn::kDestruct);
        EXPECT_EQ(calls[0].lr, sites::kDeleteAfterDestruct);
        if (flags & 1) {
            EXPECT_EQ(calls[1].callee, kOperatorDelete);
            EXPECT_EQ(calls[1].r[0], lw.object());
            EXPECT_EQ(calls[1].lr, sites::kDeleteAfterFree);
        }
    }
}

class LiveryRebuild : public LiveryObject {
protected:
    static constexpr uint32_t kTable = 0x4A640000u;
    void PoolWithSlots(LiveryWorld& lw) {
        lw.w.Put(kPoolA + scene_core::pool_a::kKind0Count, 1);
        lw.w.Put(kPoolA + scene_core::pool_a::kKind6Count, 0);
        lw.w.Put(kPoolA + scene_core::pool_a::kSlotTable, kTable);
        for (uint32_t at = 0; at < 4 * 20; at += 4) lw.w.Put(kTable + at, 0);
    }
};

// The old pair goes to pool A's first free slot; the stage and the nine
// entries are reset, the others' blocks kept; a new texture is created and
// the layers requested anew.
TEST_P(LiveryRebuild, HandsTheOldPairToPoolAAndRequestsAgain) {
    LiveryWorld lw(GetParam());
    PoolWithSlots(lw);
    for (uint32_t e = 0; e < lv::kEntries; ++e)
        for (uint32_t at = 0; at < 20; at += 4) lw.PutWord(LiveryWorld::EntryOffset(e) + at, kSentinel);
    lw.PutWord(lv::kLayerStage, lv::kStageSettled);
    lw.SetIndex(6 + 3, 5);
    lw.SetKind(6 + 3, 1);
    lw.w.archive.Serve(388, 32);
    lw.Run(fn::kRebuild);
    EXPECT_EQ(lw.w.Word(kTable + 0), kComposedHeader);
    EXPECT_EQ(lw.w.Word(kTable + 4), kTexture);
    EXPECT_EQ(lw.w.Word(kTable + 8), kSecondHeader);
    EXPECT_EQ(lw.w.Word(kTable + 12), kSecondData);
    EXPECT_EQ(lw.w.Word(kTable + 16), 2u);
    const auto creates = lw.w.s.log.CallsTo(kCreate);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].r[0], ::pool_a::title::kComposedFormat);
    EXPECT_EQ(creates[0].r[1], kTextureWidth);
    EXPECT_EQ(creates[0].r[2], kTextureHeight);
    EXPECT_EQ(creates[0].r[3], lw.object() + lv::kComposedHeader);
    EXPECT_EQ(creates[0].r[4], lw.object() + lv::kComposedData);
    EXPECT_EQ(creates[0].lr, sites::kRebuildAfterCreate);
    EXPECT_EQ(lw.Word(lv::kComposedHeader), kCreatedHeader);
    EXPECT_EQ(lw.Word(lv::kComposedData), kCreatedData);
    EXPECT_TRUE(lw.Paints().empty());  // code 15 is not 1
    // The first three entries and the first six group entries initialised
    // (their state then written by the requests), the others' words kept.
    for (uint32_t e = 0; e < lv::kEntries; ++e) {
        const uint32_t b = LiveryWorld::EntryOffset(e);
        const bool reset = e < 3 || (e >= 6 && e < 12);
        EXPECT_EQ(lw.Word(b + rb::kId), reset ? (e == 9 ? 388u : 0u) : kSentinel) << e;
        EXPECT_EQ(lw.Word(b + rb::kBytes), reset ? (e == 9 ? 32u : 0u) : kSentinel) << e;
    }
    ASSERT_EQ(lw.w.archive.Requests().size(), 1u);
    EXPECT_EQ(lw.w.archive.Requests()[0].id, 388u);
    EXPECT_EQ(lw.Word(lv::kLayerStage), lv::kStageRequested);
}

// Code 15 = 1: the car's paint (the scene's 20 bytes at +992 and word at
// +1012) painted into the new texture in rectangle 8, unturned, at the
// origin, at scale 1.
TEST_P(LiveryRebuild, PaintsTheCarsPaintWhenCodeFifteenAsks) {
    for (const bool made : {true, false}) {
        LiveryWorld lw(GetParam());
        PoolWithSlots(lw);
        lw.created_ = made;
        lw.PutWord(lv::kPaintCode, 1);
        for (uint32_t at = 0; at < 20; at += 4) lw.w.Put(kScene + 992 + at, 0x51000000u + at);
        lw.w.Put(kScene + 1012, 0x4A7F0000u);
        LogFileCapture lines;
        lw.Run(fn::kRebuild);
        const auto paints = lw.Paints();
        if (!made) {
            EXPECT_TRUE(paints.empty());  // no texture to paint into
            EXPECT_EQ(Occurrences(lines.Text(), "no composed texture to paint"), 1u);
            continue;
        }
        ASSERT_EQ(paints.size(), 1u);
        const PaintCall& p = paints[0];
        const uint64_t zero = K(lv::kZero), one = K(lv::kOne);
        EXPECT_EQ(p.r3, lv::kPaintMode);
        EXPECT_EQ(p.r4, 0u);
        EXPECT_EQ(p.f1, std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(zero)))));
        EXPECT_EQ(p.r5, uint64_t{0x51000000u} << 32 | 0x51000004u);
        EXPECT_EQ(p.r6, uint64_t{0x51000008u} << 32 | 0x5100000Cu);
        EXPECT_EQ(p.r7 >> 32, 0x51000010u);
        EXPECT_EQ(p.r8, zero << 32 | zero);
        EXPECT_EQ(p.r9, zero << 32 | one);
        const std::vector<uint32_t> stack{static_cast<uint32_t>(one), static_cast<uint32_t>(one), static_cast<uint32_t>(one),
                                          static_cast<uint32_t>(one), 0x4A7F0000u, kCreatedData, kSecondData};
        EXPECT_EQ(p.stack, stack);
        EXPECT_EQ(p.lr, sites::kRebuildAfterPaint);
    }
}

// From model number 18 the code word (+196) picks the first kind-8 group
// entry's index through the code table, and the entry asks for that id
// itself (kind 9).
TEST_P(LiveryRebuild, TheCodeTableEntryForModelsFromEighteen) {
    struct Case {
        uint32_t n, code;
        bool taken;
        uint32_t value;
    };
    const Case cases[] = {{17, 24, false, 0}, {18, 18, true, 179},        {18, 19, false, 0},
                          {44, 44, true, 183}, {0x7FFFFFFFu, 24, true, 168}, {0xFFFFFFFFu, 24, false, 0}};
    for (const Case& c : cases) {
        LiveryWorld lw(GetParam());
        PoolWithSlots(lw);
        lw.PutWord(lv::kModelNumber, c.n);
        lw.PutWord(lv::kCodeB, c.code);
        lw.PutWord(lv::kKind8Kind, 8);
        lw.w.archive.Serve(c.value, 40);
        lw.Run(fn::kRebuild);
        EXPECT_EQ(lw.Word(lv::kKind8Index), c.taken ? c.value : 0xFFFFFFFFu) << c.n << " " << c.code;
        EXPECT_EQ(lw.Word(lv::kKind8Kind), c.taken ? 9u : 8u) << c.n << " " << c.code;
        EXPECT_EQ(lw.w.archive.Requests().size(), c.taken ? 1u : 0u) << c.n << " " << c.code;
        if (c.taken) {
            EXPECT_EQ(lw.w.archive.Requests()[0].id, c.value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, LiveryObject, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(BothSets, LiveryRebuild, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

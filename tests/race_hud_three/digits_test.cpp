// The race-time digits, the item display and the row commit against their
// rules: packed times in both picture offsets, the item ids at the edges of
// the picture rule and of the item count, and a small working scene of
// chunks for movie 10.
#include "panel_world.h"

namespace race_hud_test {
namespace {

namespace f = race_hud_panel::fn;
using test_support::physics::SetName;

// The first copies a row's value, the next two draw the same seven time digits with picture
// offsets 1 and 2, and the last shows or hides movie 10's item. The cases compare the memory they
// leave and, for the digits and the item, the recorded calls.
PPC_FUNC(__imp__sub_82212100);
PPC_FUNC(__imp__sub_82213860);
PPC_FUNC(__imp__sub_82213968);
PPC_FUNC(__imp__sub_82213638);

constexpr uint32_t kTimeWord = test_support::kScratch + 0x60000;

// The fields aren't masked, so seconds above 63 or milliseconds above 1023 would spill into the
// field above. Packed(1, 5, 42) is 0x1142A.
constexpr uint32_t Packed(uint32_t minutes, uint32_t seconds, uint32_t millis, bool flag = false) {
    return (flag ? 0x80000000u : 0u) | (minutes << 16) | (seconds << 10) | millis;
}

// The digits the rule shows, base+0 to base+6.
std::array<uint32_t, 7> Digits(uint32_t t) {
    // The 15-bit mask on the minutes drops the flag in the top bit.
    uint32_t m = (t >> 16) & 0x7FFFu, s = (t >> 10) & 0x3Fu, ms = t & 0x3FFu;
    // Only the minutes trigger the cap. With 0 minutes, 63 seconds stay 6 and 3, and 1023
    // milliseconds show 023 because the thousands digit is dropped. HudPanel::ShowTime's cases
    // expect 59.999 for the same fields.
    if (m >= 60) m = 59, s = 59, ms = 999;
    return {m / 10 % 10, m % 10, s / 10 % 10, s % 10, ms / 100 % 10, ms / 10 % 10, ms % 10};
}

using Digits7 = PanelWorld;

TEST_P(Digits7, APackedTimeShowsSevenDigitsInBothOffsets) {
    // The digits are written out by hand and checked against Digits() before each run, so a slip
    // in either one fails before the function is blamed.
    const std::pair<uint32_t, std::array<uint32_t, 7>> rows[] = {
        {0, {0, 0, 0, 0, 0, 0, 0}},
        {Packed(1, 5, 42), {0, 1, 0, 5, 0, 4, 2}},
        {Packed(59, 59, 999), {5, 9, 5, 9, 9, 9, 9}},
        {Packed(60, 0, 0), {5, 9, 5, 9, 9, 9, 9}},
        {Packed(60, 12, 345), {5, 9, 5, 9, 9, 9, 9}},
        {Packed(75, 3, 500), {5, 9, 5, 9, 9, 9, 9}},
        {Packed(12, 34, 567, true), {1, 2, 3, 4, 5, 6, 7}},
        {Packed(0, 63, 1023), {0, 0, 6, 3, 0, 2, 3}},
        {Packed(59, 60, 1000), {5, 9, 6, 0, 0, 0, 0}},
        {0x7FFF0000u, {5, 9, 5, 9, 9, 9, 9}},
        {0xFFFFFFFFu, {5, 9, 5, 9, 9, 9, 9}},
    };
    const uint32_t m12 = Movie(12);
    for (const auto& [function, offset] : {std::pair{&__imp__sub_82213860, 1u}, {&__imp__sub_82213968, 2u}}) {
        for (const uint32_t field : {25u, 33u, 0u}) {
            for (const auto& [t, digits] : rows) {
                SCOPED_TRACE(testing::Message() << std::hex << "time " << t << std::dec << " base " << field
                                                << " offset " << offset);
                ASSERT_EQ(Digits(t), digits) << "the table and the rule agree";
                SetWord(kTimeWord, t);
                // The log is marked for each run, since exactly seven lookups are expected from
                // one call.
                Mark();
                Run(function, {kPanel, kTimeWord, field});
                std::vector<uint32_t> shown;
                for (uint32_t k = 0; k < 7; ++k) shown.push_back(Picture(m12, -1, field + k));
                std::vector<uint32_t> want;
                for (uint32_t d : digits) want.push_back(d + offset);
                EXPECT_EQ(shown, want);
                const auto finds = Calls({callee::kFindNode});
                ASSERT_EQ(finds.size(), 7u);
                // Within each number the lowest digit is looked up first: minutes at 1, 0, seconds
                // at 3, 2, milliseconds at 6, 5, 4. The order of the recorded calls is part of the
                // check.
                const uint32_t order[] = {1, 0, 3, 2, 6, 5, 4};
                for (uint32_t k = 0; k < 7; ++k)
                    EXPECT_EQ(finds[k].r, (std::vector<uint32_t>{m12, 0xFFFFFFFFu, field + order[k]}));
            }
        }
    }
}

TEST_P(Digits7, ACommitCopiesTheValueAndMarksTheRow) {
    constexpr uint32_t kRow = test_support::kScratch + 0x61000;
    // These are 1.0, a signalling NaN, negative zero and -123.0. A copy that went through float
    // arithmetic could alter the NaN's bits.
    for (const uint32_t bits : {0x3F800000u, 0x7F800001u, 0x80000000u, 0xC2F60000u}) {
        // The ten words get different patterns, so a word copied from the wrong place is
        // recognised: +8 starts as 0x33333333 and +36 as 0xAAAAAAAA.
        for (uint32_t k = 0; k < 40; k += 4) SetWord(kRow + k, 0x11111111u * (k / 4 + 1));
        SetWord(kRow, bits);
        Run(&__imp__sub_82212100, {kRow});
        EXPECT_EQ(Word(kRow + 8), bits) << "the float word copied bit for bit";
        EXPECT_EQ(Word(kRow + 36), 1u);
        // These are the eight words besides the +8 copy and the +36 mark; the source word at +0
        // must survive too.
        for (const uint32_t k : {0u, 4u, 12u, 16u, 20u, 24u, 28u, 32u})
            EXPECT_EQ(Word(kRow + k), k == 0 ? bits : 0x11111111u * (k / 4 + 1)) << "word +" << k << " kept";
    }
}

// Movie 10's working scene: PRM, PIC, an other chunk, TXT, TRM.
class ItemDisplay : public PanelWorld {
protected:
    static constexpr uint32_t kScene = test_support::kScratch + 0x62000;
    // Each pair is a tag and a size in bytes. The size counts the chunk's own header, so adding it
    // gives the next chunk: they start at 0, 96, 216, 304 and 400.
    static constexpr uint32_t kChunks[5][2] = {
        {0x50524D00u, 96}, {0x50494300u, 120}, {0x52454300u, 88}, {0x54585400u, 96}, {0x54524D00u, 8}};
    void SetUp() override {
        PanelWorld::SetUp();
        SetWord(Movie(10) + hp::item::kScene, kScene);
        uint32_t at = kScene;
        for (const auto& [tag, size] : kChunks) {
            SetWord(at, tag);
            SetWord(at + 4, size);
            at += size;
        }
    }
    std::vector<uint32_t> ChunkVisibility() const {
        std::vector<uint32_t> out;
        uint32_t at = kScene;
        for (const auto& [tag, size] : kChunks) {
            // The closing chunk is 8 bytes, just its tag and size, so it has no visible word to
            // read.
            if (tag == 0x54524D00u) break;
            out.push_back(Word(at + rh::node::kVisible));
            at += size;
        }
        return out;
    }
    void SetChunkVisibility(uint32_t v) const {
        uint32_t at = kScene;
        // Four chunks are written, the one that isn't a node included, so that a case can see it
        // left alone.
        for (int i = 0; i < 4; ++i) {
            SetWord(at + rh::node::kVisible, v);
            at += kChunks[i][1];
        }
    }
    void ItemByte(uint32_t id, uint8_t b) const { image_.Write<uint8_t>(kItemRecords + kItemBytes * id + 34, b); }
};

TEST_P(ItemDisplay, NoItemHidesEveryNodeAndSetsNothing) {
    // 7 is neither the shown nor the hidden value, so the third chunk keeping it proves that it
    // wasn't written.
    SetChunkVisibility(7);
    Mark();
    Run(&__imp__sub_82213638, {kPanel, 0xFFFFFFFFu});
    EXPECT_EQ(ChunkVisibility(), (std::vector<uint32_t>{0, 0, 7, 0})) << "only node chunks, the other left";
    EXPECT_TRUE(Calls({f::kSetNodeText, f::kItem, callee::kFindNode}).empty());
}

TEST_P(ItemDisplay, AnItemShowsItsNameAndPicture) {
    struct Row {
        uint32_t id;
        uint8_t byte;
        uint32_t picture;
    };
    // The byte is read as signed. Below 48 it is the picture itself, so 200 becomes -56, or
    // 0xFFFFFFC8. From 48 on the picture is the id minus 262: item 270 gives 8, and item 10 gives
    // -252, or 0xFFFFFF04.
    const Row rows[] = {
        {3, 0, 0}, {270, 47, 47}, {270, 48, 8}, {299, 200, 0xFFFFFFC8u}, {262, 127, 0}, {10, 48, 0xFFFFFF04u},
    };
    const uint32_t m10 = Movie(10);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "item " << r.id << " byte " << int(r.byte));
        SetChunkVisibility(0);
        // The three nodes start hidden, so the checks below can pass only if the run shows them.
        for (const auto& [item, field] : {std::pair{-1, 19u}, {5, 0u}, {-1, 5u}})
            SetWord(Node(m10, item, field) + rh::node::kVisible, 0);
        ItemByte(r.id, r.byte);
        Mark();
        Run(&__imp__sub_82213638, {kPanel, r.id});
        EXPECT_EQ(ChunkVisibility(), (std::vector<uint32_t>{1, 1, 0, 1}));
        EXPECT_EQ(Visible(m10, -1, 19), 1u);
        EXPECT_EQ(Visible(m10, 5, 0), 1u);
        EXPECT_EQ(Visible(m10, -1, 5), 1u);
        // The name's text number is the id plus 4650, so item 3 asks for 4653, set once on node
        // 19.
        EXPECT_EQ(Calls({f::kSetNodeText}), (std::vector<Call>{{f::kSetNodeText, {m10, Node(m10, -1, 19), r.id + 4650}}}));
        EXPECT_EQ(Picture(m10, 5, 0), r.picture);
    }
}

TEST_P(ItemDisplay, AnIdPastTheItemCountShowsNoItem) {
    // The ids run from the first one past the end up to 0xFFFFFFFE, which is -2 if read as signed,
    // so more than the -1 of the previous case counts as no item.
    for (const uint32_t id : {kItemCount, kItemCount + 1, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
        SCOPED_TRACE(id);
        SetChunkVisibility(1);
        Mark();
        Run(&__imp__sub_82213638, {kPanel, id});
        EXPECT_EQ(ChunkVisibility(), (std::vector<uint32_t>{0, 0, 1, 0}));
        EXPECT_TRUE(Calls({f::kSetNodeText, f::kItem}).empty());
    }
    // The loop left the node chunks hidden, so seeing them at 1 again shows that the last valid id
    // passes the count test.
    Run(&__imp__sub_82213638, {kPanel, kItemCount - 1});
    EXPECT_EQ(ChunkVisibility(), (std::vector<uint32_t>{1, 1, 1, 1})) << "the last item is shown";
}

// No expectation in these cases reads a title constant, so the results must be the same on both
// sets.
INSTANTIATE_TEST_SUITE_P(BothSets, Digits7, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, ItemDisplay, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_hud_test

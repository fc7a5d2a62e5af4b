// The node look-up by (item or -1, field) and the setters on the node it
// finds, on the shared small movie: the look-up's table of pairs (valid ones
// as the addressing rules give them, refused ones answering 0 with guest
// page 0 and the copies untouched), visibility, colours from the title's
// table, a picture's frame or a primitive's texture, and the picture slots
// read, replaced and exchanged; a movie whose working copy ends at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "animation_fixture.h"
#include "movie_scenes.h"
#include "qel_pch.h"
#include "support/title_constants.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ps = ui_movies::pose;
namespace cw = test_support::physics::ui_movie_words;

// The record, the three copies and the slots lie in separate regions of the scratch area. The
// copies start 0x10000 bytes apart, so a movie file has to be no longer than that, or PlaceMovie
// would write one copy over the next.
constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kCopies[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                 test_support::kScratch + 0x30000};
constexpr uint32_t kSlots = test_support::kScratch + 0x40000;
// PlaceMovie fills the four slots with 0x7E000000 to 0x7E000030 in steps of 16, which is where the
// slot words expected below come from.
constexpr uint32_t kSlotCount = 4;
constexpr uint32_t kNone = 0xFFFFFFFFu;  // item -1

class Nodes : public AnimationTest {
protected:
    void SetUp() override { m_ = PlaceMovie(image_, mf::SmallMovie(), kMovie, kCopies, kSlots, kSlotCount); }
    // The working, backup and pose copies in that order, then the slots. With the working copy
    // first, an address in it has the index address - copies[0] in the result, and the tests below
    // build their expected bytes that way. A stray write to the backup or pose copy shows up as a
    // difference too.
    std::vector<uint8_t> Copies() const {
        std::vector<uint8_t> all;
        for (const uint32_t c : m_.copies) {
            const auto bytes = mf::Take(image_, c, static_cast<uint32_t>(m_.file.bytes.size()));
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        // Takes 20 bytes, one word more than the four slots, so that a write at slot number
        // kSlotCount is seen as well.
        const auto slots = mf::Take(image_, kSlots, 4 * kSlotCount + 4);
        all.insert(all.end(), slots.begin(), slots.end());
        return all;
    }
    LoadedMovie m_;
};

struct Pair {
    const char* name;
    uint32_t item, field;
    int scene, index;  // the node expected (spec scene, index), or -1 for a refused pair
};

TEST_P(Nodes, FindNodeAnswersEachPairAsTheAddressingRulesGiveIt) {
    // The top scene's nodes are 0 to 5 and node 5 is a sub-scene with nodes 0 and 1. Field 6 and
    // sub-scene field 2 are therefore the first numbers past the end, while item 0 is in range but
    // refused for its kind.
    const Pair pairs[] = {
        {"TopFirstIsTheFirstNodeNotTheScene", kNone, 0, 0, 0},
        {"TopText", kNone, 2, 0, 2},
        {"TopSubScene", kNone, 5, 0, 5},
        {"SubScenePicture", 5, 0, 1, 0},
        {"SubSceneText", 5, 1, 1, 1},
        {"FieldAtTheCount", kNone, 6, -1, 0},
        {"NegativeField", kNone, 0xFFFFFFFEu, -1, 0},
        {"ItemNotAScene", 0, 0, -1, 0},
        {"ItemAtTheCount", 6, 0, -1, 0},
        {"ItemMinusTwo", 0xFFFFFFFEu, 0, -1, 0},
        {"SubFieldAtItsCount", 5, 2, -1, 0},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        const uint32_t want = p.scene < 0 ? 0 : m_.Node(0, p.scene, p.index);
        EXPECT_EQ(Run(&sub_8211A578, {kMovie, p.item, p.field}), want);
    }
    // The scene and its first node have different addresses. Were they equal, the first pair would
    // also pass for a look-up that answered the scene itself.
    EXPECT_NE(m_.Node(0, 0, 0), m_.Scene(0));
}

TEST_P(Nodes, RefusedPairsLeavePageZeroAndTheMovieUntouched) {
    const std::vector<uint8_t> before = Copies();
    // A refused look-up answers 0, so a setter that went on to write at 0 plus a node offset would
    // change this page.
    const std::vector<uint8_t> page0 = mf::Take(image_, 0, 0x1000);
    const uint32_t bad[][2] = {{kNone, 6}, {0, 0}, {6, 0}, {5, 2}, {kNone, 0x80000000u}};
    for (const auto& b : bad) {
        EXPECT_EQ(Run(&sub_8211AC00, {kMovie, b[0], b[1]}), 0u);
        EXPECT_EQ(Run(&sub_8211AC48, {kMovie, b[0], b[1]}), 0u);
        EXPECT_EQ(Run(&sub_8211A5B8, {kMovie, b[0], b[1], 1}), 0u);
        EXPECT_EQ(Run(&sub_8211A708, {kMovie, b[0], b[1], 9}), 0u);
        EXPECT_EQ(Run(&sub_8211AAA8, {kMovie, b[0], b[1], 0x1234u}), 0u);
        EXPECT_EQ(Run(&sub_8211AB28, {kMovie, b[0], b[1]}), 0u);
    }
    // This colour setter takes the node itself in place of a pair. Node 0 is what a refused
    // look-up hands on, and it must write nothing; the result is not checked.
    Run(&sub_8211A630, {kMovie, 0, 2});
    EXPECT_EQ(Copies(), before);
    EXPECT_EQ(mf::Take(image_, 0, 0x1000), page0);
}

TEST_P(Nodes, ShowHideAndColourWriteTheFoundNodeOnly) {
    const uint32_t text = m_.Node(0, 1, 1);
    // The expected bytes build up over the whole test: each put adds one change, and the full
    // comparison after it shows that nothing else moved. Words are stored most significant byte
    // first, so the value 1 becomes 0, 0, 0, 1.
    std::vector<uint8_t> want = Copies();
    auto put = [&](uint32_t address, uint32_t value) {
        const uint32_t at = address - m_.copies[0];
        for (int k = 0; k < 4; ++k) want[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
    };
    EXPECT_EQ(Run(&sub_8211AC48, {kMovie, 5, 1}), text);
    put(text + um::node::kVisible, 0);
    EXPECT_EQ(Copies(), want);
    EXPECT_EQ(Run(&sub_8211AC00, {kMovie, 5, 1}), text);
    put(text + um::node::kVisible, 1);
    EXPECT_EQ(Copies(), want);
    // A colour is three words, 12 bytes an entry. The expected words are read from the table in
    // guest memory, so the check holds for whatever values the constant set put there.
    for (uint32_t k = 0; k < cw::kColourEntries; ++k) {
        EXPECT_EQ(Run(&sub_8211A5B8, {kMovie, 5, 1, k}), text);
        for (uint32_t c = 0; c < 3; ++c) put(text + um::node::kColour + 4 * c, Word(cw::kColourTable + 12 * k + 4 * c));
        EXPECT_EQ(Copies(), want) << k;
    }
    const uint32_t tfm = m_.Node(0, 0, 4);
    Run(&sub_8211A630, {0xDEAD0000u, tfm, 2});  // the movie is not read
    // Offset 24 is entry 2 at 12 bytes each, the colour number passed in the call.
    for (uint32_t c = 0; c < 3; ++c) put(tfm + um::node::kColour + 4 * c, Word(cw::kColourTable + 24 + 4 * c));
    EXPECT_EQ(Copies(), want);
}

TEST_P(Nodes, SetNodeTextureWritesAPicturesFrameOrAPrimitivesTextureAndNothingElse) {
    struct Case {
        uint32_t field;
        uint32_t offset;  // the word written, or 0
    };
    // Fields 0 and 1 are the picture and the primitive. Nodes 2 to 4 have no such word: the call
    // still answers the node it found, but must leave all bytes as they were.
    for (const Case c : {Case{0, um::picture::kCurrentFrame}, Case{1, um::primitive::kCurrentTexture}, Case{2, 0},
                         Case{3, 0}, Case{4, 0}}) {
        SCOPED_TRACE(c.field);
        const std::vector<uint8_t> before = Copies();
        const uint32_t node = m_.Node(0, 0, c.field);
        EXPECT_EQ(Run(&sub_8211A708, {kMovie, kNone, c.field, 0x00ABCDEFu}), node);
        std::vector<uint8_t> want = before;
        if (c.offset != 0) {
            const uint32_t at = node + c.offset - m_.copies[0];
            want[at] = 0, want[at + 1] = 0xAB, want[at + 2] = 0xCD, want[at + 3] = 0xEF;
        }
        EXPECT_EQ(Copies(), want);
    }
}

TEST_P(Nodes, PictureSlotsAreReadReplacedAndExchanged) {
    const uint32_t pic = m_.Node(0, 0, 0);  // two frames: slots 0 and 1
    SetWord(pic + um::picture::kCurrentFrame, 1);
    // Frame 1 names slot 1, which holds 0x7E000000 + 16. The replacing call answers the word it
    // displaced, so passing that word back in restores the slot.
    EXPECT_EQ(Run(&sub_8211AB28, {kMovie, kNone, 0}), 0x7E000010u);
    EXPECT_EQ(Run(&sub_8211AAA8, {kMovie, kNone, 0, 0x11110000u}), 0x7E000010u);
    EXPECT_EQ(Word(kSlots + 4), 0x11110000u);
    EXPECT_EQ(Run(&sub_8211AB28, {kMovie, kNone, 0}), 0x11110000u);
    EXPECT_EQ(Run(&sub_8211AAA8, {kMovie, kNone, 0, 0x7E000010u}), 0x11110000u);  // back again
    // The sub-scene's picture names slot 0, as the top picture's frame 0 does.
    SetWord(pic + um::picture::kCurrentFrame, 0);
    // The slot belongs to the movie and not to the node: a word replaced through the sub-scene's
    // picture is read back through the top one.
    EXPECT_EQ(Run(&sub_8211AAA8, {kMovie, 5, 0, 0x22220000u}), 0x7E000000u);
    EXPECT_EQ(Run(&sub_8211AB28, {kMovie, kNone, 0}), 0x22220000u);
    // By number: the last slot, then one at the count refused.
    EXPECT_EQ(Run(&sub_8211AB90, {kMovie, kSlotCount - 1, 0x33330000u}), 0x7E000030u);
    EXPECT_EQ(Word(kSlots + 4 * (kSlotCount - 1)), 0x33330000u);
    // Taken while the current frame is 0 and frame 1 names slot 1. The refusals below change both
    // words, so both have to be set back before the final comparison.
    const std::vector<uint8_t> before = Copies();
    EXPECT_EQ(Run(&sub_8211AB90, {kMovie, kSlotCount, 0x44440000u}), 0u);
    // A current frame at the frame count, and a frame naming a slot past the count.
    SetWord(pic + um::picture::kCurrentFrame, 2);
    EXPECT_EQ(Run(&sub_8211AAA8, {kMovie, kNone, 0, 0x44440000u}), 0u);
    EXPECT_EQ(Run(&sub_8211AB28, {kMovie, kNone, 0}), 0u);
    SetWord(pic + um::picture::kCurrentFrame, 1);
    // The word 16 bytes into the frames is the slot number of frame 1, the current frame here. It
    // is put back to 1 once the refusal is checked.
    SetWord(pic + um::picture::kFrames + 16, kSlotCount);
    EXPECT_EQ(Run(&sub_8211AAA8, {kMovie, kNone, 0, 0x44440000u}), 0u);
    SetWord(pic + um::picture::kFrames + 16, 1);
    SetWord(pic + um::picture::kCurrentFrame, 0);
    EXPECT_EQ(Copies(), before);
}

TEST_P(Nodes, AWorkingCopyEndingAtTheTopOfTheWindow) {
    const uint32_t length = static_cast<uint32_t>(mf::BuildMovieFile(mf::SmallMovie()).bytes.size());
    const uint32_t top = static_cast<uint32_t>(0x100000000ull - length);
    // The record ends at 0xFFFF0000, below the working copy as long as the file is no longer than
    // 0x10000 bytes. The copy's own start is 2^32 less its length, computed in 64 bits because
    // 2^32 does not fit in 32.
    const uint32_t movie = static_cast<uint32_t>(0x100000000ull - mv::kBytes) - 0x10000;
    const uint32_t copies[3] = {top, kCopies[1], kCopies[2]};
    const LoadedMovie m = PlaceMovie(image_, mf::SmallMovie(), movie, copies, kSlots, kSlotCount);
    const uint32_t text = m.Node(0, 1, 1);
    EXPECT_EQ(Run(&sub_8211A578, {movie, 5, 1}), text);
    EXPECT_EQ(Run(&sub_8211AC48, {movie, 5, 1}), text);
    EXPECT_EQ(Word(text + um::node::kVisible), 0u);
    // PlaceMovie has filled the slots anew for this movie, so slot 0 holds its first word again.
    EXPECT_EQ(Run(&sub_8211AAA8, {movie, 5, 0, 0x55550000u}), 0x7E000000u);
    EXPECT_EQ(Run(&sub_8211A578, {movie, 5, 2}), 0u);
}

// Runs each test once for each of the two constant sets.
INSTANTIATE_TEST_SUITE_P(BothSets, Nodes, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test

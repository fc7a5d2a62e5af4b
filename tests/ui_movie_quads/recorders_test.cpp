// The two quad recorders and the submission: each quad's chunk as a golden
// slot image over a pattern-filled command list (words not written keep the
// pattern), the list's words after it, the renderer's hand-over, and the
// cases in which nothing is written at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "command_list/list_record.h"
#include "quad_fixture.h"
#include "support/log_file_capture.h"

PPC_FUNC(sub_8259DAD0);  // UiMovie::RecordTexturedQuad
PPC_FUNC(sub_8259E098);  // UiMovie::RecordUntexturedQuad
PPC_FUNC(sub_8259EBE8);  // UiMovie::SubmitQuad

namespace ui_movie_quads_test {
namespace {

namespace cl = command_list;

constexpr uint32_t kWriteBase = kBuffer + 16 * 10;
constexpr uint32_t kUsed = 10;
constexpr uint32_t kLayer = 0x0000024Du;

// Four vertices whose colour words carry bits above their low bytes.
QuadInput FourVertices(uint32_t texture, uint32_t mode, bool clipped, bool scaled) {
    QuadInput input;
    input.texture = texture;
    input.mode = mode;
    input.clipped = clipped ? 1 : 0;
    input.clip = {-3, 5, 300, 0x7FFF};
    input.scaled = scaled ? 0x100u : 0;
    for (uint32_t i = 0; i < 4; ++i)
        input.vertices.push_back({1.5f + i, -2.25f * i, 0.125f, 0x100u + 17 * i, 0xFFFFFF00u | (3 * i), 200 + i,
                                 0x380u + i, 0.25f * i, 1.0f - 0.25f * i});
    return input;
}

class Recorders : public QuadTest {
protected:
    // Records the quad with the recorder of `textured` on a list with
    // `room` slots left and checks the chunk, the list and the hand-over.
    void ExpectRecorded(const QuadInput& input, bool textured, uint32_t write_base = kWriteBase) {
        std::vector<uint32_t> expected = Pattern(write_base);
        const uint32_t slots = ModelChunk(expected, input, textured);
        SetUpList(kList, write_base, kUsed + slots + 1, kUsed);
        WriteQuad(input);
        const size_t before = HandOvers().size();
        Run(textured ? sub_8259DAD0 : sub_8259E098, {kQuad, kLayer});
        EXPECT_EQ(Slots(write_base), expected);
        const uint32_t end = write_base + 16 * slots;
        EXPECT_EQ(Word(kList + cl::kUsed), kUsed + slots);
        EXPECT_EQ(Word(kList + cl::kChunkStart), write_base);
        EXPECT_EQ(Word(kList + cl::kChunkOrigin), write_base);
        EXPECT_EQ(Word(kList + cl::kChunkEnd), end);
        EXPECT_EQ(Word(kList + cl::kWritePointer), end);
        EXPECT_EQ(Word(kList + cl::kWriteBase), end);
        EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0);
        EXPECT_EQ(Word(cl::kOpenChunkCount), 0u);
        const std::vector<HandOver> calls = HandOvers();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back(), (HandOver{kRenderer, write_base, kLayer, K(um::quad_words::kZero)}));
    }

    // Nothing written: the pattern, the list's words and no hand-over.
    void ExpectNothing(bool textured) {
        const std::vector<uint32_t> list_before = ListWords();
        const size_t calls = HandOvers().size();
        Run(textured ? sub_8259DAD0 : sub_8259E098, {kQuad, kLayer});
        EXPECT_EQ(Slots(kWriteBase), Pattern(kWriteBase));
        EXPECT_EQ(ListWords(), list_before);
        EXPECT_EQ(HandOvers().size(), calls);
    }

    std::vector<uint32_t> ListWords() const {
        std::vector<uint32_t> words;
        for (uint32_t at = 0; at < cl::kRecordSize; at += 4) words.push_back(Word(kList + at));
        words.push_back(Word(cl::kOpenChunkCount));
        return words;
    }
};

// Both recorders in every mode 0 to 4 and one above, clipped or not, scaled
// or not: the golden chunk of each.
TEST_P(Recorders, EachModeGivesItsChunk) {
    for (const bool textured : {true, false}) {
        for (const uint32_t mode : {0u, 1u, 2u, 3u, 4u, 7u}) {
            for (const bool clipped : {false, true}) {
                SCOPED_TRACE(testing::Message() << "textured " << textured << " mode " << mode << " clipped "
                                                << clipped);
                ExpectRecorded(FourVertices(textured ? 0x1F2E3D4Cu : 0, mode, clipped, mode % 2 == 1), textured);
            }
        }
    }
}

// The whole textured, clipped quad of mode 0 with four vertices takes 25
// slots: its hand-over follows a chunk of that size.
TEST_P(Recorders, ATexturedClippedQuadTakes25Slots) {
    std::vector<uint32_t> words = Pattern(kWriteBase);
    EXPECT_EQ(ModelChunk(words, FourVertices(1, 0, true, false), true), 25u);
    ExpectRecorded(FourVertices(1, 0, true, false), true);
    EXPECT_EQ(Word(kList + cl::kWriteBase), kWriteBase + 16 * 25);
}

// A list one slot short of the chunk: nothing is written; one more slot and
// the chunk is recorded.
TEST_P(Recorders, AListWithoutRoomGetsNothing) {
    for (const bool textured : {true, false}) {
        SCOPED_TRACE(textured);
        const QuadInput input = FourVertices(textured ? 7u : 0u, 3, true, false);
        std::vector<uint32_t> words = Pattern(kWriteBase);
        const uint32_t slots = ModelChunk(words, input, textured);
        SetUpList(kList, kWriteBase, kUsed + slots, kUsed);
        WriteQuad(input);
        ExpectNothing(textured);
        ExpectRecorded(input, textured);
    }
}

// Another list's chunk open: this list is not opened and nothing is written.
TEST_P(Recorders, AnotherListsOpenChunkGetsNothing) {
    const QuadInput input = FourVertices(9, 0, false, false);
    SetUpList(kList, kWriteBase, 200, kUsed);
    SetWord(cl::kOpenChunkCount, 1);
    WriteQuad(input);
    ExpectNothing(true);
    ExpectNothing(false);
}

// This list's own chunk open: the quad goes in at its write pointer and the
// chunk is closed.
TEST_P(Recorders, ThisListsOpenChunkTakesTheQuadAndCloses) {
    const QuadInput input = FourVertices(0, 2, true, true);
    const uint32_t pointer = kWriteBase + 16 * 3;
    std::vector<uint32_t> expected = Pattern(kWriteBase);
    std::vector<uint32_t> chunk(expected.begin() + 12, expected.end());
    const uint32_t slots = ModelChunk(chunk, input, false);
    std::copy(chunk.begin(), chunk.end(), expected.begin() + 12);
    SetUpList(kList, kWriteBase, 200, kUsed);
    SetWord(kList + cl::kChunkStart, kWriteBase);
    SetWord(kList + cl::kWritePointer, pointer);
    image_.Write<uint8_t>(kList + cl::kOpenFlag, 1);
    SetWord(cl::kOpenChunkCount, 1);
    WriteQuad(input);
    Run(sub_8259E098, {kQuad, kLayer});
    EXPECT_EQ(Slots(kWriteBase), expected);
    EXPECT_EQ(Word(kList + cl::kChunkStart), kWriteBase);
    EXPECT_EQ(Word(kList + cl::kWriteBase), pointer + 16 * slots);
    EXPECT_EQ(Word(kList + cl::kChunkEnd), pointer + 16 * slots);
    EXPECT_EQ(Word(kList + cl::kUsed), kUsed + slots);
    EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0);
    EXPECT_EQ(Word(cl::kOpenChunkCount), 0u);
    ASSERT_EQ(HandOvers().size(), 1u);
    EXPECT_EQ(HandOvers()[0].head, pointer);
}

// No renderer: nothing recorded, nothing handed over.
TEST_P(Recorders, NoRendererRecordsNothing) {
    SetWord(um::table::kRendererWord, 0);
    SetUpList(kList, kWriteBase, 200, kUsed);
    WriteQuad(FourVertices(5, 1, true, false));
    const test_support::LogFileCapture log;
    ExpectNothing(true);
    ExpectNothing(false);
    EXPECT_NE(log.Text().find("UiMovie::RecordUntexturedQuad: no UI renderer (the word at 0x82970C18 is 0)"),
              std::string::npos);
}

// A chunk that ends at 2^32: every slot where the guest's 32-bit arithmetic
// puts it, the write pointer wrapped to 0.
TEST_P(Recorders, AChunkEndingAtTheTopOfTheWindow) {
    const QuadInput input = FourVertices(0x44u, 0, true, false);
    const uint32_t write_base = 0u - 16 * 25;
    ExpectRecorded(input, true, write_base);
    EXPECT_EQ(Word(kList + cl::kWritePointer), 0u);
}

// The submission: the recorder the texture word chooses, then for a clipped
// quad the resets one layer above with the depth.
TEST_P(Recorders, SubmitChoosesTheRecorderAndAddsTheResets) {
    fakes_.BindBody(um::fn::kRecordResets);
    struct Case {
        uint32_t texture;
        bool clipped;
    };
    for (const Case c : {Case{0, false}, Case{0x99u, false}, Case{0, true}, Case{0x99u, true}}) {
        SCOPED_TRACE(testing::Message() << "texture " << c.texture << " clipped " << c.clipped);
        const QuadInput input = FourVertices(c.texture, 1, c.clipped, false);
        std::vector<uint32_t> expected = Pattern(kWriteBase);
        ModelChunk(expected, input, c.texture != 0);
        SetUpList(kList, kWriteBase, 200, kUsed);
        WriteQuad(input);
        const size_t resets = fakes_.CallsTo(um::fn::kRecordResets).size();
        Run(sub_8259EBE8, {kQuad, kLayer}, 0.375);
        EXPECT_EQ(Slots(kWriteBase), expected);
        EXPECT_EQ(HandOvers().back().layer, kLayer);
        const auto calls = fakes_.CallsTo(um::fn::kRecordResets);
        ASSERT_EQ(calls.size(), resets + (c.clipped ? 1 : 0));
        if (c.clipped) {
            EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), kLayer + 1);
            EXPECT_EQ(calls.back().at_entry.f1, 0.375);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Recorders,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace ui_movie_quads_test

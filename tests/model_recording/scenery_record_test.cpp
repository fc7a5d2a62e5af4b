// Scenery::RecordModel and AnimationSet::Frame: every slot word of the chunk
// (the untouched ones pre-filled) against the host model over a table of
// parts and entries, hostile ones included, on both title-word sets; the
// recorder's differences from the scene recorder spelt out one by one; the
// colour track and the model's hook before row 4 and the blend index are
// recorded; both stage-6 commands in their order; a list refusing at every
// slot boundary; records ending at the top of the window; the frame lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "scenery_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace scenery_test;
namespace en = mdr::entry;
namespace gl = mdr::global;

// Subtracting from this constant wraps as unsigned arithmetic: kTop - 36 is 0xFFFFFFDC, and a
// 36-byte block placed there ends exactly at 2^32.
constexpr uint32_t kTop = 0u;  // 2^32, as the window wraps

// The set-up in more runs after the parts are written and before the host model reads the world,
// so the expected chunk and the recorded one both see its changes. The arguments go in the order
// part, list, shaders flag, pixel vector, range and shader offset.
struct RecordCase {
    std::string name;
    std::vector<PartPlan> parts;
    RecordArgs args{};
    std::function<void(SceneryWorld&)> more;  // further set-up, or none
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// A track of -1 leaves that stage untracked, so the default is a staged entry without tracks. The
// stage count is signed and passed on unchecked, because the hostile cases need values such as -1.
EntryPlan Staged(int32_t stages, std::array<int32_t, 4> tracks = {-1, -1, -1, -1}) {
    EntryPlan e;
    e.stages = stages;
    e.tracks = tracks;
    return e;
}

// Replaces both lists of a default PartPlan, so list 1 is empty unless given. The other fields
// keep their defaults and are set by the caller where a case needs them.
PartPlan Part(std::vector<EntryPlan> list0, std::vector<EntryPlan> list1 = {}) {
    PartPlan p;
    p.list0 = std::move(list0);
    p.list1 = std::move(list1);
    return p;
}

// The table moves from ordinary entries through each optional feature to hostile values. Each
// block pushes copies of its plans, so a plan can be changed and pushed again without altering the
// earlier case.
std::vector<RecordCase> Cases() {
    std::vector<RecordCase> cases;
    cases.push_back({"OneEntryWithoutStages", {PartPlan{}}});
    {
        EntryPlan marked = Staged(1);
        marked.marked = 1;
        // List 0 holds an entry without stages, one whose second stage follows track 3, and a
        // marked one. The same part is recorded a second time with {0, 1}, which selects list 1
        // and its single entry.
        const PartPlan p = Part({EntryPlan{}, Staged(2, {-1, 3, -1, -1}), marked}, {Staged(1, {2, -1, -1, -1})});
        cases.push_back({"ThreeEntriesOfListZero", {p}});
        cases.push_back({"ListOne", {p}, {0, 1}});
    }
    cases.push_back({"FourTrackedStages", {Part({Staged(4, {0, 1, 2, 3})})}});
    cases.push_back({"StagesTrackedAndNot", {Part({Staged(3, {-1, 2, 4, -1})})}});
    {
        EntryPlan masked = Staged(1), other = Staged(1);
        masked.colour_track = 1;  // mask 0xB: components 0, 1 and the complement of 3
        other.colour_track = 2;   // mask 0x6
        cases.push_back({"ColourTracks", {Part({masked, other})}});
    }
    {
        // Gives stages 0, 1 and 3 of one entry an animation each and skips stage 2, so animated
        // and plain textures sit side by side. Animation 1 covers the case where the lookup finds
        // no frame.
        const auto animate = [](SceneryWorld& w) {
            const uint32_t e = w.Entry(0, 0, 0);
            w.AnimatedStage(e, 0, 0);  // animation 0: frame 1
            w.AnimatedStage(e, 1, 1);  // animation 1: no current frame
            w.AnimatedStage(e, 3, 2);  // animation 2: frame 0
        };
        cases.push_back({"AnimatedTextureNumbers", {Part({Staged(4)})}, {}, animate});
        // Captures animate by value, since the case outlives this block and a reference to the
        // local lambda would dangle. The stages keep their animation numbers while the set they
        // refer to is gone.
        cases.push_back({"TextureNumbersWithoutAnAnimationSet", {Part({Staged(4)})}, {}, [animate](SceneryWorld& w) {
                             animate(w);
                             w.DropAnimationSet();
                         }});
    }
    // Bits 2 and 4 each ask for one stage-6 command. They are tried alone and together, because
    // with 6 the order of the two commands matters as well.
    for (const uint32_t flags : {2u, 4u, 6u}) {
        EntryPlan e = Staged(2);
        e.flags = flags;
        cases.push_back({"StageSixFlags" + std::to_string(flags), {Part({e})}});
    }
    {
        // Both stage-6 bits are set but the texture source is removed, so the recorder has to cope
        // with flags that ask for something it cannot find.
        EntryPlan e = Staged(2);
        e.flags = 6;
        cases.push_back({"NoTextureSource", {Part({e})}, {}, [](SceneryWorld& w) { w.DropTextureSource(); }});
    }
    cases.push_back({"RangeAndPixelVector", {Part({EntryPlan{}, Staged(1)})}, {0, 0, 1, kPixelVector, kRange}});
    cases.push_back({"RangeOnly", {PartPlan{}}, {0, 0, 1, 0, kRange}});
    {
        // Offset 28 must reach the entry of kind 5 and leave the entry of kind 0 alone. The second
        // case clears the shaders flag for the same two entries.
        EntryPlan five, plain;
        five.kind = 5;
        cases.push_back({"ShaderOffset", {Part({five, plain})}, {0, 0, 1, 0, 0, 28}});
        cases.push_back({"WithoutShaders", {Part({five, plain})}, {0, 0, 0}});
    }
    {
        // The skin word tells the two cases apart: non-zero records the part's own draw, zero does
        // not. The first push copied the part, so clearing the word here leaves that case
        // unchanged.
        PartPlan external = Part({Staged(1)});
        external.external = 1;
        external.skin_word = 0x00077E11u;
        cases.push_back({"ExternalBuffersWithPartDraw", {external}});
        external.skin_word = 0;
        cases.push_back({"ExternalBuffersWithoutPartDraw", {external}});
    }
    for (const auto& [name, kind_a, variant_b] : std::vector<std::tuple<std::string, uint32_t, uint32_t>>{
             {"TwoStreamsKind9", 9, 5}, {"TwoStreamsKind10", 10, 7}, {"TwoStreamsVariant6", 4, 6}}) {
        PartPlan p;
        p.kind_a = kind_a;
        p.variant_b = variant_b;
        cases.push_back({name, {p}});
    }
    {
        // Hostile words of the model file, each recorded within its slots.
        EntryPlan below = Staged(-1, {0, 0, 0, 0}), above = Staged(5, {0, 1, 2, 3}),
                  huge = Staged(0x7FFFFFFF, {3, 2, 1, 0}), material, tracks = Staged(3, {5, 100, -2, 0}),
                  colour;
        // kPairs and kColourTrackCount are sizes used as indexes, so each is the first value past
        // its table. That is the boundary a comparison with "greater than" in place of "not below"
        // would let through.
        material.material = kPairs;
        colour.colour_track = static_cast<int32_t>(kColourTrackCount);
        cases.push_back({"HostileStageCounts", {Part({below, above, huge})}});
        cases.push_back({"HostileIndexes", {Part({material, tracks, colour})}});
        // Three ways to miss the set: the first index past it, -1 as a signed number, and the
        // largest positive one. A signed comparison alone stops the first and the last but not the
        // middle one.
        cases.push_back({"TextureNumbersPastTheAnimationSet", {Part({Staged(3)})}, {}, [](SceneryWorld& w) {
                             const uint32_t e = w.Entry(0, 0, 0);
                             w.AnimatedStage(e, 0, kAnimations);
                             w.AnimatedStage(e, 1, 0xFFFFFFFFu);
                             w.AnimatedStage(e, 2, 0x7FFFFFFFu);
                         }});
    }
    return cases;
}

class SceneryRecordImages : public testing::TestWithParam<std::tuple<RecordCase, ConstantSet>> {};

// One world serves both sides here, so order matters. The start is taken and the host model run
// first, because the recorder moves the write pointer; the host model is told where the chunk will
// begin and returns its writes without making them.
TEST_P(SceneryRecordImages, EverySlotIsTheHostModels) {
    const auto& [c, set] = GetParam();
    SceneryWorld world(set);
    world.WriteParts(c.parts);
    if (c.more) c.more(world);
    const uint32_t start = world.WritePointer();
    const HostChunk expected = HostRecordModel(world, c.args, start);
    // A host model that answered 0 would agree with a recorder that did nothing, so a case that
    // records no chunk is rejected before the comparison.
    ASSERT_NE(expected.first, 0u) << "every case records";
    const PPCContext ctx = RunRecordModel(world, c.args);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), expected.first);
    // Covers the list from its first slot to eight slots past the expected end. Slots the host
    // model does not list must still hold their pre-filled pattern, which also catches a command
    // that writes a word it should leave alone.
    ExpectSlots(world, expected.writes, kListStorage, (expected.end - kListStorage) / 16 + 8);
    EXPECT_EQ(world.WritePointer(), expected.end);
    EXPECT_FALSE(world.ChunkOpen());
    EXPECT_EQ(world.Word(command_list::kOpenChunkCount), 0u);
    ExpectLowMemoryUntouched(world);
}

INSTANTIATE_TEST_SUITE_P(Scenery, SceneryRecordImages,
                         testing::Combine(testing::ValuesIn(Cases()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// The part has an entry in list 0 and none in list 1, which is the list asked for. Zero stands for
// "no chunk", and the unmoved pointer shows that no slot was taken up for a header either.
TEST(SceneryRecord, AnEmptyListRecordsNothingAndAnswersZero) {
    SceneryWorld world;
    world.WriteParts({Part({EntryPlan{}})});
    const uint32_t start = world.WritePointer();
    EXPECT_EQ(static_cast<uint32_t>(RunRecordModel(world, {0, 1}).r3), 0u);
    EXPECT_EQ(world.WritePointer(), start);
    ExpectSlots(world, {}, kListStorage, 16);
}

// ---------------------------------------------------------------------------
// Where the scenery's recorder differs from the scene's, each spelt out with
// the literal words, so that a host model wrong in the same way cannot hide
// it.

const ReadCommand* Find(const ReadChunk& chunk, uint32_t id, uint32_t nth = 0) {
    for (const ReadCommand& c : chunk.commands)
        if (c.id == id && nth-- == 0) return &c;
    return nullptr;
}

// Records and parses back what lies between the returned address and the write pointer. It returns
// a value, and gtest's ASSERT macros need a void function, so failures here are EXPECTs and the
// caller runs on.
ReadChunk Record(SceneryWorld& world, const RecordArgs& args = {}) {
    const uint32_t first = static_cast<uint32_t>(RunRecordModel(world, args).r3);
    EXPECT_NE(first, 0u);
    const ReadChunk chunk = ReadBack(world, first, world.WritePointer());
    EXPECT_TRUE(chunk.complete);
    return chunk;
}

// For the entry of kind 5 both shader words end in 5 + 28 = 33. For kind 0 they come from the
// material number instead, here 2, and the offset has no part in them.
TEST(SceneryRecordDifferences, ShadersOfANonZeroKindAreTheLibrarysAtKindPlusOffset) {
    SceneryWorld world;
    EntryPlan five, zero;
    five.kind = 5;
    zero.material = 2;
    world.WriteParts({Part({five, zero})});
    const ReadChunk chunk = Record(world, {0, 0, 1, 0, 0, 28});
    EXPECT_EQ(Find(chunk, 8, 0)->items[0][0], 0x11B00000u + 33);
    EXPECT_EQ(Find(chunk, 9, 0)->items[0][0], 0x22B00000u + 33);
    EXPECT_EQ(Find(chunk, 8, 1)->items[0][0], 0x0B500002u) << "kind 0 ignores the offset";
    EXPECT_EQ(Find(chunk, 9, 1)->items[0][0], 0x0B900002u);
}

TEST(SceneryRecordDifferences, ShaderOverrideWordOfAGameModelIsNotRead) {
    SceneryWorld world;
    EntryPlan kind1004;
    kind1004.kind = 1004;
    world.WriteParts({Part({kind1004})});
    // The override word is set on purpose: were the recorder to read it, the shader number would
    // change and the check below would fail.
    world.SetWord(world.model() + mdr::model::kShaderOverride, 1);
    const ReadChunk chunk = Record(world);
    EXPECT_EQ(Find(chunk, 8)->items[0][0], 0x11B00000u + 1004) << "no 1004-to-1000 mapping, no override 1005";
}

TEST(SceneryRecordDifferences, SamplerStatesAroundTheEntries) {
    SceneryWorld world;
    world.WriteParts({Part({EntryPlan{}})});
    const ReadChunk chunk = Record(world);
    const ReadCommand* before = Find(chunk, 2, 1);
    ASSERT_EQ(before->count, 12u);
    // An item k lies at the command's address plus 16 * (k + 1), as the command itself takes the
    // first slot. Item 3 is thus at + 64, and its last word, 12 bytes on, must keep the pre-filled
    // pattern because the recorder leaves it unwritten.
    EXPECT_EQ(before->items[3], (std::array<uint32_t, 4>{1, 16, 4, Pattern(before->at + 16 * 4 + 12)}));
    EXPECT_EQ(before->items[11][2], 3u);
    // The states set before the entries are put back after them, in the last command but one. Its
    // position counts from the end since the number of commands in between depends on the entries.
    const ReadCommand& after = chunk.commands[chunk.commands.size() - 2];
    ASSERT_EQ(after.id, 2u);
    ASSERT_EQ(after.count, 8u);
    EXPECT_EQ(after.items[7][0], 3u);
    EXPECT_EQ(after.items[7][1], 20u);
    EXPECT_EQ(after.items[7][2], 1u);
}

TEST(SceneryRecordDifferences, UnwrittenVertexRowsHoldTheSceneRecordersRow) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SceneryWorld world(set);
        // One stage with a track, so row 0 is written from the track and rows 1 to 3 are left to
        // the default.
        world.WriteParts({Part({Staged(1, {3, -1, -1, -1})})});
        const ReadChunk chunk = Record(world);
        const ReadCommand* rows = Find(chunk, 7, 0);
        ASSERT_EQ(rows->third, 0x00010905u);
        // The defaults are read from the world and not written as 0 and 1, since the recorder
        // takes them from these title words and the test runs on both sets of them.
        const uint32_t k34 = world.Word(gl::kZero), k30 = world.Word(gl::kOne);
        EXPECT_EQ(rows->items[0][2], k34) << "a tracked row's third and fourth words";
        EXPECT_EQ(rows->items[0][3], k30);
        for (uint32_t j = 1; j < 4; ++j)
            EXPECT_EQ(rows->items[j], (std::array<uint32_t, 4>{k34, k34, k34, k30})) << "row " << j;
    }
}

TEST(SceneryRecordDifferences, PixelRowOneIsOneEntryWordAndConstants) {
    SceneryWorld world(ConstantSet::kScrambled);
    world.WriteParts({Part({EntryPlan{}})});
    const ReadChunk chunk = Record(world);
    // Among the commands with id 7, an entry records its vertex rows first and its pixel rows
    // second, so index 1 picks the pixel rows.
    const ReadCommand* rows = Find(chunk, 7, 1);
    ASSERT_EQ(rows->third, 0x01013F05u);
    const uint32_t entry = world.Entry(0, 0, 0);
    EXPECT_EQ(rows->items[1], (std::array<uint32_t, 4>{world.Word(entry + 80), world.Word(gl::kOne),
                                                       world.Word(gl::kZero), world.Word(gl::kZero)}));
}

// Blend index 5 is byte offset 5 * 4 = 20 in a table of words. The second check shows that the
// scene's table holds a different word at that index, without which the first could not tell which
// of the two tables was read.
TEST(SceneryRecordDifferences, BlendControlComesFromTheSceneryTable) {
    SceneryWorld world;
    EntryPlan e;
    e.blend = 5;
    world.WriteParts({Part({e})});
    const ReadChunk chunk = Record(world);
    EXPECT_EQ(Find(chunk, 3)->items[0][1], world.Word(0x82008E6Cu + 20));
    EXPECT_NE(Find(chunk, 3)->items[0][1], world.Word(0x826018A4u + 20));
}

TEST(SceneryRecordDifferences, MarkedEntryForcesRenderStateHundredTo64AndListOneHasNeither) {
    SceneryWorld world;
    EntryPlan marked;
    marked.marked = 1;
    world.WriteParts({Part({marked}, {marked})});
    // Both lists hold the same marked entry, so any difference between the two chunks is due to
    // the list number. The second chunk is recorded behind the first in the same world, and Record
    // reads each from its own start.
    const ReadChunk list0 = Record(world);
    const ReadCommand* states = Find(list0, 1, 0);
    ASSERT_EQ(states->count, 2u);
    EXPECT_EQ(states->items[0][0], 96u);
    EXPECT_EQ(states->items[0][1], 1u);
    EXPECT_EQ(states->items[1][0], 100u);
    EXPECT_EQ(states->items[1][1], 64u);
    const ReadChunk list1 = Record(world, {0, 1});
    // In list 1 the first render-state command is already the cull state, 56. In list 0 that
    // command comes second, after the pair 96 and 100.
    ASSERT_EQ(Find(list1, 1, 1), nullptr) << "one render-state command only";
    EXPECT_EQ(Find(list1, 1, 0)->count, 1u);
    EXPECT_EQ(Find(list1, 1, 0)->items[0][0], 56u);
}

TEST(SceneryRecordDifferences, CullWordAsStoredWithoutStateFortyEightOrMirroring) {
    SceneryWorld world;
    EntryPlan two, six;
    two.cull = 2;
    six.cull = 6;
    world.WriteParts({Part({two, six})});
    // Mirroring and the draw mode are set to values the recorder must ignore. The cull words 2 and
    // 6 have to come out as they were stored.
    world.SetWord(gl::kMirrored, 1);
    world.SetWord(gl::kDrawMode, 0);
    const ReadChunk chunk = Record(world);
    EXPECT_EQ(Find(chunk, 1, 1)->items[0][0], 56u);
    EXPECT_EQ(Find(chunk, 1, 1)->items[0][1], 2u);
    // Each entry of list 0 records two render-state commands, so the cull commands are numbers 1
    // and 3 for entries 0 and 1.
    EXPECT_EQ(Find(chunk, 1, 3)->items[0][1], 6u);
    for (const ReadCommand& c : chunk.commands) {
        if (c.id != 1) continue;
        for (const auto& item : c.items) EXPECT_NE(item[0], 48u);
    }
}

TEST(SceneryRecordDifferences, EveryStageGetsSamplerStateTwentyFourOfTheModel) {
    SceneryWorld world;
    world.WriteParts({Part({Staged(3)})});
    const ReadChunk chunk = Record(world);
    // The first two sampler commands are recorded before the entries, which makes index 2 the
    // first one belonging to an entry.
    const ReadCommand* samplers = Find(chunk, 2, 2);
    ASSERT_EQ(samplers->count, 9u);
    for (uint32_t j = 0; j < 3; ++j) {
        // Each stage adds three items, so three stages give nine, and state 24 is the last of each
        // group: items 2, 5 and 8.
        EXPECT_EQ(samplers->items[3 * j + 2][0], j);
        EXPECT_EQ(samplers->items[3 * j + 2][1], 24u);
        EXPECT_EQ(samplers->items[3 * j + 2][2], kSampler24Value);
    }
}

TEST(SceneryRecordDifferences, RangeRowAndItsDefaultAroundTheDraw) {
    SceneryWorld world;
    world.WriteParts({Part({EntryPlan{}})});
    const ReadChunk chunk = Record(world, {0, 0, 1, 0, kRange});
    std::vector<uint32_t> ids;
    // Commands of id 7 all set constant rows, so they are told apart by their third word. That
    // turns the chunk into a plain sequence in which the range row can be searched for.
    for (const ReadCommand& c : chunk.commands) ids.push_back(c.id == 7 ? c.third : c.id);
    const auto at = std::find(ids.begin(), ids.end(), 0x00015601u);
    ASSERT_NE(at, ids.end());
    // The draw, 18, has to lie between the range row and its reset, or the range would miss this
    // draw or carry over into what follows.
    EXPECT_EQ(std::vector<uint32_t>(at, at + 4), (std::vector<uint32_t>{0x00015601u, 12, 18, 0x00015601u}));
    const ReadCommand* range = Find(chunk, 7, 2);
    EXPECT_EQ(range->items[0][0], F(2.0f));
    EXPECT_EQ(range->items[0][1], F(10.0f));
    // The third word is the kOne word divided by the span of the range, 10 - 2 = 8.
    EXPECT_EQ(range->items[0][2], F(AsFloat(world.Word(gl::kOne)) / 8.0f));
    EXPECT_EQ(range->items[0][3], world.Word(gl::kZero));
    const ReadCommand* reset = Find(chunk, 7, 3);
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(reset->items[0][c], world.Word(gl::kRangeDefault + 4 * c));
}

// ---------------------------------------------------------------------------

TEST(SceneryRecord, ColourTrackThenTheHookChangeRowFourAndTheBlendIndexBeforeTheyAreRecorded) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SceneryWorld world(set);
        EntryPlan first, second;
        first.colour_track = 1;
        second.blend = 1;
        world.WriteParts({Part({first, second})});
        struct Seen {
            uint32_t model, part, index, row, blend_at, row0, blend;
        };
        std::vector<Seen> seen;
        // Takes the model in r3, the part in r4, the entry index in r5 and the addresses of row 4
        // and of the blend index in r6 and r7. It notes what is there before overwriting, so the
        // test can check both the input and the effect.
        world.fakes().Bind(kHook, [&](PPCContext& ctx, uint8_t* base) {
            const uint32_t row = static_cast<uint32_t>(ctx.r6), blend_at = static_cast<uint32_t>(ctx.r7);
            seen.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                            row, blend_at, guest::load_be<uint32_t>(base, row), guest::load_be<uint32_t>(base, blend_at)});
            guest::store_be<uint32_t>(base, row + 8, 0x3F00ABCDu + static_cast<uint32_t>(ctx.r5));
            guest::store_be<uint32_t>(base, blend_at, 6);
        });
        // The same change as the bound hook makes, expressed for the host model: word 2 of row 4
        // is the word at row + 8, and the blend index becomes 6. The two must be kept in step.
        const HookEffect effect = [](uint32_t, uint32_t index, std::array<uint32_t, 4>& row4, uint32_t& blend) {
            row4[2] = 0x3F00ABCDu + index;
            blend = 6;
        };
        const HostChunk expected = HostRecordModel(world, {}, world.WritePointer(), effect);
        const uint32_t first_slot = static_cast<uint32_t>(RunRecordModel(world, {}).r3);
        EXPECT_EQ(first_slot, expected.first);
        ExpectSlots(world, expected.writes, kListStorage, (expected.end - kListStorage) / 16 + 4);
        ASSERT_EQ(seen.size(), 2u);
        const ReadChunk chunk = ReadBack(world, first_slot, world.WritePointer());
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(seen[i].model, world.model());
            EXPECT_EQ(seen[i].part, 0u);
            EXPECT_EQ(seen[i].index, i);
            // Every entry has two commands of id 7, so its vertex rows are number 2 * i. Rows 0 to
            // 3 and the command slot come before row 4, hence 16 * 5. The hook is given the row
            // inside the list itself, so it must run after the row is written.
            EXPECT_EQ(seen[i].row, Find(chunk, 7, 2 * i)->at + 16 * 5) << "row 4 in the command buffer";
            EXPECT_EQ(seen[i].blend, i == 0 ? 2u : 1u) << "the hook sees the entry's blend index";
            // The entries ask for blend 2 and 1, yet both commands carry the table's word 6. The
            // table may therefore be read only after the hook returns.
            EXPECT_EQ(Find(chunk, 3, i)->items[0][1], world.Word(gl::kSceneryBlendTable + 4 * 6));
        }
        // Track 1's mask takes components 0 and 1 from the track: the hook saw them.
        EXPECT_EQ(seen[0].row0, world.Word(kColourSlots + 32 * 1));
        // The second entry has no colour track, so the hook sees the entry's own first word.
        EXPECT_EQ(seen[1].row0, world.Word(world.Entry(0, 0, 1)));
    }
}

TEST(SceneryRecord, TheEntryCountIsAskedAgainAfterEveryEntry) {
    SceneryWorld world;
    world.WriteParts({Part({EntryPlan{}, EntryPlan{}, EntryPlan{}})});
    const uint32_t meshes = world.Word(world.Part(0) + mdr::part::kMeshes);
    // The hook of entry 0 shortens list 0 to two entries.
    uint32_t hooked = 0;
    // Called once per entry, so its count tells how many entries were started. It shortens the
    // list while entry 0 is being recorded: entry 1 still passes the new count of 2, entry 2 does
    // not. A count read once before the loop would give 3 here.
    world.fakes().Bind(kHook, [&](PPCContext& ctx, uint8_t* base) {
        ++hooked;
        if (ctx.r5 == 0) guest::store_be<uint32_t>(base, meshes + 8, 2);
    });
    const ReadChunk chunk = Record(world);
    EXPECT_EQ(hooked, 2u);
    uint32_t draws = 0;
    for (const ReadCommand& c : chunk.commands) draws += c.id == 18 ? 1 : 0;
    EXPECT_EQ(draws, 2u);
}

TEST(SceneryRecord, BothStageSixTexturesSeventhOperationFirst) {
    SceneryWorld world;
    EntryPlan e = Staged(1);
    e.flags = 6;
    world.WriteParts({Part({e})});
    const ReadChunk chunk = Record(world);
    const uint32_t entry = world.Entry(0, 0, 0);
    const uint32_t a = world.Word(entry + en::kStage6First), b = world.Word(entry + en::kStage6Second);
    // Command 0 of this id belongs to the entry's single stage, so the stage-6 pair is numbers 1
    // and 2.
    const ReadCommand* seventh = Find(chunk, 4, 1);
    const ReadCommand* sixth = Find(chunk, 4, 2);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(seventh->count, 1u);
    EXPECT_EQ(seventh->items[0][0], 6u);
    EXPECT_EQ(seventh->items[0][1], TextureWord(6, a, b));
    EXPECT_EQ(sixth->items[0][1], TextureWord(5, a, b));
    // One slot for the command and one for its single item make 32 bytes, so nothing was recorded
    // between the two.
    EXPECT_EQ(sixth->at, seventh->at + 32) << "the sixth follows at once";
}

// ---------------------------------------------------------------------------

TEST(SceneryRecord, AListRefusingAtEverySlotBoundaryWritesNothingAtZeroAndClosesTheChunk) {
    // Puts tracked and untracked stages, both stage-6 commands, external buffers and the part draw
    // into one part, so that the refusal falls inside as many kinds of command as possible.
    const PartPlan part = [] {
        PartPlan p = Part({Staged(2, {1, -1, -1, -1}), Staged(1)});
        p.list0[0].flags = 6;
        p.external = 1;
        p.skin_word = 0x99;
        return p;
    }();
    uint32_t slots = 0;
    {
        SceneryWorld world;
        world.WriteParts({part});
        slots = (HostRecordModel(world, {0, 0, 1, kPixelVector, kRange}, world.WritePointer()).end - kListStorage) / 16;
        ASSERT_GT(slots, 40u);
    }
    command_list::ResetRecorderReportsForTest();
    for (uint32_t capacity = 1; capacity <= slots + 1; ++capacity) {
        SceneryWorld world;
        world.WriteParts({part});
        world.SetCapacity(capacity);
        const uint32_t first = static_cast<uint32_t>(RunRecordModel(world, {0, 0, 1, kPixelVector, kRange}).r3);
        // One chunk is all or nothing, so the answer is 0 right up to a capacity equal to slots
        // and becomes an address at slots + 1. A refused chunk must still be closed, or the
        // open-chunk count would stay raised.
        EXPECT_EQ(first != 0, capacity > slots) << "capacity " << capacity;
        EXPECT_FALSE(world.ChunkOpen()) << "capacity " << capacity;
        EXPECT_EQ(world.Word(command_list::kOpenChunkCount), 0u) << "capacity " << capacity;
        ExpectLowMemoryUntouched(world);
        if (HasFailure()) break;
    }
}

// A model, a part record and a mesh block whose last words end at 2^32.
struct TopCase {
    std::string name;
    Layout layout;
};
void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

class SceneryRecordAtTheTop : public testing::TestWithParam<TopCase> {};

TEST_P(SceneryRecordAtTheTop, RecordsAsAnywhereElse) {
    SceneryWorld world(ConstantSet::kPlausible, GetParam().layout);
    // Stage, track, colour track and stage-6 flag are all in use, so many fields of the moved
    // block are read and not just its first words.
    EntryPlan e = Staged(2, {0, -1, -1, -1});
    e.colour_track = 0;
    e.flags = 2;
    world.WriteParts({Part({e})});
    // The host model reads the same layout, so the test asks for an identical chunk and not merely
    // for a run without a stray access.
    const HostChunk expected = HostRecordModel(world, {0, 0, 1, 0, kRange}, world.WritePointer());
    EXPECT_EQ(static_cast<uint32_t>(RunRecordModel(world, {0, 0, 1, 0, kRange}).r3), expected.first);
    ExpectSlots(world, expected.writes, kListStorage, (expected.end - kListStorage) / 16 + 4);
}

INSTANTIATE_TEST_SUITE_P(Scenery, SceneryRecordAtTheTop,
                         testing::Values(TopCase{"Model", [] {
                                                     // The starts wrap to 0xFFFFFE30 for the model,
                                                     // 0xFFFFFDE0 for the part record and 0xFFFFFDF0 for
                                                     // the mesh block.
                                                     Layout l;
                                                     l.model = kTop - 464;
                                                     return l;
                                                 }()},
                                         TopCase{"PartRecord", [] {
                                                     Layout l;
                                                     l.parts = kTop - 544;
                                                     return l;
                                                 }()},
                                         TopCase{"MeshBlock", [] {
                                                     Layout l;
                                                     l.meshes = kTop - (16 + 512);
                                                     return l;
                                                 }()}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------

struct FrameCase {
    std::string name;
    uint32_t index;
    std::function<void(SceneryWorld&)> more;
    uint32_t expected;  // 0: no frame
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class AnimationFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(AnimationFrame, AnswersTheCurrentFrameRecordOrNone) {
    SceneryWorld world;
    if (GetParam().more) GetParam().more(world);
    EXPECT_EQ(static_cast<uint32_t>(world.Run(&sub_82146B80, {kAnimationSet, GetParam().index}).r3),
              GetParam().expected);
}

// Animation 2 has its current frame moved to 2, which is still a frame, and then to -1, which is
// not. The index cases mirror this for the set itself: equal to the count, negative, huge, and 0
// in a set whose count is 0. Each miss must answer 0.
INSTANTIATE_TEST_SUITE_P(
    Scenery, AnimationFrame,
    testing::Values(FrameCase{"CurrentFrameOne", 0, {}, FrameRecord(0, 1)},
                    FrameCase{"OffsetsOutOfOrder", 2, {}, FrameRecord(2, 0)},
                    FrameCase{"CurrentFrameNotBelowTheCount", 1, {}, 0},
                    FrameCase{"CurrentFrameAdvanced", 2, [](SceneryWorld& w) { w.SetWord(AnimationAt(2) + 4, 2); },
                              FrameRecord(2, 2)},
                    FrameCase{"NegativeCurrentFrame", 2,
                              [](SceneryWorld& w) { w.SetWord(AnimationAt(2) + 4, 0xFFFFFFFFu); }, 0},
                    FrameCase{"IndexAtTheCount", kAnimations, {}, 0},
                    FrameCase{"NegativeIndex", 0xFFFFFFFFu, {}, 0},
                    FrameCase{"HugeIndex", 0x7FFFFFFFu, {}, 0},
                    FrameCase{"EmptySet", 0, [](SceneryWorld& w) { w.SetWord(kAnimationSet, 0); }, 0}),
    [](const auto& info) { return info.param.name; });

TEST(AnimationFrameAtTheTop, ASetEndingAt2To32) {
    SceneryWorld world;
    // One animation of one frame, the whole set in the window's last 36 bytes.
    const uint32_t set = kTop - 36;
    world.SetWord(set, 1);
    world.SetWord(set + 4, 0);
    world.SetWord(set + 8, 1);   // frames
    world.SetWord(set + 12, 0);  // current
    world.SetWord(set + 24, 0);  // start tick
    world.SetWord(set + 28, 0xF00Du);  // the frame record, ending at 2^32
    // The record starts at set + 28, which is 0xFFFFFFF8, so its eight bytes end at 2^32. An end
    // address computed in 32 bits would be 0 and make a valid record look out of range.
    EXPECT_EQ(static_cast<uint32_t>(world.Run(&sub_82146B80, {set, 0}).r3), set + 28);
    // The host's own lookup is held to the same hand-laid address, since other tests rely on it
    // for their expected chunks.
    EXPECT_EQ(HostFrame(world, set, 0), set + 28);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// ModelDraw::RecordSkinned: a part's entry list recorded as one chunk,
// compared slot by slot (all four words, over the pre-filled pattern) with a
// host model written from the recorder's rules, on both constant sets: the
// streams and the part draw, the per-entry shaders, blend word, constant
// rows, render states, textures and draw, the refusals of a full list at
// every slot boundary, hostile counts and indexes, and records at the top of
// the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/model_draw.h"
#include "support/model_recording_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::model_recording;
namespace md = model_draw;
namespace cmd = model_draw::command;
namespace en = model_draw::entry;
namespace pt = model_draw::part;
namespace mo = model_draw::model;
namespace gl = model_draw::global;

// What the host model needs besides the world: the call's arguments.
struct Call {
    // The defaults ask for list 0 of part 0 with shader commands, so a case names a call only when
    // it differs.
    uint32_t part = 0, list = 0, with_shaders = 1;
};

// The host side of the recording: the slots a call should leave from the
// list's write pointer, and the boundaries between its commands.
struct Expected {
    // Words absent from these writes are expected to keep the buffer's pattern.
    HostSlots slots;
    // The address of the first command's slot, which the recorder should return in r3 when
    // everything fits.
    uint32_t first = 0;
    std::vector<uint32_t> boundaries;  // the slot after each command, in order
};

// Works out the expected slots by reading the same guest words as the recorder and appending
// commands in the recorder's order. It keeps a reference to the world, which must outlive it, and
// it sees the guest words as they are when Record runs.
class HostRecorder {
public:
    HostRecorder(const World& w, uint32_t start) : w_(w), out_{HostSlots(w, start), start, {}} {}

    // Emits the device word and the streams, then the part draw if there is one, then each entry
    // and one end command. Output gathers in out_, which is not reset, so one HostRecorder serves
    // one call.
    Expected Record(const Call& c) {
        const uint32_t part = w_.Word(w_.model() + mo::kParts) + pt::kSize * c.part;
        const uint32_t kind_a = w_.Word(part + pt::kBlockA + pt::kBlockKind);
        const uint32_t variant_b = w_.Word(part + pt::kBlockB + pt::kBlockKind);
        // The comparison is with exactly 1; with any other word the part's own two buffers are
        // used.
        const bool external = w_.Word(part + pt::kUsesExternal) == 1;
        const uint32_t buffer1 = external ? w_.Word(part + pt::kExternal1) : part + pt::kBuffer1;
        const uint32_t buffer2 = external ? w_.Word(part + pt::kExternal2) : part + pt::kBuffer2;
        // The device word: the engine's command tables looked up on a copy of
        // the world's context.
        Command(cmd::kDeviceWord, 1);
        // Taken here because last_ moves on with the next command.
        out_.first = last_;
        out_.slots.Item({DeviceWord(part)});
        Done();
        // Kinds 9 and 10 count for block A and 6 for block B, not the other way round: kind 6 with
        // variant 9 still gives three streams.
        const bool two = kind_a == 9 || kind_a == 10 || variant_b == 6;
        Command(cmd::kStreams, two ? 2 : 3);
        out_.slots.Item({0, part + pt::kBuffer0, 0, w_.Word(part + pt::kStride0)});
        out_.slots.Item({1, buffer1, 0, w_.Word(part + pt::kBlockA + pt::kBlockStride)});
        if (!two) out_.slots.Item({2, buffer2, 0, w_.Word(part + pt::kBlockB + pt::kBlockStride)});
        Done();
        if (external) {
            const uint32_t skin = w_.Word(part + pt::kSkin);
            // The skin pointer is tested before it is followed; a null one counts as a zero word,
            // and a zero word records no part draw.
            const uint32_t word = skin == 0 ? 0 : w_.Word(skin + pt::kSkinWord);
            if (word != 0) {
                Command(cmd::kPartDraw, 1);
                // Words 1 and 2 of the item slot are set singly, so its other words must still
                // hold the pattern after the recording.
                out_.slots.Word(last_ + 16 + md::kWord1, word);
                out_.slots.Word(last_ + 16 + md::kWord2, 1);
                Done();
            }
        }
        // Read once, which matches the recorder as long as the count stays the same during the
        // call.
        const uint32_t count = EntryCount(c);
        for (uint32_t i = 0; i < count; ++i) Entry(c, w_.Entry(c.part, c.list, i));
        Command(cmd::kEnd, 0);
        Done();
        return out_;
    }

private:
    // Runs the engine's own lookup on a fresh context over the world's memory, with the three part
    // words in r3 to r5. The comparison therefore checks which words are passed and where the
    // answer is stored, not the lookup itself.
    uint32_t DeviceWord(uint32_t part) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = w_.Word(part + pt::kLookupIndex);
        ctx.r4 = w_.Word(part + pt::kBlockA + pt::kBlockKind);
        ctx.r5 = w_.Word(part + pt::kBlockB + pt::kBlockKind);
        sub_82589728(ctx, w_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    // The mesh block holds the two counts side by side: +8 for list 0, +12 for list 1.
    uint32_t EntryCount(const Call& c) const {
        const uint32_t meshes = w_.Word(w_.Word(w_.model() + mo::kParts) + pt::kSize * c.part + pt::kMeshes);
        return w_.Word(meshes + (c.list == 0 ? 8 : 12));
    }
    // This word and the next are read from guest memory, not written as literals, so the model
    // follows whatever the world's constant set puts there.
    uint32_t K30() const { return w_.Word(gl::kOne); }
    uint32_t K34() const { return w_.Word(gl::kZero); }
    // Leaving out `items` means as many item slots as `count`. The command's own slot is kept in
    // last_, for Record's return address and for items written word by word.
    void Command(uint32_t id, uint32_t count, uint32_t third = 0, uint32_t items = ~0u) {
        last_ = out_.slots.Command(id, count, third, items == ~0u ? count : items);
    }
    // Call this after a command's last item. The full-list test accepts a stop only at the start
    // or at one of these places, so a command without it would look like a stop inside a command.
    void Done() { out_.boundaries.push_back(out_.slots.next()); }

    // The pixel table starts 0x1000 bytes after the vertex table, which leaves room for 1024
    // pointers: index 1005 lies at +0xFB4 in each, and 1023 is the last that fits.
    uint32_t Library(uint32_t table, uint32_t index) const { return w_.Word(kLibraryTables + table + 4 * index); }

    // One entry's commands in recording order: shaders if asked for, blend word, vertex rows,
    // pixel rows, render states, textures, indices, draw.
    void Entry(const Call& c, uint32_t e) {
        const uint32_t kind = w_.Word(e + en::kKind);
        const int32_t raw = static_cast<int32_t>(w_.Word(e + en::kStages));
        // The sign is tested before the conversion: -1 gives 0 stages, while as an unsigned number
        // it would be clamped to 4. Counts of 5 and 0x7FFFFFFF both give 4.
        const uint32_t n = raw < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(raw), 4);
        if (c.with_shaders != 0) {
            // Both start at zero, and stay so for a kind 0 entry whose material is past the pair
            // table; the two commands are recorded all the same.
            uint32_t vs = 0, ps = 0;
            const auto library = [&](uint32_t index) {
                vs = Library(0, index);
                ps = Library(0x1000, index);
            };
            // The override comes before the kind, so even a kind 0 entry takes library index 1005
            // and its material is not looked at.
            if (w_.Word(w_.model() + mo::kShaderOverride) != 0) {
                library(1005);
            } else if (kind == 0) {
                // The index is unsigned, so 0xFFFFFFFF fails the bound as well. A pair takes 16
                // bytes, with the vertex shader at +0 and the pixel shader at +4.
                const uint32_t material = w_.Word(e + en::kMaterial);
                if (material < w_.Word(w_.model() + mo::kPairCount)) {
                    const uint32_t pair = w_.Word(w_.model() + mo::kShaderPairs) + 16 * material;
                    vs = w_.Word(pair);
                    ps = w_.Word(pair + 4);
                }
            } else {
                // Kind 1004 shares the shaders of 1000; other nonzero kinds are their own index,
                // such as 7 or 0x3FF.
                library(kind == 1004 ? 1000 : kind);
            }
            Command(cmd::kVertexShader, 1);
            out_.slots.Item({vs});
            Done();
            Command(cmd::kPixelShader, 1);
            out_.slots.Item({ps});
            Done();
        }
        Command(cmd::kBlendControl, 1);
        // The entry holds an index into a guest table of 4-byte words, and the table's word is
        // what gets recorded.
        out_.slots.Item({0, w_.Word(gl::kBlendTable + 4 * w_.Word(e + en::kBlend))});
        Done();
        // Vertex rows and S.
        std::array<uint32_t, 4> s{};
        // Five rows: one for each of the four stages, then the entry's colour. The loop also fills
        // s, which the pixel rows need later.
        Command(cmd::kConstants, 5, md::packing::kEntryVertex);
        // A model without a track set has zero tracks, and the pointer behind it is not followed.
        // Every track number then fails the bound below.
        const uint32_t tracks = w_.Word(w_.model() + mo::kTrackSet) == 0
                                    ? 0
                                    : w_.Word(w_.Word(w_.model() + mo::kTrackSet + 4));
        // All four rows are written whatever the stage count; a stage without a usable track gets
        // the zero word three times and then the one word.
        for (uint32_t j = 0; j < 4; ++j) {
            const int32_t g = static_cast<int32_t>(w_.Word(e + en::kTracks + 4 * j));
            // The entry's own scalar is the default, replaced below by the third word of the
            // track's value.
            s[j] = w_.Word(e + en::kScalars + 4 * j);
            // The unsigned comparison also turns away negative numbers: -2 becomes 0xFFFFFFFE,
            // past any real count. With two stages and tracks -1, 3, 1, 2, stage 1 alone uses its
            // track, since stage 0 has none and stages 2 and 3 are beyond the count.
            if (j < n && g != -1 && static_cast<uint32_t>(g) < tracks) {
                const uint32_t value = w_.Word(w_.model() + mo::kTrackValues) + 16 * static_cast<uint32_t>(g);
                out_.slots.Item({w_.Word(value), w_.Word(value + 4), K34(), K30()});
                s[j] = w_.Word(value + 8);
            } else {
                out_.slots.Item({K34(), K34(), K34(), K30()});
            }
        }
        RowItem(e + en::kColour);
        Done();
        Command(cmd::kConstants, 5, md::packing::kEntryPixel);
        RowItem(e + en::kPixel64);
        RowItem(e + en::kPixel80);
        // This row is gathered from two places, three words from +16 and one from +88, so RowItem
        // cannot copy it.
        out_.slots.Item({w_.Word(e + 16), w_.Word(e + 20), w_.Word(e + 24), w_.Word(e + 88)});
        RowItem(e + en::kPixel32);
        // Comes after the vertex loop because a track may have replaced some of these scalars.
        out_.slots.Item({s[0], s[1], s[2], s[3]});
        Done();
        // List 1 leaves this command out altogether; it does not record a zero. The marked word is
        // reduced to 0 or 1, so 0x100 records 1.
        if (c.list == 0) {
            Command(cmd::kRenderStates, 1);
            out_.slots.Item({96, w_.Word(e + en::kMarked) != 0 ? 1u : 0u});
            Done();
        }
        uint32_t cull = w_.Word(e + en::kCull);
        // Mirroring swaps 2 and 6 and leaves other words alone: 2, 6, 0 becomes 6, 2, 0. Any
        // nonzero word counts as mirrored.
        if (w_.Word(gl::kMirrored) != 0) cull = cull == 2 ? 6 : cull == 6 ? 2 : cull;
        Command(cmd::kRenderStates, 3);
        // The value is inverted: state 48 is 1 while the draw mode word is zero, and 0 otherwise.
        out_.slots.Item({48, w_.Word(gl::kDrawMode) == 0 ? 1u : 0u});
        out_.slots.Item({100, w_.Word(e + en::kState100)});
        out_.slots.Item({56, cull});
        Done();
        Textures(e, kind, n);
        Command(cmd::kIndices, 1);
        out_.slots.Item({e + en::kIndices});
        Done();
        Command(cmd::kDraw, 1);
        out_.slots.Item({w_.Word(e + en::kPrimitiveType), 0, w_.Word(e + en::kPrimitiveCount)});
        Done();
    }

    // The texture step for the entries these tests use: kind 0 of source 0
    // without the game model's overrides (the provider per stage, or four
    // empty stages), kinds 1000 and 1004 (the game model's special texture
    // on stage 0), kinds that record no texture, and stage 6.
    void Textures(uint32_t e, uint32_t kind, uint32_t n) {
        // The kind picks the commands for the lower stages, then a separate test decides on stage
        // 6. An entry can therefore record both groups, one of them or neither.
        const uint32_t source = w_.Word(w_.model() + mo::kTextureSource);
        const uint32_t src = w_.Word(e + en::kSource);
        // No return follows this block: an entry of these kinds still goes on to the stage 6 test.
        if (kind == 1000 || kind == 1004) {
            Command(cmd::kTextures, 1);
            out_.slots.Item({0, w_.Word(w_.model() + mo::kSpecialTexture)});
            Done();
            Command(cmd::kSamplerStates, 2);
            out_.slots.Item({0, 0, w_.Word(e + en::kSampler0)});
            out_.slots.Item({0, 4, w_.Word(e + en::kSampler4)});
            Done();
        }
        if (kind == 0) {
            // All four stages are recorded with a zero texture, not just the first n, and no
            // sampler states follow.
            if (source == 0 || n == 0) {
                Command(cmd::kTextures, 4);
                for (uint32_t j = 0; j < 4; ++j) out_.slots.Item({j, 0});
                Done();
            } else {
                // All textures come first in one command, then two sampler items per stage in a
                // second one. Two stages give 2 texture items and 4 sampler items, ordered stage 0
                // states 0 and 4, then stage 1 states 0 and 4.
                Command(cmd::kTextures, n);
                for (uint32_t j = 0; j < n; ++j)
                    out_.slots.Item({j, TextureWord(5, w_.Word(e + en::kTextureWords + 4 * j),
                                                    w_.Word(e + en::kTextureNumbers + 4 * j))});
                Done();
                Command(cmd::kSamplerStates, 2 * n);
                for (uint32_t j = 0; j < n; ++j) {
                    out_.slots.Item({j, 0, w_.Word(e + en::kSampler0 + 4 * j)});
                    out_.slots.Item({j, 4, w_.Word(e + en::kSampler4 + 4 * j)});
                }
                Done();
            }
        }
        // Any one of three reasons is enough: the entry's flag, kind 0, or a source from the
        // listed ones.
        const bool stage6 = (w_.Word(e + en::kFlags) & en::kForceStage6) != 0 || kind == 0 ||
                            std::find(std::begin(md::kind::kStage6Sources), std::end(md::kind::kStage6Sources),
                                      src) != std::end(md::kind::kStage6Sources);
        if (!stage6) return;
        // The scene texture wins over the provider. With neither a scene texture nor a texture
        // source the command is still recorded, with a zero texture.
        uint32_t t6 = w_.Word(gl::kSceneTexture);
        if (t6 == 0 && source != 0) t6 = TextureWord(6, w_.Word(e + en::kStage6First), w_.Word(e + en::kStage6Second));
        Command(cmd::kTextures, 1);
        out_.slots.Item({6, t6});
        Done();
        Command(cmd::kSamplerStates, 3);
        out_.slots.Item({6, 16, 4});
        out_.slots.Item({6, 20, 4});
        out_.slots.Item({6, 36, 3});
        Done();
    }

    // Copies four consecutive guest words as integers, so float rows are compared bit for bit.
    void RowItem(uint32_t at) { out_.slots.Item({w_.Word(at), w_.Word(at + 4), w_.Word(at + 8), w_.Word(at + 12)}); }

    const World& w_;
    Expected out_;
    // The slot of the latest command, overwritten by each call of Command.
    uint32_t last_ = 0;
};

// ---------------------------------------------------------------------------
// The recordings.

struct Case {
    std::string name;
    std::vector<PartPlan> parts;
    Call call{};
    // Runs after the parts are written, so it can overwrite words of the model and its parts as
    // well as global ones.
    std::function<void(World&)> more;  // further set-up, or none
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// it makes failures show the case's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A track of -1 means the stage has none, so without the second argument every scalar comes from
// the entry.
EntryPlan Staged(int32_t stages, std::array<int32_t, 4> tracks = {-1, -1, -1, -1}) {
    EntryPlan e;
    e.stages = stages;
    e.tracks = tracks;
    return e;
}
EntryPlan OfKind(uint32_t kind) {
    EntryPlan e;
    e.kind = kind;
    return e;
}
EntryPlan Culled(uint32_t cull) {
    EntryPlan e;
    e.cull = cull;
    return e;
}
PartPlan List0(std::vector<EntryPlan> entries) {
    PartPlan p;
    p.list0 = std::move(entries);
    return p;
}
PartPlan Streams(uint32_t kind_a, uint32_t variant_b) {
    PartPlan p;
    p.kind_a = kind_a;
    p.variant_b = variant_b;
    return p;
}
PartPlan External(uint32_t external, uint32_t skin_word) {
    PartPlan p;
    p.external = external;
    p.skin_word = skin_word;
    return p;
}

// The names become parts of test names, so they have to be unique and made of letters, digits or
// underscores.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    // No stage, some and all four, with a gap in the tracks of the last entry: this reaches both
    // the empty-stage branch and the provider branch.
    cases.push_back({"ThreeEntriesRecordThreeSequencesAndOneEnd", {List0({Staged(0), Staged(2, {1, 4, -1, -1}), Staged(4, {0, -1, 2, 3})})}});
    cases.push_back({"BlockAKind9RecordsTwoStreams", {Streams(9, 5)}});
    cases.push_back({"BlockAKind10RecordsTwoStreams", {Streams(10, 5)}});
    cases.push_back({"BlockBVariant6RecordsTwoStreams", {Streams(4, 6)}});
    // The values 6 and 9 are swapped between the blocks here, to show that each is looked for in
    // its own block.
    cases.push_back({"OtherLayoutsRecordThreeStreams", {Streams(6, 9)}});
    const PartPlan culls = List0({Culled(2), Culled(6), Culled(0)});
    cases.push_back({"UnmirroredCullWordsPassUnchanged", {culls}});
    // The word has a single bit in its upper half, so a test of the low byte or low halfword alone
    // would miss it.
    cases.push_back({"MirroredDrawingExchangesCullWords2And6Only", {culls}, {},
                     [](World& w) { w.SetWord(gl::kMirrored, 0x00010000u); }});
    // Just the top bit is set, so the whole word has to be tested against zero.
    cases.push_back({"TheDrawModeWordSetTurnsState48Off", {List0({EntryPlan{}})}, {},
                     [](World& w) { w.SetWord(gl::kDrawMode, 0x80000000u); }});
    {
        EntryPlan marked;
        marked.marked = 0x100;
        PartPlan p;
        p.list0 = {marked, EntryPlan{}};
        p.list1 = {marked, OfKind(7)};
        // The marked entry expects 1 and the plain one 0, so a constant value would not pass.
        cases.push_back({"ListZeroRecordsState96FromTheMarkedWord", {p}});
        // The call reads part 0, list 1, with shaders. List 1 also holds a marked entry, which
        // must not bring state 96 back.
        cases.push_back({"ListOneRecordsNoState96", {p}, {0, 1, 1}});
    }
    const PartPlan kinds = List0({OfKind(0), OfKind(1004), OfKind(1000), OfKind(7), OfKind(0x3FF)});
    cases.push_back({"KindsPickThePairTableOrTheLibrary", {kinds}});
    // The special texture is set as well, because the override changes the shaders but kinds 1000
    // and 1004 still record that texture on stage 0.
    cases.push_back({"AShaderOverrideRecords1005ForEveryKind", {kinds}, {}, [](World& w) {
                         w.SetWord(w.model() + mo::kShaderOverride, 1);
                         w.SetWord(w.model() + mo::kSpecialTexture, 0x5BEC1A00u);
                     }});
    cases.push_back({"WithShadersZeroRecordsNoShaderCommands", {kinds}, {0, 0, 0}});
    cases.push_back({"TracksMinusOneAndThree", {List0({Staged(2, {-1, 3, 1, 2})})}});
    cases.push_back({"ExternalBuffersWithASkinWordRecordThePartDraw", {External(1, 0x5C1E0001u)}});
    cases.push_back({"ExternalBuffersWithoutASkinWordRecordNoPartDraw", {External(1, 0)}});
    cases.push_back({"ASkinWordWithoutExternalBuffersRecordsNoPartDraw", {External(0, 0x5C1E0001u)}});
    // The skin word was written but the pointer to its record is cleared afterwards, which is the
    // null pointer branch and not the zero word one.
    cases.push_back({"ExternalBuffersWithoutASkinRecord", {External(1, 0x5C1E0001u)}, {},
                     [](World& w) { w.SetWord(w.Part(0) + pt::kSkin, 0); }});
    cases.push_back({"NoTextureSourceClearsTheStagesAndStage6GetsNothing", {List0({Staged(3), Staged(0)})}, {},
                     [](World& w) { w.DropTextureSource(); }});
    cases.push_back({"TheSceneTextureStandsInForStage6", {List0({Staged(1), OfKind(7)})}, {},
                     [](World& w) { w.SetWord(gl::kSceneTexture, 0x5CE7E000u); }});
    {
        PartPlan two;
        two.list0 = {Staged(1)};
        two.list1 = {Staged(2)};
        // Part 1 and list 1 together show that both numbers of the call are used; the two lists
        // differ in stage count, so reading the wrong one changes the slots.
        cases.push_back({"TheSecondPartOfAModel", {PartPlan{}, two}, {1, 1, 1}});
    }
    // Hostile words of the model file.
    cases.push_back({"StageCountMinusOneIsNone", {List0({Staged(-1, {0, 1, 2, 3})})}});
    cases.push_back({"StageCountFiveIsFour", {List0({Staged(5, {0, 1, 2, 3})})}});
    cases.push_back({"StageCountAtTheTopIsFour", {List0({Staged(0x7FFFFFFF, {3, -1, 1, 0})})}});
    {
        EntryPlan past;
        // The smallest and the largest number past the table. Without the bound, 16 times
        // 0xFFFFFFFF would wrap to the 16 bytes just before it.
        past.material = kPairs;
        EntryPlan far;
        far.material = 0xFFFFFFFFu;
        cases.push_back({"MaterialsPastThePairTableHaveNullShaders", {List0({past, far})}});
    }
    // The first number past the end, the largest positive one and a negative other than -1 all
    // count as no track; the fourth stage keeps a valid track for contrast.
    cases.push_back({"TracksPastTheTrackValuesCountAsNone",
                     {List0({Staged(4, {static_cast<int32_t>(kTrackCount), 0x7FFFFFFF, -2, 1})})}});
    return cases;
}

class RecordSkinnedTest : public ::testing::TestWithParam<std::tuple<Case, ConstantSet>> {};

// Runs the case and checks every slot from the write pointer on, a few
// slots past the end too, the answer and the chunk's state.
void RunAndCompare(World& w, const Call& call) {
    // Read before the run, since recording moves the write pointer.
    const uint32_t start = w.WritePointer();
    HostRecorder host(w, start);
    // The model is built first, from words the recorder has not had a chance to change.
    const Expected expected = host.Record(call);
    const PPCContext ctx = w.Run(sub_820CECA0, {w.model(), call.part, call.list, call.with_shaders});
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), expected.first);
    EXPECT_EQ(w.WritePointer(), expected.slots.next());
    EXPECT_FALSE(w.ChunkOpen());
    ExpectSlots(w, expected.slots.writes, start, (expected.slots.next() - start) / 16 + 4);
}

TEST_P(RecordSkinnedTest, RecordsTheHostModelsSlots) {
    const auto& [c, set] = GetParam();
    World w(set);
    w.WriteParts(c.parts);
    if (c.more) c.more(w);
    RunAndCompare(w, c.call);
}

// Every case runs on both constant sets, and the name generator adds the set to keep the test
// names apart.
INSTANTIATE_TEST_SUITE_P(Cases, RecordSkinnedTest,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

TEST(RecordSkinned, AnEmptyListRecordsNothingAndAnswersZero) {
    World w;
    PartPlan p;
    p.list0 = {};
    // List 1 holds an entry, so a recorder that looked at the wrong list would leave slots behind.
    p.list1 = {EntryPlan{}};
    w.WriteParts({p});
    const uint32_t start = w.WritePointer();
    const PPCContext ctx = w.Run(sub_820CECA0, {w.model(), 0, 0, 1});
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    EXPECT_EQ(w.WritePointer(), start);
    EXPECT_FALSE(w.ChunkOpen());
    ExpectSlots(w, {}, start, 8);
}

// The entry count is asked again after every entry: a count that grows
// while the list records is followed.
TEST(RecordSkinned, TheEntryCountIsReadAgainAfterEachEntry) {
    World w;
    PartPlan p;
    p.list0 = {Staged(1), Staged(2), Staged(0)};
    w.WriteParts({p});
    const uint32_t meshes = w.Word(w.Part(0) + pt::kMeshes);
    // Three entries were written but the count now says one, so entries 1 and 2 lie ready in
    // memory behind it.
    w.SetWord(meshes + 8, 1);
    // The third ask (before entry 1) finds the list grown to three.
    uint32_t calls = 0;
    // The fake stands in for the function that answers the entry count. It returns the word as
    // stored, so the answers are 1, 1, 3, 3, 3.
    w.fakes().BindBody(0x82594AD8u, [&](PPCContext& ctx, uint8_t* base) {
        if (++calls == 3) guest::store_be<uint32_t>(base, meshes + 8, 3);
        ctx.r3 = guest::load_be<uint32_t>(base, meshes + 8);
    });
    const PPCContext ctx = w.Run(sub_820CECA0, {w.model(), 0, 0, 1});
    // Asked before the chunk, then before entries 0, 1 (grown to three), 2
    // and the end: five asks, three entries recorded.
    EXPECT_EQ(w.fakes().CallCount(0x82594AD8u), 5u);
    EXPECT_NE(static_cast<uint32_t>(ctx.r3), 0u);
    // Built after the run, when the stored count is three, and started at the returned address
    // because the write pointer has already moved.
    HostRecorder host(w, static_cast<uint32_t>(ctx.r3));
    const Expected expected = host.Record({0, 0, 1});
    EXPECT_EQ(w.WritePointer(), expected.slots.next());
    ExpectSlots(w, expected.slots.writes, expected.first, (expected.slots.next() - expected.first) / 16);
}

// A full list: the capacity runs out at every slot boundary of one part's
// sequence. The recording stops at the command that did not fit, the chunk
// is closed, the answer is 0, nothing past the last command that fitted is
// written, and nothing at guest address 0.
constexpr uint32_t kOpenChunks = 0x8296BD28u;  // the lists' open-chunk count

class RecordSkinnedFullListTest : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(RecordSkinnedFullListTest, StopsAtEveryBoundaryWithoutWritingPastIt) {
    // An external part with a skin word brings in the optional part draw command, and the two
    // entries take different texture paths, so the boundaries cover those commands too.
    PartPlan p = External(1, 0x5C1E0002u);
    p.list0 = {Staged(2, {1, -1, -1, -1}), OfKind(7)};
    std::set<uint32_t> stops;
    std::vector<uint32_t> boundaries;
    // Room grows by one slot per round, each in a new world because a run changes the list. The
    // loop leaves through the break once the whole recording fits.
    for (uint32_t capacity = 0;; ++capacity) {
        World w(GetParam());
        w.WriteParts({p});
        const uint32_t start = w.WritePointer();
        HostRecorder host(w, start);
        // The empty argument is the default call, the same as the arguments given to the recorder
        // below.
        const Expected expected = host.Record({});
        boundaries = expected.boundaries;
        const uint32_t used = w.Word(w.list() + 12);
        const uint32_t open_before = w.Word(kOpenChunks);
        // The capacity is set relative to the list's word at +12, so round 0 starts with no room
        // beyond that count.
        w.SetCapacity(used + capacity);
        const PPCContext ctx = w.Run(sub_820CECA0, {w.model(), 0, 0, 1});
        const uint32_t stop = w.WritePointer();
        stops.insert(stop);
        EXPECT_FALSE(w.ChunkOpen()) << "capacity " << capacity;
        EXPECT_EQ(w.Word(kOpenChunks), open_before) << "capacity " << capacity;
        // The expected writes are cut at the place where the recorder stopped; the check still
        // spans the whole recording, so every word from there on must keep its pattern.
        std::map<uint32_t, uint32_t> kept;
        for (const auto& [at, value] : expected.slots.writes)
            if (at < stop) kept[at] = value;
        ExpectSlots(w, kept, start, (expected.slots.next() - start) / 16 + 4);
        // The first 0x1000 bytes must be untouched: a refused slot taken for an address would be
        // 0, and writes through it would land here.
        ExpectSlots(w, {}, 0, 0x1000 / 16);
        if (stop == expected.slots.next()) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), expected.first);
            break;
        }
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u) << "capacity " << capacity;
        // Stopping at the start means not even the first command fitted. Anywhere else the stop
        // has to be the end of a whole command.
        EXPECT_TRUE(stop == start || std::count(boundaries.begin(), boundaries.end(), stop) == 1)
            << "capacity " << capacity << " stopped inside a command";
        // Ends the test if the recording never completes, as the loop has no other limit.
        ASSERT_LT(capacity, 4096u);
    }
    // Every boundary was a stopping point once.
    for (const uint32_t b : boundaries) EXPECT_EQ(stops.count(b), 1u) << std::hex << "boundary 0x" << b;
}

INSTANTIATE_TEST_SUITE_P(Sets, RecordSkinnedFullListTest,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// Records at the top of the window: the model, the part record or the mesh
// block ends at 2^32.
struct TopCase {
    std::string name;
    // Moves one record in the layout before the world is built from it.
    std::function<void(Layout&)> place;
};
void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

class RecordSkinnedTopTest : public ::testing::TestWithParam<TopCase> {};

TEST_P(RecordSkinnedTopTest, RecordsFromRecordsEndingAtTheTop) {
    Layout layout;
    GetParam().place(layout);
    World w(ConstantSet::kScrambled, layout);
    PartPlan p;
    // Each list has one entry because the mesh block's address below leaves room for two entries
    // in all; adding one means moving that address down.
    p.list0 = {Staged(3, {2, -1, 0, -1})};
    p.list1 = {Staged(1, {4, -1, -1, -1})};
    w.WriteParts({p});
    // List 1 is recorded, whose entry is the second of the two.
    RunAndCompare(w, {0, 1, 1});
}

// Each address is 2^32 less the record's size, by unsigned wrap-around: the model's 464 bytes
// start at 0xFFFFFE30, and a mesh block of 16 + 2 * 512 = 1040 bytes at 0xFFFFFBF0. An address sum
// that runs past the record would wrap to low guest memory.
INSTANTIATE_TEST_SUITE_P(
    Top, RecordSkinnedTopTest,
    ::testing::Values(TopCase{"Model", [](Layout& l) { l.model = 0u - 464u; }},
                      TopCase{"PartRecord", [](Layout& l) { l.parts = 0u - 544u; }},
                      TopCase{"MeshBlock", [](Layout& l) { l.meshes = 0u - (16u + 2u * 512u); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace

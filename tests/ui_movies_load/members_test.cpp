// The movie record's members on the native heap: the constructor against a
// host model of every word it writes (and every word it leaves), at a record
// in the middle of memory and at one that ends at 2^32; the layers'
// priorities and their assignment over small trees against a host model of
// the buckets, with the buckets where the frame keeps them; the loader's
// refusal of trees the assignment cannot walk; the named animations'
// registration (order, names, the 1,024 cap); the text item array's
// deletion by its flags; and the destructor's frees.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memory/heap_testing.h"
#include "movie_fixture.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/stand_in.h"
#include "records/ui_movies.h"
#include "ui_movie_file_checks.h"

// Runs translated guest functions over an image of guest memory and compares the words they leave
// with values worked out on the host. Records are filled with a pattern before construction, so a
// stray or absent write shows. Movie files are built from a plan, placed in the image and fixed up
// before a function walks them, while the loader's check gets them as built. Frees are observed
// through bound fakes that log each call, or through the heap's free ranges. A test that reads the
// callee's stack frame makes its own context, because the frame's address follows from r1.
QEL_TEST_STAND_IN(825A71C0)

namespace ui_movies_load_test {
namespace {

namespace mv = ui_movies::movie;
namespace nm = ui_movies::named;
namespace ti = ui_movies::text_item;
namespace dc = ui_movies::draw_context;
namespace ly = ui_movies::layers;
namespace frames = ui_movies::frames;

// Four different bytes, none of them 0, so that a store of a single byte can be told from a store
// of the whole word.
constexpr uint32_t kPattern = 0xA5C3E1F7u;
// The shift needs 64 bits, since 2^32 does not fit in a uint32_t. The record's last byte is then
// at 0xFFFFFFFF, and any address formed past its end wraps to 0.
constexpr uint32_t kTop = static_cast<uint32_t>((uint64_t{1} << 32) - mv::kBytes);
// The bits of 1.0f as an IEEE single; matrices are compared as words, so no float comparison can
// blur a difference.
constexpr uint32_t kOneBits = 0x3F800000u;

class Members : public MovieTest {
protected:
    // Looks the word up in the host's table for the current set, not in the image, so an
    // expectation stays right even if the code under test overwrites guest memory.
    uint32_t Title(uint32_t address) const { return test_support::physics::TitleWordValue(address, GetParam()); }
    char Separator() const { return NameSeparator(GetParam()); }
    // A record filled with the pattern, constructed.
    void Construct(uint32_t movie) {
        // The fill must come before the constructor runs: ExpectConstructed takes every word its
        // model does not name to be this pattern still.
        for (uint32_t w = 0; w < mv::kBytes / 4; ++w) SetWord(movie + 4 * w, kPattern);
        EXPECT_EQ(Run(&sub_8211E1C0, movie), movie);
    }
    // A fixed-up copy of `file` at `at`.
    void PlaceFixedUp(const mf::MovieFile& file, uint32_t at) {
        mf::Place(image_, at, file.bytes);
        // A failed ASSERT leaves only this helper; the test is marked failed but the caller
        // carries on with its next statement.
        ASSERT_EQ(Run(&sub_825A0EF0, at), 1u);
    }

    // Lives in the derived class, so it is built after the base's image_ and destroyed before it.
    test_support::FreshHeap heap_{image_};
};

// The constructor's words: the model is the pattern with every word the
// rules name written; the picture slots' and the items' blocks are the
// heap's, the items each made, the header holding their count.
void ExpectConstructed(const test_support::GuestImage& image, uint32_t movie, uint32_t one, uint32_t start) {
    auto word = [&](uint32_t at) { return image.Read<uint32_t>(at); };
    std::vector<uint32_t> want(mv::kBytes / 4, kPattern);
    auto put = [&](uint32_t offset, uint32_t value) { want[offset / 4] = value; };
    // The heap picks these addresses, so they cannot be predicted. They are read from the record,
    // required to be non-zero, and then put into the model as they are.
    const uint32_t slots = word(movie + mv::kTextureSlots), items = word(movie + mv::kTextList);
    ASSERT_NE(slots, 0u);
    ASSERT_NE(items, 0u);
    put(mv::kTextureSlots, slots);
    put(mv::kTextureSlots + 4, 512);
    put(mv::kTextureSlots + 8, 0);
    put(mv::kTextList, items);
    put(mv::kTextList + 4, 512);
    put(mv::kTextList + 8, 0);
    // A 4x4 identity matrix in row order: w % 5 == 0 picks words 0, 5, 10 and 15, the diagonal.
    for (uint32_t w = 0; w < 16; ++w) put(mv::kDrawContext + 4 * w, w % 5 == 0 ? kOneBits : 0);
    for (uint32_t w = 0; w < 4; ++w) put(mv::kDrawContext + dc::kClip + 4 * w, 0);
    for (uint32_t w = 0; w < 4; ++w) put(mv::kDrawContext + dc::kColour + 4 * w, one);
    for (uint32_t at = dc::kSlots; at < dc::kBytes; at += 4) put(mv::kDrawContext + at, 0);
    // Each entry begins as an empty string followed by two zero words. Its terminator is one byte
    // at +4, and the guest is big-endian, so that byte is the top of the word: 0xA5C3E1F7 becomes
    // 0x00C3E1F7.
    for (uint32_t e = 0; e < nm::kEntries; ++e) {
        const uint32_t entry = mv::kNamed + nm::kBytes * e;
        // +0 is no word of the string's; the first text byte is 0.
        put(entry + 4, kPattern & 0x00FFFFFFu);
        put(entry + 20, 0);
        // The capacity of the text held in place: 15 characters and a terminator fill the 16 bytes
        // from +4 up to the size at +20. GuestString follows a pointer only above 15.
        put(entry + 24, 15);
        put(entry + nm::kScene, 0);
        put(entry + nm::kAnimation, 0);
    }
    put(mv::kNamedCount, 0);
    // The bound is inclusive, so the count word itself is expected to be 0 as well as the table
    // before it.
    for (uint32_t at = mv::kTextTable; at <= mv::kTextCount; at += 4) put(at, 0);
    for (uint32_t w = 0; w < want.size(); ++w) {
        ASSERT_EQ(word(movie + 4 * w), want[w]) << "record +0x" << std::hex << 4 * w;
    }
    // The list points at the first item, not at the start of its block; the item count sits
    // kHeader bytes before it, where the array's deletion reads it.
    EXPECT_EQ(word(items - ti::kHeader), 512u);
    // Only the words the item's constructor writes are compared. The block comes from the heap
    // without a pattern fill, so nothing can be said of words 4 to 15 of the item or of those
    // after the five start values.
    for (uint32_t i = 0; i < 512; ++i) {
        const uint32_t item = items + ti::kBytes * i;
        ASSERT_EQ(word(item), 0u) << i;
        for (uint32_t w = 0; w < 16; ++w) ASSERT_EQ(word(item + 16 + 4 * w), w % 5 == 0 ? kOneBits : 0u) << i;
        for (uint32_t w = 0; w < 5; ++w) ASSERT_EQ(word(item + 80 + 4 * w), start) << i;
    }
}

TEST_P(Members, TheConstructorWritesEveryMemberAndLeavesTheRest) {
    // Each pass constructs a whole record with its own pair of arrays. The heap block is made
    // once, before the first pass, and a failed allocation is caught by the null check below.
    for (const uint32_t movie : {NewBlock(mv::kBytes), kTop}) {
        SCOPED_TRACE(movie);
        ASSERT_NE(movie, 0u);
        Construct(movie);
        ExpectConstructed(image_, movie, Title(dc::kOne), Title(ti::kStartValue));
    }
}

TEST_P(Members, SetLayerGivesEachLayerItsPriority) {
    // The rows follow 124 + 2 * layer up to 11 (11 gives 146), then 582 + 2 * layer from 12 to 42
    // (12 gives 606), then a flat 667. The words from 0x80000000 up also give 667, so the layer is
    // compared unsigned; as a signed number it would be below 12.
    const struct {
        uint32_t layer, priority;
    } cases[] = {{0, 124}, {5, 134}, {11, 146}, {12, 606}, {20, 622}, {42, 666}, {43, 667}, {63, 667},
                 {200, 667}, {0x7FFFFFFFu, 667}, {0x80000000u, 667}, {0xFFFFFFFFu, 667}};
    constexpr uint32_t kNode = kFile;
    for (const auto& c : cases) {
        SetWord(kNode + um::node::kLayer, kPattern);
        // The neighbouring word is marked too, to prove that the store is one word wide.
        SetWord(kNode + um::node::kLayer + 4, kPattern);
        // r3 is a junk value on purpose: the result must depend on the node in r4 and the layer in
        // r5 alone.
        Run(&sub_8211A660, 0xDEADBEEFu, kNode, c.layer);
        EXPECT_EQ(Word(kNode + um::node::kLayer), c.priority) << c.layer;
        // Ties the host's LayerPriority to the same literal numbers.
        EXPECT_EQ(LayerPriority(c.layer), c.priority) << c.layer;
        EXPECT_EQ(Word(kNode + um::node::kLayer + 4), kPattern);
    }
}

// Trees for the layers. Tail nodes are outside the node list, reached by a
// group's range past the animation entries.
struct LayerCase {
    const char* name;
    // Built into a file afresh by the test, so a case carries no guest addresses.
    mf::MoviePlan plan;
    // Literal results checked on top of the model, so an error shared by the model and the guest
    // code would still show. An empty list leaves the case to the model alone.
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, uint32_t>> values;  // {scene, node} -> layer word
};

// `tail` counts the last nodes of the list that the scene's own node list leaves out; a group's
// range is then the one way to reach them.
mf::MoviePlan OneScene(std::vector<mf::NodePlan> nodes, uint32_t tail = 0) {
    mf::MoviePlan plan;
    plan.scenes[0].nodes = std::move(nodes);
    plan.scenes[0].tail = tail;
    return plan;
}

std::vector<LayerCase> LayerCases() {
    using mf::kGroup, mf::kPicture, mf::kScene, mf::kText, mf::kPrimitive, mf::kTransform;
    std::vector<LayerCase> out;
    // At the top level each node goes by its own layer: 5 gives 124 + 10 = 134, 12 gives 606, and
    // both 43 and 200 end at 667.
    out.push_back({"TopLevelPictures",
                   OneScene({{.tag = kPicture, .layer = 5}, {.tag = kPicture, .layer = 12},
                             {.tag = kPrimitive, .layer = 43}, {.tag = kText, .layer = 200}}),
                   {{{0, 0}, 134}, {{0, 1}, 606}, {{0, 2}, 667}, {{0, 3}, 667}}});
    // The children take the priority of the group's layer, 124 + 2 * 3 = 130, whatever their own
    // layers 40 and 0 say. The group's own word stays 3, since a group is given no priority.
    out.push_back({"AGroupPassesItsBucketDown",
                   OneScene({{.tag = kGroup, .layer = 3, .first = 1, .count = 2}, {.tag = kPicture, .layer = 40},
                             {.tag = kPicture, .layer = 0}},
                            2),
                   {{{0, 0}, 3}, {{0, 1}, 130}, {{0, 2}, 130}}});
    {
        // The bucket passes through two levels: the scene node's layer 20 gives 582 + 40 = 622,
        // which reaches the text in the second scene past the group's 0 and the text's own 9. The
        // group keeps its 0.
        mf::MoviePlan plan;
        plan.scenes.resize(2);
        plan.scenes[0].nodes = {{.tag = kScene, .layer = 20, .scene = 1}};
        plan.scenes[1].nodes = {{.tag = kGroup, .layer = 0, .first = 1, .count = 1}, {.tag = kText, .layer = 9}};
        plan.scenes[1].tail = 1;
        out.push_back({"ASubSceneHoldingAGroupHoldingAText", plan, {{{1, 0}, 0}, {{1, 1}, 622}}});
    }
    // Nodes sharing a layer share a bucket, yet the tag decides who gets the priority: the picture
    // and the text become 124 + 14 = 138 while the transform keeps 7.
    out.push_back({"TwoTopLevelNodesOfOneLayer",
                   OneScene({{.tag = kPicture, .layer = 7}, {.tag = kTransform, .layer = 7}, {.tag = kText, .layer = 7}}),
                   {{{0, 0}, 138}, {{0, 1}, 7}, {{0, 2}, 138}}});
    // With a count of 0 the range is empty, so `first` = 0 must not lead the walk back to the
    // group itself.
    out.push_back({"AGroupWithoutChildren", OneScene({{.tag = kGroup, .layer = 4, .first = 0, .count = 0}}),
                   {{{0, 0}, 4}}});
    out.push_back({"TheSmallMovie", mf::SmallMovie(), {}});
    return out;
}

// r3 movie (passed on only), r4 scene, r5 node, r6 layer, r7 top level.
void RunAssign(test_support::GuestImage& image, PPCContext& ctx, uint32_t scene, uint32_t layer, uint32_t top) {
    // A recognisable junk value. The context is the caller's, so a test can work out the callee's
    // frame from r1 before the call.
    ctx.r3 = 0x0A0B0C0Du;
    ctx.r4 = scene;
    ctx.r5 = scene;
    ctx.r6 = layer;
    ctx.r7 = top;
    // r31 belongs to the caller in the PowerPC calling convention, so the function has to restore
    // it, as it does the stack pointer in r1.
    ctx.r31 = 0x31313131u;
    const uint64_t r1 = ctx.r1;
    sub_8211BD10(ctx, image.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
}

TEST_P(Members, AssignLayersMatchesTheModelTreeByTree) {
    for (const LayerCase& c : LayerCases()) {
        SCOPED_TRACE(c.name);
        const mf::MovieFile file = mf::BuildMovieFile(c.plan);
        // The second copy is placed against the top of memory with its size rounded up to 16,
        // keeping the address aligned: 1,000 bytes round to 1,008 (0x3F0) and start at 0xFFFFFC10.
        for (const uint32_t at : {kFile, static_cast<uint32_t>((uint64_t{1} << 32) - ((file.bytes.size() + 15) & ~15u))}) {
            PlaceFixedUp(file, at);
            const uint32_t scene = at + file.scenes[0];
            // The copy is taken after the fix-up and before the run. Its pointers are guest
            // addresses by then, so the model is given `at` to turn them into offsets in the copy.
            std::vector<uint8_t> want = mf::Take(image_, at, file.bytes.size());
            ModelLayers(want, at, scene, scene, 0, true);
            PPCContext ctx = test_support::MakeContext();
            RunAssign(image_, ctx, scene, 0, 1);
            // Compares the whole file, so a write to anything but the expected layer words fails
            // too.
            EXPECT_EQ(mf::Take(image_, at, file.bytes.size()), want) << "copy at " << at;
            for (const auto& [where, value] : c.values) {
                EXPECT_EQ(Word(at + file.nodes[where.first][where.second] + um::node::kLayer), value)
                    << where.first << "/" << where.second;
            }
        }
    }
}

// The buckets lie in the frame the call opens (16,800 bytes below the
// caller's r1, from +80): the top call's are there after it, in the order
// the children were taken (the last first).
TEST_P(Members, TheBucketsAreInTheAssignmentsFrame) {
    const mf::MovieFile file = mf::BuildMovieFile(OneScene({{.tag = mf::kPicture, .layer = 5},
                                                            {.tag = mf::kPicture, .layer = 5},
                                                            {.tag = mf::kText, .layer = 70}}));
    PlaceFixedUp(file, kFile);
    PPCContext ctx = test_support::MakeContext();
    // A bucket is 260 bytes: 64 node words, then a count at +256. The 64 buckets take 16,640
    // bytes, which from +80 end at 16,720, inside the 16,800-byte frame.
    const uint32_t buckets = static_cast<uint32_t>(ctx.r1) - frames::kAssignLayers + frames::kLayerBuckets;
    // Marks the counts first, so the zeros found afterwards must have been stored by the call.
    for (uint32_t b = 0; b < 64; ++b) SetWord(buckets + 260 * b + 256, kPattern);
    RunAssign(image_, ctx, kFile + file.scenes[0], 0, 1);
    for (uint32_t b = 0; b < 64; ++b) {
        // Two pictures share bucket 5; the text's layer 70 lies past the last bucket and is
        // counted in 63.
        const uint32_t want = b == 5 ? 2 : b == 63 ? 1 : 0;
        EXPECT_EQ(Word(buckets + 260 * b + 256), want) << b;
    }
    // Node 1 comes before node 0 because the children are taken from the last.
    EXPECT_EQ(Word(buckets + 260 * 5), kFile + file.nodes[0][1]);
    EXPECT_EQ(Word(buckets + 260 * 5 + 4), kFile + file.nodes[0][0]);
    EXPECT_EQ(Word(buckets + 260 * 63), kFile + file.nodes[0][2]);
}

// The loader refuses a tree the assignment could not walk in its frame.
TEST_P(Members, TheLoaderRefusesTreesTheLayersCannotWalk) {
    // The file is handed over as built, without the fix-up, which is the state the check reads it
    // in.
    auto accepts = [this](const mf::MovieFile& file) {
        mf::Place(image_, kFile, file.bytes);
        return ui_movie_file_checks::FileCheck(image_.base(), kFile, static_cast<uint32_t>(file.bytes.size()))
            .Accepts();
    };
    // Layer 70 sends every picture to the last bucket. It has room for 64 node words, 256 bytes,
    // so a 65th would land on the count at +256.
    auto pictures = [](uint32_t n) {
        return OneScene(std::vector<mf::NodePlan>(n, mf::NodePlan{.tag = mf::kPicture, .layer = 70}));
    };
    EXPECT_TRUE(accepts(mf::BuildMovieFile(pictures(64))));
    EXPECT_FALSE(accepts(mf::BuildMovieFile(pictures(65)))) << "a 65th child in one bucket";
    // The unspoiled file has to pass, or the refusals below would prove nothing about the word
    // each case changes.
    EXPECT_TRUE(accepts(mf::BuildMovieFile(mf::SmallMovie())));
    // Each case changes one word of a good file. A layer word of 0xFFFFFFFF is refused here
    // although the priority function answers 667 for it, because the walk also uses the layer to
    // choose a bucket.
    const struct {
        const char* name;
        void (*spoil)(mf::MovieFile&);
    } cases[] = {
        {"ANegativeLayerWord", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][0] + 72, 0xFFFFFFFFu); }},
        {"AGroupHoldingItself", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][3] + 104, 4); }},
        {"AChildPastTheScenesTable", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][3] + 100, 100); }},
        {"AChildInTheAnimationEntries", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][3] + 100, 6); }},
        {"ANodeListOverTheAnimations", [](mf::MovieFile& f) { f.SetWord(f.scenes[0] + 112, 7); }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so one spoiled word never carries over into the next.
        mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
        c.spoil(file);
        EXPECT_FALSE(accepts(file)) << c.name;
    }
}

TEST_P(Members, TheNamedAnimationsComeSubScenesFirst) {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.scenes[0].name = "a_scene_of_15ch";  // names of 31 characters live on the heap
    plan.animations[1].name = "an_animation_15";
    const mf::MovieFile file = mf::BuildMovieFile(plan);
    Run(&sub_825A70E8, NewBlock(16));  // the heap's range reserved
    // The snapshot has to follow the first allocation and free above and precede the record's
    // block; only then can it equal the ranges left once everything is given back.
    const auto ranges = memory::testing::FreeRanges();
    const uint32_t movie = NewBlock(mv::kBytes);
    Construct(movie);
    PlaceFixedUp(file, kFile);
    const uint32_t scene = kFile + file.scenes[0];
    // The scene is stored in the record as well as passed in r4, so the record is as a load would
    // have it.
    SetWord(movie + mv::kScenes, scene);
    Run(&sub_8211E378, movie, scene);
    const std::vector<NamedModel> want = ModelNamed(mf::Take(image_, kFile, file.bytes.size()), kFile, scene,
                                                    Separator());
    ASSERT_EQ(want.size(), 3u);
    EXPECT_EQ(want[0].scene, kFile + file.scenes[1]);  // the sub-scene's first
    EXPECT_EQ(want[2].name, std::string("a_scene_of_15ch") + Separator() + "an_animation_15");
    EXPECT_EQ(Word(movie + mv::kNamedCount), 3u);
    for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(NamedEntry(image_, movie, e), want[e]) << e;
    // 15 characters, the separator and 15 more make 31, over the 15 that fit in place.
    EXPECT_GT(Word(movie + mv::kNamed + 2 * nm::kBytes + 24), 15u) << "on the heap";
    // The entry after the last is still as constructed, so nothing was written past the count.
    EXPECT_EQ(NamedEntry(image_, movie, 3), (NamedModel{"", 0, 0}));
    // The destructor and the record's delete give every block back.
    Run(&sub_8211E160, movie);
    // The destructor frees what the record owns, the record's own block goes second. A block left
    // over would change the free ranges.
    Run(&sub_825A70E8, movie);
    EXPECT_EQ(memory::testing::FreeRanges(), ranges);
}

// More animations than entries: the first 1,024 registered, the count and
// the play list behind the table untouched past it, one line.
TEST_P(Members, RegistrationStopsAtTheTablesEnd) {
    mf::MoviePlan plan;
    plan.scenes.resize(2);
    plan.scenes[0].name = "top";
    plan.scenes[0].nodes = {{.tag = mf::kScene, .scene = 1}};
    plan.scenes[1].name = "sub";
    // The sub-scene gets a0 to a2 and the top scene the other 1,024. With sub-scenes first, a0 to
    // a1023 fill the table and a1024 to a1026 find no room.
    for (uint32_t a = 0; a < 1027; ++a) {
        plan.animations.push_back({.name = "a" + std::to_string(a), .tracks = 0, .keys = 0});
        plan.scenes[a < 3 ? 1 : 0].animations.push_back(a);
    }
    const mf::MovieFile file = mf::BuildMovieFile(plan);
    const uint32_t movie = NewBlock(mv::kBytes);
    Construct(movie);
    PlaceFixedUp(file, kFile);
    const uint32_t scene = kFile + file.scenes[0];
    SetWord(movie + mv::kScenes, scene);
    // Has to exist before the run, so that the line is written while the log is captured.
    test_support::LogFileCapture log;
    Run(&sub_8211E378, movie, scene);
    EXPECT_EQ(Word(movie + mv::kNamedCount), 1024u);
    EXPECT_EQ(Word(movie + mv::kPlayList), kPattern);
    const std::vector<NamedModel> want = ModelNamed(mf::Take(image_, kFile, file.bytes.size()), kFile, scene,
                                                    Separator());
    ASSERT_EQ(want.size(), 1027u);
    // 2 and 3 lie on either side of the step from the sub-scene to the top scene, and 1023 is the
    // last entry.
    for (const uint32_t e : {0u, 2u, 3u, 1000u, 1023u}) EXPECT_EQ(NamedEntry(image_, movie, e), want[e]) << e;
    // The movie's number in the line is the pattern because the constructor leaves that word alone
    // and this test never sets it.
    const std::string line = "UiMovies: movie " + std::to_string(kPattern) +
                             " has 1027 animations; the first 1024 are registered as named animations";
    const std::string text = log.Text();
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The first and the last match at the same position mean the prefix occurs once.
    EXPECT_EQ(text.find("UiMovies:"), text.rfind("UiMovies:")) << "one line";
}

// TextItem::DeleteArray by its flags: 2 clears the header's count of items
// from the last, 1 frees (the block with 2, the item without).
TEST_P(Members, TheTextItemArraysDeletionFollowsItsFlags) {
    std::vector<std::string> freed;
    // The fakes only log the address. The memory stays readable after the call, and the block need
    // not come from the heap.
    fakes_.BindBody(um::fn::kOperatorDelete, [&freed](PPCContext& ctx, uint8_t*) {
        freed.push_back("delete " + std::to_string(static_cast<uint32_t>(ctx.r3)));
    });
    fakes_.BindBody(um::fn::kOperatorDeleteArray, [&freed](PPCContext& ctx, uint8_t*) {
        freed.push_back("delete[] " + std::to_string(static_cast<uint32_t>(ctx.r3)));
    });
    constexpr uint32_t kBlock = kFile;
    // The function is given the first item's address; with flag 2 it has to step back over the
    // header to find the block.
    constexpr uint32_t kFirst = kBlock + ti::kHeader;
    const struct {
        uint32_t flags, cleared;
        std::vector<std::string> freed;
    } cases[] = {{3, 3, {"delete[] " + std::to_string(kBlock)}},
                 {2, 3, {}},
                 {1, 1, {"delete " + std::to_string(kFirst)}},
                 {0, 1, {}}};
    const uint32_t start = Title(ti::kStartValue);
    for (const auto& c : cases) {
        freed.clear();
        // The header counts 3 items while 4 are filled; the fourth is a guard that must come
        // through unchanged.
        SetWord(kBlock, 3);
        // Every word gets its own value, so a word copied from elsewhere would not pass for an
        // untouched one.
        for (uint32_t w = 0; w < (4 * ti::kBytes) / 4; ++w) SetWord(kFirst + 4 * w, kPattern + w);
        Run(&sub_8211AF90, kFirst, c.flags);
        EXPECT_EQ(freed, c.freed) << c.flags;
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t item = kFirst + ti::kBytes * i;
            for (uint32_t at = 0; at < ti::kBytes; at += 4) {
                const uint32_t old = kPattern + (ti::kBytes * i + at) / 4;
                uint32_t want = old;
                // Clearing rewrites word 0, the matrix from +16 (its ones at +16, +36, +56 and
                // +76) and the start value at +80. The four words after that keep their old
                // values, though the constructor sets them too.
                if (i < c.cleared) {
                    if (at == 0) want = 0;
                    if (at >= 16 && at < 80) want = (at - 16) % 20 == 0 ? kOneBits : 0;
                    if (at == 80) want = start;
                }
                ASSERT_EQ(Word(item + at), want) << "flags " << c.flags << " item " << i << " +" << at;
            }
        }
    }
}

// The release on a record with everything the load makes: the copies'
// pages in order, the slots from the last (each zeroed before it is freed,
// an empty one skipped), the queued texts drained through the frame's item
// (a cleared copy of item 0 is what stays there), the package reset, the
// loaded word 0 and the texts freed last.
TEST_P(Members, TheReleaseTakesEverythingTheLoadMadeFromTheLast) {
    std::vector<std::string> calls;
    fakes_.BindBody(um::fn::kVirtualFree, [&calls](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r5), um::kRelease);
        calls.push_back("pages " + std::to_string(static_cast<uint32_t>(ctx.r3)));
    });
    fakes_.BindBody(um::fn::kOperatorDelete, [this, &calls](PPCContext& ctx, uint8_t*) {
        const uint32_t block = static_cast<uint32_t>(ctx.r3);
        // Logs the block's first two words at the moment of the free, which is how the expected
        // list shows whether they were zeroed beforehand.
        calls.push_back("delete " + std::to_string(block) + " " + std::to_string(Word(block) | Word(block + 4)));
    });
    fakes_.BindBody(um::fn::kOwnedPtrReset, [&calls](PPCContext& ctx, uint8_t*) {
        calls.push_back("reset " + std::to_string(static_cast<uint32_t>(ctx.r3)));
    });
    const uint32_t movie = NewBlock(mv::kBytes);
    Construct(movie);
    for (uint32_t k = 0; k < 3; ++k) SetWord(movie + mv::kCopies + 4 * k, 0x50000000u + 0x10000 * k);
    for (uint32_t k = 0; k < 3; ++k) SetWord(movie + mv::kScenes + 4 * k, 0x50000100u + 0x10000 * k);
    SetWord(movie + mv::kPackage, 0x5F000000u);
    const uint32_t slots = Word(movie + mv::kTextureSlots);
    // The hole in the middle tests the skip: blocks 2 and 0 are deleted, with no call for the
    // empty slot.
    const uint32_t slot[3] = {kFile, 0, kFile + 0x40};
    for (uint32_t i = 0; i < 3; ++i) {
        SetWord(slots + 4 * i, slot[i]);
        if (slot[i] != 0) {
            for (uint32_t w = 0; w < 3; ++w) SetWord(slot[i] + 4 * w, 0x7E000000u + w);
        }
    }
    SetWord(movie + mv::kTextureSlots + 8, 3);
    const uint32_t items = Word(movie + mv::kTextList);
    for (uint32_t w = 0; w < 2 * ti::kBytes / 4; ++w) SetWord(items + 4 * w, 0x11000000u + w);
    SetWord(movie + mv::kTextList + 8, 2);
    // Clear of the two slot blocks at kFile and kFile + 0x40. It goes into the table's second word
    // while the first is still 0 from the constructor, and has to be freed with a count of 1.
    const uint32_t record = kFile + 0x100;
    SetWord(record + mv::kTextPage, 0x5E000000u);
    SetWord(movie + mv::kTextTable + 4, record);
    SetWord(movie + mv::kTextCount, 1);
    SetWord(movie + mv::kLoaded, 1);
    PPCContext ctx = test_support::MakeContext();
    const uint32_t frame_item = static_cast<uint32_t>(ctx.r1) - frames::kReleaseBuffers + frames::kReleaseItem;
    // Marks the place of the frame's item, so words the copy skips can be recognised afterwards.
    for (uint32_t w = 0; w < ti::kBytes / 4; ++w) SetWord(frame_item + 4 * w, kPattern);
    ctx.r3 = movie;
    sub_8211B540(ctx, image_.base());
    // Both slot blocks read 0 when deleted; the text record still holds its page's address,
    // 1577058304 (0x5E000000), because its page is released first and the record is not cleared.
    EXPECT_EQ(calls, (std::vector<std::string>{"pages 1342177280", "pages 1342242816", "pages 1342308352",
                                               "delete " + std::to_string(slot[2]) + " 0",
                                               "delete " + std::to_string(slot[0]) + " 0",
                                               "reset " + std::to_string(movie + mv::kPackage), "pages 1577058304",
                                               "delete " + std::to_string(record) + " 1577058304"}));
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word(movie + mv::kScenes + 4 * k), 0u) << k;
    EXPECT_EQ(Word(movie + mv::kTextureSlots + 8), 0u);
    EXPECT_EQ(Word(movie + mv::kTextList + 8), 0u);
    // The bound fake writes nothing, so this zero is stored by the release itself.
    EXPECT_EQ(Word(movie + mv::kPackage), 0u);
    EXPECT_EQ(Word(movie + mv::kLoaded), 0u);
    EXPECT_EQ(Word(movie + mv::kTextCount), 0u);
    // The list's own items are unchanged: draining lowers the count and clears the copy in the
    // frame, not the source.
    for (uint32_t w = 0; w < 2 * ti::kBytes / 4; ++w) ASSERT_EQ(Word(items + 4 * w), 0x11000000u + w) << w;
    const uint32_t start = Title(ti::kStartValue);
    for (uint32_t at = 0; at < ti::kBytes; at += 4) {
        // Words 4 to 15 and those from kCopyEnd on are not copied and keep the pattern. The others
        // hold item 0's numbers, 0x11000000 + at / 4, before the cleared words below replace some;
        // item 0 is last because the list is drained from its end.
        uint32_t want = at >= ti::kCopyEnd || (at >= 4 && at < 16) ? kPattern : 0x11000000u + at / 4;  // item 0
        if (at == 0) want = 0;
        if (at >= 16 && at < 80) want = (at - 16) % 20 == 0 ? kOneBits : 0;
        if (at == 80) want = start;
        EXPECT_EQ(Word(frame_item + at), want) << "+" << at;
    }
}

// Runs every test under both sets of title words; the expectations follow the set through Title
// and Separator.
INSTANTIATE_TEST_SUITE_P(BothSets, Members, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movies_load_test

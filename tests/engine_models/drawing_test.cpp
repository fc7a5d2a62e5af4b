// The part drawing's command images: Model::Record and Model::RecordSimple
// over a table of parts and entries, every slot of the buffer compared with
// the host model's (the words it writes, the pattern where nothing is
// written: a header's fourth word, the third and fourth floats of a
// tracked texture's register, the registers past t), and the queue calls
// with their items, bucket words and sort values; on both constant sets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drawing_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace drawing_test;

// One row of the table-driven test. The test writes parts, runs more, then uses either record or
// simple as simple_recorder says; the other one is ignored. Note that record.simple is an argument
// of Record, while the member simple holds all of RecordSimple's arguments.
struct GoldenCase {
    // Becomes part of the gtest case name, so it must be unique in the table and hold only
    // characters gtest allows there.
    std::string name;
    std::vector<PartPlan> parts;
    // Runs after the parts are written and before the host model reads the world, so the host
    // model and the recorder see the same change.
    std::function<void(DrawingWorld&)> more;  // further set-up, or none
    bool simple_recorder = false;              // RecordSimple, else Record
    RecordArgs record{};
    SimpleArgs simple{};
};
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// With t textures, tracks 2 and 5 belong to textures 0 and 2; -1 leaves a texture untracked. Both
// indexes are below kFloat4Count (6). A track past t must have no effect: with t = 2, the 5 is set
// but unused.
EntryPlan Textured(uint32_t t) {
    EntryPlan e;
    e.textures = t;
    e.tracks = {2, -1, 5, -1};
    return e;
}

std::vector<GoldenCase> Cases() {
    std::vector<GoldenCase> cases;
    cases.push_back({"ListZeroOnly", {PartPlan{}}});
    {
        PartPlan both;
        both.list0 = {EntryPlan{}, Textured(2)};
        both.list1 = {Textured(1)};
        cases.push_back({"BothLists", {both}});
        // The same part as BothLists, with the simple pass asked for as well.
        GoldenCase simple{"BothListsAndTheSimpleBlock", {both}};
        simple.record.simple = 1;
        cases.push_back(simple);
    }
    {
        PartPlan p;
        EntryPlan e = Textured(4);
        e.track32 = 1;  // mask 0xB: components 0, 1 and the complement of 3
        e.library = 3;  // the shader library's pair
        p.list0 = {EntryPlan{}, e};
        cases.push_back({"NoTexturesAndFourTexturesWithTracks", {p}});
        GoldenCase none{"FourTexturesWithoutAPackageListAreFourNullTextures", {p}, [](DrawingWorld& w) {
                            w.DropPackageList();
                        }};
        cases.push_back(none);
    }
    // Each bit alone, then both together. The second entry differs from the first only in its
    // resource of -1, so a valid package without a resource is covered under the same flags.
    for (const uint32_t flags : {2u, 4u, 6u}) {
        PartPlan p;
        EntryPlan e = Textured(1);
        e.flags = flags;
        e.special_package = 7;
        e.special_resource = 9;
        EntryPlan missing = e;
        missing.special_resource = -1;  // no special texture
        p.list0 = {e, missing};
        cases.push_back({"SpecialTextureBits" + std::to_string(flags), {p}});
        if (flags == 6)
            cases.push_back({"SpecialTextureBitsWithoutAPackageList", {p}, [](DrawingWorld& w) { w.DropPackageList(); }});
    }
    {
        GoldenCase c{"ARangeAndAPixelVector", {PartPlan{}}};
        c.record.range = kRange;
        c.record.pixel = kPixelVector;
        cases.push_back(c);
        GoldenCase r{"ARangeAlone", {PartPlan{}}};
        r.record.range = kRange;
        cases.push_back(r);
    }
    // Each row replaces the plan's default codes {4, 5, 7}. StreamCode9 changes only the second
    // code and StreamCode6With5 only the third; the other two rows change more than one. The
    // simple pass is on so that its recording is compared too.
    for (const auto& [name, codes] : std::vector<std::pair<std::string, std::array<uint32_t, 3>>>{
             {"StreamCode9", {4, 9, 7}}, {"StreamCode10", {6, 10, 8}}, {"StreamCode6With5", {4, 5, 6}},
             {"StreamCode11", {2, 11, 7}}}) {
        PartPlan p;
        p.codes = codes;
        GoldenCase c{name, {p}};
        c.record.simple = 1;
        cases.push_back(c);
    }
    {
        PartPlan skinned;
        skinned.kind = 1;
        skinned.wait_handle = 0x0000BEE5u;
        skinned.list1 = {EntryPlan{}};
        GoldenCase c{"ASkinnedPartWithAWaitHandle", {skinned}};
        c.record.simple = 1;
        cases.push_back(c);
        // push_back stored a copy of the plan, so changing skinned here leaves the case above with
        // its wait handle.
        skinned.wait_handle = 0;
        cases.push_back({"ASkinnedPartDoneAtOnce", {skinned}});
        skinned.wait_handle = 0x0000BEE5u;
        // The part keeps kind 1 and a nonzero wait handle in its plan; only its kPartWeights word
        // is cleared, after WriteParts has run.
        GoldenCase none{"AComputedPartWithoutAWeightTable", {skinned}, [](DrawingWorld& w) {
                            w.image().Write<uint32_t>(w.Part(0) + model::kPartWeights, 0);
                        }};
        none.record.simple = 1;
        cases.push_back(none);
    }
    {
        PartPlan p;
        // The masks are chosen to tell the entries apart: 0x2 shares a bit with marked (0x3) only,
        // 0x1 with marked and plain, and 0x4 with other only.
        EntryPlan marked, plain, other;
        marked.marked = 1, marked.mask_bits = 0x3;
        plain.mask_bits = 0x1;
        other.mask_bits = 0x4;
        p.list0 = {marked, plain, other};
        p.list1 = {plain, marked};
        GoldenCase c{"MarkedEntriesInTheFullDraw", {p}};
        c.record.simple = 1;
        cases.push_back(c);
        // The values 0x100, 0x101 and 0x201 put bits above the low byte. A recorder that tested
        // the whole register for nonzero would take 0x100 as a yes and draw other entries, or the
        // other list, than the host model expects.
        for (const auto& [name, mask, with_marked, selector] :
             std::vector<std::tuple<std::string, uint32_t, uint32_t, uint32_t>>{
                 {"SimpleMaskZeroSkipsMarked", 0, 0, 0},
                 {"SimpleMaskZeroWithMarked", 0, 0x100u | 1u, 0},
                 {"SimpleMaskSelects", 0x2, 1, 0},
                 {"SimpleMarkedAskedOnlyInTheHighBytes", 0, 0x100u, 0},
                 {"SimpleListOne", 0x1, 0, 0x201},
                 {"SimpleSelectorHighBytesMeanListZero", 0, 1, 0x100}}) {
            GoldenCase s{name, {p}};
            s.simple_recorder = true;
            // SimpleArgs is filled by position as part, list_selector, mask, marked, which is not
            // the order of the tuple above. All four are uint32_t, so a swap would still compile.
            s.simple = {0, selector, mask, with_marked};
            cases.push_back(s);
        }
    }
    {
        PartPlan p;
        p.list1 = {EntryPlan{}};
        // A default plan has one entry in list 0, so the list must be emptied explicitly for list
        // 1 to stand alone.
        p.list0 = {};
        GoldenCase c{"ListOneOnlyWithTheSimplePassQueuesOnlyListOne", {p}};
        c.record.simple = 1;
        cases.push_back(c);
        EntryPlan past;
        // Valid pairs are 0 to 2, so 3 is the first index outside. The float4 track 6 and the
        // 32-byte track 3 below are likewise the first ones past their sets, which catches a bound
        // check that is off by one.
        past.pair = kPairs;  // past the model's pairs: null shader objects
        past.textures = 3;
        past.tracks = {static_cast<int32_t>(kFloat4Count), -1, 0};  // past the set: as -1
        past.track32 = static_cast<int32_t>(kCount32);
        PartPlan q;
        q.list0 = {past};
        cases.push_back({"IndexesPastTheirTables", {q}});
        EntryPlan many;
        // Read as a signed number this count is -1, so a signed comparison would record no
        // textures instead of four.
        many.textures = 0xFFFFFFFFu;
        many.tracks = {0, 1, 2, 3};
        PartPlan r;
        r.list0 = {many};
        cases.push_back({"ATextureCountPastFourCountsAsFour", {r}});
    }
    return cases;
}

class DrawingImages : public testing::TestWithParam<std::tuple<GoldenCase, ConstantSet>> {};

TEST_P(DrawingImages, EverySlotAndEveryQueueCallAreTheHostModels) {
    const auto& [c, set] = GetParam();
    DrawingWorld world(set);
    world.WriteParts(c.parts);
    if (c.more) c.more(world);
    // The host model must run before the recorder: it starts from the list's current write pointer
    // and reads the guest image, and the run changes both.
    const Expected expected = c.simple_recorder ? HostRecordSimple(world, c.simple) : HostRecord(world, c.record);
    if (c.simple_recorder) {
        world.Run(&sub_82596D48, {kModel, kMatrixA, kMatrixB, c.simple.part, c.simple.list_selector, c.simple.mask,
                                  c.simple.marked});
    } else {
        world.Run(&sub_82596B18, {kModel, kMatrixA, kMatrixB, c.record.part, c.record.simple, c.record.pixel,
                                  c.record.range});
    }
    // Without this, a case in which host model and recorder both draw nothing would pass and prove
    // nothing.
    ASSERT_FALSE(expected.queued.empty()) << "every case draws";
    // A slot is 16 bytes. If the end lies 0x140 bytes past the storage's start, 20 slots are used
    // and 28 are compared; the extra eight must still hold the pattern, which shows a write past
    // the end.
    const uint32_t used = (expected.end - test_support::kListStorage) / 16;
    ExpectImage(world, expected.writes, used + 8);
    EXPECT_EQ(world.image().Read<uint32_t>(world.list() + command_list::kWritePointer), expected.end);
    EXPECT_EQ(world.queued(), expected.queued);
    EXPECT_EQ(world.image().Read<uint32_t>(command_list::kOpenChunkCount), 0u) << "every chunk closed";
}

// Every case runs once per constant set. The suffix keeps the two runs' names apart, since gtest
// needs unique names.
INSTANTIATE_TEST_SUITE_P(Model, DrawingImages,
                         testing::Combine(testing::ValuesIn(Cases()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// The sort values and buckets spelt out once, so that a host model wrong in
// the same way as the draw cannot hide them.
TEST(DrawingQueue, ListZeroAndSimpleSortByMinusZListOneByPlusZ) {
    DrawingWorld world;
    PartPlan p;
    p.list1 = {EntryPlan{}};
    world.WriteParts({p});
    world.Run(&sub_82596B18, {kModel, kMatrixA, kMatrixB, 0, 1, 0, 0});
    ASSERT_EQ(world.queued().size(), 3u);
    // B's translation z is 6 and A keeps z: the product's z is 6.
    EXPECT_EQ(AsFloat(world.queued()[0].sort), -6.0f);
    EXPECT_EQ(AsFloat(world.queued()[1].sort), 6.0f);
    EXPECT_EQ(AsFloat(world.queued()[2].sort), -6.0f);
    // The bucket words start at 0x8296B8FC: list 0 takes the fifth, list 1 the second and the
    // simple pass the fourth. RecordSimple, run below, takes the first.
    EXPECT_EQ(world.queued()[0].bucket, world.image().Read<uint32_t>(0x8296B90Cu));
    EXPECT_EQ(world.queued()[1].bucket, world.image().Read<uint32_t>(0x8296B900u));
    EXPECT_EQ(world.queued()[2].bucket, world.image().Read<uint32_t>(0x8296B908u));
    // The first item's sequence is the guest address of a command header, so its id is at +0 and
    // its third word at +8.
    const uint32_t t = world.queued()[0].item_words[0].second;
    EXPECT_EQ(world.image().Read<uint32_t>(t), 7u);
    EXPECT_EQ(world.image().Read<uint32_t>(t + 8), 0x00010009u);
    EXPECT_EQ(world.queued()[1].item_words[0].second, t) << "both lists share the object block";
    // The selector is 1 here, so this draws list 1, yet the sort value is -6 and not the +6 that
    // Record gives list 1.
    world.Run(&sub_82596D48, {kModel, kMatrixA, kMatrixB, 0, 1, 0, 0});
    ASSERT_EQ(world.queued().size(), 4u);
    EXPECT_EQ(world.queued()[3].bucket, world.image().Read<uint32_t>(0x8296B8FCu));
    EXPECT_EQ(AsFloat(world.queued()[3].sort), -6.0f);
}

TEST(DrawingQueue, AnUnloadedModelRecordsAndQueuesNothing) {
    DrawingWorld world;
    world.image().Write<uint32_t>(kModel + model::kLoaded, 0);
    // The simple pass, pixel vector and range are all asked for, so that a write made for any of
    // them before the loaded check would show in the buffer.
    world.Run(&sub_82596B18, {kModel, kMatrixA, kMatrixB, 0, 1, kPixelVector, kRange});
    world.Run(&sub_82596D48, {kModel, kMatrixA, kMatrixB, 0, 0, 0, 1});
    ExpectImage(world, {}, 64);
    EXPECT_TRUE(world.queued().empty());
}

TEST(DrawingQueue, AnInvisiblePartRecordsAndQueuesNothing) {
    DrawingWorld world;
    // Move the object far to the right of the view.
    WriteMatrix(world, kMatrixB, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 1});
    world.Run(&sub_82596B18, {kModel, kMatrixA, kMatrixB, 0, 1, 0, 0});
    world.Run(&sub_82596D48, {kModel, kMatrixA, kMatrixB, 0, 0, 0, 1});
    ExpectImage(world, {}, 64);
    EXPECT_TRUE(world.queued().empty());
}

TEST(DrawingQueue, RecordPartOfAnEmptyListAnswersZeroAndOpensNothing) {
    DrawingWorld world;
    // Both functions take the part and then the list, here part 0 and its empty list 1. The image
    // is checked once, after both have run.
    for (PPCFunc* f : {&sub_82595550, &sub_825960D0}) {
        const PPCContext ctx = world.Run(f, {kModel, 0, 1, 1, 0, 0});
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    }
    ExpectImage(world, {}, 16);
}

// The hook sees the entry's values before they are recorded and what it
// leaves is what is recorded: the blend mode, pixel c67 and vertex c13.
TEST(DrawingHook, AGameModelClassChangesTheBlendModeC67AndC13) {
    DrawingWorld world;
    PartPlan p;
    EntryPlan a = Textured(2), b;
    b.blend = 5;
    p.list0 = {a, b};
    world.WriteParts({p});
    struct Seen {
        uint32_t part, entry, blend;
        std::array<uint32_t, 4> scalars, c13;
    };
    std::vector<Seen> seen;
    // The hook gets the model in r3, the part in r4, the entry's index in r5, the address of c13
    // in r6 and that of a block in r7. The block holds the blend mode at +0 and c67's four floats
    // at +16. Changes go back through these addresses, in guest byte order.
    world.fakes().Bind(kHook, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t c13 = static_cast<uint32_t>(ctx.r6), block = static_cast<uint32_t>(ctx.r7);
        Seen s{static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), guest::load_be<uint32_t>(base, block), {}, {}};
        for (uint32_t k = 0; k < 4; ++k) {
            s.scalars[k] = guest::load_be<uint32_t>(base, block + 16 + 4 * k);
            s.c13[k] = guest::load_be<uint32_t>(base, c13 + 4 * k);
        }
        seen.push_back(s);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kModel);
        // Mode 6 differs from both entries' own modes, 2 and 5, so a recorder that ignored the
        // hook's change would fail below. The values are copied into seen before these stores.
        guest::store_be<uint32_t>(base, block, 6);
        guest::store_be<uint32_t>(base, block + 16 + 12, F(0.5f));
        guest::store_be<uint32_t>(base, c13, F(42.0f));
    });
    world.Run(&sub_82595550, {kModel, 0, 0, 1, 0, 0});
    ASSERT_EQ(seen.size(), 2u);
    const uint32_t one = world.image().Read<uint32_t>(model::kOneWord);
    for (uint32_t e = 0; e < 2; ++e) {
        const uint32_t entry = world.Entry(0, 0, e);
        EXPECT_EQ(seen[e].part, 0u);
        EXPECT_EQ(seen[e].entry, e);
        EXPECT_EQ(seen[e].blend, e == 0 ? 2u : 5u);
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(seen[e].c13[k], world.image().Read<uint32_t>(entry + 4 * k));
    }
    // Entry 0: texture 0 tracked (slot 2's third float), texture 1 its
    // default scalar, 2 and 3 the start value C1.
    EXPECT_EQ(seen[0].scalars[0], world.image().Read<uint32_t>(kFloat4Slots + 32 + 8));
    EXPECT_EQ(seen[0].scalars[1], world.image().Read<uint32_t>(world.Entry(0, 0, 0) + model::kEntryTextureScalars + 4));
    EXPECT_EQ(seen[0].scalars[2], one);
    EXPECT_EQ(seen[1].scalars, (std::array<uint32_t, 4>{one, one, one, one}));
    // What was recorded: every blend control is mode 6's, c67.w is 0.5, c13.x 42.
    uint32_t blends = 0, pixel_blocks = 0, vertex_blocks = 0;
    // The scan looks at every slot, items included, and picks headers out by their words. Slots
    // not written hold 0xA5 in their top byte, so they never match id 3 or 7.
    for (uint32_t at = test_support::kListStorage; at < test_support::kListStorage + 16 * 200; at += 16) {
        const uint32_t id = world.image().Read<uint32_t>(at), third = world.image().Read<uint32_t>(at + 8);
        if (id == 3 && world.image().Read<uint32_t>(at + 4) == 1) {
            ++blends;
            // The item slot follows the header at +16 and its second word is at +20. Mode 6's
            // control is at 6 * 4 = 24 bytes into the table of words.
            EXPECT_EQ(world.image().Read<uint32_t>(at + 20), world.image().Read<uint32_t>(model::kBlendControls + 24));
        }
        if (id == 7 && third == md::kEntryPixel) {
            ++pixel_blocks;
            // The header takes one slot, so 16 * 5 is the block's fifth register, and +12 is its
            // w.
            EXPECT_EQ(AsFloat(world.image().Read<uint32_t>(at + 16 * 5 + 12)), 0.5f);
        }
        if (id == 7 && third == md::kEntryVertex) {
            ++vertex_blocks;
            EXPECT_EQ(AsFloat(world.image().Read<uint32_t>(at + 16 * 5)), 42.0f);
        }
    }
    // The checks inside the loop run only for headers that match, so these counts prove that they
    // ran: one of each kind for each of the two entries.
    EXPECT_EQ(blends, 2u);
    EXPECT_EQ(pixel_blocks, 2u);
    EXPECT_EQ(vertex_blocks, 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

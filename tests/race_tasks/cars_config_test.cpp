// Race::SetUpScene and its helpers: a car entry's kind, model slot, measures,
// colours, paint, parts, layers, appearance words and variation codes in the
// car's model configuration, against the default pattern of
// ModelConfig::Init and a car entry whose words name their own offsets.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "cars_fixture.h"
#include "guest/fp_mode.h"
#include "support/log_file_capture.h"

namespace cars_test {
namespace {
namespace QEL_TEST_UNIT {

namespace e = cfg::entry;
namespace t = cfg::title;

// Gives the value that the fixture puts in an entry word, so an expectation names its source by
// offset: EntryWordAt(1696) is 0x00A006A0. It holds for words the world leaves alone; for one that
// a case has overwritten, read the image with EntryAt instead.
uint32_t EntryWordAt(uint32_t offset) { return kEntryWord + offset; }

// ---- Race::SlotOfCode -------------------------------------------------------

TEST(SlotOfCode, MapsEveryCodeFromMinus1To72AsTheTitleTabulatesThem) {
    std::map<int32_t, uint32_t> slots = {
        {1, 1},   {2, 18},  {3, 19},  {4, 2},   {5, 4},   {6, 3},   {7, 10},  {8, 9},   {9, 21},  {10, 5},
        {11, 8},  {12, 7},  {13, 6},  {14, 12}, {15, 11}, {16, 13}, {17, 14}, {18, 20}, {19, 15}, {20, 22},
        {21, 17}, {22, 16}, {47, 41}, {48, 42}, {49, 43}, {50, 44}, {51, 36}, {52, 37}, {53, 38}, {54, 39},
        {55, 11}, {56, 12}, {57, 15}, {58, 13}, {59, 10}, {60, 5},  {61, 4},  {62, 6},  {63, 9},  {64, 1},
        {65, 2},  {66, 3},  {67, 0},  {68, 14}, {69, 8},  {70, 7},  {71, 40}};
    // Codes 23 to 34 are their own slots, and the next twelve codes all share slot 35.
    for (int32_t code = 23; code <= 34; ++code) slots[code] = static_cast<uint32_t>(code);
    for (int32_t code = 35; code <= 46; ++code) slots[code] = 35;
    // These codes have no slot of their own and give 0, as code 67 does in the table. They must be
    // entered here because the check reads the map with at(), which throws on a missing code.
    for (const int32_t code : {-1, 0, 72}) slots[code] = 0;
    ConfigWorld world;
    for (int32_t code = -1; code <= 72; ++code) {
        // The code is sign-extended to the full 64-bit register, so -1 arrives as a negative
        // number and not as 0x00000000FFFFFFFF.
        const PPCContext ctx = test_support::race::Call(world.image(), sub_8215AAD0,
                                                        {static_cast<uint64_t>(static_cast<int64_t>(code))});
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), slots.at(code)) << "code " << code;
    }
    // Codes far out on either side must give slot 0. The two extremes would also show an index
    // computation that wraps before its range check.
    for (const int32_t code : {INT32_MIN, -72, 1000, INT32_MAX}) {
        const PPCContext ctx = test_support::race::Call(world.image(), sub_8215AAD0,
                                                        {static_cast<uint64_t>(static_cast<int64_t>(code))});
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u) << "code " << code;
    }
}

// ---- Race::SetUpScenePaint --------------------------------------------------

struct PaintCase {
    const char* name;
    // The source triple: w0 and w1 together choose what is added to the third destination word,
    // and w2 gives the second.
    uint32_t w0, w1, w2;
    uint32_t d0, d4, d8;  // d4 and d8 of 0xEEEE000x: left as they were
};
// gtest finds this overload by the argument's type and prints the case's name in a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

// For a non-zero w2 the destination is {1, w2 - 1, 3 * (w0 - 1) + n}, where n depends on the pair
// (w0, w1). For (1, 1) and w2 = 9 that gives 8 and 0 + 2 = 2; for (2, 1) the last word is 3 + 1 =
// 4. With w0 = 0 the product is 3 * -1, kept as 0xFFFFFFFD.
const PaintCase kPaintCases[] = {
    {"AThirdWordOf0WritesOnlyTheFlag", 2, 1, 0, 0, 0xEEEE0004u, 0xEEEE0008u},
    {"OneZeroAddsOne", 1, 0, 4, 1, 3, 1},
    {"OneOneAddsTwo", 1, 1, 9, 1, 8, 2},
    {"TwoZeroAddsNothing", 2, 0, 1, 1, 0, 3},
    {"TwoOneAddsOne", 2, 1, 2, 1, 1, 4},
    {"AnyOtherPairAddsNothing", 5, 7, 3, 1, 2, 12},
    {"AFirstWordOf0Wraps", 0, 1, 3, 1, 2, 0xFFFFFFFDu},
};

class Paint : public testing::TestWithParam<PaintCase> {};

TEST_P(Paint, WritesTheDestinationFromTheTripleByValue) {
    const PaintCase& c = GetParam();
    ConfigWorld world;
    constexpr uint32_t kDest = kConfig + 3804;
    // The helper is called directly, without the default pattern of Init, so the test puts its own
    // marks in the three words. A word that is left alone then still shows its mark.
    world.image().Write<uint32_t>(kDest, 0xEEEE0000u);
    world.image().Write<uint32_t>(kDest + 4, 0xEEEE0004u);
    world.image().Write<uint32_t>(kDest + 8, 0xEEEE0008u);
    // r4 = w0:w1, r5 = w2 and the next word, as two doubleword loads give them.
    test_support::race::Call(world.image(), sub_8215B1A0,
                             {kDest, (uint64_t{c.w0} << 32) | c.w1, (uint64_t{c.w2} << 32) | 0x7777u});
    EXPECT_EQ(world.Config(3804), c.d0);
    EXPECT_EQ(world.Config(3808), c.d4);
    EXPECT_EQ(world.Config(3812), c.d8);
}

// The generator turns each case name into a part of the test's name, so names must be unique
// within a table and hold letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cars, Paint, testing::ValuesIn(kPaintCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Race::SetUpSceneMeasures: trunc -----------------------------------------

struct TruncCase {
    const char* name;
    float value;
    uint32_t word;
};
void PrintTo(const TruncCase& c, std::ostream* os) { *os << c.name; }

// The expected words follow the guest's conversion to a 32-bit integer: toward zero, saturating at
// both ends, and 0x80000000 for NaN. A plain C++ cast is undefined for the last five values, so
// the words are written out. 2147483648.0f is the first float above the largest int32_t.
const TruncCase kTruncCases[] = {
    {"APositiveFractionTruncates", 12.75f, 12},
    {"ANegativeFractionTruncatesTowardZero", -3.5f, 0xFFFFFFFDu},
    {"NotANumberGivesTheLeastWord", std::numeric_limits<float>::quiet_NaN(), 0x80000000u},
    {"TwoTo31SaturatesHigh", 2147483648.0f, 0x7FFFFFFFu},
    {"AHugeMeasureSaturatesHigh", 3.0e30f, 0x7FFFFFFFu},
    {"AHugeNegativeMeasureSaturatesLow", -3.0e30f, 0x80000000u},
    {"InfinitySaturatesHigh", std::numeric_limits<float>::infinity(), 0x7FFFFFFFu},
};

class Trunc : public testing::TestWithParam<TruncCase> {};

TEST_P(Trunc, ConvertsBothWholeMeasures) {
    const TruncCase& c = GetParam();
    ConfigWorld world;
    // Both measures get the same value, since E+3164 goes to M+4080 and E+3256 to M+4092 by the
    // same conversion.
    world.EntryFloat(3164, c.value);
    world.EntryFloat(3256, c.value);
    test_support::race::Call(world.image(), sub_8215B238, {kConfig, kEntry});
    EXPECT_EQ(world.Config(4080), c.word);
    EXPECT_EQ(world.Config(4092), c.word);
}

INSTANTIATE_TEST_SUITE_P(Cars, Trunc, testing::ValuesIn(kTruncCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Measures, ScaleTheFloatsAndPreferTheSubRecordsNonZeroWord) {
    // With 0 in the sub-record's word, M+4124 falls back to E+1692; any other value, here 0x1234,
    // is taken as it is.
    for (const uint32_t sub : {0u, 0x1234u}) {
        ConfigWorld world;
        world.Entry(e::kObjectMeasure, sub);
        test_support::race::Call(world.image(), sub_8215B238, {kConfig, kEntry});
        const float k1 = world.K(t::kMeasureScale1), k2 = world.K(t::kMeasureScale2);
        // These two words are stored less one, while M+4104 below is a plain copy.
        EXPECT_EQ(world.Config(4052), EntryWordAt(3308) - 1);
        EXPECT_EQ(world.Config(4068), EntryWordAt(3356) - 1);
        EXPECT_EQ(world.Config(4104), EntryWordAt(1696));
        EXPECT_EQ(world.Config(4124), sub != 0 ? sub : EntryWordAt(1692));
        // The factors are the floats that the fixture puts in the entry, and the two scales
        // alternate between the four products. The comparison is exact, so the code must make one
        // single-precision multiplication for each.
        EXPECT_EQ(world.ConfigFloat(4084), 0.5f * k1);
        EXPECT_EQ(world.ConfigFloat(4088), 1.25f * k2);
        EXPECT_EQ(world.ConfigFloat(4096), 2.0f * k1);
        EXPECT_EQ(world.ConfigFloat(4100), -4.0f * k2);
    }
}

// ---- Race::SetUpScene: the golden configuration of a player's car ------------

// Copies of step 6 to 12 (configuration offset, entry offset) for a player's
// car without parts (E+1784 = 0).
const std::pair<uint32_t, uint32_t> kPlayerCopies[] = {
    {3892, 1760}, {3896, 1760}, {3900, 1768}, {3904, 1772}, {3908, 1780}, {3864, 1808}, {3868, 1804},
    {3872, 1800}, {3696, 1812}, {3884, 1816}, {3888, 1820}, {3756, 1656}, {3716, 1664}, {3760, 1668},
    {3740, 1768}, {3744, 1772}, {3748, 1776}, {3712, 1744}, {3720, 1752}, {3724, 1748}, {3732, 1760},
    {3752, 1780}, {3704, 1792}, {4192, 1592}, {4196, 1588}, {4200, 1596}, {4204, 1600}, {4208, 1604},
    {4212, 1608}, {4216, 1616}, {4220, 1620}, {4224, 1624}, {4228, 1628}, {4232, 1636}, {4236, 1640},
    {4240, 1644}};

// The layer map: M group and slot from E's record m.
struct LayerSlot {
    // The group and slot place the words in the configuration; the record is the index of a
    // 32-byte record in the entry, counted from E+96.
    uint32_t group, slot, record;
};
// Group 0 has six slots, whose records run backwards in threes: 2, 1, 0, then 5, 4, 3. Groups 1 to
// 8 have five slots each with records in rising order, but the groups' starts are not: group 2
// begins at 16 and group 3 at 11, and groups 7 and 8 are swapped likewise. Together they use
// records 0 to 45 once each.
std::vector<LayerSlot> LayerMap() {
    std::vector<LayerSlot> map = {{0, 0, 2}, {0, 1, 1}, {0, 2, 0}, {0, 3, 5}, {0, 4, 4}, {0, 5, 3}};
    const uint32_t first[9] = {0, 6, 16, 11, 21, 26, 31, 41, 36};
    for (uint32_t g = 1; g < 9; ++g)
        for (uint32_t s = 0; s < 5; ++s) map.push_back({g, s, first[g] + s});
    return map;
}
// A layer slot's seven words from its record's: (slot offset, record offset).
const std::pair<uint32_t, uint32_t> kLayerWords[] = {{0, 24}, {4, 28}, {16, 8}, {20, 12}, {32, 16}, {48, 0}, {52, 4}};

// Builds the map that Written() must equal, so it states the untouched words too: an offset
// missing here must still hold its default. It reads some words through the world and takes others
// from the fixture's pattern, so a test that changes more of the entry must adjust the result, as
// the Kinds test does.
std::map<uint32_t, uint32_t> ExpectedPlayerCar(const ConfigWorld& world) {
    std::map<uint32_t, uint32_t> m;
    m[0] = 2;
    m[16] = 6;  // code 13
    // Measures.
    m[4052] = EntryWordAt(3308) - 1;
    m[4068] = EntryWordAt(3356) - 1;
    m[4104] = EntryWordAt(1696);
    m[4124] = EntryWordAt(1692);
    // The fixture's 12.75 truncated; M+4092 below is -3.5 truncated to -3.
    m[4080] = 12;
    m[4084] = std::bit_cast<uint32_t>(0.5f * world.K(t::kMeasureScale1));
    m[4088] = std::bit_cast<uint32_t>(1.25f * world.K(t::kMeasureScale2));
    m[4092] = 0xFFFFFFFDu;
    m[4096] = std::bit_cast<uint32_t>(2.0f * world.K(t::kMeasureScale1));
    m[4100] = std::bit_cast<uint32_t>(-4.0f * world.K(t::kMeasureScale2));
    // Colours of record 2 (E+0), then the fixed colours.
    const auto colour = [&](uint32_t to, uint32_t from) {
        const std::vector<uint32_t> words = world.Converted(world.EntryAt(from));
        for (uint32_t j = 0; j < 3; ++j) m[to + 4 * j] = words[j];
    };
    // Records are 20 bytes long, so record 2 starts at E+3416 and its first three words go to
    // M+32, M+48 and M+64.
    for (uint32_t j = 0; j < 3; ++j) colour(32 + 16 * j, 3376 + 20 * 2 + 4 * j);
    const std::pair<uint32_t, uint32_t> fixed[] = {{80, 3276}, {96, 3288}, {112, 3292}, {128, 3324}, {144, 3336}, {160, 3340}};
    for (const auto& [to, from] : fixed) colour(to, from);
    m[4040] = 1;
    // Unlike the colours around them, these four words are copied without conversion.
    m[4056] = EntryWordAt(3296);
    m[4060] = EntryWordAt(3284);
    m[4072] = EntryWordAt(3344);
    m[4076] = EntryWordAt(3332);
    // Step 6: (3880, 3876) = (0, 0) for E+1708 = 0; the narrow pair.
    m[3880] = 0;
    m[3876] = 0;
    // States the paint rule for triples left at the fixture's pattern. Their first words are far
    // from 1 and 2, so nothing is added to the product: for E+1860 the word is 0x00A00744, and the
    // third destination word is 3 * 0x00A00743 = 0x01E015C9.
    const auto paint = [&](uint32_t to, uint32_t from) {
        m[to] = 1;
        m[to + 4] = EntryWordAt(from + 8) - 1;
        m[to + 8] = 3 * (EntryWordAt(from) - 1);
    };
    paint(3780, 1860);
    paint(3792, 1872);
    paint(3852, 1824);
    paint(3840, 1836);
    paint(3828, 1848);
    // EntryAt is needed here, as the fixture replaces some of these words, for example E+1816 with
    // 4.
    for (const auto& [to, from] : kPlayerCopies) m[to] = world.EntryAt(from);
    // The untouched pattern word at E+1656 is a large positive number, which puts it in the
    // highest step.
    m[3776] = 2;    // E+1656 is 7 or more
    m[3728] = 7;    // E+1756
    m[3708] = 1;    // E+1764 is 1
    m[3736] = 0;
    // A group takes 384 bytes, room for six slots of 64. Group 1, slot 0 starts at 192 + 384 =
    // M+576 and reads record 6 at 96 + 192 = E+288, so M+576 itself comes from E+312. The nine
    // groups end at M+3648, where the codes begin. Of a slot's sixteen words, nine stay at their
    // defaults.
    for (const LayerSlot& l : LayerMap())
        for (const auto& [s, r] : kLayerWords)
            m[192 + 384 * l.group + 64 * l.slot + s] = EntryWordAt(96 + 32 * l.record + r);
    m[3768] = 1;  // kind word 4
    // The fixture's two step indices are 3 and 1; they pass through a small table L, so the stored
    // word need not equal the index.
    m[4048] = 2;  // L[3]
    m[4064] = 1;  // L[1]
    m[3648] = 0;
    // Eleven bytes become eleven words with their sign kept: a byte of 0xA0 is stored as
    // 0xFFFFFFA0. The byte just before them, at E+1568, goes to M+3700, after the run.
    for (uint32_t i = 0; i < 11; ++i)
        m[3652 + 4 * i] = static_cast<uint32_t>(static_cast<int8_t>(world.image().Read<uint8_t>(kEntry + 1569 + i)));
    m[3700] = static_cast<uint32_t>(static_cast<int8_t>(world.image().Read<uint8_t>(kEntry + 1568)));
    return m;
}

TEST(SetUpScene, FillsThePlayersCarWordForWord) {
    ConfigWorld world;
    world.SetUp();
    // Comparing whole maps catches a stray write as well as a missing or wrong one. It also fixes
    // the order of calls: Init's fake fills the whole configuration, so anything stored before
    // that call would be lost.
    EXPECT_EQ(world.Written(), ExpectedPlayerCar(world));
    ASSERT_EQ(world.fakes().CallsTo(kModelConfigInit).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(world.fakes().CallsTo(kModelConfigInit)[0].at_entry.r3), kConfig);
    ASSERT_EQ(world.fakes().CallsTo(kInitRecord24).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(world.fakes().CallsTo(kInitRecord24)[0].at_entry.r3), kConfig + 3892);
    EXPECT_TRUE(world.fakes().CallsTo(kGetCarParts).empty());
}

// Repeats the comparison under a second set of title constants, so a scale written into the code
// as a number cannot pass by matching one set.
TEST(SetUpScene, MatchesTheGoldenWithThePlausibleConstantsToo) {
    ConfigWorld world(physics::ConstantSet::kPlausible);
    world.SetUp();
    EXPECT_EQ(world.Written(), ExpectedPlayerCar(world));
}

// Kinds from the player flags: a marked car takes every step but the
// players' paint, any other car only the slot, the measures, the colour
// index, M+3704, M+3768 and the codes.
struct KindCase {
    const char* name;
    // The flags word goes into the entry, and the kind is the expected word at M+0.
    uint32_t flags, kind;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
// Bits 0x1 and 0x80 each make a player's car, and they are tested before the mark 0x2: 0x82 gives
// kind 2, not 1. The value 0x404 has other bits set and still gives kind 3.
const KindCase kKindCases[] = {
    {"TheFirstPlayersCarIsKind2", 0x1, 2},
    {"TheSecondPlayersCarIsKind2", 0x80, 2},
    {"APlayerFlagWinsOverTheMark", 0x82, 2},
    {"AMarkedCarIsKind1", 0x2, 1},
    {"AnyOtherCarIsKind3", 0x404, 3},
    {"NoFlagsIsKind3", 0, 3},
};
class Kinds : public testing::TestWithParam<KindCase> {};

TEST_P(Kinds, ChooseTheStepsTaken) {
    const KindCase& c = GetParam();
    ConfigWorld world;
    world.Entry(e::kFlags, c.flags);
    world.SetUp();
    const std::map<uint32_t, uint32_t> written = world.Written();
    EXPECT_EQ(world.Config(0), c.kind);
    EXPECT_EQ(world.fakes().CallsTo(kInitRecord24).size(), c.kind == 2 ? 1u : 0u);
    // Each kind's expectation starts as the full player's car and loses the words that the kind
    // does not write, so a change to that golden reaches all three kinds.
    std::map<uint32_t, uint32_t> expected = ExpectedPlayerCar(world);
    expected[0] = c.kind;
    if (c.kind == 1) {
        // Words from the players' steps, which must keep their defaults for a marked car. The loop
        // below also drops the five paint triples, three words each.
        for (const uint32_t o : {3892u, 3896u, 3900u, 3904u, 3908u, 3864u, 3868u, 3872u, 3696u, 3880u, 3876u, 3884u,
                                 3888u})
            expected.erase(o);
        for (const uint32_t d : {3780u, 3792u, 3852u, 3840u, 3828u})
            for (uint32_t w = 0; w < 3; ++w) expected.erase(d + 4 * w);
    }
    if (c.kind == 3) {
        // The slot, the measures, the fixed colours, M+4040, M+3704, M+3768
        // and the codes; the colour choice at M+176 in place of the colours.
        const auto kept_by_other_cars = [](uint32_t o) {
            // The range 4052 to 4104 takes in the measures and the four unconverted words beside
            // the fixed colours. M+4064 lies inside it but comes from a step index, so it is cut
            // out.
            return o == 0 || o == 16 || (o >= 80 && o < 176) || o == 4040 || (o >= 4052 && o <= 4104 && o != 4064) ||
                   o == 4124 || o == 3704 || o == 3768 || (o >= 3648 && o <= 3692) || o == 3700;
        };
        std::map<uint32_t, uint32_t> kept;
        for (const auto& [o, v] : expected)
            if (kept_by_other_cars(o)) kept[o] = v;
        // This car stores the index itself, and the converted colours at M+32 to M+72 stay at
        // their defaults.
        kept[176] = 2;  // the colour index E+0
        expected = kept;
    }
    EXPECT_EQ(written, expected);
}

INSTANTIATE_TEST_SUITE_P(Cars, Kinds, testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// E+1708 and the sub-record's word E+2120 choose (M+3880, M+3876) and the
// pair of paint destinations.
struct MarkCase {
    const char* name;
    // The signed word for E+1708, with the sub-record's word after it. The expected M+3880 is
    // marked, the expected M+3876 is wide, and p is the first of the two paint destinations that
    // must be filled.
    int32_t v;
    uint32_t sub;
    uint32_t marked, wide, p;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
// Without the sub-record's word, 1 and 2 give (1, 0), 3 and 5 give (1, 1), 6 gives (1, 2), and
// values outside 1 to 6 give (0, 0). A sub-record word of exactly 1 sets wide to 1, even over the
// 2 of value 6, and leaves marked alone. The paints go to M+3804 when wide is not 0, else to
// M+3780.
const MarkCase kMarkCases[] = {
    {"ANegativeWordIsUnmarked", -4, 0, 0, 0, 3780},
    {"OneIsMarkedNarrow", 1, 0, 1, 0, 3780},
    {"TwoIsMarkedNarrow", 2, 0, 1, 0, 3780},
    {"ThreeIsWide", 3, 0, 1, 1, 3804},
    {"FiveIsWide", 5, 0, 1, 1, 3804},
    {"SixIsWideTwo", 6, 0, 1, 2, 3804},
    {"SevenIsUnmarked", 7, 0, 0, 0, 3780},
    {"SixWithTheSubRecordsWordOfOneGivesOne", 6, 1, 1, 1, 3804},
    {"TheSubRecordsWordMakesANarrowCarWide", 0, 1, 0, 1, 3804},
    {"ASubRecordsWordOtherThanOneIsIgnored", 1, 2, 1, 0, 3780},
};
class Marks : public testing::TestWithParam<MarkCase> {};

TEST_P(Marks, ChooseThePaintPair) {
    const MarkCase& c = GetParam();
    ConfigWorld world;
    world.Entry(1708, static_cast<uint32_t>(c.v));
    world.Entry(e::kObjectWide, c.sub);
    world.SetUp();
    EXPECT_EQ(world.Config(3880), c.marked);
    EXPECT_EQ(world.Config(3876), c.wide);
    // Each pair is two 12-byte triples, at p and p + 12. The checks read the second word of both,
    // then make sure the pair not chosen still holds its defaults.
    const uint32_t other = c.p == 3804 ? 3780 : 3804;
    EXPECT_EQ(world.Config(c.p + 4), EntryWordAt(1868) - 1);
    EXPECT_EQ(world.Config(c.p + 12 + 4), EntryWordAt(1880) - 1);
    EXPECT_EQ(world.Config(other), kDefault + other);
    EXPECT_EQ(world.Config(other + 12), kDefault + other + 12);
}

INSTANTIATE_TEST_SUITE_P(Cars, Marks, testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetUpScene, LeavesTheLastWordsWhenTheEntrysWordIs3) {
    ConfigWorld world;
    // The fixture's 4 lets M+3884 and M+3888 be copied; 3 is the value that suppresses both
    // copies.
    world.Entry(1816, 3);
    world.SetUp();
    EXPECT_EQ(world.Config(3884), kDefault + 3884);
    EXPECT_EQ(world.Config(3888), kDefault + 3888);
}

TEST(SetUpScene, StepsTheLookWordAtThreeAndSeven) {
    // The values sit on both sides of each threshold. The -1 shows that the comparison is signed:
    // read as unsigned it would land in step 2.
    for (const auto& [look, step] : {std::pair{-1, 0u}, {2, 0u}, {3, 1u}, {6, 1u}, {7, 2u}}) {
        ConfigWorld world;
        world.Entry(1656, static_cast<uint32_t>(look));
        world.SetUp();
        EXPECT_EQ(world.Config(3776), step) << "look " << look;
    }
}

TEST(SetUpScene, SetsTheKindWordFlagFor1_2And4Only) {
    // The last pair, 0x8004, shows that the whole halfword is compared: a test of the low bits
    // alone would take it for 4.
    for (const auto& [word, flag] : {std::pair{0, 0u}, {1, 1u}, {2, 1u}, {3, 0u}, {4, 1u}, {5, 0u}, {0x8004, 0u}}) {
        ConfigWorld world;
        world.Half(e::kKindWord, static_cast<uint16_t>(word));
        world.SetUp();
        EXPECT_EQ(world.Config(3768), flag) << "kind word " << word;
    }
}

TEST(SetUpScene, GivesColourEntry13ForMinus1WithoutParts) {
    ConfigWorld world;
    // Without parts, M+3728 normally copies E+1756, and -1 is replaced by 13. M+3708 is a flag for
    // E+1764 being 1, so the 2 set below clears it.
    world.Entry(1756, 0xFFFFFFFFu);
    world.Entry(1764, 2);
    world.SetUp();
    EXPECT_EQ(world.Config(3728), 13u);
    EXPECT_EQ(world.Config(3708), 0u);
}

// ---- parts --------------------------------------------------------------------

constexpr uint32_t kRowWords[6] = {0x101, 0x102, 0x103, 0x104, 0x105, 0x106};
// All ones marks a row word as unset, which leaves the choice to the flags and the defaults.
constexpr uint32_t kUnsetRow[6] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

TEST(Parts, TakeTheRowOfTheModelSlotAndTheAeroEntrysFlags) {
    ConfigWorld world;
    world.Entry(e::kParts, 2);
    // Each slot has two rows, and the parts word a picks one: row 2 * slot + (a - 1), here 12 + 1
    // = 13.
    world.PartsRow(6 * 2 + 1, kRowWords);  // code 13: slot 6; a = 2
    world.SetUp();
    ASSERT_EQ(world.fakes().CallsTo(kGetCarParts).size(), 1u);
    const PPCContext parts = world.fakes().CallsTo(kGetCarParts)[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(parts.r4), 13u);
    ASSERT_EQ(world.fakes().CallsTo(kGet82).size(), 1u);
    const PPCContext aero = world.fakes().CallsTo(kGet82)[0].at_entry;
    // The table that GetCarParts filled must be handed on to Get82 along with the parts word. The
    // check at +32 reads its ninth address, which proves that the array still holds what the fake
    // wrote.
    EXPECT_EQ(static_cast<uint32_t>(aero.r4), static_cast<uint32_t>(parts.r3));
    EXPECT_EQ(static_cast<uint32_t>(aero.r5), 2u);
    EXPECT_EQ(world.image().Read<uint32_t>(static_cast<uint32_t>(aero.r4) + 32), kPartAddress + 0x800);
    EXPECT_EQ(world.ConfigWords(3712, 1), std::vector<uint32_t>{0x101});
    EXPECT_EQ(world.Config(3720), 0x102u);
    EXPECT_EQ(world.Config(3724), 0x103u);
    EXPECT_EQ(world.Config(3752), 0x104u);
    EXPECT_EQ(world.Config(3732), 0x105u);
    EXPECT_EQ(world.Config(3728), 0x106u);
    EXPECT_EQ(world.Config(3736), 0u);
    // The aero flags are 0 here, so M+3708 keeps its default, unlike a car without parts, where it
    // is always written.
    EXPECT_EQ(world.Config(3708), kDefault + 3708);
}

TEST(Parts, FlagsTakeTheEntrysWordsAndTheUnsetRowWordsKeepTheDefaults) {
    ConfigWorld world;
    world.Entry(e::kParts, 1);
    world.Entry(1756, 0xFFFFFFFFu);
    // The fake reads aero_flags when it is called, so the value has to be set before SetUp.
    world.aero_flags = 0x2 | 0x1 | 0x8;
    world.PartsRow(6 * 2, kUnsetRow);
    world.SetUp();
    for (const uint32_t o : {3712u, 3720u, 3724u, 3752u}) EXPECT_EQ(world.Config(o), kDefault + o) << o;
    EXPECT_EQ(world.Config(3728), 13u);
    // With these flags the entry supplies what the row leaves unset: E+1756 is -1 and gives 13,
    // and M+3732 takes E+1760.
    EXPECT_EQ(world.Config(3732), EntryWordAt(1760));
    EXPECT_EQ(world.Config(3708), 1u);
    EXPECT_EQ(world.Config(3736), 1u);
}

TEST(Parts, WithoutFlagsLeaveTheColourAndWheelDefaultsForUnsetWords) {
    ConfigWorld world;
    world.Entry(e::kParts, 1);
    // The same unset row as above, but with the flags at 0: the entry's words are then not used in
    // its place.
    world.PartsRow(6 * 2, kUnsetRow);
    world.SetUp();
    EXPECT_EQ(world.Config(3728), kDefault + 3728);
    EXPECT_EQ(world.Config(3732), kDefault + 3732);
    EXPECT_EQ(world.Config(3736), 0u);
}

TEST(Measures, ClearTheGuestFlushModeBeforeTheirFirstProduct) {
    for (const auto set : {physics::ConstantSet::kPlausible, physics::ConstantSet::kScrambled}) {
        ConfigWorld world(set);
        constexpr float kTiny = 1e-40f;  // below the normal range
        world.EntryFloat(3132, kTiny);
        const float k1 = world.K(t::kMeasureScale1);
        // Must be computed before the flush mode is set, or the expected value could itself be
        // flushed to zero.
        const float product = kTiny * k1;  // the host's mode here: no flushing
        // The context is built by hand because the flush mode has to be on at the moment of entry.
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kConfig;
        ctx.r4 = kEntry;
        ctx.lr = test_support::race::kReturnAddress;
        guest::SetFlushMode(ctx);  // as vector code leaves it
        sub_8215B238(ctx, world.image().base());
        // Restores the mode before the checks, which work on subnormal floats themselves.
        guest::ClearFlushMode(ctx);
        // Guards the test's own premise: with a product of 0, a flushed result would pass
        // unnoticed.
        ASSERT_NE(product, 0.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(world.ConfigFloat(4084)), std::bit_cast<uint32_t>(product));
    }
}

// ---- colours ----------------------------------------------------------------------

TEST(Colours, ConvertTheChosenRecordOverTheEntrysOwn) {
    ConfigWorld world;
    // A choice of 5 wins over the entry's own index 2, so the words come from 3376 + 100 = E+3476.
    world.SetUp(5);
    for (uint32_t j = 0; j < 3; ++j)
        EXPECT_EQ(world.ConfigWords(32 + 16 * j, 3), world.Converted(EntryWordAt(3376 + 100 + 4 * j))) << j;
}

TEST(Colours, ConvertAKnownColourExactly) {
    ConfigWorld world(physics::ConstantSet::kPlausible);
    world.Entry(3376 + 40, 0x01F4FF80u);  // h 500, a 255, b 128
    world.SetUp();
    EXPECT_EQ(world.ConfigFloat(32), 500.0f);
    // Written as a product and not as 1.0f, because the code multiplies by the scale and the
    // comparison must carry the same rounding.
    EXPECT_EQ(world.ConfigFloat(36), 255.0f * (1.0f / 255.0f));
    EXPECT_EQ(world.ConfigFloat(40), 128.0f * (1.0f / 255.0f));
}

TEST(Colours, TheSingleColourInMode0UsesTheTitlesFloats) {
    ConfigWorld world;
    world.SetUp(cfg::kSingleColour);
    // In this mode the first two colours both come from the single word at E+8, not from a record
    // of the colour table.
    const std::vector<uint32_t> single = world.Converted(world.EntryAt(8));
    EXPECT_EQ(world.ConfigWords(32, 3), single);
    EXPECT_EQ(world.ConfigWords(48, 3), single);
    // Mode 0 overwrites the third colour's floats.
    EXPECT_EQ(world.ConfigFloat(64), world.K(t::kZero));
    EXPECT_EQ(world.ConfigFloat(68), world.K(t::kZero));
    EXPECT_EQ(world.ConfigFloat(72), world.K(t::kSingleW));
}

TEST(Colours, TheSingleColourInMode1ScalesItsFirstByte) {
    ConfigWorld world;
    world.Half(e::kSingleMode, 1);
    // The halves give 0x0123 = 291 for the first float and 0xC8 = 200 for the scaled one. The low
    // byte 0xFF has no effect on the third colour, whose last float is a title constant.
    world.Entry(8, 0x0123C8FFu);
    world.SetUp(cfg::kSingleColour);
    EXPECT_EQ(world.ConfigFloat(64), 291.0f);
    EXPECT_EQ(world.ConfigFloat(72), world.K(t::kSingleW1));
    // The grouping matters: multiplying the two constants first could round differently and fail
    // the exact comparison.
    EXPECT_EQ(world.ConfigFloat(68), (world.K(t::kSingleScale) * 200.0f) * world.K(t::kColourScale));
}

TEST(Colours, OtherSingleModesLeaveTheThirdColour) {
    ConfigWorld world;
    world.Half(e::kSingleMode, 2);
    world.SetUp(cfg::kSingleColour);
    // The third colour then stays as converted from record 0, whose third word is at 3376 + 8, and
    // not from the entry's own record 2.
    EXPECT_EQ(world.ConfigWords(64, 3), world.Converted(EntryWordAt(3376 + 8)));
}

// ---- the car entry's indices (qel-fix) ----------------------------------------

struct IndexFault {
    const char* name;
    // An offset of 0 means that the entry is left as the fixture built it, as the fault then lies
    // in the colour choice.
    uint32_t offset, value;
    int32_t choice;
    const char* line;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // configuration words it gives
};
void PrintTo(const IndexFault& c, std::ostream* os) { *os << c.name; }

// Builds a step-index case: the bad index is used as 0, whose table value is 0, so the word at the
// given offset must be 0.
IndexFault Step(const char* name, uint32_t offset, uint32_t value, uint32_t to) {
    return {name, offset, value, cfg::kOwnColour, "outside 0..4; 0 used", {{to, 0u}}};
}

// Parts rows run from 0 to 38. For slot 6 a parts word of 28 gives 12 + 27 = 39, the first one
// out, and -16 gives 12 - 17 = -5. A colour index of -169 would start at 3376 - 3380, four bytes
// before the entry. The zeros listed for colour words are not compared; the test derives those
// from record 0.
const IndexFault kIndexFaults[] = {
    Step("AFirstStepIndexOf5Gives0", e::kStepA, 5, 4048),
    Step("AFirstStepIndexOfMinus1Gives0", e::kStepA, 0xFFFFFFFFu, 4048),
    Step("ASecondStepIndexFarOutGives0", e::kStepB, 0x7FFFFFFFu, 4064),
    {"APartsWordFarOutCountsAsNoParts", e::kParts, 1000, cfg::kOwnColour, "outside the 39 parts rows",
     {{3712, EntryWordAt(1744)}, {3736, 0u}, {3752, EntryWordAt(1780)}}},
    {"TheFirstRowPastTheTableCountsAsNoParts", e::kParts, 28, cfg::kOwnColour,  // slot 6: row 12 + 27
     "gives row 39, outside the 39 parts rows", {{3712, EntryWordAt(1744)}, {3736, 0u}, {3752, EntryWordAt(1780)}}},
    {"ANegativePartsWordCountsAsNoParts", e::kParts, 0xFFFFFFF0u, cfg::kOwnColour, "outside the 39 parts rows",
     {{3712, EntryWordAt(1744)}, {3728, 7u}}},
    {"AColourIndexPastTheEntryReadsRecord0", 0, 0, 28, "colour index 28 puts its record outside the entry",
     {{32, 0}, {48, 0}, {64, 0}}},
    {"AColourIndexWhoseRecordStartsBeforeTheEntryReadsRecord0", 0, 0, -169,
     "colour index -169 puts its record outside the entry", {{32, 0}}},
};

class IndexFaults : public testing::TestWithParam<IndexFault> {};

TEST_P(IndexFaults, GiveZeroWithAnErrorLineAndLeaveTheEntry) {
    const IndexFault& c = GetParam();
    ConfigWorld world;
    if (c.offset != 0) world.Entry(c.offset, c.value);
    // A full copy of the entry, compared again at the end: the fallback must be a local value and
    // must not be written back.
    std::vector<uint32_t> entry_before;
    for (uint32_t o = 0; o < e::kSize; o += 4) entry_before.push_back(world.EntryAt(o));
    // Has to exist before SetUp runs, so that the error line falls within the capture.
    test_support::LogFileCapture log;
    world.SetUp(c.choice);
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    for (const auto& [to, value] : c.words) {
        // Colour words of record 0 are compared converted.
        if (to == 32 || to == 48 || to == 64) {
            // Maps M+32, M+48 and M+64 to the words at +0, +4 and +8 of record 0.
            EXPECT_EQ(world.ConfigWords(to, 3), world.Converted(EntryWordAt(3376 + (to - 32) / 4))) << to;
        } else {
            EXPECT_EQ(world.Config(to), value) << to;
        }
    }
    std::vector<uint32_t> entry_after;
    for (uint32_t o = 0; o < e::kSize; o += 4) entry_after.push_back(world.EntryAt(o));
    EXPECT_EQ(entry_after, entry_before);
    // Holds for each case in the table, as it has either no parts or a parts word that counts as
    // none.
    EXPECT_TRUE(world.fakes().CallsTo(kGet82).empty());
}

INSTANTIATE_TEST_SUITE_P(Cars, IndexFaults, testing::ValuesIn(kIndexFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A colour index whose record lies inside the car entry reads it, also below
// the colour table.
struct ColourInside {
    const char* name;
    int32_t x;
};
void PrintTo(const ColourInside& c, std::ostream* os) { *os << c.name; }

// The lowest index reads at 3376 - 3360 = E+16, and index 27 at 3376 + 540 = E+3916. One step
// further on either side is a fault case above.
const ColourInside kColoursInside[] = {
    {"AnIndexOfMinus3ReadsTheRecordBelowTheTable", -3},
    {"TheLeastIndexMinus168ReadsTheWordsNearTheEntrysStart", -168},
    {"TheLastIndex27ReadsTheLastRecord", 27},
};

class ColoursInside : public testing::TestWithParam<ColourInside> {};

TEST_P(ColoursInside, ReadTheTitlesRecordQuietly) {
    const ColourInside& c = GetParam();
    ConfigWorld world;
    test_support::LogFileCapture log;
    world.SetUp(c.x);
    // The function's name would appear in an error line, so its absence shows that these indices
    // are accepted without a report.
    EXPECT_EQ(log.Text().find("Race::SetUpScene"), std::string::npos) << log.Text();
    const uint32_t record = static_cast<uint32_t>(3376 + 20 * c.x);
    for (uint32_t j = 0; j < 3; ++j)
        EXPECT_EQ(world.ConfigWords(32 + 16 * j, 3), world.Converted(EntryWordAt(record + 4 * j))) << j;
}

INSTANTIATE_TEST_SUITE_P(Cars, ColoursInside, testing::ValuesIn(kColoursInside),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the fault cases: each index sits on the last value still accepted, and none
// may be replaced by 0 or logged.
TEST(IndexFaults, InRangeValuesAtTheEdgesGiveTheTitlesWordsQuietly) {
    ConfigWorld world;
    world.Entry(e::kStepA, 4);
    world.Entry(e::kStepB, 0);
    world.Entry(e::kParts, 1);
    // Code 3 has the slot with the highest row pair used here: 2 * 19 + 0 = 38 for a parts word of
    // 1.
    world.Entry(e::kCode, 3);  // slot 19: row 38, the last row
    world.PartsRow(19 * 2, kRowWords);
    world.Entry(3376 + 20 * 27, 0x00030201u);
    test_support::LogFileCapture log;
    world.SetUp(27);
    EXPECT_EQ(log.Text().find("Race::SetUpScene"), std::string::npos) << log.Text();
    EXPECT_EQ(world.Config(4048), 2u);
    EXPECT_EQ(world.Config(4064), 0u);
    EXPECT_EQ(world.Config(3712), 0x101u);
    EXPECT_EQ(world.ConfigWords(32, 3), world.Converted(0x00030201u));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cars_test

// A driver's branch mask list (AiPath::BranchMasks with RaceAllowsSides and
// BranchMasksFor) over the set-up flags, the racer kind, the car's flags and
// model, the race's sides and the set-up key: one row per way to each mask
// kind, both forms agreeing on every word, r3 and the frame word the racer
// kind passes through. BranchMasksFor through its override, r3 negative as
// 64 bits; the preferred section lists.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "branch_fixture.h"
#include "guest/fp_mode.h"
#include "support/ai_image.h"

namespace branch_test {
namespace {
namespace QEL_TEST_UNIT {

namespace bf = ai_drivers::branch_frames;
namespace pa = ai_drivers::path;
using test_support::ai::RaceRulesValues;

// Guest addresses are 32 bits wide. The fixtures fill the upper half of most argument registers
// with garbage, so the native wrappers drop it before using a register as an address.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kNull = 0;  // no list: no restriction

// The native function as a Form that takes its input from the same registers as the translated
// one. Its third argument is the stack pointer lowered by the function's frame size, so that the
// racer kind's frame word lands where the translated form leaves it; the table test reads that
// word after both. The list's address goes back sign-extended in r3.
Form NativeBranchMasks() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = Extended(ai_drivers::BranchMasks(base, Low(c.r3), Low(c.r1) - bf::kBranchMasks.size));
    };
}

// The defaults give a car with its entry present and no flag set, so a row names just what it
// changes. Without a car entry the model does not count: flag 0x04 with model 66 then gives the
// null list instead of list 8.
struct Car {
    uint32_t flag_word = 0;
    bool car_entry = true;
    int32_t model = 3;
};

struct Race {
    uint32_t flags = 0;               // set-up flags
    int32_t key = 0;                  // set-up key
    int32_t mode = 0;                 // race data +670452
    // It matters in race mode 5, where the rows let 1 and 3 allow sides and 2 not.
    std::optional<int32_t> sides;     // the race rules' +6100; unset: no record
};

// The rows fix an order of precedence. A group kind other than -1 wins, then a leader kind, then
// the parameter record's racer kind with the set-up flags, then the car, and last the race's sides
// with the set-up key. LeaderKind4, for example, has racer kind 1 and flag 0x04, which alone would
// give list 1, yet expects list 4.
struct MaskCase {
    const char* name;
    // Optional rather than marked by a special value, because both 0 and -1 are kinds that rows
    // put into a record that is present.
    std::optional<int8_t> kind;  // the parameter record's racer kind; unset: no record
    std::optional<Car> car;      // unset: no vehicle
    Race race;
    uint32_t expected;           // the list's address, or 0
    // -1 in both leaves the choice to the parameter record, the car or the race.
    int32_t group = -1, leader = -1;
};

// gtest finds this overload by argument-dependent lookup. Without it a failing row would be
// printed as the raw bytes of the struct.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

// For racer kinds 1, 6 and 7, flags 0x04 and 0x08 give list 1 and come before 0x10 (list 2), which
// comes before 0x20 (list 3). Kinds 2 and 8 ignore the first pair, and kinds 3 and 9 ignore 0x10
// as well, so flags 0x30 give list 2 for kind 8 but list 3 for kind 9. Where the race has sides,
// keys 2 and 3 give list 1, key 4 list 2, key 5 list 3 and key 6 list 0. Car flags 0x01 and 0x80
// mark the player rows.
const MaskCase kMaskCases[] = {
    // Mask kind 0.
    {"NoBranchFlagGivesKind0", 1, {}, {.flags = 0x40}, MaskList(0)},
    {"RacerKind0GivesKind0", 0, {}, {.flags = 0x3C}, MaskList(0)},
    {"RacerKind4GivesKind0", 4, {}, {.flags = 0x3C}, MaskList(0)},
    {"RacerKind5GivesKind0", 5, {}, {.flags = 0x3C}, MaskList(0)},
    {"RacerKind10AboveNineGivesKind0", 10, {}, {.flags = 0x3C}, MaskList(0)},
    {"KindByteFFIsMinusOneAndGivesKind0", -1, {}, {.flags = 0x3C}, MaskList(0)},
    {"CarWithoutFlag4GivesKind0", {}, Car{.flag_word = 0x02}, {.flags = 0x3C, .key = 2, .mode = 4}, MaskList(0)},
    {"PlayerCarInARaceWithoutSidesGivesKind0", {}, Car{.flag_word = 0x01}, {.flags = 0x3C, .key = 2, .mode = 6},
     MaskList(0)},
    {"NoCarInARaceWithoutSidesGivesKind0", {}, {}, {.flags = 0x3C, .key = 3, .mode = 0}, MaskList(0)},
    {"SidesRaceWithKey6GivesKind0", {}, {}, {.key = 6, .mode = 4}, MaskList(0)},
    // Mask kind 1.
    {"RacerKind1WithFlag04GivesKind1", 1, {}, {.flags = 0x04}, MaskList(1)},
    {"RacerKind6WithFlag08GivesKind1", 6, {}, {.flags = 0x08}, MaskList(1)},
    {"RacerKind7WithFlags04And10GivesKind1", 7, {}, {.flags = 0x14}, MaskList(1)},
    {"PlayerCarInSidesRaceWithKey2GivesKind1", {}, Car{.flag_word = 0x80}, {.key = 2, .mode = 4}, MaskList(1)},
    {"NoCarInSidesRaceWithKey3GivesKind1", {}, {}, {.key = 3, .mode = 7}, MaskList(1)},
    // Mask kind 2.
    {"RacerKind1WithFlag10GivesKind2", 1, {}, {.flags = 0x10}, MaskList(2)},
    {"RacerKind6WithFlags10And20GivesKind2", 6, {}, {.flags = 0x30}, MaskList(2)},
    {"RacerKind2WithFlag10GivesKind2", 2, {}, {.flags = 0x10}, MaskList(2)},
    {"RacerKind8WithFlags10And20GivesKind2", 8, {}, {.flags = 0x30}, MaskList(2)},
    {"RacerKind2WithFlag04OnlyGivesKind0", 2, {}, {.flags = 0x04}, MaskList(0)},
    {"PlayerCarInSidesRaceWithKey4GivesKind2", {}, Car{.flag_word = 0x01}, {.key = 4, .mode = 8}, MaskList(2)},
    // Mask kind 3.
    {"RacerKind7WithFlag20GivesKind3", 7, {}, {.flags = 0x20}, MaskList(3)},
    {"RacerKind2WithFlag20GivesKind3", 2, {}, {.flags = 0x20}, MaskList(3)},
    {"RacerKind8WithFlags04And20GivesKind3", 8, {}, {.flags = 0x24}, MaskList(3)},
    {"RacerKind3WithFlag20GivesKind3", 3, {}, {.flags = 0x20}, MaskList(3)},
    {"RacerKind9WithFlags10And20GivesKind3", 9, {}, {.flags = 0x30}, MaskList(3)},
    {"RacerKind3WithFlag10OnlyGivesKind0", 3, {}, {.flags = 0x10}, MaskList(0)},
    {"NoCarInRaceMode5WithSides1AndKey5GivesKind3", {}, {}, {.key = 5, .mode = 5, .sides = 1}, MaskList(3)},
    {"NoCarInRaceMode5WithSides3AndKey5GivesKind3", {}, {}, {.key = 5, .mode = 5, .sides = 3}, MaskList(3)},
    {"RaceMode5WithSides2HasNoSides", {}, {}, {.key = 5, .mode = 5, .sides = 2}, MaskList(0)},
    {"RaceMode5WithoutRaceRulesHasNoSides", {}, {}, {.key = 5, .mode = 5}, MaskList(0)},
    // The leader's kinds 4 to 7 and the start group's kind, unbounded.
    {"LeaderKind4", 1, {}, {.flags = 0x04}, MaskList(4), -1, 4},
    {"LeaderKind5", {}, {}, {}, MaskList(5), -1, 5},
    {"LeaderKind6", {}, {}, {}, MaskList(6), -1, 6},
    {"LeaderKind7", {}, {}, {}, MaskList(7), -1, 7},
    {"GroupKind8WithoutAParameterRecord", {}, {}, {}, MaskList(8), 8},
    {"GroupKindWinsOverTheLeadersKind", 1, {}, {.flags = 0x04}, MaskList(2), 2, 5},
    {"GroupKind9IsNotBounded", {}, {}, {}, MaskList(9), 9},
    // Mask kind 8 and the null list: car flag 0x04 and the car's model.
    {"Flag04Model66GivesKind8", {}, Car{.flag_word = 0x04, .model = 66}, {}, MaskList(8)},
    {"Flag04Model67GivesKind8", {}, Car{.flag_word = 0x04, .model = 67}, {}, MaskList(8)},
    {"Flag04Model70GivesKind8", {}, Car{.flag_word = 0x04, .model = 70}, {}, MaskList(8)},
    {"Flag04Model68GivesTheNullList", {}, Car{.flag_word = 0x04, .model = 68}, {.flags = 0x3C}, kNull},
    {"Flag04Model69GivesTheNullList", {}, Car{.flag_word = 0x04, .model = 69}, {.flags = 0x3C}, kNull},
    {"Flag04WithoutACarEntryGivesTheNullList", {}, Car{.flag_word = 0x04, .car_entry = false, .model = 66}, {},
     kNull},
    {"PlayerCarWithFlag04AndModel66TakesTheSides", {}, Car{.flag_word = 0x85, .model = 66}, {.key = 4, .mode = 7},
     MaskList(2)},
    {"AParameterRecordWinsOverTheCar", 0, Car{.flag_word = 0x04, .model = 66}, {.flags = 0x3C}, MaskList(0)},
};

// gtest builds a new fixture for each row of each test, so no record placed for one row is still
// there in the next.
class BranchMasksTable : public testing::TestWithParam<MaskCase> {
protected:
    void SetUp() override {
        const MaskCase& c = GetParam();
        // The group's and the leader's kinds are neighbouring words, group first; -1 is stored as
        // 0xFFFFFFFF.
        image_.Words(image_.Path() + pa::kGroupBranchKind,
                     {static_cast<uint32_t>(c.group), static_cast<uint32_t>(c.leader)});
        // The record is placed just for rows that set a kind. Placing one with a default kind
        // would hide the car and the race, since a present record wins over both.
        if (c.kind) image_.Params({.branch_kind = *c.kind});
        if (c.car)
            image_.Car({.car_entry = c.car->car_entry, .model = c.car->model, .flag_word = c.car->flag_word});
        image_.RaceData(c.race.flags, c.race.key, c.race.mode);
        if (c.race.sides) image_.ai().PlaceRaceRules(RaceRulesValues{.sides = *c.race.sides});
        // Where the title would read +6100 of a missing race rules record.
        image_.image().Write<uint32_t>(ai_drivers::race_rules::kSidesWord, 1);
    }

    PPCContext Entry() const {
        PPCContext ctx = image_.Entry();
        // The garbage above the address shows up any form that computes with the whole 64-bit
        // register.
        ctx.r3 = kGarbageHigh | image_.Path();
        return ctx;
    }

    BranchImage image_{ConstantSet::kScrambled};
};

TEST_P(BranchMasksTable, GivesTheListOfTheRow) {
    const MaskCase& c = GetParam();
    // Both forms are held to the row's own value, because the comparison test below would also
    // pass if the two were wrong in the same way.
    for (const Form& form : {Translated(&ai_guest::AiPath_BranchMasks), NativeBranchMasks()}) {
        const auto run = image_.RunOne(Entry(), form);
        EXPECT_EQ(run.ctx.r3, c.expected == kNull ? 0u : Extended(c.expected));
        // The racer kind is consulted, and its word written, when neither the group nor the leader
        // has decided. Read as 32 bits, kind byte 0xFF must appear as 0xFFFFFFFF, not as
        // 0x000000FF.
        if (c.kind && c.group == -1 && c.leader == -1) {
            // The racer kind, sign-extended, in the frame word BranchMasksFor reads.
            EXPECT_EQ(run.image.Read<int32_t>(kEntryR1 - 16), *c.kind);
        }
    }
}

// The scratch mask is built from the function's own frame size and saved area; the comparisons
// further down, apart from this one, pass an empty mask.
TEST_P(BranchMasksTable, BothFormsAgree) {
    ExpectSame(image_.Compare(Entry(), Translated(&ai_guest::AiPath_BranchMasks), NativeBranchMasks(),
                              Frames({Frame(bf::kBranchMasks.size, bf::kBranchMasks.saved)})));
}

// The row names become test names, so a new row needs a unique one made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BranchMasksTable, testing::ValuesIn(kMaskCases),
                         [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// --- BranchMasksFor through its override -----------------------------------

struct KindCase {
    const char* name;
    uint32_t flags;
    uint32_t kind;      // the s32 racer kind word
    // An index that the test turns into an address with MaskList, unlike MaskCase, whose rows hold
    // the address itself.
    uint32_t expected;  // mask kind
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// 0xFFFFFFC3 sets every bit except the four in 0x3C, so no other flag may select a list. The words
// -1 and 10 lie just outside the kinds 0 to 9. 0x80000001 has a low byte of 1, a valid kind: a
// form that read just that byte would answer list 1 instead of 0.
const KindCase kKindCases[] = {
    {"NoBranchFlag", 0xFFFFFFC3u, 1, 0},
    {"KindWordMinusOne", 0x3C, 0xFFFFFFFFu, 0},
    {"KindWord10", 0x3C, 10, 0},
    {"KindWordWithTheSignBit", 0x3C, 0x80000001u, 0},
    {"Kind0", 0x3C, 0, 0},
    {"Kind4", 0x3C, 4, 0},
    {"Kind1Flag08", 0x08, 1, 1},
    {"Kind6Flag04", 0x04, 6, 1},
    {"Kind7Flag10", 0x10, 7, 2},
    {"Kind1Flag20", 0x20, 1, 3},
    {"Kind2Flag20", 0x20, 2, 3},
    {"Kind8Flag04Only", 0x04, 8, 0},
    {"Kind9Flag20", 0x20, 9, 3},
    {"Kind3Flag10Only", 0x10, 3, 0},
};

class BranchMasksForOverride : public testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        image_.RaceData(GetParam().flags);
        // The kind is a whole word in memory here, and r3 carries its address rather than its
        // value.
        image_.image().Write<uint32_t>(kWords, GetParam().kind);
    }
    PPCContext Entry() const {
        PPCContext ctx = image_.Entry();
        ctx.r3 = kGarbageHigh | kWords;
        return ctx;
    }
    BranchImage image_;
};

TEST_P(BranchMasksForOverride, LeavesTheListSignExtendedInR3) {
    for (const bool native : {false, true}) {
        // Through takes one override and picks the form behind it, so both runs enter at the same
        // guest function.
        const auto run = image_.RunOne(Entry(), Through(&sub_8213D378, native));
        EXPECT_EQ(run.ctx.r3, Extended(MaskList(GetParam().expected))) << (native ? "native" : "translated");
        // Checked apart from Extended: the lists lie at addresses with the top bit set, so the
        // upper half must be all ones.
        EXPECT_EQ(run.ctx.r3 >> 32, 0xFFFFFFFFu);
        // The flush bits must be clear when the call returns, in both forms.
        EXPECT_EQ(run.ctx.fp_control & guest::kFlushBits, 0u);
    }
}

TEST_P(BranchMasksForOverride, BothFormsAgree) {
    ExpectSame(image_.Compare(Entry(), Through(&sub_8213D378, false), Through(&sub_8213D378, true), {}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BranchMasksForOverride, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// --- the preferred section lists --------------------------------------------

struct PreferredCase {
    const char* name;
    int8_t kind, side;
    // List 0 is a real list, so no list needs a state of its own.
    std::optional<uint32_t> list;  // unset: 0
};

void PrintTo(const PreferredCase& c, std::ostream* os) { *os << c.name; }

// The index is (kind - 4) x 2 + side, taken unsigned and accepted below 12. Kind 9 side 1 gives
// 11, the last, and side 2 gives 12, which is refused. The side has no bound of its own: kind 6
// side 3 gives 4 + 3 = 7 and kind 5 side -1 gives 2 - 1 = 1, while kind 4 side -1 gives -1, a huge
// unsigned number, and so no list.
const PreferredCase kPreferredCases[] = {
    {"Kind4Side0", 4, 0, 0},
    {"Kind4Side1", 4, 1, 1},
    {"Kind7Side0", 7, 0, 6},
    {"Kind9Side1IsTheLastList", 9, 1, 11},
    {"Kind9Side2IsPastTheLists", 9, 2, {}},
    {"Kind3", 3, 0, {}},
    {"Kind10", 10, 0, {}},
    {"KindMinusOne", -1, 0, {}},
    {"Kind4SideMinusOneTakenUnsigned", 4, -1, {}},
    {"Kind5SideMinusOneIsList1", 5, -1, 1},
    {"Kind6Side3IsList7", 6, 3, 7},
};

class PreferredSectionsTable : public testing::TestWithParam<PreferredCase> {
protected:
    // Guest memory is big-endian, so the selector sits in the top byte of its word, at the word's
    // own address. Kind 4 becomes 0x04FFFFFF, and a 16-bit read would see 0x04FF.
    void SetUp() override {
        // The bytes after each selector, which a wider read would take in.
        image_.Words(kWords, {static_cast<uint32_t>(static_cast<uint8_t>(GetParam().kind)) << 24 | 0x00FFFFFFu,
                              static_cast<uint32_t>(static_cast<uint8_t>(GetParam().side)) << 24 | 0x00FFFFFFu});
    }
    PPCContext Entry() const {
        PPCContext ctx = image_.Entry();
        ctx.r3 = kGarbageHigh | kWords;
        // Both selectors are passed by address, the side one word after the kind.
        ctx.r4 = kGarbageHigh | (kWords + 4);
        return ctx;
    }
    BranchImage image_;
};

Form NativePreferredSections() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = Extended(ai_drivers::PreferredSections(base, Low(c.r3), Low(c.r4)));
    };
}

TEST_P(PreferredSectionsTable, GivesTheListOfKindAndSide) {
    const auto& list = GetParam().list;
    for (const Form& form : {Translated(&ai_guest::AiPath_PreferredSections), NativePreferredSections()}) {
        const auto run = image_.RunOne(Entry(), form);
        // No list means a zero r3; a list's address is sign-extended.
        EXPECT_EQ(run.ctx.r3, list ? Extended(PreferredList(*list)) : 0u);
    }
}

TEST_P(PreferredSectionsTable, BothFormsAgree) {
    ExpectSame(image_.Compare(Entry(), Translated(&ai_guest::AiPath_PreferredSections), NativePreferredSections(), {}));
}

INSTANTIATE_TEST_SUITE_P(Selectors, PreferredSectionsTable, testing::ValuesIn(kPreferredCases),
                         [](const testing::TestParamInfo<PreferredCase>& info) {
                             return std::string(info.param.name);
                         });

// --- the race's sides ---------------------------------------------------------

struct SidesCase {
    const char* name;
    int32_t mode;
    std::optional<int32_t> sides;
    uint32_t allowed;
};

void PrintTo(const SidesCase& c, std::ostream* os) { *os << c.name; }

// Modes 4, 7 and 8 allow sides with no race rules record placed. Mode 6 refuses them although its
// record says 1, which mode 5 accepts, so the record counts in mode 5 alone.
const SidesCase kSidesCases[] = {
    {"Mode4", 4, {}, 1},
    {"Mode7", 7, {}, 1},
    {"Mode8", 8, {}, 1},
    {"Mode6", 6, 1, 0},
    {"Mode5Sides1", 5, 1, 1},
    {"Mode5Sides3", 5, 3, 1},
    {"Mode5Sides0", 5, 0, 0},
    {"Mode5Sides5", 5, 5, 0},
    // The title reads +6100 of the missing record (guest 6100, here 1).
    {"Mode5WithoutRaceRulesReads0", 5, {}, 0},
};

class RaceAllowsSidesTable : public testing::TestWithParam<SidesCase> {
protected:
    void SetUp() override {
        image_.RaceData(0, 0, GetParam().mode);
        if (GetParam().sides) image_.ai().PlaceRaceRules(RaceRulesValues{.sides = *GetParam().sides});
        image_.image().Write<uint32_t>(ai_drivers::race_rules::kSidesWord, 1);
    }
    BranchImage image_;
};

// The function takes no guest argument; r3 is just written, with 0 or 1.
Form NativeRaceAllowsSides() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = ai_drivers::RaceAllowsSides(base);
    };
}

TEST_P(RaceAllowsSidesTable, AnswersTheRow) {
    // The comparison takes in the whole 64-bit r3, so anything left in its upper half fails.
    for (const Form& form : {Translated(&ai_guest::AiPath_RaceAllowsSides), NativeRaceAllowsSides()})
        EXPECT_EQ(image_.RunOne(image_.Entry(), form).ctx.r3, GetParam().allowed);
}

TEST_P(RaceAllowsSidesTable, BothFormsAgree) {
    ExpectSame(
        image_.Compare(image_.Entry(), Translated(&ai_guest::AiPath_RaceAllowsSides), NativeRaceAllowsSides(), {}));
}

INSTANTIATE_TEST_SUITE_P(Modes, RaceAllowsSidesTable, testing::ValuesIn(kSidesCases),
                         [](const testing::TestParamInfo<SidesCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace branch_test

// Which walls the race leaves out of the wall query: IgnoresWall over the
// kinds 0 to 70 and the race's words as one table, and ModeSkips over the
// modes, both forms (r3 and IgnoresWall's copy of m in its frame, the one
// word it keeps there) and what each answer means.
#include <ostream>
#include <string>
#include <vector>

#include "wall_query_fixture.h"

namespace track_collision_test::wall_query_test {
namespace {
namespace QEL_TEST_UNIT {

// The caller's r1 lies 0x400 below the stack top. IgnoresWall's 96-byte frame goes directly under
// it, and the words above it stay outside the mask, so a stray write there shows up as a
// difference.
constexpr uint32_t kCallerR1 = test_support::kStackTop - 0x400u;
constexpr uint32_t kIgnoreFrame = kCallerR1 - 96;
// The filter takes the addresses of its half-words, not their values. Kind, m and h sit 0x10
// apart, so a form that reads through the wrong pointer gets another value wherever the three
// differ.
constexpr uint32_t kKindHalf = test_support::kScratch + 0x17000u;
constexpr uint32_t kMHalf = kKindHalf + 0x10;
constexpr uint32_t kHHalf = kKindHalf + 0x20;
constexpr uint32_t kSessionRecord = 0x48200000u;

// The race as the filter reads it.
struct Race {
    // Sixteen bits wide, so the race with m = 0xFFFF holds the largest value the half-word can
    // take.
    uint16_t m = 0, h = 0;   // the shape's half-words
    int32_t variant = 0;     // R4
    uint32_t barrier = 0;    // X
    uint32_t gates = 0;      // B
    int32_t mode = 0;        // M, MM
    uint32_t rules = 0;      // F
    // Matters to the mode test only in mode 5, where 1 and 3 let the rule bits decide and 2 does
    // not.
    int32_t session = 0;     // W
};

// Builds the race in guest memory and runs IgnoresWall on it in either form. The ModeSkips suite
// derives from it too, for Put, since both functions read the same race words.
class WallQueryFilter : public WallQueryWorld {
protected:
    // Writes every field on each call, zeros included, so nothing from the case before survives
    // into the next one.
    void Put(const Race& r, uint16_t kind) {
        image_.Write<uint16_t>(kKindHalf, kind);
        image_.Write<uint16_t>(kMHalf, r.m);
        image_.Write<uint16_t>(kHHalf, r.h);
        // The signed fields go in as their bit pattern: variant -1 is stored as 0xFFFFFFFF.
        RaceWord(wr::kVariant, static_cast<uint32_t>(r.variant));
        RaceWord(wr::kBarrierBits, r.barrier);
        RaceWord(wr::kGateBits, r.gates);
        RaceWord(wr::kMode, static_cast<uint32_t>(r.mode));
        RaceWord(wr::kRuleBits, r.rules);
        // The session is reached through a pointer: the word at kSession holds the record's
        // address, and the value lies kSessionWord bytes into that record. Both have to be
        // written.
        image_.Write<uint32_t>(wr::kSession, kSessionRecord);
        image_.Write<int32_t>(kSessionRecord + wr::kSessionWord, r.session);
        // Marks the word at +80, where the copy of m goes. Both forms start from this mark, so one
        // that left out the store would still show it and differ from the one that made it.
        image_.Write<uint32_t>(kIgnoreFrame + 80, 0xC0DEC0DEu);
    }
    static PPCContext Entry() {
        PPCContext ctx = test_support::MakeContext(kCallerR1);
        ctx.r3 = kKindHalf;
        ctx.r4 = kMHalf;
        ctx.r5 = kHHalf;
        return ctx;
    }
    static void Translated(PPCContext& c, uint8_t* base) { __imp__sub_820FD6D8(c, base); }
    static void Native(PPCContext& c, uint8_t* base) {
        // The native form moves no stack pointer, so it is handed the frame's address. With
        // Entry's r1 this is kIgnoreFrame, the address the mask is built from.
        c.r3 = track_collision::WallQueryIgnoresWall(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                                     static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r1) - 96);
    }
    // Every stack word but the copy of m.
    static test_support::ScratchMask Frame() {
        // Each range is a start and a length. The first runs from the stack's low end up to the
        // frame's +80, the second from +84 for 12 bytes, which ends at +96, the caller's r1. Only
        // the four bytes at +80 are left to compare within the frame and below it.
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        return {{{stack_low, kIgnoreFrame + 80 - stack_low}, {kIgnoreFrame + 84, 12}}};
    }
    // Runs the native form alone, directly on the fixture's image. The answer table checks its
    // value against a written one; the comparison with the translated form is made over kRaces.
    uint32_t Ignores(const Race& r, uint16_t kind) {
        Put(r, kind);
        PPCContext ctx = Entry();
        Native(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
};

// Race settings that open and close each rule: mode 3 with rule bit 0x20
// lets kinds 16-41 ask for their layout; mode 2 without rule bits opens
// kinds 3 and 8-10.
const Race kRaces[] = {
    {},
    {.m = 2, .mode = 3, .rules = 0x20},
    {.m = 1, .variant = 0, .mode = 3, .rules = 0x20},
    {.m = 1, .variant = 5, .mode = 4, .rules = 0x40},
    {.m = 0, .variant = 12, .mode = 5, .rules = 0x60, .session = 1},
    {.m = 0, .variant = 19, .mode = 8, .rules = 0x20},
    {.m = 0, .variant = 22, .mode = 7, .rules = 0x40},
    {.m = 0, .h = 0, .barrier = 0x0C, .mode = 2},
    {.m = 0, .h = 3, .barrier = 0x10, .mode = 2},
    {.m = 0, .barrier = 0x20, .gates = 0x801, .mode = 2, .rules = 0x40},
    {.m = 0, .barrier = 0x04, .gates = 0xFFFFFFFFu, .mode = 6, .rules = 0x20},
    {.m = 0xFFFF, .variant = -1, .gates = 0x7FE, .mode = -1, .rules = 0xFFFFFF9Fu},
};

// Both forms agree over every kind 0 to 70 (and the largest) for every race.
TEST_F(WallQueryFilter, BothFormsOverEveryKindAndRace) {
    std::vector<uint32_t> kinds;
    for (uint32_t kind = 0; kind <= 70; ++kind) kinds.push_back(kind);
    // As a signed half-word this would be -1 instead of 65535, so a form that extends the sign
    // could take another branch here.
    kinds.push_back(0xFFFF);
    for (size_t r = 0; r < std::size(kRaces); ++r) {
        for (const uint32_t kind : kinds) {
            SCOPED_TRACE(testing::Message() << "race " << r << " kind " << kind);
            // Repeated for every kind, which also renews the mark at the frame's +80 before the
            // two forms run.
            Put(kRaces[r], static_cast<uint16_t>(kind));
            const auto outcome = test_support::RunTwoForms(image_, Entry(), &Translated, &Native, Frame());
            for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        }
    }
}

struct Answer {
    // Becomes the test's name through the generator below, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    uint16_t kind;
    Race race;
    // 1 when the wall is left out of the query, 0 when it goes on to be tested.
    uint32_t ignores;
};

// Without this overload GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

// The mode test lets a wall ask for its layout in mode 3 with a rule bit.
constexpr Race Asks(int32_t variant, uint16_t m = 0) { return {.m = m, .variant = variant, .mode = 3, .rules = 0x20}; }

// Rows come in pairs around each rule's edge. Layouts are the variant: kind 16 wants 0 and kind 22
// wants 6, but the order breaks later, with 38 to 41 wanting 21, 22, 19 and 20. Gate bits count
// from kind 50, so kind 61 needs bit 11, 0x800, and 0x7FF leaves it out. Kind 9 is left out only
// when 0x04 and 0x08 are both set.
const Answer kAnswers[] = {
    {"KindZeroLeftOut", 0, {}, 1},
    {"KindOneLeftOut", 1, {.mode = 2}, 1},
    {"KindTwoForMTwo", 2, {.m = 2}, 1},
    {"KindTwoTestedForMZero", 2, {.m = 0, .mode = 3, .rules = 0x20}, 0},
    {"KindThreeLeftOutInModeTwoWithoutRules", 3, {.mode = 2}, 1},
    {"KindThreeTestedForAnH", 3, {.h = 1, .mode = 2}, 0},
    {"KindThreeTestedForAnM", 3, {.m = 1, .mode = 2}, 0},
    {"KindThreeTestedInModeThree", 3, {.mode = 3}, 0},
    {"KindThreeTestedWithARuleBit", 3, {.mode = 2, .rules = 0x40}, 0},
    {"KindFiveLeftOut", 5, {.mode = 2}, 1},
    {"KindEightTestedInModeTwo", 8, {.mode = 2}, 0},
    {"KindEightLeftOutForBarrierBit", 8, {.barrier = 0x10, .mode = 2}, 1},
    {"KindEightLeftOutOutsideModeTwo", 8, {.mode = 3}, 1},
    {"KindEightLeftOutForMTwo", 8, {.m = 2, .mode = 2}, 1},
    {"KindNineTestedForOneBarrierBit", 9, {.barrier = 0x04, .mode = 2}, 0},
    {"KindNineLeftOutForBothBarrierBits", 9, {.barrier = 0x0C, .mode = 2}, 1},
    {"KindTenLeftOutForItsBit", 10, {.barrier = 0x20, .mode = 2}, 1},
    {"KindTenTestedForAnotherBit", 10, {.barrier = 0x1C, .mode = 2}, 0},
    {"KindFifteenLeftOut", 15, Asks(0), 1},
    {"KindSixteenTestedForLayoutZero", 16, Asks(0), 0},
    {"KindSixteenLeftOutForLayoutOne", 16, Asks(1), 1},
    {"KindSixteenLeftOutByTheModeTest", 16, {.variant = 0, .mode = 3}, 1},
    {"KindSixteenLeftOutForMTwo", 16, Asks(0, 2), 1},
    {"KindTwentyTwoTestedForLayoutSix", 22, Asks(6), 0},
    {"KindTwentyThreeTestedForLayoutFour", 23, Asks(4), 0},
    {"KindTwentyThreeTestedForLayoutFive", 23, Asks(5), 0},
    {"KindTwentyThreeTestedForLayoutSeven", 23, Asks(7), 0},
    {"KindTwentyThreeLeftOutForLayoutSix", 23, Asks(6), 1},
    {"KindTwentyFourLeftOut", 24, Asks(5), 1},
    {"KindThirtyTestedForLayoutEleven", 30, Asks(11), 0},
    {"KindThirtySevenTestedForLayoutEighteen", 37, Asks(18), 0},
    {"KindThirtySevenLeftOutForLayoutSeventeen", 37, Asks(17), 1},
    {"KindThirtyEightTestedForLayoutTwentyOne", 38, Asks(21), 0},
    {"KindThirtyNineTestedForLayoutTwentyTwo", 39, Asks(22), 0},
    {"KindFortyTestedForLayoutNineteen", 40, Asks(19), 0},
    {"KindFortyOneTestedForLayoutTwenty", 41, Asks(20), 0},
    {"KindFortyOneLeftOutForLayoutTwentyOne", 41, Asks(21), 1},
    {"KindFortyTwoLeftOut", 42, Asks(21), 1},
    {"KindFiftyTestedForGateBitZero", 50, {.gates = 0x1}, 0},
    {"KindFiftyLeftOutWithoutIt", 50, {.gates = 0xFFFFFFFEu}, 1},
    {"KindSixtyOneTestedForGateBitEleven", 61, {.gates = 0x800}, 0},
    {"KindSixtyOneLeftOutWithoutIt", 61, {.gates = 0x7FF}, 1},
    {"KindSixtyTwoLeftOut", 62, {.gates = 0xFFFFFFFFu}, 1},
    {"KindSeventyLeftOut", 70, {.gates = 0xFFFFFFFFu}, 1},
};

class WallQueryFilterAnswers : public WallQueryFilter, public testing::WithParamInterface<Answer> {};

TEST_P(WallQueryFilterAnswers, Answer) {
    EXPECT_EQ(Ignores(GetParam().race, GetParam().kind), GetParam().ignores);
}

INSTANTIATE_TEST_SUITE_P(WallQuery, WallQueryFilterAnswers, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<Answer>& info) { return info.param.name; });

// ModeSkips: 1 for V = 2 whatever the race holds, for modes 2 and below, 6
// and above 8; in modes 3, 4, 7, 8, and 5 with session word 1 or 3, 1 only
// while neither rule bit 0x20 nor 0x40 is set.
struct ModeCase {
    const char* name;
    // Compared as a whole word: 0x10002 has 2 in its low half, yet must not count as V = 2.
    uint32_t v;
    int32_t mode;
    uint32_t rules;
    int32_t session;
    uint32_t skips;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// Rules 0x9F sets every bit of the low byte except 0x20 and 0x40, which shows that no other bit
// there opens mode 3. Modes 2, 6 and 9 carry a rule bit and still answer 1, so the mode alone
// decides them.
constexpr ModeCase kModeCases[] = {
    {"VTwoWhateverTheRace", 2, 3, 0x20, 1, 1},
    {"ModeTwo", 0, 2, 0x20, 0, 1},
    {"ModeMinusOne", 0, -1, 0x20, 0, 1},
    {"ModeThreeWithoutRules", 0, 3, 0x9F, 0, 1},
    {"ModeThreeWithRule20", 0, 3, 0x20, 0, 0},
    {"ModeFourWithRule40", 1, 4, 0x40, 0, 0},
    {"ModeFiveSessionOne", 0, 5, 0x20, 1, 0},
    {"ModeFiveSessionThree", 0, 5, 0x60, 3, 0},
    {"ModeFiveSessionTwo", 0, 5, 0x20, 2, 1},
    {"ModeFiveSessionThreeWithoutRules", 0, 5, 0x00, 3, 1},
    {"ModeSix", 0, 6, 0x20, 1, 1},
    {"ModeSevenWithRule40", 0, 7, 0x40, 0, 0},
    {"ModeEightWithRule20", 3, 8, 0x20, 0, 0},
    {"ModeNine", 0, 9, 0x20, 1, 1},
    {"ModeAboveEight", 0, 0x7FFFFFFF, 0x60, 1, 1},
    {"VAboveSixteenBits", 0x10002u, 3, 0x20, 0, 0},
};

class WallQueryModeSkips : public WallQueryFilter, public testing::WithParamInterface<ModeCase> {};

TEST_P(WallQueryModeSkips, BothFormsAndAnswer) {
    const ModeCase& c = GetParam();
    // ModeSkips takes no kind, so the 0 only fills Put's parameter.
    Put({.mode = c.mode, .rules = c.rules, .session = c.session}, 0);
    // Lies past the three half-words, at +0, +0x10 and +0x20, so V shares no bytes with what Put
    // wrote.
    constexpr uint32_t kV = kKindHalf + 0x40;
    image_.Write<uint32_t>(kV, c.v);
    PPCContext entry = test_support::MakeContext(kCallerR1);
    entry.r3 = kV;
    const auto outcome = test_support::RunTwoForms(
        image_, entry, [](PPCContext& ctx, uint8_t* base) { __imp__sub_820FC870(ctx, base); },
        [](PPCContext& ctx, uint8_t* base) {
            // Unlike IgnoresWall, this one is given no frame address, only the address of V.
            ctx.r3 = track_collision::WallQueryModeSkips(base, static_cast<uint32_t>(ctx.r3));
        });
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // The comparison above only shows that the forms agree; this pins the answer itself, so both
    // being wrong in the same way would still fail.
    EXPECT_EQ(outcome.native.r3, c.skips);
}

INSTANTIATE_TEST_SUITE_P(WallQuery, WallQueryModeSkips, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test::wall_query_test

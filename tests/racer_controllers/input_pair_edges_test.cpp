// The pairs' edges through PlayerInput::Control, translated against native:
// a raw first read stands negated, a raw 0 reads the second action; a float
// first read of K34 exactly reads on, a NaN stands with its sign flipped; an
// inactive pad asks nothing and leaves K34 or 0; kind 5 reads nothing, not
// even for a pair.
#include <map>
#include <string>
#include <vector>

#include "input_fixture.h"

namespace input_test {
namespace {
namespace QEL_TEST_UNIT {

// The answers of one case by action: raw words, or floats (an action without
// one answers 0). kK34 stands for the set's K34 value.
constexpr double kK34 = 1e300;
// A quiet NaN with the sign clear. Its payload 0x12345678 lies below the 29 fraction bits that a
// single drops, so it rounds to 0x7FC00000, and with the sign flipped to the 0xFFC00000 expected
// below.
constexpr uint64_t kPlusNaN = 0x7FF8000012345678ull;

// The case table fills these members by position, so a new or moved member shifts the values in
// each row that reaches it.
struct EdgeCase {
    const char* name;
    uint32_t control;
    uint32_t kind;
    std::map<uint32_t, uint32_t> words;
    std::map<uint32_t, double> floats;
    bool inactive = false;
    // Compared as a whole list: a missing, extra or swapped read fails, and an empty list demands
    // that no slot is asked.
    std::vector<uint32_t> actions;  // read, in order
    uint32_t out = 0;               // kSentinel, K34's word or this
    // K34 differs with the constant set, so a row can't hold its word as a literal; out counts
    // only for kWord.
    enum class Out { kWord, kSentinel, kK34 } out_is = Out::kWord;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in EdgeCase's namespace.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// Raw words negate modulo 2^32: 1200 gives 0xFFFFFB50, while 0x80000000 gives itself. For a flag
// kind only the low byte decides: 0x100 has a low byte of 0, so 168 counts as unset and 167 is
// read. Float answers are stored as singles: 2.5 is 0x40200000.
std::vector<EdgeCase> EdgeCases() {
    using Out = EdgeCase::Out;
    const double nan = std::bit_cast<double>(kPlusNaN);
    return {
        {"Control2RawReadOf1200StandsNegatedWithout153", 2, rf::read_kind::kAnalogRaw, {{154, 1200}, {153, 800}}, {},
         false, {154}, static_cast<uint32_t>(-1200)},
        {"Control2RawReadOfZeroGives153sWord", 2, rf::read_kind::kAnalogRaw, {{154, 0}, {153, 800}}, {}, false,
         {154, 153}, 800},
        {"Control2RawReadOfTheLeastWordStandsAsItself", 2, rf::read_kind::kAnalogRaw, {{154, 0x80000000u}}, {}, false,
         {154}, 0x80000000u},
        {"Control1FloatReadOfK34ExactlyReads156", 1, rf::read_kind::kAnalogFloat, {}, {{155, kK34}, {156, 2.5}},
         false, {155, 156}, 0x40200000u},
        {"Control1FloatReadOfANaNStandsWithItsSignFlipped", 1, rf::read_kind::kAnalogFloat, {},
         {{155, nan}, {156, 2.5}}, false, {155}, 0xFFC00000u},
        {"Control25FloatReadOfOneStandsAsMinusOne", 25, rf::read_kind::kAnalogFloat, {}, {{173, 1.0}}, false, {173},
         0xBF800000u},
        {"Control19FlagWithAZeroLowByteReads167", 19, rf::read_kind::kPressed, {{168, 0x100}, {167, 1}}, {}, false,
         {168, 167}, 1},
        {"Control1AnInactivePadsFloatPairLeavesK34AndAsksNothing", 1, rf::read_kind::kAnalogFloat, {}, {}, true, {},
         0, Out::kK34},
        {"Control2AnInactivePadsRawPairLeavesZeroAndAsksNothing", 2, rf::read_kind::kAnalogRaw, {}, {}, true, {}, 0},
        {"Control3AnInactivePadsFloatLeavesK34AndAsksNothing", 3, rf::read_kind::kAnalogFloat, {}, {}, true, {}, 0,
         Out::kK34},
        {"Kind5ReadsNothingForAPairControl", 18, 5, {{169, 7}}, {}, false, {}, 0, Out::kSentinel},
        {"Control0LeavesTheOutput", 0, rf::read_kind::kAnalogRaw, {}, {}, false, {}, 0, Out::kSentinel},
        {"Control31LeavesTheOutput", 31, rf::read_kind::kAnalogRaw, {}, {}, false, {}, 0, Out::kSentinel},
        {"AnAllOnesControlLeavesTheOutput", 0xFFFFFFFFu, rf::read_kind::kHeld, {}, {}, false, {}, 0, Out::kSentinel},
    };
}

class PairEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(PairEdges, LeaveTheTitlesWordsInBothForms) {
    const EdgeCase& c = GetParam();
    for (const ConstantSet set : kBothSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible constants" : "scrambled constants");
        const GuestImage image = MakeImage(set);
        test_support::FakeCallees fakes(image);
        FakePads pads(
            fakes, image,
            [&](uint32_t, uint32_t action, uint32_t) {
                // An action that a row leaves out answers 0, which is also what sends a pair on to
                // its second action.
                const auto it = c.words.find(action);
                return it == c.words.end() ? 0u : it->second;
            },
            [&](uint32_t, uint32_t action) {
                const auto it = c.floats.find(action);
                if (it == c.floats.end()) return 0.0;
                // The marker is swapped for the set's own K34 here, so the equality holds under
                // either set. A NaN equals nothing, so it passes through unchanged.
                return it->second == kK34 ? static_cast<double>(ph::TitleK(rf::kK34, set)) : it->second;
            });
        pads.SetInactive(kPad, c.inactive);
        const PPCContext ctx = CallContext(kPlayer, c.control, c.kind, kOut);
        const ReadForms run = RunReadForms(image, ctx, pads, sub_82102488, NativeControl,
                                           ControlFrameMask(static_cast<uint32_t>(ctx.r1), c.control));
        const auto& [outcome, outs, reads] = run;
        // Index 0 holds the translated form's reads and index 1 the native's, the order that outs
        // and reads share.
        std::vector<uint32_t> actions[2];
        for (int form = 0; form < 2; ++form)
            for (const FakePads::Read& read : reads[form]) actions[form].push_back(read.action);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        const uint32_t out = c.out_is == EdgeCase::Out::kSentinel ? kSentinel
                             : c.out_is == EdgeCase::Out::kK34    ? ph::TitleWordValue(rf::kK34, set)
                                                                  : c.out;
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(form == 0 ? "translated" : "native");
            EXPECT_EQ(outs[form], out) << std::hex << outs[form];
            EXPECT_EQ(actions[form], c.actions);
        }
        // r3 is checked for every row, including the inactive pads and controls 0, 31 and
        // 0xFFFFFFFF, so RowOf needs an answer for controls outside the table too.
        EXPECT_EQ(outcome.native.r3, uint64_t{RowOf(c.control).source});
    }
}

// The names become test names, so each must be unique and free of spaces and punctuation. ValuesIn
// copies the temporary vector.
INSTANTIATE_TEST_SUITE_P(Pairs, PairEdges, testing::ValuesIn(EdgeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_test

// The cockpit panel's draws, on both title-word sets, with ModelPart::Draw,
// ModelDraw::RecordNode, the entry-word setter, the needle-set draw and the
// seven dials recording fakes: the race's block draw and the front end's,
// step by step against the order the panel's description gives (the own
// part's switch word, the block flag, the chosen part, the current or the
// first camera pass), the faces, switches and dial indicators as tables, the
// digits of gauge value 0 with the model's +48 put back, the anchor
// matrices bit for bit against the title's own product, the pool object's
// draw, and the guards: choice indexes outside the set, a disabled pass, a
// kind-5 dial 1 without its model.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "cockpit_panel/panel_world.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_panel_world;
using test_support::GuestImage;

// Nonzero on purpose: the race's block draw has to look up this index in the scene, while the
// front end's draw uses Pass(0), so a draw that takes the wrong pass shows up in the expected pass
// + 144.
constexpr uint32_t kCurrentPass = 4;
constexpr uint32_t kSwitchWord = 0x0D0D0012u;  // the draw block's +12
// The set stores this address plus 7, so the alignment matters: dropping the low four bits has to
// lead back to exactly this address.
constexpr uint32_t kVectors = kS + 0x150000u;   // the body's two anchor vectors (16-byte aligned)
// Stored at the anchor set's +8. The tests expect this address whether the parameter block's
// anchor_record is 2 or 3; that word decides whether the record is drawn and which entry word it
// gets.
constexpr uint32_t kAnchorRecord = kScene + 784 + 464 * 2;

// What the draws read of the parameter block.
struct Params {
    // Tested as a whole word: zero draws part 4, any other value part 5.
    uint32_t pair = 1;            // +0: face part 5
    // 0 to 2 draw part 6 + face, so 2 gives part 8; a value outside that range draws no part for
    // it.
    int32_t face = 2;             // +4: part 8
    // One word per dial, 12 bytes apart from +8, so the seventh entry ends at 8 + 7 * 12 = 92,
    // where `choice` begins. Any nonzero word counts as present. The defaults turn on dials 0 and
    // 5; dial 5 also brings in part 21.
    uint32_t present[7] = {1, 0, 0, 0, 0, 1, 0};
    int32_t choice = 2;           // +92
    // Becomes the anchor record's entry word, except that 3 turns into 0 while anchor_record is 3.
    uint32_t anchor_entry = 9;    // +96
    // 0 draws the anchor set's parts 2 and 3; with 2 or 3 the scene's record is recorded at the
    // two anchor matrices instead.
    uint32_t anchor_record = 0;   // +100
    // 1 draws part 0 and 2 draws part 1; any other value draws neither.
    int32_t selector = 2;         // +104: switch part 1
    // Zero draws part 2, nonzero part 3, so one of these two is drawn whatever the selector says.
    uint32_t second = 0;          // +108: switch part 2
};

// A World filled with everything the block draws read. The defaults reach each set's draw, and a
// test changes single words through `w` after construction and before the call.
struct Panel {
    explicit Panel(ConstantSet set, const Params& p = {}, uint32_t record = kRecord) : w(set, record) {
        // The scene holds the pass as an index, not an address; the race's block draw resolves it
        // to Pass(4).
        w.Put(kScene + 5072, kCurrentPass);
        // Bit 2 of this word decides whether the own part's draw receives the draw block's switch
        // word or 0.
        w.Put(kScene + 5132, 0);
        w.Put(kDrawBlock + 12, kSwitchWord);
        // The world matrix that the part draws receive. Its values are exact multiples of 0.25 and
        // it is not symmetric (element 1 is 0.75 + 0.5 - 3 = -1.75, element 4 is 2.75), so a
        // transposed or reversed product cannot match by accident.
        for (uint32_t k = 0; k < 16; ++k)
            w.PutFloat(kDrawBlock + 16 + 4 * k, 0.75f + 0.5f * static_cast<float>(k) - (k % 4 == 1 ? 3.0f : 0.0f));
        Write(p);
        // All five sets point to one parameter block, so a word put there is seen by each set that
        // reads it.
        for (const uint32_t set_offset : {kNeedle, kDial, kChoice, kAnchor, kSwitch}) w.Put(w.Set(set_offset), w.Params());
        // A kind other than 5, so dial 1 follows its presence word like the other dials.
        w.Put(w.Set(kDial) + 4, 12);
        w.Put(w.Set(kAnchor) + 4, kVectors + 7);  // low bits set: read from kVectors
        w.Put(w.Set(kAnchor) + 8, kAnchorRecord);
        for (uint32_t k = 0; k < 7; ++k) {
            // Each dial gets an entry word of its own, 0xE0000000 + k, so a word stored in the
            // wrong dial's model is recognised by its value.
            w.Put(w.Set(kDial) + 5296 + 4 * k, 0xE0000000u + k);
            // The model addresses are kept so that tests can read each model's +48 after the draw.
            indicator[k] = w.GiveModel(kDial, kDialIndicators[k], 60 + k);
        }
        // Directly behind the seven words (5296 + 4 * 7 = 5324): the entry word dial 1 takes
        // instead of its own when the set's kind is 5.
        w.Put(w.Set(kDial) + 5324, 0xE5E5E5E5u);
    }
    void Write(const Params& p) const {
        const uint32_t at = w.Params();
        w.Put(at + 0, p.pair);
        w.Put(at + 4, static_cast<uint32_t>(p.face));
        for (uint32_t k = 0; k < 7; ++k) w.Put(at + 8 + 12 * k, p.present[k]);
        w.Put(at + 92, static_cast<uint32_t>(p.choice));
        w.Put(at + 96, p.anchor_entry);
        w.Put(at + 100, p.anchor_record);
        w.Put(at + 104, static_cast<uint32_t>(p.selector));
        w.Put(at + 108, p.second);
    }
    uint32_t Part(uint32_t set_offset, uint32_t i) const { return PartAt(w.Set(set_offset), i); }

    World w;
    uint32_t indicator[7]{};
};

// The addresses of parts `indexes` of the set at `set_offset`.
std::vector<uint32_t> PartsOf(const Panel& p, uint32_t set_offset, const std::vector<uint32_t>& indexes) {
    // The order of `indexes` is kept, because the tests compare the result with the parts in the
    // order they were drawn.
    std::vector<uint32_t> parts;
    for (const uint32_t i : indexes) parts.push_back(p.Part(set_offset, i));
    return parts;
}

// One expected call: the function reached and its first argument, which is the part or the set
// drawn.
struct Step {
    uint32_t callee;
    uint32_t r3;
};

// The default configuration's steps with the pass `pass` (the set draws'
// part draws inline, as they run as built).
std::vector<Step> DefaultSteps(const Panel& p, bool race, bool choice) {
    // Follows from the Params defaults: pair 1 gives needle part 5, face 2 gives part 8, dials 0
    // and 5 give parts 7 and 16, and part 21 follows because dial 5 is one of 4 to 6.
    std::vector<Step> steps{{kPartDraw, p.w.Block()},
                            {kPartDraw, p.Part(kNeedle, 5)},
                            {kPartDraw, p.Part(kNeedle, 8)},
                            {kPartDraw, p.Part(kDial, 7)},
                            {kPartDraw, p.Part(kDial, 16)},
                            {kPartDraw, p.Part(kDial, 21)}};
    // The front end's block draw makes neither of these two calls, which moves the choice part
    // from index 8 to index 6 in its list.
    if (race) {
        steps.push_back({kDrawNeedleSet, p.w.Set(kNeedle)});
        steps.push_back({kDrawSevenDials, p.w.Set(kDial)});
    }
    if (choice) steps.push_back({kPartDraw, p.Part(kChoice, 2)});
    // anchor_record 0 gives anchor parts 2 and 3, selector 2 gives switch part 1 and second 0
    // gives switch part 2.
    for (const Step s : {Step{kPartDraw, p.Part(kAnchor, 2)}, Step{kPartDraw, p.Part(kAnchor, 3)},
                         Step{kPartDraw, p.Part(kSwitch, 1)}, Step{kPartDraw, p.Part(kSwitch, 2)}})
        steps.push_back(s);
    return steps;
}

// Compares the recorded calls with `want`, arguments included. The two kinds of callee take their
// arguments differently: a part draw gets pass + 144 and the world matrix at the draw block's +16,
// a set draw gets the draw block itself and then the pass.
void ExpectSteps(const World& w, const std::vector<Step>& want, uint32_t pass) {
    const std::vector<Seen> got = w.CallsTo();
    // Has to be fatal: the loop indexes `got` by the length of `want`.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].callee, want[i].callee);
        EXPECT_EQ(got[i].r[0], want[i].r3);
        if (got[i].callee == kPartDraw) {
            EXPECT_EQ(got[i].r[1], pass + 144);
            EXPECT_EQ(got[i].r[2], kDrawBlock + 16);
            // The first step is the own part, whose fourth argument depends on the scene's
            // switches; callers check it themselves. The later part draws must get 0 there.
            if (i > 0) {
                EXPECT_EQ(got[i].r[3], 0u);
            }
            EXPECT_EQ(got[i].r[4], 0u);
        } else {
            EXPECT_EQ(got[i].r[1], kDrawBlock);
            EXPECT_EQ(got[i].r[2], pass);
        }
    }
}

// The return addresses of the calls a function makes itself, in order: all
// inside it and increasing.
void ExpectSitesInside(const std::vector<uint32_t>& lrs, uint32_t begin, uint32_t end) {
    // Strict comparisons: a return address lies behind its call, so it cannot equal the function's
    // start, and two calls that reported the same site would fail the increasing check.
    for (size_t i = 0; i < lrs.size(); ++i) {
        EXPECT_GT(lrs[i], begin) << i;
        EXPECT_LT(lrs[i], end) << i;
        if (i > 0) {
            EXPECT_GT(lrs[i], lrs[i - 1]) << i;
        }
    }
}

TEST(CockpitPanelDraw, TheRaceBlockDrawsEveryStepWithTheCurrentPassInOrder) {
    for (const ConstantSet set : kSets) {
        // The second record ends exactly at the top of the 32-bit guest address space, so field
        // addresses are also formed right up to the wrap.
        for (const uint32_t record : {kRecord, 0u - kRecordSize}) {
            // Bit 2 clear and set, each once with the other bits clear and once with them set,
            // which proves that the other bits have no influence.
            for (const uint32_t switches : {0u, 2u, 0xFFFFFFFDu, 0xFFFFFFFFu}) {
                SCOPED_TRACE(testing::Message() << std::hex << record << " switches " << switches);
                Panel p(set, {}, record);
                p.w.Put(kScene + 5132, switches);
                p.w.Call(&sub_820E5220, {p.w.Block(), kDrawBlock});
                ExpectSteps(p.w, DefaultSteps(p, true, true), Pass(kCurrentPass));
                const std::vector<Seen> calls = p.w.CallsTo();
                EXPECT_EQ(calls[0].r[3], (switches & 2) != 0 ? kSwitchWord : 0u);
                // The indicators drawn with their entry words in their models.
                EXPECT_EQ(calls[3].word48, 0xE0000000u);
                EXPECT_EQ(calls[4].word48, 0xE0000005u);
                // The block's own calls: the own part, the needle set, the
                // dials, the choice part, at sites of the block's own.
                ExpectSitesInside({calls[0].lr, calls[6].lr, calls[7].lr, calls[8].lr}, 0x820E5220u, 0x820E5340u);
            }
        }
    }
}

TEST(CockpitPanelDraw, TheFrontEndBlockUsesTheFirstPassAndDrawsTheChoiceWhateverTheFlag) {
    for (const ConstantSet set : kSets) {
        for (const uint32_t flag : {0u, 1u}) {
            SCOPED_TRACE(flag);
            Panel p(set);
            p.w.Put(p.w.Block() + kBlockFlag, flag);
            p.w.Put(Pass(0) + 588, 0);  // not read: the first pass is taken as it is
            p.w.Put(kScene + 5132, 2);
            p.w.Call(&sub_820E4078, {p.w.Block(), kDrawBlock});
            ExpectSteps(p.w, DefaultSteps(p, false, true), Pass(0));
            const std::vector<Seen> calls = p.w.CallsTo();
            EXPECT_EQ(calls[0].r[3], kSwitchWord);
            // Without the needle and dial steps the choice part is call 6. Calls 1 to 5 are left
            // out because the set draws make them, not the block draw.
            ExpectSitesInside({calls[0].lr, calls[6].lr}, 0x820E4078u, 0x820E4140u);
        }
    }
}

TEST(CockpitPanelDraw, TheRaceBlockDrawsTheChoiceOnlyWhileTheFlagIsClear) {
    for (const ConstantSet set : kSets) {
        // Bit 0 alone and bit 31 alone: any nonzero flag word suppresses the choice, so testing a
        // single bit or the low byte would not do.
        for (const uint32_t flag : {1u, 0x80000000u}) {
            Panel p(set);
            p.w.Put(p.w.Block() + kBlockFlag, flag);
            p.w.Call(&sub_820E5220, {p.w.Block(), kDrawBlock});
            ExpectSteps(p.w, DefaultSteps(p, true, false), Pass(kCurrentPass));
        }
    }
}

// qel-fix: the index comes from the car's configuration; one outside the
// set's four parts draws nothing, in both block draws.
TEST(CockpitPanelDraw, AChoiceIndexOutsideTheSetDrawsNothingForTheChoice) {
    for (const ConstantSet set : kSets) {
        // 0 and 3 are the ends of the valid range, 4 is the first index past it, and -1 and
        // 0x7FFFFFFF are far outside, where an unchecked part address would wrap.
        for (const int32_t choice : {0, 3, 4, -1, 0x7FFFFFFF}) {
            for (const bool race : {true, false}) {
                SCOPED_TRACE(testing::Message() << choice << (race ? " race" : " front end"));
                Params params;
                params.choice = choice;
                // A drawn dial leaves its entry word in its model. With dials 0 and 5 off nothing
                // is stored, so the comparison at the end can demand an unchanged image.
                params.present[0] = params.present[5] = 0;
                Panel p(set, params);
                // Has to come before the clone, otherwise the fill itself would be reported as a
                // change.
                FillLowPage(p.w.image);
                const GuestImage before = p.w.image.Clone();
                p.w.Call(race ? &sub_820E5220 : &sub_820E4078, {p.w.Block(), kDrawBlock});
                // Picks out the parts inside the choice set. The subtraction is unsigned, so a
                // part below the set wraps to a huge value and the one comparison covers both
                // ends.
                std::vector<uint32_t> chosen;
                for (const uint32_t part : p.w.DrawnParts())
                    if (part - p.w.Set(kChoice) < 976) chosen.push_back(part);
                if (choice >= 0 && choice < 4)
                    EXPECT_EQ(chosen, std::vector<uint32_t>{p.Part(kChoice, static_cast<uint32_t>(choice))});
                else
                    EXPECT_EQ(chosen, std::vector<uint32_t>{});
                EXPECT_EQ(ChangedOutside(before, p.w.image, {}), std::vector<uint32_t>{});
            }
        }
    }
}

// qel-fix: without the current pass there is no view: nothing is drawn.
TEST(CockpitPanelDraw, ADisabledCurrentPassDrawsNothing) {
    for (const ConstantSet set : kSets) {
        Panel p(set);
        // The word at a pass's +588 enables it; zero means disabled.
        p.w.Put(Pass(kCurrentPass) + 588, 0);
        FillLowPage(p.w.image);
        const GuestImage before = p.w.image.Clone();
        p.w.Call(&sub_820E5220, {p.w.Block(), kDrawBlock});
        // Checks every recorded call, not just part draws: the own part and the set draws must be
        // skipped as well.
        EXPECT_TRUE(p.w.seen.empty());
        EXPECT_EQ(ChangedOutside(before, p.w.image, {}), std::vector<uint32_t>{});
    }
}

TEST(CockpitPanelDraw, TheFacesFollowThePairWordAndTheSelector) {
    struct Case {
        uint32_t pair;
        int32_t face;
        std::vector<uint32_t> parts;
    };
    // 0x80000000 shows that the pair word is tested for nonzero, not for 1 or for its sign. Faces
    // 3, -1 and 0x7FFFFFFF lie outside 0 to 2 and leave just the pair's part.
    const Case cases[] = {
        {0, 0, {4, 6}}, {1, 0, {5, 6}}, {0x80000000u, 1, {5, 7}}, {0, 2, {4, 8}},
        {0, 3, {4}},    {1, -1, {5}},   {0, 0x7FFFFFFF, {4}},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.pair << " " << c.face);
            Params params;
            params.pair = c.pair;
            params.face = c.face;
            Panel p(set, params);
            // Pass 7 is not the scene's current pass 4, so the set draw has to use the pass it is
            // handed and not look one up.
            p.w.Call(&sub_820E3170, {p.w.Set(kNeedle), kDrawBlock, Pass(7)});
            EXPECT_EQ(p.w.DrawnParts(), PartsOf(p, kNeedle, c.parts));
            for (const Seen& s : p.w.CallsTo(kPartDraw)) EXPECT_EQ(s.r[1], Pass(7) + 144);
        }
    }
}

TEST(CockpitPanelDraw, TheSwitchSetFollowsItsTwoWords) {
    struct Case {
        int32_t selector;
        uint32_t second;
        std::vector<uint32_t> parts;
    };
    // 0x100 has a zero low byte, so it catches a test of the second word as a byte. Selectors 0, 3
    // and -1 draw no part of their own.
    const Case cases[] = {
        {1, 0, {0, 2}}, {2, 0, {1, 2}}, {0, 0, {2}}, {3, 1, {3}}, {-1, 0x100u, {3}}, {1, 7, {0, 3}},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.selector << " " << c.second);
            Params params;
            params.selector = c.selector;
            params.second = c.second;
            Panel p(set, params);
            p.w.Call(&sub_820E3548, {p.w.Set(kSwitch), kDrawBlock, Pass(7)});
            EXPECT_EQ(p.w.DrawnParts(), PartsOf(p, kSwitch, c.parts));
        }
    }
}

TEST(CockpitPanelDraw, TheDialIndicatorsDrawPresentBoundDialsAndPart21AfterOneOfDials4To6) {
    struct Case {
        const char* name;
        int32_t kind;                   // the dial set's +4
        // Nonzero means present; the cases with 2 and 3 would fail if the word were compared with
        // 1.
        std::array<uint32_t, 7> present;
        std::array<bool, 7> model;      // the indicator bound
        std::vector<uint32_t> dials;    // drawn, in order (then part 21 when one is 4-6)
    };
    constexpr std::array<bool, 7> kAll{true, true, true, true, true, true, true};
    // A dial needs both its presence word and a bound model: in the second case dial 4 is present
    // but unbound, so neither it nor part 21 is drawn. Kind 5 waives the presence word for dial 1,
    // kind 4 does not.
    const Case cases[] = {
        {"all", 12, {1, 1, 1, 1, 1, 1, 1}, kAll, {0, 1, 2, 3, 4, 5, 6}},
        {"none of 4-6", 12, {1, 1, 1, 1, 1, 0, 0}, {true, true, true, true, false, true, true}, {0, 1, 2, 3}},
        {"only dial 6", 12, {0, 0, 0, 0, 0, 0, 3}, kAll, {6}},
        {"dial 1 of kind 5 without its presence", 5, {0, 0, 0, 0, 0, 0, 0}, kAll, {1}},
        {"dial 1 of kind 4", 4, {0, 2, 0, 0, 0, 0, 0}, kAll, {1}},
        {"dial 1 of kind 4 not present", 4, {0, 0, 0, 0, 0, 0, 0}, kAll, {}},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Params params;
            for (uint32_t k = 0; k < 7; ++k) params.present[k] = c.present[k];
            Panel p(set, params);
            p.w.Put(p.w.Set(kDial) + 4, static_cast<uint32_t>(c.kind));
            // A part's model address is the word at its +4; zero there unbinds the indicator.
            for (uint32_t k = 0; k < 7; ++k)
                if (!c.model[k]) p.w.Put(p.Part(kDial, kDialIndicators[k]) + 4, 0);
            p.w.Call(&sub_820E3AD8, {p.w.Set(kDial), kDrawBlock, Pass(7)});
            std::vector<uint32_t> want;
            bool late = false;
            for (const uint32_t k : c.dials) {
                want.push_back(p.Part(kDial, kDialIndicators[k]));
                late = late || k >= 4;
            }
            // Part 21 comes once, behind all indicators, even when dials 4, 5 and 6 are all drawn.
            if (late) want.push_back(p.Part(kDial, 21));
            EXPECT_EQ(p.w.DrawnParts(), want);
            const std::vector<Seen> draws = p.w.CallsTo(kPartDraw);
            // Bounded by both lengths, since the comparison above does not stop the test when the
            // lists differ.
            for (size_t i = 0; i < c.dials.size() && i < draws.size(); ++i) {
                const uint32_t k = c.dials[i];
                const uint32_t entry = k == 1 && c.kind == 5 ? 0xE5E5E5E5u : 0xE0000000u + k;
                // Checked twice: the word must already be in the model when the part is drawn, and
                // it stays there afterwards, unlike the digits' word, which is put back.
                EXPECT_EQ(draws[i].word48, entry) << k;
                EXPECT_EQ(p.w.Word(p.indicator[k] + 48), entry) << k;
            }
        }
    }
}

// qel-fix: the title stores into part 8's model untested; with no model the
// word at guest 48 would take it.
TEST(CockpitPanelDraw, Dial1OfAKind5SetWithoutItsModelWritesNothing) {
    for (const ConstantSet set : kSets) {
        Params params;
        for (uint32_t& present : params.present) present = 0;
        Panel p(set, params);
        p.w.Put(p.w.Set(kDial) + 4, 5);
        p.w.Put(p.Part(kDial, 8) + 4, 0);
        FillLowPage(p.w.image);
        const GuestImage before = p.w.image.Clone();
        p.w.Call(&sub_820E3AD8, {p.w.Set(kDial), kDrawBlock, Pass(7)});
        // Part 8 still goes to the part draw without a model; just the store of the entry word is
        // left out.
        EXPECT_EQ(p.w.DrawnParts(), std::vector<uint32_t>{p.Part(kDial, 8)});
        EXPECT_EQ(ChangedOutside(before, p.w.image, {}), std::vector<uint32_t>{});
    }
}

TEST(CockpitPanelDraw, TheDigitsShowGaugeValue0TruncatedWithTheThirdDigitNotReduced) {
    struct Case {
        float gauge;
        int32_t digits[3];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The gauge is truncated toward zero to n, and the digits are n % 10, n / 10 % 10 and n / 100.
    // 1234.9 gives 4, 3 and 12: the last one is not reduced, so 12345.6 ends in 123. A negative n
    // keeps its sign in each digit (-7.5 gives -7, 0, 0), and values beyond the 32-bit range stop
    // at its ends.
    const Case cases[] = {
        {1234.9f, {4, 3, 12}},
        {-7.5f, {-7, 0, 0}},
        {12345.6f, {5, 4, 123}},
        {nan, {-8, -4, -21474836}},           // -2^31
        {-2147483648.0f, {-8, -4, -21474836}},
        {-3.0e9f, {-8, -4, -21474836}},
        {2147483648.0f, {7, 4, 21474836}},    // 2^31 - 1
        {0.99f, {0, 0, 0}},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.gauge);
            Panel p(set);
            p.w.PutFloat(kDrawBlock + 696, c.gauge);
            // The word the shared model must carry at +48 while the digits are drawn; it differs
            // from what the model held, so both the store and the restore can be seen.
            p.w.Put(p.w.Set(kNeedle) + 8, 0xD1D1D1D1u);
            const uint32_t model = p.w.GiveModel(kNeedle, 9, 70);
            // Parts 10 and 11 share part 9's model, so the three digits are set one after another
            // in the same model, told apart by the words 70, 71 and 72 at the parts' +228.
            for (uint32_t d = 1; d < 3; ++d) {
                p.w.Put(p.Part(kNeedle, 9 + d) + 4, model);
                p.w.Put(p.Part(kNeedle, 9 + d) + 228, 70 + d);
            }
            // Read before the call, as the draw replaces this word and has to put it back.
            const uint32_t kept = p.w.Word(model + 48);
            p.w.Call(&sub_820E39F8, {p.w.Set(kNeedle), kDrawBlock, Pass(7)});
            const std::vector<Seen> words = p.w.CallsTo(kSetEntryWords);
            ASSERT_EQ(words.size(), 3u);
            for (uint32_t d = 0; d < 3; ++d) {
                EXPECT_EQ(words[d].r[0], model) << d;
                EXPECT_EQ(static_cast<int32_t>(words[d].r[1]), c.digits[d]) << d;
                EXPECT_EQ(words[d].r[2], 70 + d) << d;
            }
            EXPECT_EQ(p.w.DrawnParts(), PartsOf(p, kNeedle, {9, 10, 11}));
            for (const Seen& s : p.w.CallsTo(kPartDraw)) EXPECT_EQ(s.word48, 0xD1D1D1D1u);
            EXPECT_EQ(p.w.Word(model + 48), kept);
        }
    }
}

// The title's product M x World with M = identity whose row 3 is `row`, run
// by the translated Matrix::Multiply on a copy of the image, the rows' w set
// to the one first.
std::array<uint32_t, 16> ExpectedAnchor(const World& w, const std::array<float, 4>& row) {
    // The product is computed in a clone, so its scratch matrices and the multiply's own stores do
    // not reach the image under test.
    GuestImage copy = w.image.Clone();
    constexpr uint32_t kOut = kS + 0x400000u, kM = kOut + 64;
    // Elements 0, 5, 10 and 15 form the diagonal; the next loop then overwrites row 3, at byte 48,
    // with `row`, including its w.
    for (uint32_t k = 0; k < 16; ++k) copy.Write<float>(kM + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    for (uint32_t k = 0; k < 4; ++k) copy.Write<float>(kM + 48 + 4 * k, row[k]);
    for (uint32_t r = 0; r < 4; ++r) copy.Write<uint32_t>(kOut + 16 * r + 12, copy.Read<uint32_t>(0x82000A30u));
    test_support::race::Call(copy, &__imp__sub_8209BD50, {kOut, kM, kDrawBlock + 16});
    std::array<uint32_t, 16> out{};
    // Read as raw bits, so the comparison is exact and tells -0 from 0.
    for (uint32_t k = 0; k < 16; ++k) out[k] = copy.Read<uint32_t>(kOut + 4 * k);
    return out;
}

void WriteAnchorVectors(const World& w) {
    // The anchor draw adds 1 to w: 0.5 becomes 1.5 here and -1 becomes 0 in the second vector. The
    // denormal z shows that the add runs over all four lanes, since it has to arrive as 0.
    const float first[4] = {1.5f, -2.25f, std::bit_cast<float>(0x00000123u), 0.5f};  // z a denormal
    const float second[4] = {3.0f, 4.0f, 5.0f, -1.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        w.PutFloat(kVectors + 4 * k, first[k]);
        w.PutFloat(kVectors + 16 + 4 * k, second[k]);
    }
}

TEST(CockpitPanelDraw, TheAnchorRecordIsRecordedAtBothAnchorMatricesForEachNode) {
    struct Case {
        uint32_t record, entry, expected_entry;
        int32_t count;
    };
    // The entry becomes 0 just when record and entry are both 3; 3 with 4 and 2 with 3 keep
    // theirs. Counts 0 and -4 record no node, yet the entry word is still set once and the
    // matrices are still built.
    const Case cases[] = {
        {2, 9, 9, 3}, {3, 3, 0, 2}, {3, 4, 4, 1}, {2, 3, 3, 1}, {2, 9, 9, 0}, {2, 9, 9, -4},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.record << " " << c.entry << " count " << c.count);
            Params params;
            params.anchor_record = c.record;
            params.anchor_entry = c.entry;
            Panel p(set, params);
            WriteAnchorVectors(p.w);
            p.w.Put(kAnchorRecord + 412, static_cast<uint32_t>(c.count));
            // Created before the call, so that it captures the multiplies and copies the draw
            // makes.
            test_support::MatrixHookCalls hooks;
            p.w.Call(&sub_820E3CF0, {p.w.Set(kAnchor), kDrawBlock, Pass(7)});
            EXPECT_TRUE(p.w.DrawnParts().empty());
            const std::vector<Seen> words = p.w.CallsTo(kSetEntryWords);
            ASSERT_EQ(words.size(), 1u);
            EXPECT_EQ(words[0].r[0], kAnchorRecord);
            EXPECT_EQ(words[0].r[1], c.expected_entry);
            EXPECT_EQ(words[0].r[2], 0xFFFFFFFFu);
            const std::vector<Seen> records = p.w.CallsTo(kRecordNode);
            // Two records per node, one for each matrix. A count of 3 gives six, for nodes 0, 0,
            // 1, 1, 2, 2; a negative count is treated as 0.
            ASSERT_EQ(records.size(), 2u * static_cast<uint32_t>(std::max(c.count, 0)));
            // The denormal lane flushed to zero by the four-lane add.
            const std::array<uint32_t, 16> m0 = ExpectedAnchor(p.w, {1.5f, -2.25f, 0.0f, 1.5f});
            const std::array<uint32_t, 16> m1 = ExpectedAnchor(p.w, {3.0f, 4.0f, 5.0f, 0.0f});
            for (size_t i = 0; i < records.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(records[i].r[0], kAnchorRecord);
                EXPECT_EQ(records[i].r[1], Pass(7) + 144);
                EXPECT_EQ(records[i].r[3], i / 2);
                EXPECT_EQ(records[i].r[4], 0u);
                EXPECT_EQ(records[i].world, i % 2 == 0 ? m0 : m1);
                // Each of the two matrices keeps one address for all nodes: they are built ahead
                // of the loop and not again for each node.
                EXPECT_EQ(records[i].r[2], records[i % 2].r[2]);
            }
            if (records.size() >= 2) {
                EXPECT_NE(records[0].r[2], records[1].r[2]);
            }
            // Each matrix built twice: a product into a slot of its own, then
            // its copy back, at sites of their own inside the function.
            const auto multiplies = hooks.Multiplies();
            const auto copies = hooks.Copies();
            ASSERT_EQ(multiplies.size(), 4u);
            ASSERT_EQ(copies.size(), 4u);
            std::set<uint32_t> sites, slots;
            for (size_t i = 0; i < 4; ++i) {
                // Ties each copy to its multiply: the source is the slot the product went to, and
                // the destination is the multiply's left operand, which the product thus replaces.
                EXPECT_EQ(multiplies[i].b, kDrawBlock + 16);
                EXPECT_EQ(copies[i].b, multiplies[i].out);
                EXPECT_EQ(copies[i].out, multiplies[i].a);
                EXPECT_TRUE(slots.insert(multiplies[i].out).second);
                for (const uint32_t site : {multiplies[i].caller, copies[i].caller}) {
                    EXPECT_GT(site, 0x820E3CF0u);
                    EXPECT_LT(site, 0x820E4078u);
                    EXPECT_TRUE(sites.insert(site).second) << std::hex << site;
                }
            }
        }
    }
}

TEST(CockpitPanelDraw, WithoutAnAnchorRecordTheAnchorSetDrawsParts2And3) {
    for (const ConstantSet set : kSets) {
        Panel p(set);
        WriteAnchorVectors(p.w);
        test_support::MatrixHookCalls hooks;
        p.w.Call(&sub_820E3CF0, {p.w.Set(kAnchor), kDrawBlock, Pass(7)});
        EXPECT_EQ(p.w.DrawnParts(), PartsOf(p, kAnchor, {2, 3}));
        EXPECT_TRUE(p.w.CallsTo(kSetEntryWords).empty());
        EXPECT_TRUE(p.w.CallsTo(kRecordNode).empty());
        // One product for each of the two matrices, half as many as with a record, although the
        // parts are drawn here and no node is recorded.
        EXPECT_EQ(hooks.Multiplies().size(), 2u);
        EXPECT_EQ(hooks.Copies().size(), 2u);
    }
}

TEST(CockpitPanelDraw, ThePoolObjectsDrawGoesOnWithTheObjectAndTheCallersRegisters) {
    for (const uint32_t object : {kObject, 0u}) {
        World w(ConstantSet::kScrambled);
        w.Put(w.record + 36, object);
        // Four different values, so a register that is lost or swapped on the way shows up. The
        // first argument alone changes, from the record to the object found at its +36.
        w.Call(&sub_820E4250, {w.record, 0x44440004u, 0x55550005u, 0x66660006u, 0x77770007u});
        const std::vector<Seen> draws = w.CallsTo(kObjectDraw);
        if (object == 0) {  // qel-fix: no object, no draw
            EXPECT_TRUE(w.seen.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].r, (std::array<uint32_t, 5>{kObject, 0x44440004u, 0x55550005u, 0x66660006u, 0x77770007u}));
        // The object's draw sees the outer caller's return address, so it is reached by a jump and
        // returns straight to that caller.
        EXPECT_EQ(draws[0].lr, test_support::race::kReturnAddress);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

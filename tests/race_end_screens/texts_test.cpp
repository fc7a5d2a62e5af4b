// The results page's texts: the set-up as a table of class values and
// choice words, the prompt pairs with their nodes present and missing, the
// class icons and animations as a table of class values, the ticker and the
// highlight bar, each as the ordered log of movie 17's calls.
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "page_world.h"

// Drives six page routines one by one against prepared class, choice and node words, then compares
// the calls they made with a list the test builds in the same order. The fixture's log is shared
// by the calls of a run, so the table-driven tests empty it before each run; a leftover line would
// fail the next comparison. Where the log cannot show an effect, such as a frame number, a float
// argument or a highlight position, the test reads the node's words or the recorded registers
// instead.
PPC_FUNC(sub_8221E038);  // RaceResultsScreen::SetUpTexts
PPC_FUNC(sub_8221D050);  // RaceResultsScreen::ShowPromptPair
PPC_FUNC(sub_8221CEA0);  // RaceResultsScreen::ShowPromptPairs
PPC_FUNC(sub_8221D1A8);  // RaceResultsScreen::ShowClass
PPC_FUNC(sub_8221D130);  // RaceResultsScreen::SetTicker
PPC_FUNC(sub_8221D7B0);  // RaceResultsScreen::SetHighlightY

namespace race_end_screens_test {
namespace {

// Only the set-up test replaces the inner steps. The other tests run those same steps for real, so
// the fakes are bound by a call to FakeSteps and not for the whole fixture.
class Texts : public PageWorld {
protected:
    // The steps SetUpTexts calls, recorded in the log.
    void FakeSteps() {
        for (auto [address, name] : {std::pair{tx::kShowPromptPair, "prompts"}, std::pair{tx::kShowClass, "class"},
                                     std::pair{tx::kSetTicker, "ticker"}, std::pair{tx::kClassZeroTail, "tail"}}) {
            // The init-capture gives each handler its own std::string, so the name outlives the
            // loop. The class and tail entries also log r3, which tells the page address from the
            // movie address.
            fakes_.Bind(address, [this, name = std::string(name)](PPCContext& ctx, uint8_t*) {
                // ShowPromptPair and SetTicker take no argument.
                if (name == "prompts" || name == "ticker") log_.push_back(name);
                else log_.push_back(fmt::format("{} {:08X}", name, static_cast<uint32_t>(ctx.r3)));
            });
        }
    }
};

TEST_P(Texts, SetUpTextsByClassAndChoice) {
    FakeSteps();
    struct Case {
        uint32_t klass, choice, class_text, choice_text;
    };
    // A class outside the table, such as 8 or 0xFFFFFFFF, gets text 0. The choice text is 1 only
    // for choice 0; 0x80000000 checks that a word with just the top bit set still counts as
    // non-zero.
    const Case cases[] = {{0xFFFFFFFFu, 0, 0, 1}, {0, 0, 0, 0}, {0, 5, 0, 0}, {7, 0, 403, 1}, {8, 1, 0, 0},
                          {1, 0x80000000u, 396, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("class {} choice {}", c.klass, c.choice));
        log_.clear();
        SetWord(tx::kClassValue, c.klass);
        SetWord(tx::kChoiceWord, c.choice);
        Run(&sub_8221E038, {kPage});
        std::vector<std::string> want = {"text 3 5 1965", "text 3 6 1961", "text 3 7 1962", "text 3 8 115",
                                         "hide -1 23",    "hide -1 24",    "hide -1 25",    "hide -1 26",
                                         "hide -1 27",    "prompts"};
        // Class 0 leaves through the tail step with movie 17 in r3 and logs nothing further, so
        // the two text numbers in its cases are not compared and choices 0 and 5 expect the same
        // log.
        if (c.klass == 0) {
            want.push_back(fmt::format("tail {:08X}", MovieOf(17)));
        } else {
            want.push_back(fmt::format("text -1 21 {}", c.class_text));
            want.push_back(fmt::format("text -1 22 {}", c.choice_text));
            want.push_back("hide -1 17");
            want.push_back("hide -1 16");
            want.push_back(fmt::format("class {:08X}", kPage));
            want.push_back("ticker");
        }
        EXPECT_EQ(log_, want);
    }
}

TEST_P(Texts, ThePromptPairsShowTheirNodes) {
    struct Case {
        const char* name;
        std::set<std::string> missing;
        std::vector<std::string> pair, pairs;
        uint32_t f4, f6;  // frames after ShowPromptPairs
    };
    // The value a frame word still holds when no routine has written it.
    const uint32_t untouched = 0x6E000000u + ui::kPicture;
    const std::vector<std::string> first = {"show 1 4", "show 1 5"};
    const std::vector<std::string> hide69 = {"hide 1 6", "hide 1 7", "hide 1 8", "hide 1 9"};
    // Frames are set only once both nodes of a pair are found. Without (1,5) the first pair's
    // frame stays untouched and the second pair is never tried; without (1,6) the first pair gets
    // frame 0, but (1,7) keeps its fill and fields 8 and 9 are not hidden.
    const Case cases[] = {
        {"all nodes", {}, {}, {"show 1 7", "show 1 6", "hide 1 8", "hide 1 9"}, 0, 1},
        {"no (1,5)", {"(1,5)"}, {}, {}, untouched, untouched},
        {"no (1,6)", {"(1,6)"}, {}, {"show 1 7", "show 1 6"}, 0, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nodes_.clear();
        names_.clear();
        missing_ = c.missing;
        log_.clear();
        Run(&sub_8221D050);
        // A show is logged even when its node is missing, and this routine hides fields 6 to 9 in
        // either case, so all three cases expect one list.
        std::vector<std::string> want = first;
        want.insert(want.end(), hide69.begin(), hide69.end());
        EXPECT_EQ(log_, want);
        EXPECT_EQ(Frame("(1,4)"), c.missing.count("(1,5)") ? untouched : 0u);
        log_.clear();
        // Fresh nodes are needed here: frame 0 written by the first run would otherwise pass for a
        // write by the second. The set of missing nodes stays in force.
        nodes_.clear();
        names_.clear();
        Run(&sub_8221CEA0);
        want = first;
        want.insert(want.end(), c.pairs.begin(), c.pairs.end());
        EXPECT_EQ(log_, want);
        EXPECT_EQ(Frame("(1,4)"), c.f4);
        EXPECT_EQ(Frame("(1,7)"), c.f6);
    }
}

TEST_P(Texts, TheClassShowsItsIconsAndAnimation) {
    struct Case {
        uint32_t klass;
        int32_t first, second;  // the fields shown
        uint32_t animation;
    };
    // Icon fields 6 + {0,0,2,2,5,6,3,4}, second 6 + {-1,-1,-1,-1,25,26,-1,-1},
    // animations 47 + {1,0,2,3,4,5,6,7}; classes past 7 as class 0.
    const Case cases[] = {{0, 6, 5, 48}, {1, 6, 5, 47}, {3, 8, 5, 50},  {4, 11, 31, 51},
                          {5, 12, 32, 52}, {7, 10, 5, 54}, {8, 6, 5, 48}, {0xFFFFFFFFu, 6, 5, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.klass);
        log_.clear();
        SetWord(tx::kClassValue, c.klass);
        Run(&sub_8221D1A8, {kPage});
        std::vector<std::string> want = {"text 9 55 402", "text 9 56 401", "text 9 57 407", "text 9 58 408"};
        for (int f = 6; f <= 32; ++f) want.push_back(fmt::format("hide 9 {}", f));
        want.push_back(fmt::format("show 9 {}", c.first));
        want.push_back(fmt::format("show 9 {}", c.second));
        for (int a = 47; a <= 65; ++a) want.push_back(fmt::format("stop {}", a));
        // The chosen animation is stopped a second time, after the sweep over 47 to 65 and just
        // before it plays.
        want.push_back(fmt::format("stop {}", c.animation));
        want.push_back(fmt::format("play {}", c.animation));
        EXPECT_EQ(log_, want);
    }
}

TEST_P(Texts, TheTickerAndTheHighlight) {
    // Bound without a handler, these two calls add no log line; their arguments are read from the
    // recorded registers.
    fakes_.Bind(tx::kSetTextParams);
    fakes_.Bind(tx::kSetTextParam45);
    Run(&sub_8221D130);
    EXPECT_EQ(log_, (std::vector<std::string>{"text 2 0 967"}));
    const auto params = CallsTo(tx::kSetTextParams);
    ASSERT_EQ(params.size(), 1u);
    const PPCContext& p = params[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(p.r3), MovieOf(17));
    EXPECT_EQ((std::vector<uint32_t>{static_cast<uint32_t>(p.r4), static_cast<uint32_t>(p.r5),
                                     static_cast<uint32_t>(p.r6)}),
              (std::vector<uint32_t>{2, 0, 300}));
    // The expected float is read from memory, so the check holds under both constant sets.
    EXPECT_EQ(p.f1, static_cast<double>(std::bit_cast<float>(Word(tx::kOneFloat))))
        << "the title's float at 0x82000A30";
    const auto param45 = CallsTo(tx::kSetTextParam45);
    ASSERT_EQ(param45.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{static_cast<uint32_t>(param45[0].at_entry.r4),
                                     static_cast<uint32_t>(param45[0].at_entry.r5),
                                     static_cast<uint32_t>(param45[0].at_entry.r6)}),
              (std::vector<uint32_t>{2, 0, 1}));
    // 16777217 is 2^24 + 1, which a single float cannot hold, so the stored word must be that of
    // 16777216. Negative values are sign-extended to fill the 64-bit register.
    for (int32_t v : {0, 40, -120, 16777217, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(v);
        Run(&sub_8221D7B0, {static_cast<uint64_t>(static_cast<int64_t>(v))});
        EXPECT_EQ(Word(NodeAt("(3,0)") + 16), std::bit_cast<uint32_t>(static_cast<float>(v)));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Texts, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_end_screens_test

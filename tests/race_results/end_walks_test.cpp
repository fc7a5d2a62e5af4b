// The offline finish walked tick by tick through the real per-tick pair the
// race states run (the results update 0x8221EF60, then the screen driver
// 0x8221F1E8) with the real page screens and steps (the menu, the page
// changes, the back step, the ending screen), compared after every tick with
// a host model of the flow: both lists' words, the page words, the result
// kind, the menu highlight's float (node (3, 0) +16 of movie 17), the
// sounds, the online messages and the driver's answer. The input is the
// menu input's read and state, scripted per tick.
#include <vector>

#include "race_results_steps.h"
#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_8221EF60);  // RaceResultsScreen::Update
PPC_FUNC(sub_8221F1E8);  // RaceResultsScreen::Choice (ResultsFlow::RunScreens)

namespace race_results_test {
namespace end_walks {

namespace ce = rr::callee2;
namespace wui = race_results_steps::ui;

inline constexpr uint32_t kNode = test_support::kScratch + 0x40000;
inline constexpr uint32_t kMovies[4] = {0x50017000u, 0x50020000u, 0x50021000u, 0x50014000u};
inline constexpr float kUntouched = -3.25f;

// One tick's input: the menu's move (-1, 0, 1), confirm and back.
struct Input {
    int32_t move = 0;
    bool confirm = false, back = false;
};

// What the walk compares after each tick.
struct Seen {
    FlowList a, b;
    uint32_t page, before, step, kind;
    float highlight;
    std::vector<uint32_t> sounds, messages;
    uint32_t answer;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FlowList& l) {
    return out << "{" << int32_t(l.screen) << " " << int32_t(l.target) << " " << int32_t(l.transition) << " "
               << int32_t(l.next) << "}";
}
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    out << "A " << s.a << " B " << s.b << " page " << s.page << "/" << s.before << "/" << int32_t(s.step)
        << " kind " << s.kind << " highlight " << s.highlight << " sounds";
    for (uint32_t c : s.sounds) out << " " << c;
    out << " messages";
    for (uint32_t m : s.messages) out << " " << m;
    return out << " answer " << s.answer;
}

// The flow's rules for the offline finish, written from the descriptions:
// the update runs list A's page step (the page change 3 and the back step 7
// end at once), the driver then runs panel screen b (0 does nothing) and page
// screen a read before any switch: the menu (0) reads the input; a confirm
// sends 0x100D and plays 0, choices 0 and 1 park the panel on 0 and end on
// page screen 1; a back runs step 7 back to 0; a move step 3 with sound 4.
// Page screen 1 stores the kind (page 0 -> 1, 1 -> 2, any other 3). The
// page change wraps the highlight (0 onto page 0 from 3, 120 onto 3 from 0);
// the back step makes page 3 current and wraps with 120.
class Model {
public:
    explicit Model(const Seen& start) : s_(start) {}

    const Seen& Tick(const Input& in) {
        s_.sounds.clear();
        s_.messages.clear();
        // The update: list A's step.
        if (s_.a.transition == 3 || s_.a.transition == 7) {
            if (s_.a.transition == 7) {
                s_.before = s_.page;
                s_.page = 3;
                s_.highlight = 120.0f;
            } else if (s_.page == 0 && s_.before == 3) {
                s_.highlight = 0.0f;
            } else if (s_.page == 3 && s_.before == 0) {
                s_.highlight = 120.0f;
            }
            s_.a = {s_.a.target, s_.a.target, kNone, kNone, s_.a.word, 0};
        }
        // The driver.
        const uint32_t a = s_.a.screen;
        s_.answer = 0;
        if (a == 0) {
            // The menu input's read (the script): the page moves and wraps.
            s_.before = s_.page;
            s_.page = uint32_t((int32_t(s_.page) + in.move + 4) % 4);
            s_.step = uint32_t(in.move);
            if (in.confirm) {
                s_.messages.push_back(0x100D);
                s_.sounds.push_back(0);
                if (s_.page <= 1) {
                    s_.b = {0, s_.b.target, kNone, kNone, s_.b.word, s_.b.lock};
                    s_.a = {1, s_.a.target, kNone, kNone, s_.a.word, s_.a.lock};
                }
            } else if (in.back) {
                s_.a = {kNone, 0, 7, kNone, s_.a.word, s_.a.lock};
            } else if (s_.step != 0) {
                s_.a = {kNone, 0, 3, kNone, s_.a.word, s_.a.lock};
                s_.sounds.push_back(4);
            }
        } else if (a == 1) {
            s_.kind = s_.page <= 1 ? s_.page + 1 : 3;
        }
        return s_;
    }

private:
    Seen s_;
};

class EndWalk : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        for (uint32_t address : {wui::kPlayNamed, wui::kLoopLast, wui::kStopNamed, wui::kSetText,
                                 rr::pages::kResetTextScroll, 0x82218F30u})  // the last: RaceDialog::Update
            fakes_.Bind(address);
        fakes_.Bind(wui::kFindNode, [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(uint32_t(ctx.r3), kMovies[0]);
            EXPECT_EQ(uint32_t(ctx.r4), 3u);
            ctx.r3 = kNode;
        });
        fakes_.Bind(wui::kUpdate, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes_.Bind(ce::kPlayUi, [this](PPCContext& ctx, uint8_t*) { sounds_.push_back(uint32_t(ctx.r3)); });
        fakes_.Bind(ce::kOnOnlineMessage, [this](PPCContext& ctx, uint8_t*) { messages_.push_back(uint32_t(ctx.r3)); });
        // The menu input at +68: value, value before, move; the script's
        // move wraps over the four choices.
        fakes_.Bind(ce::kInputRead, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t input = uint32_t(ctx.r3);
            EXPECT_EQ(input, kFlow + fl::kPage);
            const uint32_t value = Word(input);
            SetWord(input + 4, value);
            SetWord(input, uint32_t((int32_t(value) + in_.move + 4) % 4));
            SetWord(input + 8, uint32_t(in_.move));
        });
        fakes_.Bind(ce::kInputState, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t action = uint32_t(ctx.r4);
            ctx.r3 = (action == rr::kConfirm && in_.confirm) || (action == rr::kBack && in_.back) ? 1 : 0;
        });
        // The flow as the opening leaves it offline (kind word 3): list A on
        // the menu at once, the panel on screen 0, the input on, the menu's
        // choice 0, nothing opened.
        PlaceFlow(kFlow, 0, 0);
        for (int i = 0; i < 4; ++i) SetWord(kFlow + fl::kMovies[i], kMovies[i]);
        SetList(kFlow, fl::kListA, {0, 0, kNone, kNone, 0, 0});
        SetList(kFlow, fl::kListB, {0, 0, kNone, kNone, 0, 0});
        for (uint32_t offset : {fl::kPage, fl::kPageBefore, fl::kPageStep, fl::kOpened, fl::kCloseRequest})
            SetWord(kFlow + offset, 0);
        SetWord(kFlow + fl::kPanelDone, 1);
        SetWord(rr::statics::kKind, 3);
        image_.Write<float>(kNode + 16, kUntouched);
    }

    Seen Observe() const {
        return {List(kFlow, fl::kListA), List(kFlow, fl::kListB), Word(kFlow + fl::kPage),
                Word(kFlow + fl::kPageBefore), Word(kFlow + fl::kPageStep), Word(rr::statics::kKind),
                image_.Read<float>(kNode + 16), sounds_, messages_, R3()};
    }
    // One tick as the race states run it: the update, then the driver.
    Seen Tick(const Input& in) {
        in_ = in;
        sounds_.clear();
        messages_.clear();
        Run(&sub_8221EF60, {kFlow});
        Run(&sub_8221F1E8, {kFlow});
        return Observe();
    }

    Input in_;
    std::vector<uint32_t> sounds_, messages_;
};

// Moves down and up with the wrap both ways, a back (to page 3), a move on,
// then confirm on choice 1: the panel parks, page screen 1 stores kind 2 on
// every tick after, and the driver's answer stays 0 throughout.
TEST_P(EndWalk, TheOfflineFinishFollowsTheModel) {
    const std::vector<Input> script = {{},         {1},  {},  {-1}, {-1}, {},         {0, false, true}, {},
                                       {1},        {},   {1}, {},   {0, true}, {}, {}};
    Model model(Observe());
    for (size_t t = 0; t < script.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tick " << t + 1);
        const Seen want = model.Tick(script[t]);
        EXPECT_EQ(Tick(script[t]), want);
    }
    EXPECT_EQ(Word(rr::statics::kKind), 2u);
    EXPECT_EQ(List(kFlow, fl::kListA).screen, 1u);
}

// Confirming choice 0 from the first tick ends with kind 1; choices 2 and 3
// leave the offline finish (the device check and the question) and are
// walked elsewhere.
TEST_P(EndWalk, ConfirmingTheFirstChoiceEndsWithKindOne) {
    Model model(Observe());
    for (const Input& in : {Input{0, true}, Input{}, Input{}}) {
        const Seen want = model.Tick(in);
        EXPECT_EQ(Tick(in), want);
    }
    EXPECT_EQ(Word(rr::statics::kKind), 1u);
    EXPECT_EQ(image_.Read<float>(kNode + 16), kUntouched) << "no page change";
}

INSTANTIATE_TEST_SUITE_P(BothSets, EndWalk, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace end_walks
}  // namespace race_results_test

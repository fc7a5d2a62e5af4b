// The race end menu's walks: the offline finish and the overwrite, tick
// by tick through the real results update and screen driver, with their
// host models and the fixtures that script the player's input and fake the
// dialog, the saves and the movies by address.
#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_8221EF60);  // RaceResultsScreen::Update
PPC_FUNC(sub_8221F1E8);  // RaceResultsScreen::Choice (ResultsFlow::RunScreens)
PPC_FUNC(__imp__sub_8220BAC0);  // MenuList::Init's translation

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
inline std::ostream& operator<<(std::ostream& out, const FlowList& l) {
    return out << "{" << int32_t(l.screen) << " " << int32_t(l.target) << " " << int32_t(l.transition) << " "
               << int32_t(l.next) << "}";
}
inline std::ostream& operator<<(std::ostream& out, const Seen& s) {
    out << "A " << s.a << " B " << s.b << " page " << s.page << "/" << s.before << "/" << int32_t(s.step)
        << " kind " << s.kind << " highlight " << s.highlight << " sounds";
    for (uint32_t c : s.sounds) out << " " << c;
    out << " messages";
    for (uint32_t m : s.messages) out << " " << m;
    return out << " answer " << s.answer;
}

// The flow's rules for the offline finish, written from its rules:
// the update runs list A's page step (the page change 3 and the back step 7
// end at once), the driver then runs panel screen b (0 does nothing) and page
// screen a read before any switch: the menu (0) reads the input; a confirm
// sends 0x100D and plays 0, choices 0 and 1 park the panel on 0 and end on
// page screen 1; a back runs step 7 back to 0; a move step 3 with sound 4.
// Page screen 1 stores the kind (page 0 -> 1, 1 -> 2, any other 3) and
// answers it, which the driver hands on. The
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
            s_.answer = s_.kind;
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

// The overwrite walked the same way, through the real menu, device check,
// list opening, replay list, slot move, record store and save answer: the
// menu moved to choice 2 and confirmed (the save buffers, the device
// check), the check answered 1 (the list opened through page step 4 with
// the real list set-up), a row move to a stored record (page step 6), a
// confirm (the store prompt for that slot), the answer 1 (the list built
// again). Compared per tick with a model of list A and the calls the flow
// makes (sounds, messages, the dialog's and the saves' calls, the list's
// set-ups, the dialog drawn on its pages).
enum Call : uint32_t { kSound, kMessage, kAlloc, kCheck, kDialog, kStore, kInit };
struct Made {
    Call call;
    uint32_t a = 0, b = 0;
    bool operator==(const Made&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Made& m) { return out << "{" << m.call << " " << m.a << " " << m.b << "}"; }
struct Step {
    int32_t move = 0;  // the menu's or the list's
    bool confirm = false;
    uint32_t answer = 0;
};
struct Walked {
    FlowList a;
    std::vector<Made> calls;
    bool operator==(const Walked&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Walked& w) {
    out << "A " << w.a << " calls";
    for (const Made& m : w.calls) out << " " << m;
    return out;
}

class OverwriteModel {
public:
    OverwriteModel(FlowList a, uint32_t slots) : a_(a), slots_(slots) {}
    Walked Tick(const Step& in) {
        std::vector<Made> calls;
        const auto at = [&](uint32_t screen) { a_ = {screen, a_.target, kNone, kNone, a_.word, a_.lock}; };
        const auto through = [&](uint32_t screen, uint32_t step) { a_ = {kNone, screen, step, kNone, a_.word, a_.lock}; };
        // The update: list A's step, then the dialog on its pages.
        if (a_.transition == 3 || a_.transition == 6) {
            a_ = {a_.target, a_.target, kNone, kNone, a_.word, 0};
        } else if (a_.transition == 4) {
            calls.push_back({kInit, slots_, std::min<uint32_t>(slots_, 9)});
            a_ = {a_.target, a_.target, kNone, kNone, a_.word, 0};
        }
        if (a_.screen == 3 || a_.screen == 4) calls.push_back({kDialog});
        // The driver: page screen a.
        switch (a_.screen) {
            case 0:
                page_ = uint32_t((int32_t(page_) + in.move + 4) % 4);
                if (in.confirm) {
                    calls.push_back({kMessage, 0x100D});
                    calls.push_back({kSound, 0});
                    if (page_ == 2) {
                        at(3);
                        calls.push_back({kAlloc});
                        calls.push_back({kCheck});
                    }
                } else if (in.move != 0) {
                    through(0, 3);
                    calls.push_back({kSound, 4});
                }
                break;
            case 3:
                if (in.answer == 1) through(2, 4);
                break;
            case 2:
                row_ += in.move;
                if (in.confirm) {
                    at(4);
                    calls.push_back({kStore, uint32_t(row_)});
                } else if (in.move != 0) {
                    through(2, 6);
                }
                break;
            case 4:
                if (in.answer == 1) {
                    at(2);
                    calls.push_back({kInit, slots_, std::min<uint32_t>(slots_, 9)});
                    row_ = 0;
                }
                break;
            default:
                break;
        }
        return {a_, calls};
    }

private:
    FlowList a_;
    uint32_t slots_, page_ = 0;
    int32_t row_ = 0;
};

class OverwriteWalk : public EndWalk {
protected:
    static constexpr uint32_t kSlots = 5;
    static constexpr uint32_t kNodes = test_support::kScratch + 0x48000;
    static constexpr uint32_t kBuffersAt = test_support::kScratch + 0x8000;
    static constexpr uint32_t kRecordsAt = test_support::kScratch + 0x9000;
    static constexpr uint32_t kRace = test_support::kScratch + 0x100000;
    static constexpr uint32_t kRacer = test_support::kScratch + 0x50000;
    static constexpr uint32_t kHeap = test_support::kScratch + 0x200000;

    void SetUp() override {
        EndWalk::SetUp();
        // Every node by (item, field) at an address of its own; node (3, 0)
        // the highlight's; a group's children at +128 and through Child.
        fakes_.Bind(wui::kFindNode, [](PPCContext& ctx, uint8_t*) {
            const uint32_t item = uint32_t(ctx.r4), field = uint32_t(ctx.r5);
            ctx.r3 = item == 3 && field == 0 ? kNode : kNodes + 0x100 * ((item & 0x3F) * 64 + (field & 0x3F));
        });
        fakes_.Bind(0x8259D658u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kNodes + 0x80 * (uint32_t(ctx.r4) + 1); });
        // UiMovie::ShowNode, HideNode, ClearText, SetNodeText, ClearNodeText.
        for (uint32_t address : {0x8211AC00u, 0x8211AC48u, 0x8211C470u, 0x8211C7E8u, 0x8211CC50u})
            fakes_.Bind(address);
        const uint32_t group = kNodes + 0x100 * (14 * 64 + 2);  // node (14, 2), the slot rows
        for (uint32_t k = 0; k < 16; ++k) SetWord(group + rr::kNodeChildren + 8 * k, kNodes + 0x80 * (k + 1));
        Record(ce::kPlayUi, [](const PPCContext& c) { return Made{kSound, uint32_t(c.r3)}; });
        Record(ce::kOnOnlineMessage, [](const PPCContext& c) { return Made{kMessage, uint32_t(c.r3)}; });
        Record(0x8228F6B0u, [](const PPCContext&) { return Made{kAlloc}; });          // SaveStatus::AllocBuffers
        Record(0x822189B8u, [](const PPCContext&) { return Made{kCheck}; });          // RaceDialog::OpenDeviceCheck
        Record(0x82218F30u, [](const PPCContext&) { return Made{kDialog}; });         // RaceDialog::Update
        Record(rr::callee3::kOpenReplaySave, [](const PPCContext& c) { return Made{kStore, uint32_t(c.r3)}; });
        fakes_.Bind(0x822185B0u, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = step_.answer; });
        fakes_.Bind(0x8228F9E8u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // The list's input: the step's move of the row, its confirm.
        fakes_.Bind(0x8220C1E0u, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t list = uint32_t(ctx.r3);
            SetWord(list + 8, Word(list + 4));
            SetWord(list + 20, Word(list + 16));
            SetWord(list + 16, Word(list + 16) + uint32_t(step_.move));
            SetWord(list + 24, uint32_t(step_.move));
            SetWord(list + 32, 0);
        });
        fakes_.Bind(0x8220BD50u, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = step_.confirm ? 1 : 0; });
        fakes_.Bind(0x8220BDE0u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes_.BindBody(rr::callee::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = heap_;
            heap_ += (uint32_t(ctx.r4) + 15) & ~15u;
        });
        fakes_.Bind(rr::callee3::kMenuListInit, [this](PPCContext& ctx, uint8_t* base) {
            calls_.push_back({kInit, uint32_t(ctx.r4), uint32_t(ctx.r5)});
            const uint64_t lr = ctx.lr;
            __imp__sub_8220BAC0(ctx, base);  // the real set-up under the record
            ctx.lr = lr;
        });
        fakes_.Bind(rr::callee3::kLocalTime);
        fakes_.Bind(rr::callee3::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacer; });
        fakes_.Bind(rr::callee3::kFromTicks, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x00010000u; });
        SetWord(race_data::kPointer, kRace);
        SetWord(kRace + race_data::kSetupOrigin, 2);
        // The record list: five slots, slot k's number k (slot 0 empty).
        SetWord(rr::stored::kBuffers, kBuffersAt);
        SetWord(kBuffersAt + rr::stored::kArray, kRecordsAt);
        SetWord(kBuffersAt + rr::stored::kCount, kSlots);
        for (uint32_t k = 0; k < kSlots; ++k)
            for (uint32_t w = 0; w < 36; w += 4) SetWord(kRecordsAt + 36 * k + w, w == rr::stored::kSlot ? k : 0);
        SetWord(kFlow + fl::kSlots + 68, 0);  // no item words yet
    }
    template <typename MakeCall>
    void Record(uint32_t address, MakeCall make) {
        fakes_.Bind(address, [this, make](PPCContext& ctx, uint8_t*) { calls_.push_back(make(ctx)); });
    }
    Walked TickWith(const Step& in) {
        step_ = in;
        in_ = {in.move, in.confirm, false};  // the menu input reads the same step
        calls_.clear();
        Run(&sub_8221EF60, {kFlow});
        Run(&sub_8221F1E8, {kFlow});
        return {List(kFlow, fl::kListA), calls_};
    }

    Step step_;
    std::vector<Made> calls_;
    uint32_t heap_ = kHeap;
};

}  // namespace end_walks
}  // namespace race_results_test

/*
 * Runs the dialog's guest functions against recording fakes and predicts the same run with a host
 * model, so that a suite can compare the two word by word and call by call. Build or BuildBox lays
 * out guest memory and binds the fakes; StartModel then copies the starting words, and has to be
 * taken before the guest runs. Each guest run and the matching Model method append to their own
 * event list, and ExpectMatches compares those lists, the record words and two visible flags.
 * MovieRule is shared by both sides, so an animation ends after the same number of updates in
 * each.
 */
#include "dialog_world.h"

#include <fmt/format.h>

#include "guest/byte_order.h"

PPC_FUNC(sub_822185B0);  // RaceMenus::SwitchSubScreen
PPC_FUNC(sub_82218F30);  // RaceDialog::Update

namespace race_dialog_test {

using test_support::GuestImage;

namespace {

constexpr uint32_t kMovieTable = 0x826C5CCCu, kDefaultSlot = 0x826C5CDCu;
// The offsets below are from here: nine nodes of 0x200 bytes from +0x2000 end at +0x3200, well
// before the item words at kItemsAt.
constexpr uint32_t kBoxAt = test_support::kScratch + 0x1F000;  // the movie's slot, the movie, its nodes
constexpr uint32_t kMovieAt = 0x1000, kNodesAt = 0x2000, kNodeStride = 0x200;
constexpr uint32_t kItemsAt = test_support::kScratch + 0x30000;
constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;
constexpr uint32_t kFind = 0x8211B3F0u, kFindNode = 0x8211A578u, kHideNode = 0x8211AC48u;
constexpr uint32_t kPlayNamed = 0x8211DAC8u, kStopNamed = 0x8211DF20u, kUpdate = 0x8211E1B8u;
constexpr uint32_t kSetNodeText = 0x8211C7E8u, kPlayUi = 0x821103F0u;
constexpr uint32_t kNumberString = 78;  // the one string formatted with a number
// Has to equal the starting wait_visible and prompt_visible in Model, or nodes nobody touched
// would compare unequal.
constexpr uint32_t kUnwritten = 7;      // a visible word nothing has written
constexpr uint32_t kVisible = 80, kFirstChild = 108, kChildTable = 128;

uint32_t U(uint64_t v) { return static_cast<uint32_t>(v); }

}  // namespace

std::string ToString(const Event& e) {
    // Indexed by the Op value, so the names have to stay in the enum's order. An event {kPlay, 13}
    // prints as "Play(13, 0)".
    static const char* const kNames[] = {"Find", "Show", "Hide", "Play", "Loop", "Stop", "Update",
                                         "QuestionText", "MessageText", "Label", "Sound", "Screen"};
    return fmt::format("{}({}, {})", kNames[static_cast<int>(e.op)], e.a, e.b);
}

// --- the model ---

void Model::SwitchScreen(int32_t next, int32_t step, int32_t queued) {
    // Without a step the page changes at once. Otherwise the page is -1 while the step runs and
    // the destination waits in the target: SwitchScreen(5, 1, -1) gives page -1, step 1, target 5.
    if (step == -1) {
        R(pg::kPage) = next;
        R(pg::kStep) = R(pg::kQueued) = -1;
    } else {
        R(pg::kStep) = step;
        R(pg::kQueued) = queued;
        R(pg::kTarget) = next;
        R(pg::kPage) = -1;
    }
}

// Called with a step's answer: 0 means the step is still running and nothing changes. A finished
// step hands over to the queued one if there is one, and only the last one moves the page to the
// target.
void Model::ClearSelection(int32_t done) {
    if (done == 0) return;
    if (R(pg::kQueued) != -1) {
        R(pg::kWord) = 0;
        R(pg::kStep) = R(pg::kQueued);
        R(pg::kQueued) = -1;
    } else {
        R(pg::kStep) = -1;
        R(pg::kPage) = R(pg::kTarget);
    }
    // The steps do their set-up when this word is 0, so a queued step could not start properly if
    // it kept the 1 of the step before.
    R(pg::kProgress) = 0;
}

int32_t Model::SwitchSubScreen() {
    // A close request is held back while a step runs, and ignored on page 5. Once accepted it sets
    // page -1 and step 1, so later calls do not start the closing again.
    const bool stepping = R(pg::kPage) == -1 && R(pg::kStep) != -1;
    if (!stepping && S(dl::kCloseRequest) == 1 && R(pg::kPage) != 5) {
        SwitchScreen(5, 1, -1);
        S(dl::kResult) = 0;
    }
    // Read after the close request was handled: a request accepted in this call has just made the
    // page -1, so the call answers 0 and the finished screen comes later.
    const int32_t screen = R(pg::kPage);
    if (screen == -1) return 0;
    if (screen == 5) {  // the finished screen
        S(dl::kOpen) = 0;
        // An accepted close request has set the result to 0, so it ends in 2; only a result of 1
        // gives 1.
        return S(dl::kResult) == 1 ? 1 : 2;
    }
    events.push_back({Op::kScreen, static_cast<uint32_t>(screen)});
    return 0;
}

void Model::Update() {
    events.push_back({Op::kFind, 14});
    const int32_t step = R(pg::kStep);
    if (step == -1) {
        events.push_back({Op::kUpdate, movie.Update()});
        return;
    }
    // A step below -1 has no work of its own: it counts as finished at once, and the movie is not
    // updated in this call.
    if (step < -1) {
        ClearSelection(1);
        return;
    }
    // A reference into the switch record: the step sets it to 1 through this, and ClearSelection
    // puts it back to 0 once the step is done. Any step from 2 up is treated as a move.
    int32_t& word = R(pg::kProgress);
    const int32_t done = step == 0 ? OpenStep(word) : step == 1 ? CloseStep(word) : MoveStep(word);
    ClearSelection(done);
}

// The same string and argument go to both the question's and the message's text node. The second
// Find is part of the expected call order.
void Model::Texts(uint32_t string, uint32_t argument) {
    events.push_back({Op::kFind, 14});
    events.push_back({Op::kQuestionText, string, argument});
    events.push_back({Op::kLabel, 0, 2});
    events.push_back({Op::kLabel, 1, 3});
    events.push_back({Op::kFind, 14});
    events.push_back({Op::kMessageText, string, argument});
}

int32_t Model::OpenStep(int32_t& word) {
    events.push_back({Op::kFind, 14});
    // Set-up happens on the first call only; later calls go straight to the movie update until it
    // answers 0.
    if (word == 0) {
        word = 1;
        static const uint32_t kString[12] = {62, 75, 69, 70, 76, 77, 79, 78, 79, 80, 81, 82};
        // A code outside 0 to 11 sets no texts and leaves the start item as it was. Code 7 gives
        // string 78, the one with a number, here 1340; codes 6 and 8 share string 79.
        const int32_t code = S(dl::kMessage);
        if (code >= 0 && code <= 11) {
            Texts(kString[code], code == 7 ? 1340u : 0u);
            // The other codes do not reset the start item to 0, so it keeps whatever the status
            // already held.
            if (code == 1 || code == 4 || code == 5 || code == 6 || code == 8) S(dl::kStartItem) = 1;
        }
        switch (S(dl::kLayout)) {
        case 0:
            events.push_back({Op::kPlay, 13});
            movie.Play(13);
            events.push_back({Op::kHide, 0, 0});
            wait_visible = 0;
            prompt_visible = 1;
            break;
        case 1: {
            events.push_back({Op::kPlay, 12});
            movie.Play(12);
            for (uint32_t w : {ls::kScroll, ls::kScrollBefore, ls::kRow, ls::kRowBefore, ls::kRowStep, ls::kSideStep})
                L(w) = 0;
            L(ls::kCount) = 2;
            L(ls::kRows) = 2;
            const int32_t actions[6] = {154, 153, 155, 156, 159, 158};
            for (int k = 0; k < 6; ++k) L(ls::kNextAction + 4 * k) = actions[k];
            L(ls::kWrap) = 1;
            L(ls::kItems) = static_cast<int32_t>(kItemsAt);
            // The row was zeroed above, so the row before becomes 0 and the row then takes the
            // start item: message code 1 leaves 0 and 1. Swapping the two lines would make both
            // equal.
            L(ls::kRowBefore) = L(ls::kRow);
            L(ls::kRow) = S(dl::kStartItem);
            break;
        }
        case 2:
            events.push_back({Op::kPlay, 13});
            movie.Play(13);
            events.push_back({Op::kShow, 0, 0});
            wait_visible = 1;
            prompt_visible = 0;
            S(dl::kFrames) = 0;
            break;
        // An unknown layout plays nothing, yet the sound below is still made.
        default:
            break;
        }
        events.push_back({Op::kSound, 5});
    }
    // The update runs in the same call as the set-up. With length 2 the first two updates answer 1
    // and the third 0, so the step finishes on its third call; with length 0 it finishes on the
    // first.
    const uint32_t playing = movie.Update();
    events.push_back({Op::kUpdate, playing});
    if (playing != 0) return 0;
    if (S(dl::kLayout) == 1) {
        // Row 0 has animation 2 and row 1 animation 3. Play has to come before Loop, because
        // MovieRule::Loop ignores an animation that is not playing.
        const uint32_t item = static_cast<uint32_t>(L(ls::kRow)) + 2;
        events.push_back({Op::kPlay, item});
        movie.Play(item);
        events.push_back({Op::kLoop, item});
        movie.Loop(item);
    } else if (S(dl::kLayout) == 2) {
        events.push_back({Op::kPlay, 0});
        movie.Play(0);
        events.push_back({Op::kLoop, 0});
        movie.Loop(0);
    }
    return 1;
}

int32_t Model::CloseStep(int32_t& word) {
    events.push_back({Op::kFind, 14});
    if (word == 0) {
        word = 1;
        auto play = [this](uint32_t id) {
            events.push_back({Op::kPlay, id});
            movie.Play(id);
        };
        auto stop = [this](uint32_t id) {
            events.push_back({Op::kStop, id});
            movie.Stop(id);
        };
        // Layouts 1 and 2 leave a looped animation behind from OpenStep, which is stopped before
        // the closing one plays; layout 0 has none to stop.
        switch (S(dl::kLayout)) {
        case 0: play(15); break;
        case 1: stop(static_cast<uint32_t>(L(ls::kRow)) + 2); play(14); break;
        case 2: stop(0); play(15); break;
        default: break;
        }
        events.push_back({Op::kSound, 5});
    }
    const uint32_t playing = movie.Update();
    events.push_back({Op::kUpdate, playing});
    if (playing != 0) return 0;
    // The next layout takes over only when the closing animation has ended, so a queued open step
    // already sees the new one while this step closes the old one throughout.
    S(dl::kLayout) = S(dl::kNextLayout);
    return 1;
}

int32_t Model::MoveStep(int32_t& word) {
    events.push_back({Op::kFind, 14});
    if (word == 0) {
        word = 1;
        // Moving from row 0 to row 1 stops animation 2, then plays and loops 3.
        const uint32_t before = static_cast<uint32_t>(L(ls::kRowBefore)) + 2, now = static_cast<uint32_t>(L(ls::kRow)) + 2;
        events.push_back({Op::kStop, before});
        movie.Stop(before);
        events.push_back({Op::kPlay, now});
        movie.Play(now);
        events.push_back({Op::kLoop, now});
        movie.Loop(now);
    }
    // The answer is recorded but not waited for: a move is done in a single call, whatever the
    // movie still plays.
    events.push_back({Op::kUpdate, movie.Update()});
    return 1;
}

// --- the world ---

uint32_t DialogWorld::NodeOf(uint32_t item, uint32_t field) const {
    // Only these three nodes are looked up by item and field; the others are reached through the
    // child tables. For any other pair the 0 fails the FindNode fake's check, while the show and
    // hide fakes just write nothing.
    if (item == bx::node::kItem && field == bx::node::kWait) return wait_node;
    if (item == bx::node::kItem && field == bx::node::kQuestion) return question_node;
    if (item == bx::node::kItem && field == bx::node::kMessage) return message_node;
    return 0;
}

void DialogWorld::Link(uint32_t node, uint32_t first,
                       std::initializer_list<std::pair<uint32_t, uint32_t>> children) const {
    image_.Write<uint32_t>(node + kFirstChild, first);
    // Entries are 8 bytes apart and child k sits at entry first + k: for the items node, first is
    // 2, so child 3 is at 128 + 8 * 5 = 168.
    for (const auto& [k, child] : children) image_.Write<uint32_t>(node + kChildTable + 8 * (first + k), child);
}

uint32_t DialogWorld::Visible(uint32_t node) const { return image_.Read<uint32_t>(node + kVisible); }

void DialogWorld::Build(const Places& places, const Words& w, uint32_t length) {
    places_ = places;
    kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
    image_.Write<uint32_t>(dl::kList, places.list);
    image_.Write<uint32_t>(dl::kSwitch, places.switch_record);
    image_.Write<uint32_t>(dl::kStatus, places.status);
    // Positions are the record's offsets: +8 and +20 are not part of Words and start at 0 and -1.
    const int32_t record[7] = {w.screen, w.target, 0, w.step, w.queued, -1, w.progress};
    for (uint32_t k = 0; k < 7; ++k) SetR(4 * k, record[k]);
    const int32_t status[10] = {w.result, 0, 0, w.message, w.layout, w.next_layout, w.frames, w.start_item,
                                w.open, w.close_request};
    for (uint32_t k = 0; k < 10; ++k) SetS(4 * k, status[k]);
    // The list is cleared first, because the two selection words are written into it afterwards.
    for (uint32_t k = 0; k < dl::kListSize; k += 4) SetL(k, 0);
    SetL(ls::kRow, w.selection);
    SetL(ls::kRowBefore, w.previous);

    BuildBox(length, kBoxAt);
    items_at = kItemsAt;
    BindPagesAndScreens();
}

void DialogWorld::BuildBox(uint32_t length, uint32_t at) {
    slot_ = at;
    movie = at + kMovieAt;
    image_.Write<uint32_t>(slot_, movie);
    // Find answers this slot for any id other than the box's movie, so such a lookup leads to
    // movie address 0.
    image_.Write<uint32_t>(kDefaultSlot, 0);
    uint32_t* nodes[] = {&wait_node, &question_node, &message_node, &question_text, &items,
                         &labels[0], &labels[1], &prompt, &message_text};
    // Addresses follow the order of the array above: the prompt, number 7, lies at +0x2000 + 7 *
    // 0x200 = +0x2E00.
    for (uint32_t k = 0; k < std::size(nodes); ++k) {
        *nodes[k] = at + kNodesAt + kNodeStride * k;
        image_.Write<uint32_t>(*nodes[k] + kVisible, kUnwritten);
    }
    Link(question_node, 1, {{bx::node::kQuestionText, question_text}, {bx::node::kItems, items}});
    Link(items, 2, {{3, labels[0]}, {4, labels[1]}});
    Link(message_node, 0, {{bx::node::kPrompt, prompt}, {bx::node::kMessageText, message_text}});
    // Drops animations left from an earlier build. The recorded events are not cleared here.
    movie_rule = MovieRule{};
    movie_rule.length = length;
    BindFakes();
}

Model DialogWorld::StartModel() const {
    // Copies the words and the movie rule but no events, and the visible words keep their 7, so it
    // fits a world just built and not yet run.
    Model m;
    for (uint32_t k = 0; k < 7; ++k) m.r[k] = static_cast<int32_t>(R(4 * k));
    for (uint32_t k = 0; k < 10; ++k) m.s[k] = static_cast<int32_t>(S(4 * k));
    for (uint32_t k = 0; k < 18; ++k) m.list[k] = static_cast<int32_t>(L(4 * k));
    m.movie = movie_rule;
    return m;
}

void DialogWorld::ExpectMatches(const Model& m, const std::string& where) const {
    SCOPED_TRACE(where);
    for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(static_cast<int32_t>(R(4 * k)), m.r[k]) << "switch record +" << 4 * k;
    for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(static_cast<int32_t>(S(4 * k)), m.s[k]) << "status +" << 4 * k;
    for (uint32_t k = 0; k < 18; ++k) EXPECT_EQ(static_cast<int32_t>(L(4 * k)), m.list[k]) << "list +" << 4 * k;
    // Only these two visible words are compared, as the model tracks no others.
    EXPECT_EQ(static_cast<int32_t>(Visible(wait_node)), m.wait_visible) << "the wait indicator";
    EXPECT_EQ(static_cast<int32_t>(Visible(prompt)), m.prompt_visible) << "the confirm prompt";
    EXPECT_EQ(events, m.events);
}

void DialogWorld::Fake(uint32_t address, test_support::FakeCallees::Behaviour behaviour) {
    // Only the box's own fakes pass through here; the screens and the allocation fakes are bound
    // directly even when a route is set.
    if (route) route(address, std::move(behaviour));
    else fakes_.Bind(address, std::move(behaviour));
}

void DialogWorld::BindFakes() {
    auto movie_call = [this](const PPCContext& ctx, const char* what) {
        EXPECT_EQ(U(ctx.r3), movie) << what << " on movie 14";
    };
    Fake(kFind, [this](PPCContext& ctx, uint8_t* b) {
        EXPECT_EQ(U(ctx.r3), kMovieTable);
        // r4 is the address of the id, not the id itself.
        const uint32_t id = guest::load_be<uint32_t>(b, U(ctx.r4));
        events.push_back({Op::kFind, id});
        ctx.r3 = id == bx::kMovie ? slot_ : kDefaultSlot;
    });
    // Records no event, so the model does not list node lookups; a wrong pair shows up through the
    // check instead.
    Fake(kFindNode, [this, movie_call](PPCContext& ctx, uint8_t*) {
        movie_call(ctx, "FindNode");
        const uint32_t node = NodeOf(U(ctx.r4), U(ctx.r5));
        EXPECT_NE(node, 0u) << "no node (" << static_cast<int32_t>(ctx.r4) << ", " << ctx.r5 << ")";
        ctx.r3 = node;
    });
    for (const auto& [address, op, value] : {std::tuple{bx::callee::kShowNode, Op::kShow, 1u},
                                             std::tuple{kHideNode, Op::kHide, 0u}}) {
        Fake(address, [this, movie_call, op, value](PPCContext& ctx, uint8_t*) {
            movie_call(ctx, "Show/HideNode");
            events.push_back({op, U(ctx.r4), U(ctx.r5)});
            if (const uint32_t node = NodeOf(U(ctx.r4), U(ctx.r5))) image_.Write<uint32_t>(node + kVisible, value);
        });
    }
    Fake(kPlayNamed, [this, movie_call](PPCContext& ctx, uint8_t*) {
        movie_call(ctx, "PlayNamed");
        // The OR is 0 only if all four arguments are 0.
        EXPECT_EQ(U(ctx.r5) | U(ctx.r6) | U(ctx.r7) | U(ctx.r8), 0u) << "played forwards, the rest 0";
        events.push_back({Op::kPlay, U(ctx.r4)});
        movie_rule.Play(U(ctx.r4));
    });
    Fake(bx::callee::kLoopNamed, [this, movie_call](PPCContext& ctx, uint8_t*) {
        movie_call(ctx, "LoopNamed");
        events.push_back({Op::kLoop, U(ctx.r4)});
        movie_rule.Loop(U(ctx.r4));
    });
    Fake(kStopNamed, [this, movie_call](PPCContext& ctx, uint8_t*) {
        movie_call(ctx, "StopNamed");
        events.push_back({Op::kStop, U(ctx.r4)});
        movie_rule.Stop(U(ctx.r4));
    });
    Fake(kUpdate, [this, movie_call](PPCContext& ctx, uint8_t*) {
        movie_call(ctx, "Update");
        EXPECT_EQ(U(ctx.r4), 0u) << "updated with hold 0";
        const uint32_t playing = movie_rule.Update();
        events.push_back({Op::kUpdate, playing});
        ctx.r3 = playing;
    });
    Fake(bx::callee::kSetNodeTextOneArg, [this, movie_call](PPCContext& ctx, uint8_t* b) {
        movie_call(ctx, "SetNodeTextOneArg");
        const uint32_t node = U(ctx.r4), string = U(ctx.r5);
        last_list = U(ctx.r6);
        // The argument is a 64-bit guest word cut to 32 bits, read for string 78 only. Other
        // strings record 0, which is what Model::Texts gives for them.
        const uint32_t first = string == kNumberString ? U(guest::load_be<uint64_t>(b, U(ctx.r6))) : 0u;
        EXPECT_TRUE(node == question_text || node == message_text) << "a text node";
        events.push_back({node == question_text ? Op::kQuestionText : Op::kMessageText, string, first});
    });
    Fake(kSetNodeText, [this, movie_call](PPCContext& ctx, uint8_t*) {
        movie_call(ctx, "SetNodeText");
        const uint32_t node = U(ctx.r4);
        EXPECT_TRUE(node == labels[0] || node == labels[1]) << "an item label";
        events.push_back({Op::kLabel, node == labels[0] ? 0u : 1u, U(ctx.r5)});
    });
    Fake(kPlayUi, [this](PPCContext& ctx, uint8_t*) { events.push_back({Op::kSound, U(ctx.r3)}); });
}

void DialogWorld::BindPagesAndScreens() {
    // Stops before the finished screen, which stays the real function and so answers 1 or 2 by
    // itself.
    for (uint32_t screen = 0; screen < bx::kFinishedScreen; ++screen) {
        fakes_.Bind(bx::kScreens[screen], [this, screen](PPCContext& ctx, uint8_t*) {
            events.push_back({Op::kScreen, screen});
            ctx.r3 = 0;
        });
    }
    fakes_.BindBody(kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        // Two words of 4 bytes each.
        EXPECT_EQ(U(ctx.r4), 8u) << "two item words";
        ctx.r3 = items_at;
    });
    fakes_.BindBody(kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(U(ctx.r5), 0x8000u) << "released";
        freed.push_back(U(ctx.r3));
        ctx.r3 = 1;
    });
}

namespace {
void RunGuest(PPCFunc* function, uint8_t* base, uint64_t r3, uint32_t& answer) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.lr = 0x82F00010u;
    const uint64_t r1 = ctx.r1;
    // Distinct markers, so a register restored from the wrong stack slot is noticed as well as one
    // not restored.
    ctx.r31 = 0x3131;
    ctx.r30 = 0x3030;
    ctx.r29 = 0x2929;
    ctx.r28 = 0x2828;
    function(ctx, base);
    EXPECT_EQ(ctx.r1, r1) << "the frame is closed";
    EXPECT_EQ(ctx.r31, 0x3131u);
    EXPECT_EQ(ctx.r30, 0x3030u);
    EXPECT_EQ(ctx.r29, 0x2929u);
    EXPECT_EQ(ctx.r28, 0x2828u);
    // Overwritten by every run, RunUpdate included, so read it before the next one.
    answer = U(ctx.r3);
}
}  // namespace

void DialogWorld::RunSwitchSubScreen() { RunGuest(&sub_822185B0, image_.base(), 0, answer); }
void DialogWorld::RunUpdate() { RunGuest(&sub_82218F30, image_.base(), 0, answer); }
void DialogWorld::RunStep(uint32_t function, uint32_t word_address) {
    // Any function that is neither the open nor the close step runs the move step. The word's
    // guest address goes in r3, the counterpart of the reference the model's steps take.
    PPCFunc* f = function == bx::fn::kOpenStep    ? &sub_82218C10
                 : function == bx::fn::kCloseStep ? &sub_822186A8
                                                  : &sub_82218788;
    RunGuest(f, image_.base(), word_address, answer);
}

}  // namespace race_dialog_test

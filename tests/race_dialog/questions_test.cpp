// The in-race dialog's open operations and its five screens, each run once
// over a table of cases with every callee a recording fake: the calls made
// (the screen switches with their steps, the texts, sounds, list set-ups,
// save-status queries and replay operations, with their arguments, in
// order) and every word of the status and the question list's player slot
// after the call, written from the dialog's description. Each case runs with
// the records low in memory and with each record ending at 2^32.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/race_dialog.h"
#include "records/race_dialog_questions.h"
#include "records/replay_saves.h"
#include "records/save_status.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace race_dialog_questions_test {
namespace {

namespace dl = race_dialog::dialog;
namespace dq = race_dialog_questions;
namespace ss = save_status;
namespace rs = replay_saves;
using test_support::FakeCallees;
using test_support::GuestImage;

// Stands for "no step" in an expected screen switch, and serves as -1 where a case passes a
// message code or question kind below the valid range.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Base value for the status words before a call. The offset is added to it, so the words at 0 and
// 4 start as 0x5A5A5A5A and 0x5A5A5A5E, and a stray write or a copy from a neighbouring word shows
// up in the comparison.
constexpr uint32_t kPattern = 0x5A5A5A5Au;

// Guest addresses of the three records the dialog reaches through its pointer cells. Cases name
// none of them directly, which lets one table of cases run unchanged on both layouts.
struct Layout {
    const char* name;
    uint32_t list, record, status;
};
// The last guest address. Subtracting a size and adding 1 gives the start of a block whose last
// byte lies here. In the top layout the list, the switch record and the status follow one another
// without gaps, so an access past one of them lands in the next or wraps past 2^32.
constexpr uint32_t kTop = 0xFFFFFFFFu;
const Layout kLayouts[] = {
    {"low", 0x40000000u, 0x40001000u, 0x40002000u},
    {"top", kTop - dl::kStatusSize - dl::kSwitchSize - dl::kListSize + 1, kTop - dl::kStatusSize - dl::kSwitchSize + 1,
     kTop - dl::kStatusSize + 1},
};

// What the fakes answer.
struct Answers {
    // The default lets the room screen get past its device test, so a case about the room answer
    // need not set the state.
    uint32_t device = dq::device::kReady;  // SaveStatus::DeviceState
    uint32_t device_id = 1;                // SaveStatus::Call8
    uint32_t pending = 0;                  // SaveStatus::Call32
    // Read by the wait screen in device state 2. Its meaning there depends on how far the save has
    // got.
    uint32_t result = 0;                   // SaveStatus::Call44
    uint32_t room = 0;                     // SaveStatus::CheckRoomForImage
    // 7 is neither of the two answers the wait treats specially, 3 (a result waiting) and 4 (not
    // ready), so by default the list counts as rebuilt.
    uint32_t built = 7;                    // ReplaySaves::BuildList
    uint32_t found = 1;                    // ReplaySaves::Delete
    // With moved set, the confirm is withheld even when asked for, and the list's word at +24 is
    // preset to 1.
    bool confirm = false, moved = false;
    uint32_t item = 0;  // MenuList::GetSelection
};

struct Call {
    // Guest address of the callee, which tells one fake's record from another's.
    uint32_t address;
    std::vector<uint32_t> args;  // r3 onwards, as many as given
    // Compares address and arguments together. Since calls are kept in one vector across the
    // fakes, comparing two vectors also checks the order between different callees.
    bool operator==(const Call&) const = default;
};
// Lets GoogleTest print a readable call list when a comparison fails; the values come out in
// hexadecimal, so text 70 reads as 46.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    out << std::hex << "0x" << c.address << "(";
    for (uint32_t a : c.args) out << a << " ";
    return out << ")";
}

// The record's address stands for R in an expected switch.
constexpr uint32_t kR = 0xEEEE0000u, kL = 0xEEEE0001u;
// Arguments in register order: the record in r3, then the screen, the step to start now, and the
// step queued to follow it.
Call Switch(uint32_t screen, uint32_t step, uint32_t queued) { return {dq::callee::kSwitchScreen, {kR, screen, step, queued}}; }
// Changes the screen with neither a step to start nor one queued.
Call At(uint32_t screen) { return Switch(screen, kNone, kNone); }
// Plays the closing step and queues nothing after it, which is how the dialog ends.
Call Finish() { return Switch(dq::screen::kFinished, dq::step::kClose, kNone); }
// Closes what is shown and queues the opening step, so the new message or question appears after
// the old one has gone. The cases pair it with a new message code and next layout in the status.
Call Reopen(uint32_t screen) { return Switch(screen, dq::step::kClose, dq::step::kOpen); }
// A call taking one argument in r3. The save-status queries are expected with 0 there, while the
// replay operations pass an id or, for the list rebuild, 1.
Call Ask(uint32_t query, uint32_t argument = 0) { return {query, {argument}}; }
Call Sound(uint32_t cue) { return {dq::callee::kPlayUi, {cue}}; }
Call Message(uint32_t text) { return {dq::callee::kSetMessageText, {text}}; }
Call Question(uint32_t text) { return {dq::callee::kSetQuestionText, {text}}; }
Call Confirmed() { return {dq::callee::kFirstActionFired, {kL}}; }
// Ten arguments: the first eight, up to 156, come in registers, and 159 and 158 come from the
// caller's stack frame. The item count is passed twice; messages use 1 item and the replay-save
// questions use 2.
Call ListInit(uint32_t items) {
    return {dq::callee::kListInit, {kL, items, items, 1, 154, 153, 155, 156, 159, 158}};
}

using Words = std::vector<std::pair<uint32_t, uint32_t>>;  // status offset, value

// One guest image with its fakes, built anew for each case and layout so that no status word or
// recorded call carries over. Constructing it sets the pointers and the answers; the caller then
// adjusts status words, runs a function and compares the calls, the status and the returned value.
class Rig {
public:
    explicit Rig(const Layout& layout, const Answers& answers) : layout_(layout), answers_(answers) {
        kivo::runtime::BuildLookupTable(image.base(), qel::kImageInfo);
        // The code under test finds its records through these three cells, so they must hold the
        // layout's addresses before the first run.
        image.Write<uint32_t>(dl::kList, layout.list);
        image.Write<uint32_t>(dl::kSwitch, layout.record);
        image.Write<uint32_t>(dl::kStatus, layout.status);
        for (uint32_t w = 0; w < dl::kStatusSize; w += 4) image.Write<uint32_t>(layout.status + w, kPattern + w);
        // 7 is neither of the player slots an open operation stores, so both a stored 0 or 1 and
        // an untouched slot can be told apart.
        image.Write<uint32_t>(layout.list + dl::kListPadSlot, 7);
        // The fake list update only records its call and changes nothing in the list, so the word
        // that says the selection moved has to be in place beforehand.
        image.Write<uint32_t>(layout.list + 24, answers.moved ? 1 : 0);
        Record(dq::callee::kSwitchScreen, 4);
        Record(dq::callee::kSetMessageText, 1);
        Record(dq::callee::kSetQuestionText, 1);
        Record(dq::callee::kPlayUi, 1);
        Record(dq::callee::kListUpdate, 1);
        // The one callee here with more than eight arguments, hence the flag to read two more from
        // the stack.
        Record(dq::callee::kListInit, 8, true);
        // Recorded without copying anything: the tests check destination, source and length, and
        // the target memory keeps its contents.
        Record(dq::callee::kMemcpy, 3);
        Record(dq::callee::kImageCopy, 2);
        Record(dq::fn::kFillSaveBuffers, 2);  // reached by address from the replay save's open
        Record(ss::kCall4, 1);
        Record(ss::kCall48, 1);
        Record(rs::fn::kSaveNew, 0);
        Record(rs::fn::kOverwrite, 1);
        // A tick in which the selection moved gets no confirm from this fake. The case for that
        // tick goes further and expects the confirm not to be asked for at all.
        Record(dq::callee::kFirstActionFired, 1, false, answers.confirm && !answers.moved);
        Record(dq::callee::kGetSelection, 1, false, answers.item);
        Record(ss::kDeviceState, 1, false, answers.device);
        Record(ss::kCall8, 1, false, answers.device_id);
        Record(ss::kCall32, 1, false, answers.pending);
        Record(ss::kCall44, 1, false, answers.result);
        Record(ss::kCheckRoomForImage, 1, false, answers.room);
        Record(rs::fn::kBuildList, 1, false, answers.built);
        Record(rs::fn::kDelete, 1, false, answers.found);
    }
    uint32_t StatusWord(uint32_t offset) const { return image.Read<uint32_t>(layout_.status + offset); }
    void SetStatus(uint32_t offset, uint32_t value) const { image.Write<uint32_t>(layout_.status + offset, value); }
    uint32_t PadSlot() const { return image.Read<uint32_t>(layout_.list + dl::kListPadSlot); }

    // Calls a guest function with its arguments from r3 upwards and keeps the low 32 bits of r3 as
    // its answer. Recorded calls are not cleared here, so a test that runs several times on one
    // rig must clear them itself to look at a single run.
    void Run(PPCFunc* f, std::vector<uint32_t> args) {
        PPCContext ctx = test_support::MakeContext();
        for (size_t k = 0; k < args.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = args[k];
        const uint64_t r1 = ctx.r1;
        // Marker values in registers a PowerPC function must preserve for its caller. Together
        // with the stack pointer they show that the function restores what it saved.
        ctx.r27 = 0x27, ctx.r28 = 0x28, ctx.r29 = 0x29, ctx.r30 = 0x30, ctx.r31 = 0x31;
        f(ctx, image.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r27, 0x27u);
        EXPECT_EQ(ctx.r28, 0x28u);
        EXPECT_EQ(ctx.r29, 0x29u);
        EXPECT_EQ(ctx.r30, 0x30u);
        EXPECT_EQ(ctx.r31, 0x31u);
        answer = static_cast<uint32_t>(ctx.r3);
    }

    GuestImage image;
    FakeCallees fakes{image};
    // Grows in call order across the fakes; cleared by the test, not by a run.
    std::vector<Call> calls;
    // Starts as a value other than 0, so a rig that was never run cannot pass for a screen that
    // answered 0.
    uint32_t answer = kPattern;

private:
    // A fake that records r3 onwards (the ninth and tenth arguments from the
    // caller's frame) and answers `value` when it answers.
    void Record(uint32_t address, unsigned count, bool stack = false, std::optional<uint32_t> value = std::nullopt) {
        // The lambda keeps a pointer to this rig, so the rig has to stay at the same address for
        // as long as its fakes can be called.
        fakes.Bind(address, [this, address, count, stack, value](PPCContext& ctx, uint8_t* base) {
            Call c{address, {}};
            // The arguments are read before r3 may be replaced by the answer further down; the
            // other order would record the answer as the first argument.
            for (unsigned k = 0; k < count; ++k) c.args.push_back(Symbol(static_cast<uint32_t>(ctx.gpr(3 + k))));
            if (stack) {
                // Read relative to r1 as it stands on entry to the callee, big-endian like the
                // rest of guest memory. These two are recorded as they are, without the address
                // placeholders.
                c.args.push_back(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1) + dq::list::kNinthArgument));
                c.args.push_back(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1) + dq::list::kTenthArgument));
            }
            calls.push_back(c);
            // Without a value r3 is left alone, so the caller sees its own first argument come
            // back.
            if (value) ctx.r3 = *value;
        });
    }
    // Matches by value alone, so a case must not pass an unrelated argument equal to the list's or
    // the record's address. In the low layout 0x40001000 becomes kR and 0x41000000 passes through.
    uint32_t Symbol(uint32_t v) const { return v == layout_.record ? kR : v == layout_.list ? kL : v; }

    Layout layout_;
    Answers answers_;
};

// One call of one function: the status before it, what the fakes answer, and the calls and status
// words expected afterwards. A word missing from the expected changes must keep its value, so
// leaving one out is itself a check.
struct Case {
    const char* name;
    PPCFunc* function;
    std::vector<uint32_t> args;
    Words before;  // status words set first (the others hold a pattern)
    Answers answers;
    std::vector<Call> calls;
    Words after;  // status words changed
    // Empty means the slot must still be 7, which is different from expecting 0 for player 0.
    std::optional<uint32_t> pad_slot = std::nullopt;  // the list's player slot after (7 before)
};

// Runs a case on a fresh rig per layout. The expected status is a snapshot taken after the preset
// words are written, overlaid with the case's changes. With message 3 and frames 44 preset and
// frames 45 expected, the message must still be 3 and the remaining words must still hold their
// pattern.
void Check(const Case& c) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(std::string(c.name) + " (" + layout.name + ")");
        Rig rig(layout, c.answers);
        for (const auto& [offset, value] : c.before) rig.SetStatus(offset, value);
        std::vector<uint32_t> expected(dl::kStatusSize / 4);
        for (uint32_t w = 0; w < dl::kStatusSize; w += 4) expected[w / 4] = rig.StatusWord(w);
        // Offsets are in bytes and the table in words, so an offset must be a multiple of 4. If an
        // offset is listed twice, the later value counts.
        for (const auto& [offset, value] : c.after) expected[offset / 4] = value;
        rig.Run(c.function, c.args);
        EXPECT_EQ(rig.calls, c.calls);
        std::vector<uint32_t> words(dl::kStatusSize / 4);
        for (uint32_t w = 0; w < dl::kStatusSize; w += 4) words[w / 4] = rig.StatusWord(w);
        EXPECT_EQ(words, expected);
        EXPECT_EQ(rig.PadSlot(), c.pad_slot.value_or(7u));
        // The open operations and the buffer fill are left out because nothing is expected of
        // their returned value; the five screens must answer 0.
        if (c.function != &sub_82218FF8 && c.function != &sub_82219058 && c.function != &sub_822189B8 &&
            c.function != &sub_82218AB0 && c.function != &sub_82218B30) {
            EXPECT_EQ(rig.answer, 0u) << "a screen answers 0";
        }
    }
}

// A confirm on the given item of the list: 0 is the first choice and 1 the second.
Answers Confirm(uint32_t item = 0) {
    Answers a;
    a.confirm = true;
    a.item = item;
    return a;
}
// Just the device state changes; a device id of 1 and no pending requests remain from the
// defaults.
Answers Device(uint32_t state) {
    Answers a;
    a.device = state;
    return a;
}

// Words set by an open operation at its end.
const Words kOpened = {{dl::kOpen, 1}, {dl::kCloseRequest, 0}};
// Takes the first list by value and appends to the copy, so the shared closing words can be reused
// by each case.
Words With(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// No status word is preset, so words an open leaves alone must keep their pattern, such as the
// frame count when the device check finds no device. The question text is 1954 plus the kind: kind
// 0 gives 1954 and kind 5 gives 1959. A replay id of 0 selects the new-replay question (message
// 1), while id 4 selects the overwrite question (message 5).
TEST(RaceDialogOpen, EachOpenFillsTheStatusAndStartsTheOpeningStep) {
    Answers no_device = Device(0);
    const Case cases[] = {
        {"device check with a device state: message 3 counting from 0", &sub_822189B8, {}, {}, Device(5),
         {Ask(ss::kDeviceState), Message(70), Switch(0, 0, kNone), ListInit(1)},
         With({{dl::kMessage, 3}, {dl::kFrames, 0}, {dl::kLayout, 0}, {dl::kResult, 0}}, kOpened)},
        {"device check with none: message 2, the count kept", &sub_822189B8, {}, {}, no_device,
         {Ask(ss::kDeviceState), Message(69), Switch(0, 0, kNone), ListInit(1)},
         With({{dl::kMessage, 2}, {dl::kLayout, 0}, {dl::kResult, 0}}, kOpened)},
        {"notice: message 12", &sub_82218AB0, {}, {}, {}, {Message(98), Switch(0, 0, kNone)},
         With({{dl::kMessage, 12}, {dl::kLayout, 0}}, kOpened)},
        {"question kind 0 for player 1", &sub_82218B30, {0, 1}, {}, {}, {Question(1954), Switch(1, 0, kNone)},
         With({{dl::kMessage, 13}, {dl::kLayout, 1}, {dl::kStartItem, 1}}, kOpened), 1},
        {"question kind 5 for player 0", &sub_82218B30, {5, 0}, {}, {}, {Question(1959), Switch(1, 0, kNone)},
         With({{dl::kMessage, 13}, {dl::kLayout, 1}, {dl::kStartItem, 1}}, kOpened), 0},
        // The kind outside 0-5 opens with the text left from before, a slot
        // other than 0 or 1 keeps the list's.
        {"question kind 6, slot 2: no text, the slot kept", &sub_82218B30, {6, 2}, {}, {}, {Switch(1, 0, kNone)},
         With({{dl::kMessage, 13}, {dl::kLayout, 1}, {dl::kStartItem, 1}}, kOpened)},
        {"question kind -1", &sub_82218B30, {kNone, 0}, {}, {}, {Switch(1, 0, kNone)},
         With({{dl::kMessage, 13}, {dl::kLayout, 1}, {dl::kStartItem, 1}}, kOpened), 0},
        {"replay save of a new replay", &sub_82219058, {0, 0x41000000u, 0x42000000u}, {}, {},
         {Question(75), Switch(1, 0, kNone), ListInit(2), {dq::fn::kFillSaveBuffers, {0x41000000u, 0x42000000u}}},
         With({{dl::kReplayId, 0}, {dl::kMessage, 1}, {dl::kLayout, 1}, {dl::kResult, 0}}, kOpened)},
        {"replay save over replay 4", &sub_82219058, {4, 0x41000000u, 0x42000000u}, {}, {},
         {Question(77), Switch(1, 0, kNone), ListInit(2), {dq::fn::kFillSaveBuffers, {0x41000000u, 0x42000000u}}},
         With({{dl::kReplayId, 4}, {dl::kMessage, 5}, {dl::kLayout, 1}, {dl::kResult, 0}}, kOpened)},
    };
    for (const Case& c : cases) Check(c);
}

// The fill copies the descriptor's 36 bytes into the buffers' descriptor and
// the image into their image buffer, the block's words read as they stand.
TEST(RaceDialogOpen, TheSaveBuffersGetTheDescriptorAndTheImage) {
    // Once with the block low in memory and once with its last byte at 0xFFFFFFFF, where an access
    // past its end would wrap.
    for (const uint32_t block : {0x45000000u, kTop - ss::buffers::kSize + 1}) {
        Rig rig(kLayouts[0], {});
        // The fill follows a pointer cell to the block and from there two more pointers, to the
        // image buffer and to the descriptor. The three addresses are far apart, so exchanging the
        // image and descriptor pointers gives different recorded calls.
        rig.image.Write<uint32_t>(ss::buffers::kPointer, block);
        rig.image.Write<uint32_t>(block + ss::buffers::kImage, 0x46000000u);
        rig.image.Write<uint32_t>(block + ss::buffers::kDescriptor, 0x45800000u);
        rig.Run(&sub_82218FF8, {0x41000000u, 0x42000000u});
        EXPECT_EQ(rig.calls, (std::vector<Call>{{dq::callee::kMemcpy, {0x45800000u, 0x41000000u, 36}},
                                                {dq::callee::kImageCopy, {0x46000000u, 0x42000000u}}}));
    }
}

// The frame count is raised first and compared afterwards: 44 becomes 45 and message 3 moves on
// without asking for a confirm, while 43 becomes 44 and the confirm is still asked for. The count
// has no such effect on message 2, which stays until confirmed.
TEST(RaceDialogScreens, MessageScreen) {
    // Presets the message code and the count before the tick; the screen adds 1 to that count even
    // on the tick that closes the message.
    auto code = [](uint32_t c, uint32_t frames = 0) { return Words{{dl::kMessage, c}, {dl::kFrames, frames}}; };
    const Case cases[] = {
        // Message 3 moves on by itself on the 45th call, input or none.
        {"message 3, the 45th tick", &sub_82217E20, {}, code(3, 44), {}, {At(3), Ask(ss::kCall4)}, {{dl::kFrames, 45}}},
        {"message 3, the 44th tick", &sub_82217E20, {}, code(3, 43), {}, {Confirmed()}, {{dl::kFrames, 44}}},
        {"message 3 confirmed early", &sub_82217E20, {}, code(3, 2), Confirm(), {Confirmed(), Sound(0), At(3), Ask(ss::kCall4)},
         {{dl::kFrames, 3}}},
        {"message 2 at its 45th tick waits for the confirm", &sub_82217E20, {}, code(2, 44), {}, {Confirmed()},
         {{dl::kFrames, 45}}},
        {"message 2 confirmed closes", &sub_82217E20, {}, code(2), Confirm(), {Confirmed(), Sound(0), Finish()}, {{dl::kFrames, 1}}},
        {"message 10 confirmed closes", &sub_82217E20, {}, code(10), Confirm(), {Confirmed(), Sound(0), Finish()}, {{dl::kFrames, 1}}},
        {"message 12 confirmed closes", &sub_82217E20, {}, code(12), Confirm(), {Confirmed(), Sound(0), Finish()}, {{dl::kFrames, 1}}},
        {"message 7 confirmed asks question 6", &sub_82217E20, {}, code(7), Confirm(), {Confirmed(), Sound(0), Reopen(1)},
         {{dl::kFrames, 1}, {dl::kMessage, 6}, {dl::kNextLayout, 1}}},
        {"message 11 confirmed asks question 6", &sub_82217E20, {}, code(11), Confirm(), {Confirmed(), Sound(0), Reopen(1)},
         {{dl::kFrames, 1}, {dl::kMessage, 6}, {dl::kNextLayout, 1}}},
        {"message 9 confirmed: only the sound", &sub_82217E20, {}, code(9), Confirm(), {Confirmed(), Sound(0)}, {{dl::kFrames, 1}}},
        {"no message (-1) confirmed: only the sound", &sub_82217E20, {}, code(kNone), Confirm(), {Confirmed(), Sound(0)},
         {{dl::kFrames, 1}}},
    };
    for (const Case& c : cases) Check(c);
}

// A tick updates the list first. If the selection moved, it plays the highlight step and stops
// there; otherwise it asks for the confirm, and only then for the item. What follows depends on
// the message code and the item together: item 0 closes the dialog for questions 6 and 8 but
// carries on with the save for questions 1, 4 and 5.
TEST(RaceDialogScreens, QuestionScreen) {
    // The count of 33 and overwrite stage of 5 are there to be noticed: starting a wait must reset
    // the count to 0, and question 5 must also reset the stage, whereas question 6 leaves the
    // stage at 5.
    auto code = [](uint32_t c) { return Words{{dl::kMessage, c}, {dl::kFrames, 33}, {dl::kOverwrite, 5}}; };
    // The calls common to a confirmed tick, in order. The sound comes after the selection is read
    // and before the action, also for a code that has no action.
    const std::vector<Call> chosen = {{dq::callee::kListUpdate, {kL}}, Confirmed(), {dq::callee::kGetSelection, {kL}}, Sound(0)};
    // Appends a case's own calls to a copy of the common ones, so the shared list stays as it was
    // for the next case.
    auto then = [&](std::initializer_list<Call> more) {
        std::vector<Call> all = chosen;
        all.insert(all.end(), more);
        return all;
    };
    // Declining to save in questions 1, 4 and 5 does not close the dialog but leads to question 6.
    const Words give_up = {{dl::kMessage, 6}, {dl::kNextLayout, 1}};
    // The confirm is requested here as well, to show that a moved selection takes precedence over
    // it in the same tick.
    Answers moved = Confirm();
    moved.moved = true;
    const Case cases[] = {
        // A moved selection starts the highlight step; the confirm of that tick is ignored.
        {"moved and confirmed in one tick", &sub_82217F40, {}, code(13), moved,
         {{dq::callee::kListUpdate, {kL}}, Switch(1, 2, kNone), Sound(4)}, {}},
        {"no confirm", &sub_82217F40, {}, code(13), {}, {{dq::callee::kListUpdate, {kL}}, Confirmed()}, {}},
        {"question 13, item 0: result 1", &sub_82217F40, {}, code(13), Confirm(0), then({Finish()}), {{dl::kResult, 1}}},
        {"question 13, item 1: result 0", &sub_82217F40, {}, code(13), Confirm(1), then({Finish()}), {{dl::kResult, 0}}},
        {"question 1, item 0: the room check", &sub_82217F40, {}, code(1), Confirm(0), then({At(4)}), {}},
        {"question 1, item 1: question 6", &sub_82217F40, {}, code(1), Confirm(1), then({Reopen(1)}), give_up},
        {"question 4, item 0: a device asked for", &sub_82217F40, {}, code(4), Confirm(0), then({At(3), Ask(ss::kCall4)}), {}},
        {"question 4, item 1: question 6", &sub_82217F40, {}, code(4), Confirm(1), then({Reopen(1)}), give_up},
        // The overwrite's wait starts without deleting the replay chosen.
        {"question 5, item 0: the save's wait, nothing deleted", &sub_82217F40, {}, code(5), Confirm(0),
         then({Switch(2, 1, 0)}), {{dl::kFrames, 0}, {dl::kMessage, 9}, {dl::kNextLayout, 2}, {dl::kOverwrite, 0}}},
        {"question 5, item 1: question 6", &sub_82217F40, {}, code(5), Confirm(1), then({Reopen(1)}), give_up},
        {"question 6, item 0: closes", &sub_82217F40, {}, code(6), Confirm(0), then({Finish()}), {}},
        {"question 6, item 1: the list's wait", &sub_82217F40, {}, code(6), Confirm(1), then({Switch(2, 1, 0)}),
         {{dl::kFrames, 0}, {dl::kMessage, 0}, {dl::kNextLayout, 2}}},
        {"question 8, item 0: closes", &sub_82217F40, {}, code(8), Confirm(0), then({Finish()}), {}},
        {"question 8, item 1: a device asked for again", &sub_82217F40, {}, code(8), Confirm(1), then({At(3), Ask(ss::kCall4)}), {}},
        {"a code with no question: nothing", &sub_82217F40, {}, code(9), Confirm(0), then({}), {}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(RaceDialogScreens, DeviceAndRoomScreens) {
    // State 4 must stop the device screen before it asks for the id. An id of 0 means no device
    // was chosen, and id 7 in state 1 shows that an id alone is not enough to go on.
    Answers selecting = Device(4), no_id = Device(3), gone = Device(1), gone_with_id = Device(1);
    no_id.device_id = 0;
    gone_with_id.device_id = 7;
    // Leaves the device ready, because the room screen turns to question 4 before asking about
    // room when the device is gone.
    auto room = [](uint32_t answer) {
        Answers a;
        a.room = answer;
        return a;
    };
    // Neither value is one these screens store: a started wait must turn the 9 into 0, and message
    // 5 must be replaced or, while the screen waits, kept.
    const Words start = {{dl::kMessage, 5}, {dl::kFrames, 9}};
    const Case cases[] = {
        {"device: selecting waits", &sub_822183A8, {}, start, selecting, {Ask(ss::kDeviceState)}, {}},
        {"device: no device id asks question 8", &sub_822183A8, {}, start, no_id, {Ask(ss::kDeviceState), Ask(ss::kCall8), Reopen(1)},
         {{dl::kMessage, 8}, {dl::kNextLayout, 1}}},
        {"device: an id rebuilds the list", &sub_822183A8, {}, start, Device(3), {Ask(ss::kDeviceState), Ask(ss::kCall8), Switch(2, 1, 0)},
         {{dl::kFrames, 0}, {dl::kMessage, 0}, {dl::kNextLayout, 2}}},
        {"device: an id while the device is gone waits", &sub_822183A8, {}, start, gone_with_id,
         {Ask(ss::kDeviceState), Ask(ss::kCall8)}, {}},
        {"room: the device gone asks question 4", &sub_82218478, {}, start, gone, {Ask(ss::kDeviceState), Reopen(1)},
         {{dl::kMessage, 4}, {dl::kNextLayout, 1}}},
        {"room: enough starts the new replay's save", &sub_82218478, {}, start, room(0),
         {Ask(ss::kDeviceState), Ask(ss::kCheckRoomForImage), Switch(2, 1, 0), {rs::fn::kSaveNew, {}}},
         {{dl::kFrames, 0}, {dl::kMessage, 9}, {dl::kNextLayout, 2}}},
        {"room: too little shows message 7", &sub_82218478, {}, start, room(2),
         {Ask(ss::kDeviceState), Ask(ss::kCheckRoomForImage), Reopen(0)}, {{dl::kMessage, 7}, {dl::kNextLayout, 0}}},
        {"room: a result waiting shows message 11 and acknowledges it", &sub_82218478, {}, start, room(3),
         {Ask(ss::kDeviceState), Ask(ss::kCheckRoomForImage), Reopen(0), Ask(ss::kCall48)},
         {{dl::kMessage, 11}, {dl::kNextLayout, 0}}},
        {"room: not ready asks again", &sub_82218478, {}, start, room(4), {Ask(ss::kDeviceState), Ask(ss::kCheckRoomForImage)}, {}},
    };
    // When there is room, the switch to the wait screen is expected before the save starts, with
    // the count already reset for the 90 ticks to come.
    for (const Case& c : cases) Check(c);
}

// The wait counts its 90 ticks, the device gone always wins, and then the
// code's own answers.
TEST(RaceDialogScreens, WaitScreen) {
    // An id of 0 means a new replay and any other id an overwrite. The stage applies to an
    // overwrite: 0 before the write, 1 once it has been started, 2 once removal of the old file
    // has been started.
    auto wait = [](uint32_t code, uint32_t frames, uint32_t id = 0, uint32_t stage = 0) {
        return Words{{dl::kMessage, code}, {dl::kFrames, frames}, {dl::kReplayId, id}, {dl::kOverwrite, stage}};
    };
    // State 3 leads on to the pending query and then to the code's own work. For code 9, state 2
    // leads to the result query instead, while code 0 just keeps waiting in that state.
    auto answers = [](uint32_t device, uint32_t pending = 0, uint32_t result = 0, uint32_t built = 7) {
        Answers a;
        a.device = device, a.pending = pending, a.result = result, a.built = built;
        return a;
    };
    // The meaning of a result depends on the stage. For a new replay, or an overwrite at stage 1,
    // result 2 reports message 11 and 3 reports message 7. Before the write, at stage 0, it is 5
    // that reports message 11, and 2 is merely acknowledged. At stage 2 a 5 is merely acknowledged
    // too.
    const Call ds = Ask(ss::kDeviceState), pending = Ask(ss::kCall32), result = Ask(ss::kCall44), ack = Ask(ss::kCall48);
    // A tick from 89 that changes nothing but the count. The device state is asked for on earlier
    // ticks as well, but acted on from the 90th.
    const Words counted = {{dl::kFrames, 90}};
    // The outcome is shown on the message screen, so the next layout is 0; the questions use
    // layout 1.
    auto report = [](uint32_t c) { return Words{{dl::kFrames, 90}, {dl::kMessage, c}, {dl::kNextLayout, 0}}; };
    const Case cases[] = {
        {"the 89th tick waits, even with the device gone", &sub_82218168, {}, wait(9, 88), answers(1), {ds}, {{dl::kFrames, 89}}},
        {"the 90th tick, the device gone: question 4", &sub_82218168, {}, wait(9, 89), answers(1), {ds, Reopen(1)},
         {{dl::kFrames, 90}, {dl::kMessage, 4}, {dl::kNextLayout, 1}}},
        {"the device gone wins over a code with no wait", &sub_82218168, {}, wait(5, 89), answers(1), {ds, Reopen(1)},
         {{dl::kFrames, 90}, {dl::kMessage, 4}, {dl::kNextLayout, 1}}},
        {"a code with no wait: nothing", &sub_82218168, {}, wait(5, 89), answers(3), {ds}, counted},
        // Code 0: the replay list rebuilt.
        {"list: rebuilt closes with result 1", &sub_82218168, {}, wait(0, 89), answers(3), {ds, pending, Ask(rs::fn::kBuildList, 1), Finish()},
         {{dl::kFrames, 90}, {dl::kResult, 1}}},
        {"list: a result waiting reports 11", &sub_82218168, {}, wait(0, 89), answers(3, 0, 0, 3),
         {ds, pending, Ask(rs::fn::kBuildList, 1), Reopen(0), ack}, report(11)},
        {"list: not ready asks again", &sub_82218168, {}, wait(0, 89), answers(3, 0, 0, 4), {ds, pending, Ask(rs::fn::kBuildList, 1)}, counted},
        {"list: requests pending", &sub_82218168, {}, wait(0, 89), answers(3, 1), {ds, pending}, counted},
        {"list: a result waiting on the slot", &sub_82218168, {}, wait(0, 89), answers(2), {ds}, counted},
        // Code 9, a new replay.
        {"new: written shows message 10", &sub_82218168, {}, wait(9, 89), answers(3), {ds, pending, Reopen(0)}, report(10)},
        {"new: requests pending", &sub_82218168, {}, wait(9, 89), answers(3, 1), {ds, pending}, counted},
        {"new: a failed write reports 11", &sub_82218168, {}, wait(9, 89), answers(2, 0, 2), {ds, result, Reopen(0), ack}, report(11)},
        {"new: a full device reports 7", &sub_82218168, {}, wait(9, 89), answers(2, 0, 3), {ds, result, Reopen(0), ack}, report(7)},
        {"new: another result is acknowledged", &sub_82218168, {}, wait(9, 89), answers(2, 0, 5), {ds, result, ack}, counted},
        {"new: another state waits", &sub_82218168, {}, wait(9, 89), answers(7), {ds}, counted},
        // Code 9, an overwrite: the first ready tick writes the replay under its id.
        {"overwrite: the first ready tick writes", &sub_82218168, {}, wait(9, 89, 2, 0), answers(3),
         {ds, pending, Ask(rs::fn::kOverwrite, 2)}, {{dl::kFrames, 90}, {dl::kOverwrite, 1}}},
        // With no list holding the id, the next ready tick shows message 10.
        {"overwrite: the next ready tick shows message 10", &sub_82218168, {}, wait(9, 95, 2, 1), answers(3),
         {ds, pending, Reopen(0)}, {{dl::kFrames, 96}, {dl::kMessage, 10}, {dl::kNextLayout, 0}}},
        {"overwrite: a failed write reports 11, not 10", &sub_82218168, {}, wait(9, 95, 2, 1), answers(2, 0, 2),
         {ds, result, Reopen(0), ack}, {{dl::kFrames, 96}, {dl::kMessage, 11}, {dl::kNextLayout, 0}}},
        {"overwrite: a full device reports 7, not 10", &sub_82218168, {}, wait(9, 95, 2, 1), answers(2, 0, 3),
         {ds, result, Reopen(0), ack}, {{dl::kFrames, 96}, {dl::kMessage, 7}, {dl::kNextLayout, 0}}},
        {"overwrite: result 5 before the write reports 11", &sub_82218168, {}, wait(9, 89, 2, 0), answers(2, 0, 5),
         {ds, result, Reopen(0), ack}, report(11)},
        {"overwrite: another result before the write is acknowledged", &sub_82218168, {}, wait(9, 89, 2, 0),
         answers(2, 0, 2), {ds, result, ack}, counted},
        {"overwrite: the old file's removal done shows message 10", &sub_82218168, {}, wait(9, 95, 2, 2), answers(3),
         {ds, pending, Reopen(0)}, {{dl::kFrames, 96}, {dl::kMessage, 10}, {dl::kNextLayout, 0}}},
        {"overwrite: the old file's removal failed is acknowledged", &sub_82218168, {}, wait(9, 95, 2, 2),
         answers(2, 0, 5), {ds, result, ack}, {{dl::kFrames, 96}}},
    };
    for (const Case& c : cases) Check(c);
}

// After the write under the id, the old replay's own file is removed when
// the list (built before the write) holds the id under another name; the
// same name was replaced by the write itself.
TEST(RaceDialogScreens, TheOverwriteRemovesTheOldReplaysOwnFileOnlyWhenItsNameDiffers) {
    namespace ds = replay_saves::descriptor;
    // One way in which the written descriptor may differ from the list's entry for the same id,
    // and what the tick after the write should do about it.
    struct Variant {
        const char* name;
        // Since 0 means no change, a difference at the descriptor's first word cannot be expressed
        // here.
        uint32_t change;    // the descriptor offset written differs at, or 0 for none
        bool found;         // ReplaySaves::Delete finds the id
        // Whether the delete is expected to be called, not whether it succeeds: the variant that
        // finds no entry still has this set.
        bool removes;
    };
    const Variant variants[] = {
        {"same name", 0, true, false},
        {"another race value", ds::kValues[2], true, true},
        {"another kind", ds::kKind, true, true},
        {"another time", ds::kTime, true, true},
        {"another name, the delete finds no entry", ds::kKind, false, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        Answers a;
        a.found = v.found ? 1 : 0;
        // The dialog's records lie at the top of memory here, well away from the block, the list
        // and the written descriptor placed from 0x45000000 upwards.
        Rig rig(kLayouts[1], a);
        const uint32_t block = 0x45000000u, list = 0x45001000u, written = 0x45002000u;
        rig.image.Write<uint32_t>(ss::buffers::kPointer, block);
        rig.image.Write<uint32_t>(block + ss::buffers::kDescriptor, written);
        rig.image.Write<uint32_t>(block + ss::buffers::kDescriptors, list);
        rig.image.Write<uint32_t>(block + ss::buffers::kCount, 3);
        // Word w of entry k is 0x100 * k + w, so the entries differ from one another. The ids are
        // then set to 0, 2 and 4, which puts id 2 at index 1 and shows that the id is searched for
        // and not used as an index.
        for (uint32_t k = 0; k < 3; ++k) {
            for (uint32_t w = 0; w < ds::kSize; w += 4) rig.image.Write<uint32_t>(list + ds::kSize * k + w, 0x100 * k + w);
            rig.image.Write<uint32_t>(list + ds::kSize * k + ds::kId, k * 2);  // ids 0, 2, 4
        }
        // Starts as an exact copy of entry 1, the one with id 2, so that without a further change
        // both descriptors give the same file name.
        for (uint32_t w = 0; w < ds::kSize; w += 4) rig.image.Write<uint32_t>(written + w, rig.image.Read<uint32_t>(list + ds::kSize + w));
        // Flips the lowest bit in both 16-bit halves of the word, so a field occupying either half
        // changes. A word of 0x00000104 becomes 0x00010105.
        if (v.change != 0) rig.image.Write<uint32_t>(written + v.change, rig.image.Read<uint32_t>(written + v.change) ^ 0x00010001u);
        // The state just after the write: waiting with code 9, the count already past 90, id 2 and
        // stage 1. One ready tick then decides about the old file.
        for (const auto& [offset, value] : Words{{dl::kMessage, 9}, {dl::kFrames, 100}, {dl::kReplayId, 2}, {dl::kOverwrite, 1}})
            rig.SetStatus(offset, value);
        rig.Run(&sub_82218168, {});
        // The device must be ready and no request pending before the old file is looked at.
        std::vector<Call> expected = {Ask(ss::kDeviceState), Ask(ss::kCall32)};
        if (v.removes) expected.push_back(Ask(rs::fn::kDelete, 2));
        // Message 10 comes in this tick when there is no removal to wait for: either the names
        // match, or the delete found nothing. Otherwise the wait goes on, and message 10 is left
        // to a later tick at stage 2.
        if (!v.removes || !v.found) expected.push_back(Reopen(0));
        EXPECT_EQ(rig.calls, expected);
        // The stage moves to 2 as soon as the delete has been asked for, even if it found no
        // entry.
        EXPECT_EQ(rig.StatusWord(dl::kOverwrite), v.removes ? 2u : 1u);
        EXPECT_EQ(rig.StatusWord(dl::kMessage), v.removes && v.found ? 9u : 10u);
    }
}

// Counted from the open: message 3 moves on by itself on exactly the 45th
// call of its screen with no input, and a new replay's wait shows message
// 10 on exactly the 90th call of its screen from the count's reset.
TEST(RaceDialogScreens, TheCountsEndOnTheirTick) {
    // Runs a screen repeatedly on one rig, so the count is carried from call to call by the status
    // itself and not preset just below its limit.
    struct Count {
        const char* name;
        PPCFunc* open;
        std::vector<uint32_t> open_args;
        Words set;  // after the open, as the steps leave the status
        PPCFunc* screen;
        Call ends;
        // Counted from 1: the number of the screen call in which the ending call must first
        // appear.
        uint32_t calls;
    };
    // The device check resets the frame count itself. The replay save's open leaves it alone, so
    // the second entry sets it to 0 along with code 9, as the start of the wait does.
    const Count counts[] = {
        {"message 3", &sub_822189B8, {}, {}, &sub_82217E20, At(3), 45},
        {"wait 9", &sub_82219058, {0, 0x41000000u, 0x42000000u}, {{dl::kMessage, 9}, {dl::kFrames, 0}}, &sub_82218168,
         Reopen(0), 90},
    };
    for (const Count& c : counts) {
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(std::string(c.name) + " (" + layout.name + ")");
            // State 3 makes the device check choose message 3 and lets the wait finish. No confirm
            // is given, so the count alone can end message 3.
            Rig rig(layout, Device(3));
            rig.Run(c.open, c.open_args);
            for (const auto& [offset, value] : c.set) rig.SetStatus(offset, value);
            uint32_t n = 0;
            // The limit turns a screen that never ends into a failed comparison, 201 against 45 or
            // 90, instead of an endless loop.
            for (; n < 200; ++n) {
                // Drops the calls of the open and of earlier ticks, so a match belongs to the tick
                // just run.
                rig.calls.clear();
                rig.Run(c.screen, {});
                if (std::find(rig.calls.begin(), rig.calls.end(), c.ends) != rig.calls.end()) break;
            }
            // n counts from 0, so leaving the loop at n = 44 means the 45th call. Ending a tick
            // early fails as surely as ending one late.
            EXPECT_EQ(n + 1, c.calls);
        }
    }
}

}  // namespace
}  // namespace race_dialog_questions_test

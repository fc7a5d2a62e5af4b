// The player controls: the pad map, the racer pad tests and the interruption
// machine's events, reasons and states.
#include <functional>
#include <string>
#include <vector>

#include "mapper_fixture.h"
#include "support/fake_callees.h"

namespace action_mappers_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;

// The name has 32 bytes before kState begins, which is room for 15 UTF-16 units and a terminator.
// One unit more would land in the state word.
constexpr uint32_t kName = 0x826BAB1C;
constexpr uint32_t kState = 0x826BAB3C;
// First of seven consecutive ignore words, 0x826BAB40 to 0x826BAB58; kReason follows directly
// after them. kIgnoreReason4 is the fifth.
constexpr uint32_t kIgnoreA = 0x826BAB40;
constexpr uint32_t kIgnoreReason4 = 0x826BAB50;
constexpr uint32_t kReason = 0x826BAB5C;
constexpr uint32_t kPreviousPlatformWord = 0x826BAB60;
constexpr uint32_t kPreviousSignedIn = 0x826BAB64;
// Four entries of eight bytes, one per player: the mapper's address, then a word that is 1 while
// that mapper is blocked.
constexpr uint32_t kMapperTable = 0x826BAB80;
constexpr uint32_t kPadMap = 0x826BABA4;
constexpr uint32_t kPadMapChanged = 0x826C7938;
constexpr uint32_t kSignedIn = 0x826C7954;
constexpr uint32_t kPlatformWord = 0x826C7958;
constexpr uint32_t kProfilePads = 0x826C795C;
constexpr uint32_t kPlatformBusyA = 0x826C7960;
constexpr uint32_t kUserTable = 0x826C7670;
constexpr uint32_t kOnlineSession = 0x826C7824;
constexpr uint32_t kOnlineRequest = 0x82816118;
constexpr uint32_t kFadeLevel = 0x826A50D8;
constexpr uint32_t kLeaveKind = 0x826364EC;

constexpr uint32_t kPromptState = 0x82290AB8;
constexpr uint32_t kPromptOpen = 0x82291060;
constexpr uint32_t kPromptUpdate = 0x822910F0;
constexpr uint32_t kFadeToColor = 0x8209D0C8;

// The update receives the object's own address, while the mode's functions are found through the
// table pointer at + 32.
constexpr uint32_t kModeObject = kScratch + 0x7000;  // its interruption interface at +32
constexpr uint32_t kModeTable = kScratch + 0x7100;
constexpr uint32_t kModeAccepts = 0x82FF1000, kModeLeave = 0x82FF1010, kModeResume = 0x82FF1020;
constexpr uint32_t kMapperObject = kScratch + 0x7200;
constexpr uint32_t kMapperVtable = kScratch + 0x7300;
constexpr uint32_t kMapperPressed = 0x82FF1030;

// Writes 16-bit units and a terminator without checking the length, so the caller must know what
// lies behind the address.
void WriteName(const GuestImage& image, uint32_t address, std::u16string_view name) {
    for (size_t i = 0; i < name.size(); ++i) image.Write<uint16_t>(address + 2 * i, name[i]);
    image.Write<uint16_t>(address + 2 * name.size(), 0);
}

// The interruption machine keeps its state in guest memory, and the fakes supply what the
// platform, the mode and the mappers answer. The handlers read the members below when they are
// called, not when they are bound, so a test can change an answer after SetUp or between two
// updates.
class Controls : public testing::Test {
protected:
    void SetUp() override {
        // Player p starts with pad p. The pad map tests state their expected results as changes
        // from this 0, 1, 2, 3.
        for (uint32_t p = 0; p < 4; ++p) image_.Write<uint32_t>(kPadMap + 4 * p, p);
        // A quiet platform: pad 0 signed in as "Ann", profile bit set, names alike.
        image_.Write<uint32_t>(kSignedIn, 1);
        // The update compares the current mask with the previous one, so they have to agree here
        // or a sign-in event would start before a test has arranged anything.
        image_.Write<uint32_t>(kPreviousSignedIn, 1);
        image_.Write<uint32_t>(kProfilePads, 1);
        WriteName(image_, kUserTable + 14, u"Ann");
        WriteName(image_, kName, u"Ann");
        image_.Write<uint32_t>(kModeObject + 32, kModeTable);
        image_.Write<uint32_t>(kModeTable, kModeAccepts);
        image_.Write<uint32_t>(kModeTable + 4, kModeLeave);
        image_.Write<uint32_t>(kModeTable + 8, kModeResume);
        image_.Write<uint32_t>(kMapperObject, kMapperVtable);
        image_.Write<uint32_t>(kMapperVtable + 40, kMapperPressed);
        // The four entries share one object, so confirm_ answers for every player at once.
        for (uint32_t p = 0; p < 4; ++p) image_.Write<uint32_t>(kMapperTable + 8 * p, kMapperObject);
        fakes_.Bind(kPromptState, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = prompt_state_; });
        fakes_.Bind(kPromptOpen);
        fakes_.Bind(0x822910B0);
        fakes_.Bind(kPromptUpdate);
        fakes_.Bind(kFadeToColor);
        fakes_.Bind(kModeAccepts, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = mode_accepts_; });
        fakes_.Bind(kModeLeave);
        fakes_.Bind(kModeResume);
        fakes_.Bind(kMapperPressed, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = confirm_ ? 1 : 0; });
        fakes_.Bind(0x822603D8);  // OnlineCore::StepA
        fakes_.Bind(0x82260758, [this](PPCContext& ctx, uint8_t* base) {  // OnlineCore::PollRequest
            // On entry r3 is the address for the result, and the same register carries the return
            // value. The store has to come before r3 is overwritten.
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), poll_result_);
            ctx.r3 = poll_finished_ ? 1 : 0;
        });
    }
    // Runs the machine once, in a fresh context. One update can pass through more than one state,
    // so the state word shows where it came to rest rather than the first step it took.
    void Update() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0x826C5B9C;
        ctx.r4 = kModeObject;
        sub_8209EEC8(ctx, image_.base());
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    GuestImage image_;
    // Must stay below image_: members are constructed in the order of their declaration, and this
    // one is built from the image.
    FakeCallees fakes_{image_};
    // The defaults are the answers that hold the machine back: the mode refuses, nothing is
    // confirmed and the poll is unfinished.
    uint32_t prompt_state_ = 0;
    uint32_t mode_accepts_ = 0;
    bool confirm_ = false;
    bool poll_finished_ = false;
    uint32_t poll_result_ = 0;
};

// Events from state 0: the reason each starts (or none, state 0).
struct EventCase {
    const char* name;
    std::function<void(const GuestImage&)> arrange;
    uint32_t state;
    uint32_t reason;
};

class ControlsEvents : public Controls, public testing::WithParamInterface<EventCase> {};

TEST_P(ControlsEvents, StartTheInterruptionOfTheirReason) {
    // Since 0 is a real reason, the word starts at 99: a 0 found after the update must have been
    // written by it.
    image_.Write<uint32_t>(kReason, 99);
    GetParam().arrange(image_);
    Update();
    EXPECT_EQ(Word(kState), GetParam().state);
    if (GetParam().state == 1) {
        EXPECT_EQ(Word(kReason), GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, ControlsEvents,
    testing::Values(
        EventCase{"quiet", [](const GuestImage&) {}, 0, 0},
        EventCase{"first_player_signs_out", [](const GuestImage& i) { i.Write<uint32_t>(kSignedIn, 0); }, 1, 1},
        EventCase{"first_player_name_changes", [](const GuestImage& i) { WriteName(i, kUserTable + 14, u"Anne"); }, 1, 1},
        EventCase{"second_player_signs_in",
                  [](const GuestImage& i) {
                      // The masks have one bit per pad, so 2 means pad 1 alone. The platform word
                      // equals its previous value here, and the sign-in gives reason 0.
                      i.Write<uint32_t>(kSignedIn, 2);
                      i.Write<uint32_t>(kPreviousSignedIn, 0);
                      i.Write<uint32_t>(kPlatformWord, 5);
                      i.Write<uint32_t>(kPreviousPlatformWord, 5);
                  },
                  1, 0},
        EventCase{"sign_in_with_platform_word_drop",
                  [](const GuestImage& i) {
                      // The same sign-in as above, but the platform word falls from 6 to 5, and
                      // that alone turns reason 0 into reason 1.
                      i.Write<uint32_t>(kSignedIn, 2);
                      i.Write<uint32_t>(kPreviousSignedIn, 0);
                      i.Write<uint32_t>(kPlatformWord, 5);
                      i.Write<uint32_t>(kPreviousPlatformWord, 6);
                  },
                  1, 1},
        EventCase{"ignored_event_a",
                  [](const GuestImage& i) {
                      // Going from 2 to 3 means that pad 0 has just signed in. With the first
                      // ignore word set, this starts no interruption.
                      i.Write<uint32_t>(kSignedIn, 3);
                      i.Write<uint32_t>(kPreviousSignedIn, 2);
                      i.Write<uint32_t>(kIgnoreA, 1);
                  },
                  0, 0},
        EventCase{"online_request", [](const GuestImage& i) { i.Write<uint32_t>(kOnlineRequest, 1); }, 1, 2},
        EventCase{"online_session_without_peers", [](const GuestImage& i) { i.Write<uint32_t>(kOnlineSession, 1); },
                  1, 5},
        EventCase{"profile_gone", [](const GuestImage& i) { i.Write<uint32_t>(kProfilePads, 0); }, 1, 4},
        EventCase{"profile_gone_ignored",
                  [](const GuestImage& i) {
                      // The same loss of the profile bit that gives reason 4 in the row above; the
                      // ignore word keeps the machine in state 0.
                      i.Write<uint32_t>(kProfilePads, 0);
                      i.Write<uint32_t>(kIgnoreReason4, 1);
                  },
                  0, 0}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// One update in a state: the state it leaves the machine in.
struct StateCase {
    const char* name;
    uint32_t state;
    uint32_t reason;
    std::function<void(Controls&, const GuestImage&)> arrange;
    uint32_t next_state;
};

// The answers are protected members of Controls, out of reach for the lambdas in the table. These
// public setters open them. The lambdas cast their Controls& down to this class, which holds
// because the test body passes itself and is derived from it.
class ControlsStates : public Controls, public testing::WithParamInterface<StateCase> {
public:
    void SetPrompt(uint32_t state) { prompt_state_ = state; }
    void SetAccepts(uint32_t accepts) { mode_accepts_ = accepts; }
    void SetConfirm(bool confirm) { confirm_ = confirm; }
    void SetPoll(bool finished, uint32_t result) {
        poll_finished_ = finished;
        poll_result_ = result;
    }
};

TEST_P(ControlsStates, MoveToTheirNextState) {
    image_.Write<uint32_t>(kState, GetParam().state);
    image_.Write<uint32_t>(kReason, GetParam().reason);
    // Runs after state and reason are written, so a case could still override either of them.
    GetParam().arrange(*this, image_);
    Update();
    EXPECT_EQ(Word(kState), GetParam().next_state);
}

auto Nothing = [](Controls&, const GuestImage&) {};

INSTANTIATE_TEST_SUITE_P(
    States, ControlsStates,
    testing::Values(
        StateCase{"s1_platform_busy_waits", 1, 1, [](Controls&, const GuestImage& i) { i.Write<uint32_t>(kPlatformBusyA, 1); }, 1},
        StateCase{"s1_platform_free", 1, 1, Nothing, 2},
        StateCase{"s1_reason_4_does_not_wait", 1, 4, [](Controls&, const GuestImage& i) { i.Write<uint32_t>(kPlatformBusyA, 1); }, 2},
        StateCase{"s1_reason_above_6_stays", 1, 7, Nothing, 1},
        StateCase{"s2_mode_refuses", 2, 1, Nothing, 2},
        StateCase{"s2_mode_accepts", 2, 1, [](Controls& c, const GuestImage&) { static_cast<ControlsStates&>(c).SetAccepts(1); }, 4},
        StateCase{"s2_online_reason", 2, 2, [](Controls& c, const GuestImage&) { static_cast<ControlsStates&>(c).SetAccepts(1); }, 3},
        StateCase{"s3_confirmed", 3, 2, [](Controls& c, const GuestImage&) { static_cast<ControlsStates&>(c).SetConfirm(true); }, 4},
        StateCase{"s4_no_confirm", 4, 0, Nothing, 4},
        StateCase{"s4_online_request_pending", 4, 2, [](Controls&, const GuestImage& i) { i.Write<uint32_t>(0x826C6080, 997); }, 4},
        StateCase{"s5_still_waiting", 5, 2, Nothing, 5},
        StateCase{"s5_request_done", 5, 2, [](Controls& c, const GuestImage&) { static_cast<ControlsStates&>(c).SetPoll(true, 1); }, 8},
        StateCase{"s5_request_gave_up", 5, 2, [](Controls& c, const GuestImage&) { static_cast<ControlsStates&>(c).SetPoll(true, 0); }, 6},
        StateCase{"s8_prompt_up", 8, 2, [](Controls& c, const GuestImage&) { static_cast<ControlsStates&>(c).SetPrompt(1); }, 9},
        StateCase{"s4_confirmed", 4, 0, [](Controls& c, const GuestImage&) { static_cast<ControlsStates&>(c).SetConfirm(true); }, 9},
        StateCase{"s6_prompt_up_confirmed", 6, 2,
                  [](Controls& c, const GuestImage&) {
                      // The prompt is up and the confirmation is given within the same update, and
                      // the machine goes on to 7. There, a prompt state of 0 brings it back to 0,
                      // as the next row shows.
                      static_cast<ControlsStates&>(c).SetPrompt(1);
                      static_cast<ControlsStates&>(c).SetConfirm(true);
                  },
                  7},
        StateCase{"s7_prompt_closed", 7, 2, Nothing, 0},
        StateCase{"s9_fade_incomplete", 9, 0, Nothing, 9},
        StateCase{"s9_fade_complete", 9, 0, [](Controls&, const GuestImage& i) { i.Write<uint32_t>(kFadeLevel, 255); }, 10},
        StateCase{"s10_handed_over", 10, 0, Nothing, 10}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// Starts in state 2 with reason 4 and follows one update through acceptance. The mode is asked
// with the reason itself, 4 in r4, while the prompt is opened with 5 in r3, so the two numbers
// must not be mixed up.
TEST_F(Controls, AcceptedInterruptionOpensItsPromptAndBlocksTheMappers) {
    image_.Write<uint32_t>(kState, 2);
    image_.Write<uint32_t>(kReason, 4);
    mode_accepts_ = 1;
    Update();
    const auto opens = fakes_.CallsTo(kPromptOpen);
    // An ASSERT, because the next line indexes the first call and must not run on an empty list.
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(opens[0].at_entry.r3), 5u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kModeAccepts)[0].at_entry.r4), 4u);
    // The word at + 4 of each entry is the block; the mapper's address in front of it stays as it
    // is.
    for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(Word(kMapperTable + 8 * p + 4), 1u);
    EXPECT_EQ(fakes_.CallsTo(kPromptUpdate).size(), 1u);  // state 4 runs the prompt's update
}

// Needs two updates. The first sees the confirmation, writes the leave kind and starts the fade;
// the mode hears nothing yet. The second finds the fade complete, calls the mode's leave function
// with 1 in r4, the same as the reason, and ends in state 10.
TEST_F(Controls, ConfirmationFadesToBlackAndHandsTheEventToTheMode) {
    image_.Write<uint32_t>(kState, 4);
    image_.Write<uint32_t>(kReason, 1);
    // The fade's first argument is read from this guest word, so the 45 must turn up in r3 of the
    // recorded call.
    image_.Write<uint32_t>(0x82001BEC, 45);
    confirm_ = true;
    Update();
    EXPECT_EQ(Word(kLeaveKind), 1u);
    const auto fades = fakes_.CallsTo(kFadeToColor);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fades[0].at_entry.r3), 45u);
    EXPECT_EQ(static_cast<uint32_t>(fades[0].at_entry.r7), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kMapperPressed)[0].at_entry.r4), 159u);
    // The fade function is a fake and never moves the level, so the test sets the finished value
    // by hand between the two updates.
    image_.Write<uint32_t>(kFadeLevel, 255);
    Update();
    ASSERT_EQ(fakes_.CallsTo(kModeLeave).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kModeLeave)[0].at_entry.r4), 1u);
    EXPECT_EQ(Word(kState), 10u);
}

// The word at 0x826C72F8 proposes pad 3, which player 3 holds. Player 0 takes it and player 3 gets
// pad 0 in return, so 0, 1, 2, 3 becomes 3, 1, 2, 0 and no pad is held twice. The prompt state of
// 1 is what lets state 8 move on.
TEST_F(Controls, SucceededOnlineRequestGivesPlayerZeroTheProposedPad) {
    image_.Write<uint32_t>(kState, 8);
    image_.Write<uint32_t>(kReason, 2);
    image_.Write<uint32_t>(0x826C72F8, 3);
    prompt_state_ = 1;
    Update();
    const std::vector<uint32_t> map = {Word(kPadMap), Word(kPadMap + 4), Word(kPadMap + 8), Word(kPadMap + 12)};
    EXPECT_EQ(map, (std::vector<uint32_t>{3, 1, 2, 0}));
    EXPECT_EQ(Word(0x826BAB70), 1u);  // save slot 0 is recreated at the next reset
    EXPECT_EQ(Word(0x82816110), 1u);
}

TEST_F(Controls, ALongUserNameIsStoredAsFifteenUnitsAndATerminator) {
    WriteName(image_, kUserTable + 14, u"ABCDEFGHIJKLMNOPQRST");
    // Without this the changed name would start an interruption and write the state word, and the
    // last check could no longer tell a spill from a normal transition. The name is stored even
    // though its event is ignored.
    image_.Write<uint32_t>(kIgnoreA + 4, 1);  // ignore event B: the name changed
    Update();
    // Of the 20 letters, A to O fill units 0 to 14. The terminator sits at byte 30, the last unit
    // before kState.
    for (uint32_t unit = 0; unit < 15; ++unit) EXPECT_EQ(image_.Read<uint16_t>(kName + 2 * unit), u'A' + unit);
    EXPECT_EQ(image_.Read<uint16_t>(kName + 30), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(0x826BAB3C), 0u);  // nothing spilled into the state word
}

TEST_F(Controls, ResetStateClearsTheMachine) {
    image_.Write<uint32_t>(kState, 10);
    // Sets the seven ignore words, so the zeros checked below must come from the reset and not
    // from a fresh image.
    for (uint32_t w = 0; w < 7; ++w) image_.Write<uint32_t>(kIgnoreA + 4 * w, 1);
    PPCContext ctx = test_support::MakeContext();
    sub_8209E7E8(ctx, image_.base());
    EXPECT_EQ(Word(kState), 0u);
    for (uint32_t w = 0; w < 7; ++w) EXPECT_EQ(Word(kIgnoreA + 4 * w), 0u);
}

// The pad map.
TEST_F(Controls, AssignPadSwapsWithThePadsHolder) {
    // Cleared first, so that the 1 found afterwards is known to come from the assignment.
    image_.Write<uint32_t>(kPadMapChanged, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 2;
    ctx.r4 = 0;
    sub_8209F6B8(ctx, image_.base());
    const std::vector<uint32_t> map = {Word(kPadMap), Word(kPadMap + 4), Word(kPadMap + 8), Word(kPadMap + 12)};
    // Entries 0 and 2 have traded places and the others are untouched. A plain overwrite would
    // have left one pad with two holders and another with none.
    EXPECT_EQ(map, (std::vector<uint32_t>{2, 1, 0, 3}));
    EXPECT_EQ(Word(kPadMapChanged), 1u);
    ctx.r3 = 0;
    sub_8209F618(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 2u);
    // 7 is outside the 0 to 3 of the map, and the lookup answers 4, one past the last valid index.
    // Callers have to check for that before using the result as an index.
    ctx.r3 = 7;
    sub_8209F618(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 4u);
}

struct ActiveCase {
    const char* name;
    uint32_t mask;
    uint32_t pad;
    int32_t index;
};

class ActiveIndex : public Controls, public testing::WithParamInterface<ActiveCase> {};

// Player 1 is asked about, hence the map entry at + 4. With mask 0b1010 and pad 3, one lower bit
// is set, so the index is 1. Pad 2 has its own bit clear in that mask and gives -1. With mask
// 0b0100 nothing lies below pad 2, so the index is 0.
TEST_P(ActiveIndex, CountsTheSignedInPadsBeforeThePlayers) {
    image_.Write<uint32_t>(kSignedIn, GetParam().mask);
    image_.Write<uint32_t>(kPadMap + 4, GetParam().pad);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 1;
    sub_8209F658(ctx, image_.base());
    // The register is unsigned; the cast to 32 signed bits makes the -1 comparable.
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Masks, ActiveIndex,
                         testing::Values(ActiveCase{"second_of_two", 0b1010, 3, 1}, ActiveCase{"not_signed_in", 0b1010, 2, -1},
                                         ActiveCase{"only_one", 0b0100, 2, 0}),
                         [](const testing::TestParamInfo<ActiveCase>& info) { return std::string(info.param.name); });

// Pad::IsWheel over the device subtypes.
class WheelSubtypes : public Controls, public testing::WithParamInterface<std::pair<uint8_t, uint32_t>> {};

// Builds the chain of objects that leads to a pad. The global word gives the owner, the function
// at + 36 of its table gives the manager, and the one at + 20 of the manager's table gives the
// pad, whose subtype is the byte at + 193. The bit meant is the one worth 2: subtypes 2, 3, 6 and
// 7 have it, 1 does not.
TEST_P(WheelSubtypes, BitOneOfTheSubtypeIsAWheel) {
    constexpr uint32_t kOwner = kScratch + 0x8000, kOwnerTable = kScratch + 0x8100;
    constexpr uint32_t kManager = kScratch + 0x8200, kManagerTable = kScratch + 0x8300;
    constexpr uint32_t kPad = kScratch + 0x9000, kRecord = kScratch + 0x8400, kEntry = kScratch + 0xA000;
    image_.Write<uint32_t>(0x826BAB78, kOwner);
    image_.Write<uint32_t>(kOwner, kOwnerTable);
    image_.Write<uint32_t>(kOwnerTable + 36, 0x82FF2000);
    image_.Write<uint32_t>(kManager, kManagerTable);
    image_.Write<uint32_t>(kManagerTable + 20, 0x82FF2010);
    fakes_.Bind(0x82FF2000, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kManager; });
    fakes_.Bind(0x82FF2010, [](PPCContext& ctx, uint8_t* base) {
        // r4 holds the address of the pad number, not the number itself, so the fake has to load
        // it from guest memory. The 3 is the word written at kEntry + 2888.
        EXPECT_EQ(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)), 3u);
        ctx.r3 = kPad;
    });
    // The functions take the record, whose first word points to the entry; the pad number is found
    // there, not in the record.
    image_.Write<uint32_t>(kRecord, kEntry);
    image_.Write<uint32_t>(kEntry + 2888, 3);
    image_.Write<uint8_t>(kPad + 193, GetParam().first);
    image_.Write<uint32_t>(kPad + 4, 1);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kRecord;
    sub_8209F3B8(ctx, image_.base());
    EXPECT_EQ(ctx.r3, GetParam().second);
    // The first call left its answer in r3, so the argument has to be set again.
    ctx.r3 = kRecord;
    sub_8209F340(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 1u);
}

INSTANTIATE_TEST_SUITE_P(Subtypes, WheelSubtypes,
                         testing::Values(std::pair<uint8_t, uint32_t>{1, 0}, std::pair<uint8_t, uint32_t>{2, 1},
                                         std::pair<uint8_t, uint32_t>{3, 1}, std::pair<uint8_t, uint32_t>{6, 1},
                                         std::pair<uint8_t, uint32_t>{7, 1}),
                         [](const auto& info) { return "subtype_" + std::to_string(info.param.first); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_test

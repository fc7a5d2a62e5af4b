// The save-game object's state handlers, one call each on a slot whose
// every word starts as a pattern, with the content steps faked to give each
// answer the handler tests: the state answered, every slot word afterwards
// (the words a case names changed, all others as they were), the lock, the
// content statuses and the steps called with their arguments, in order.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_states_test {

namespace sg = save_game;
namespace sl = save_game::slot;
namespace st = save_game::states;
using test_support::FakeCallees;
using test_support::GuestImage;

// Guest addresses for the object and for the value of the slot's contents word; both lie clear of
// every slot and status address in kPlaces, so a stray write through one cannot pass as a change
// to another.
constexpr uint32_t kObject = 0x40000000u, kContents = 0x40020000u;
// The pattern is nonzero, so a request word left out of a case does not read as zero; a case must
// give each word whose value its handler tests, even when that value is 0.
constexpr uint32_t kPattern = 0x5A5A5A5Au;
// Eight words make a 32-byte table, which puts the third place's statuses at 0xFFFFFFE0 with the
// last word at 0xFFFFFFFC.
constexpr uint32_t kStatusWords = 8;

// Where the slot and its status words lie: low, or one of them ending at 2^32.
struct Place {
    // Shown through SCOPED_TRACE, so a failure tells which placement broke.
    const char* name;
    // other_slot serves only as the lock value of a second holder; RunCase writes nothing at that
    // address.
    uint32_t slot, other_slot, statuses;
};
// The subtraction is done in 64 bits and then narrowed, because 2^32 itself does not fit a
// uint32_t. In the last two places the word after the region would wrap to address 0, so address
// arithmetic that runs over the end shows up there and not in the low place.
constexpr Place kPlaces[] = {
    {"low", 0x40001000u, 0x40002000u, 0x40010000u},
    {"the slot ending at 2^32", static_cast<uint32_t>(0x100000000ull - sl::kSize), 0x40002000u, 0x40010000u},
    {"the statuses ending at 2^32", 0x40001000u, 0x40002000u, static_cast<uint32_t>(0x100000000ull - 4 * kStatusWords)},
};

// The steps a handler may call.
constexpr uint32_t kSteps[] = {
    sg::kStartDeviceSelect, sg::kStartEnumerate, sg::kPollEnumerate, sg::kStartCheck,   sg::kPollCheck,
    sg::kPollCheckDone,     sg::kOpenContent,    sg::kStartWrite,    sg::kPollWrite,    sg::kStartRead,
    sg::kPollRead,          sg::kContentClose,   sg::kFinishClose,   sg::kStartThumbnail, sg::kPollThumbnail,
    sg::kStartDelete,       sg::kPollDelete,
};
constexpr int32_t kUnlisted = 0x1234;  // an answer no handler tests
// Marks r5 as unchecked in a Step, so a case cannot ask for 0xFFFFFFFF as the expected r5.
constexpr uint32_t kAny = 0xFFFFFFFFu;

// Who holds the object's lock, told from the side of the slot under test; LockWord turns it into
// the address stored in the lock word.
enum class Lock { kFree, kMine, kOther };

// The offset is in bytes from the start of the slot, or of the status table in Case::statuses. It
// must be a multiple of 4, since RunCase divides it by 4 to index its expected words.
struct Word {
    uint32_t offset, value;
};
// One expected call. RunCase checks r3 and r4 itself, so a case adds only the address and, where
// it matters, r5.
struct Step {
    uint32_t address;
    uint32_t r5 = kAny;  // the mode or the index, where the step takes one
};
// One handler call. The initializers below go by position, and a case that stops early takes the
// defaults: the lock free before and after, and no status word changed.
struct Case {
    const char* name;
    uint32_t handler;
    // Written last over the pattern and the base words, so an entry here wins over both.
    std::vector<Word> given;
    // Step address to the signed answer in r3. A step without an entry is still bound and answers
    // kUnlisted.
    std::map<uint32_t, int32_t> answers;
    // The state number the handler returns in r3, which may be its own state when it stays.
    uint32_t state;
    // Only the words that change. A word given but not listed here must still hold its given value
    // afterwards.
    std::vector<Word> expected;
    // The exact sequence: a missing, extra or reordered call fails the case, and an empty list
    // means that no step may be called.
    std::vector<Step> calls;
    Lock lock = Lock::kFree;
    // Has to be spelled out when the handler keeps the lock. A case that starts and ends free with
    // these defaults covers a handler that leaves at once, such as a save whose open is refused.
    Lock lock_after = Lock::kFree;
    std::vector<Word> statuses = {};  // status words i (offset 4i) changed
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of a dump of the
// struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The lock word holds the owning slot's address, or 0 when free, so the value depends on the
// placement: kMine is 0x40001000 in the low place and another address when the slot ends at 2^32.
uint32_t LockWord(Lock lock, const Place& at) {
    switch (lock) {
    case Lock::kFree: return 0;
    case Lock::kMine: return at.slot;
    case Lock::kOther: return at.other_slot;
    }
    return 0;
}

// Maps a state handler's guest address to the function to run. RunCase calls the result directly,
// so a case for a further handler needs its entry here first.
PPCFunc* HandlerFunction(uint32_t address) {
    switch (address) {
    case st::kNoUser: return &sub_820A4870;
    case st::kNoDevice: return &sub_820A5878;
    case st::kResultWaits: return &sub_820A4890;
    case st::kReady: return &sub_820A58D8;
    case st::kEnumerate: return &sub_820A59C0;
    case st::kCheck: return &sub_820A5A88;
    case st::kSave: return &sub_820A5BE8;
    case st::kLoad: return &sub_820A5E68;
    case st::kDelete: return &sub_820A6010;
    }
    return nullptr;
}

// Builds a fresh image and fakes for one case at one place, runs the handler once, then compares
// the returned state, the kept registers, the slot, the lock, the statuses and the calls. Nothing
// carries over between runs.
void RunCase(const Case& c, const Place& at) {
    const uint32_t kSlot = at.slot, kStatuses = at.statuses;
    // The words every case starts from besides the pattern.
    const std::vector<Word> kBase = {{sl::kContents, kContents}, {sl::kContentStatus, kStatuses}};
    // The image comes before the fakes, which hold on to it.
    GuestImage image;
    FakeCallees fakes{image};
    for (uint32_t w = 0; w < sl::kSize; w += 4) image.Write<uint32_t>(kSlot + w, kPattern);
    for (uint32_t i = 0; i < kStatusWords; ++i) image.Write<uint32_t>(kStatuses + 4 * i, kPattern);
    // Pattern, base words and given words are written in this order because later writes replace
    // earlier ones. Without the base words the handler would take the pattern as the address of
    // the status table.
    for (const Word& w : kBase) image.Write<uint32_t>(kSlot + w.offset, w.value);
    for (const Word& w : c.given) image.Write<uint32_t>(kSlot + w.offset, w.value);
    image.Write<uint32_t>(kObject + sg::object::kLock, LockWord(c.lock, at));
    // Taken after the given words and before the call, so it is the state that must survive
    // wherever the case lists no change.
    std::vector<uint32_t> before;
    for (uint32_t w = 0; w < sl::kSize; w += 4) before.push_back(image.Read<uint32_t>(kSlot + w));

    // Every step is bound, not just those the case expects. A wrong call is then recorded and
    // fails the comparison of calls, and its 0x1234 answer does not look like a success or a
    // listed error.
    for (const uint32_t step : kSteps) {
        const auto it = c.answers.find(step);
        const int32_t answer = it == c.answers.end() ? kUnlisted : it->second;
        fakes.Bind(step, [answer](PPCContext& ctx, uint8_t*) {
            // Sign-extended to the full 64-bit register, as PowerPC code leaves a signed int: -2
            // becomes 0xFFFFFFFFFFFFFFFE. A handler that compares all 64 bits and one that
            // compares the low 32 then see the same answer.
            ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(answer));
        });
    }
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    ctx.r4 = kSlot;
    // r1 is the stack pointer, and r29 to r31 are registers a PowerPC callee must restore. Each
    // gets its own value, so restoring one from another's stack slot also fails.
    const uint64_t r1 = ctx.r1, r31 = ctx.r31 = 0x1111, r30 = ctx.r30 = 0x2222, r29 = ctx.r29 = 0x3333;
    HandlerFunction(c.handler)(ctx, image.base());

    // Only the low 32 bits are compared, since the state is a 32-bit value.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.state);
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, r31);
    EXPECT_EQ(ctx.r30, r30);
    EXPECT_EQ(ctx.r29, r29);
    std::vector<uint32_t> want = before;
    // A byte offset becomes a word index: a change listed at offset 8 replaces want[2].
    for (const Word& w : c.expected) want[w.offset / 4] = w.value;
    for (uint32_t w = 0; w < sl::kSize; w += 4) {
        EXPECT_EQ(image.Read<uint32_t>(kSlot + w), want[w / 4]) << "+" << w;
    }
    EXPECT_EQ(image.Read<uint32_t>(kObject + sg::object::kLock), LockWord(c.lock_after, at));
    // The status table is rebuilt from the pattern in the same way, so marking one entry too many
    // shows: with three found, word 3 must still hold the pattern.
    std::vector<uint32_t> statuses(kStatusWords, kPattern);
    for (const Word& w : c.statuses) statuses[w.offset / 4] = w.value;
    for (uint32_t i = 0; i < kStatusWords; ++i) EXPECT_EQ(image.Read<uint32_t>(kStatuses + 4 * i), statuses[i]) << i;

    const auto calls = fakes.Calls();
    // Fatal, because the loop below indexes c.calls by the recorded calls and would run past its
    // end if more were made.
    ASSERT_EQ(calls.size(), c.calls.size());
    for (size_t k = 0; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].address, c.calls[k].address) << k;
        // The close step takes other arguments than the rest: the address of the object's root
        // name and of the slot's operation block. It is checked here and skips the object and slot
        // check below.
        if (calls[k].address == sg::kContentClose) {
            EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r3), kObject + sg::object::kRootName);
            EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r4), kSlot + sl::kOperationBlock);
            continue;
        }
        EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r3), kObject) << k;
        EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r4), kSlot) << k;
        if (c.calls[k].r5 != kAny) {
            EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r5), c.calls[k].r5) << k;
        }
    }
}

class SaveStates : public ::testing::TestWithParam<Case> {};

// Every case runs at all three places, so a case lists no absolute slot or status address, only
// offsets.
TEST_P(SaveStates, AnswerWordsLockAndSteps) {
    for (const Place& at : kPlaces) {
        SCOPED_TRACE(at.name);
        RunCase(GetParam(), at);
    }
}

// Slot words by name.
constexpr uint32_t kPad = sl::kPad, kDevice = sl::kDevice, kSelect = sl::kRequestSelect, kList = sl::kRequestList,
                   kSave = sl::kRequestSave, kLoad = sl::kRequestLoad, kDelete = sl::kRequestDelete,
                   kAck = sl::kRequestAcknowledge, kResult = sl::kResult, kEnumStep = sl::kEnumStep,
                   kFound = sl::kFound, kCheckStep = sl::kCheckStep, kIndex = sl::kCheckIndex,
                   kOpStep = sl::kOperationStep, kError = sl::kOperationError, kThumbnail = sl::kThumbnail;
using L = Lock;

// The pad must be 0 to 3 by an unsigned comparison. 0x80000000 and 0xFFFFFFFF would be negative as
// signed values and so pass a plain "less than 4"; both must answer 0, as pad 4 does, while a real
// pad goes to state 3.
const Case kNoUserCases[] = {
    {"Pad0IsAUser", st::kNoUser, {{kPad, 0}}, {}, 3, {}, {}},
    {"Pad3IsAUser", st::kNoUser, {{kPad, 3}}, {}, 3, {}, {}},
    {"Pad4IsNone", st::kNoUser, {{kPad, 4}}, {}, 0, {}, {}},
    {"PadAllOnesIsNone", st::kNoUser, {{kPad, 0xFFFFFFFFu}}, {}, 0, {}, {}},
    {"PadSignBitIsNone", st::kNoUser, {{kPad, 0x80000000u}}, {}, 0, {}, {}},
};

// A started device selection (answer 1) moves to state 4 and a refused one stays in 1. Without a
// request the device word decides: nonzero goes to 3, zero stays. The request word is left set in
// both select cases, so clearing it is not this handler's work.
const Case kNoDeviceCases[] = {
    {"SelectStarted", st::kNoDevice, {{kSelect, 1}}, {{sg::kStartDeviceSelect, 1}}, 4, {}, {{sg::kStartDeviceSelect}}},
    {"SelectRefused", st::kNoDevice, {{kSelect, 1}}, {{sg::kStartDeviceSelect, -13}}, 1, {}, {{sg::kStartDeviceSelect}}},
    {"NoRequestWithADevice", st::kNoDevice, {{kSelect, 0}, {kDevice, 1}}, {}, 3, {}, {}},
    {"NoRequestNoDevice", st::kNoDevice, {{kSelect, 0}, {kDevice, 0}}, {}, 1, {}, {}},
};

// An acknowledgement clears its own word and the result together before going to state 3;
// otherwise an old result would still be readable in a ready slot. Until then the handler stays in
// 2 and the result is kept.
const Case kResultCases[] = {
    {"Acknowledged", st::kResultWaits, {{kAck, 1}, {kResult, 4}}, {}, 3, {{kAck, 0}, {kResult, 0}}, {}},
    {"Waits", st::kResultWaits, {{kAck, 0}, {kResult, 4}}, {}, 2, {}, {}},
};

// One call serves one request, in the order select, list, save, load, delete, with a missing
// device ahead of them all. The request taken is cleared and the lower ones stay set for a later
// call. A refused selection still ends the call: the pending list request is not looked at. Save
// and load begin at operation step 1 but delete at 9, and a set acknowledgement is ignored and
// kept.
const Case kReadyCases[] = {
    {"NoDeviceFirst", st::kReady, {{kDevice, 0}, {kSelect, 1}, {kSave, 1}}, {}, 1, {}, {}},
    {"SelectStarted", st::kReady, {{kDevice, 1}, {kSelect, 1}, {kList, 1}}, {{sg::kStartDeviceSelect, 1}}, 4, {},
     {{sg::kStartDeviceSelect}}},
    {"SelectNotStartedStays", st::kReady, {{kDevice, 1}, {kSelect, 1}, {kList, 1}}, {{sg::kStartDeviceSelect, -13}},
     3, {}, {{sg::kStartDeviceSelect}}},
    {"ListBeforeSave", st::kReady, {{kDevice, 1}, {kSelect, 0}, {kList, 1}, {kSave, 1}}, {}, 5,
     {{kEnumStep, 1}, {kList, 0}}, {}},
    {"SaveBeforeLoad", st::kReady, {{kDevice, 1}, {kSelect, 0}, {kList, 0}, {kSave, 1}, {kLoad, 1}}, {}, 7,
     {{kOpStep, 1}, {kSave, 0}}, {}},
    {"LoadBeforeDelete", st::kReady, {{kDevice, 1}, {kSelect, 0}, {kList, 0}, {kSave, 0}, {kLoad, 1}, {kDelete, 1}},
     {}, 8, {{kOpStep, 1}, {kLoad, 0}}, {}},
    {"Delete", st::kReady, {{kDevice, 1}, {kSelect, 0}, {kList, 0}, {kSave, 0}, {kLoad, 0}, {kDelete, 1}}, {}, 9,
     {{kOpStep, 9}, {kDelete, 0}}, {}},
    {"NothingAskedStays", st::kReady,
     {{kDevice, 1}, {kSelect, 0}, {kList, 0}, {kSave, 0}, {kLoad, 0}, {kDelete, 0}, {kAck, 1}}, {}, 3, {}, {}},
};

// Step 1 starts the listing, step 2 polls it and 0 is idle. Answer -4 counts as an empty listing:
// found becomes 0 and the step still moves to 2. Answer -6 from the start leaves step 1 in place,
// so the next call starts again, while the same -6 from the poll gives up and goes back to state
// 3. A finished listing hands over by setting check step 1.
const Case kEnumerateCases[] = {
    {"Started", st::kEnumerate, {{kEnumStep, 1}}, {{sg::kStartEnumerate, 1}}, 5, {{kEnumStep, 2}},
     {{sg::kStartEnumerate}}},
    {"NoDevice", st::kEnumerate, {{kEnumStep, 1}}, {{sg::kStartEnumerate, -2}}, 3, {{kEnumStep, 0}},
     {{sg::kStartEnumerate}}},
    {"CantEnumerateCountsNothing", st::kEnumerate, {{kEnumStep, 1}}, {{sg::kStartEnumerate, -4}}, 5,
     {{kFound, 0}, {kEnumStep, 2}}, {{sg::kStartEnumerate}}},
    {"OtherAnswerStays", st::kEnumerate, {{kEnumStep, 1}}, {{sg::kStartEnumerate, -6}}, 5, {},
     {{sg::kStartEnumerate}}},
    {"Pending", st::kEnumerate, {{kEnumStep, 2}}, {{sg::kPollEnumerate, 0}}, 5, {}, {{sg::kPollEnumerate}}},
    {"ListedGoesToTheCheck", st::kEnumerate, {{kEnumStep, 2}}, {{sg::kPollEnumerate, 1}}, 6,
     {{kEnumStep, 0}, {kCheckStep, 1}}, {{sg::kPollEnumerate}}},
    {"FailedGoesBackReady", st::kEnumerate, {{kEnumStep, 2}}, {{sg::kPollEnumerate, -6}}, 3, {{kEnumStep, 0}},
     {{sg::kPollEnumerate}}},
    {"IdleStays", st::kEnumerate, {{kEnumStep, 0}}, {}, 5, {}, {}},
};

// Step 1 takes the lock and marks each found content 1; steps 2, 3 and 4 start, poll and end one
// check at a time. With 3 found, index 2 opened writes 0 at offset 8, ending it moves the index to
// 3, and step 2 then sees index equal to found, frees the lock and answers 3. A refused or failed
// open keeps the mark 1 and goes on to the next index. While another slot holds the lock, nothing
// changes.
const Case kCheckCases[] = {
    {"StartMarksTheFoundUnopened", st::kCheck, {{kCheckStep, 1}, {kFound, 3}}, {}, 6, {{kIndex, 0}, {kCheckStep, 2}},
     {}, L::kFree, L::kMine, {{0, 1}, {4, 1}, {8, 1}}},
    {"StartWithNoneFound", st::kCheck, {{kCheckStep, 1}, {kFound, 0}}, {}, 6, {{kIndex, 0}, {kCheckStep, 2}}, {},
     L::kFree, L::kMine},
    {"WaitsForTheLock", st::kCheck, {{kCheckStep, 1}, {kFound, 3}}, {}, 6, {}, {}, L::kOther, L::kOther},
    {"NextStarted", st::kCheck, {{kCheckStep, 2}, {kIndex, 1}, {kFound, 3}}, {{sg::kStartCheck, 1}}, 6,
     {{kCheckStep, 3}}, {{sg::kStartCheck, 1}}, L::kMine, L::kMine},
    {"NextNoDevice", st::kCheck, {{kCheckStep, 2}, {kIndex, 1}, {kFound, 3}}, {{sg::kStartCheck, -2}}, 3,
     {{kCheckStep, 0}}, {{sg::kStartCheck, 1}}, L::kMine, L::kFree},
    {"NextRefusedSkips", st::kCheck, {{kCheckStep, 2}, {kIndex, 1}, {kFound, 3}}, {{sg::kStartCheck, -5}}, 6,
     {{kIndex, 2}}, {{sg::kStartCheck, 1}}, L::kMine, L::kMine},
    {"AllChecked", st::kCheck, {{kCheckStep, 2}, {kIndex, 3}, {kFound, 3}}, {}, 3, {{kCheckStep, 0}}, {}, L::kMine,
     L::kFree},
    {"OpenPending", st::kCheck, {{kCheckStep, 3}, {kIndex, 2}}, {{sg::kPollCheck, 0}}, 6, {}, {{sg::kPollCheck}},
     L::kMine, L::kMine},
    {"OpenedMarksTheContent", st::kCheck, {{kCheckStep, 3}, {kIndex, 2}}, {{sg::kPollCheck, 1}}, 6,
     {{kCheckStep, 4}}, {{sg::kPollCheck}}, L::kMine, L::kMine, {{8, 0}}},
    {"OpenFailedSkips", st::kCheck, {{kCheckStep, 3}, {kIndex, 2}}, {{sg::kPollCheck, -7}}, 6,
     {{kCheckStep, 2}, {kIndex, 3}}, {{sg::kPollCheck}}, L::kMine, L::kMine},
    {"EndPending", st::kCheck, {{kCheckStep, 4}, {kIndex, 2}}, {{sg::kPollCheckDone, 0}}, 6, {},
     {{sg::kPollCheckDone}}, L::kMine, L::kMine},
    {"EndedGoesOn", st::kCheck, {{kCheckStep, 4}, {kIndex, 2}}, {{sg::kPollCheckDone, 1}}, 6,
     {{kCheckStep, 2}, {kIndex, 3}}, {{sg::kPollCheckDone}}, L::kMine, L::kMine},
    {"EndFailedGoesOn", st::kCheck, {{kCheckStep, 4}, {kIndex, 2}}, {{sg::kPollCheckDone, -8}}, 6,
     {{kCheckStep, 2}, {kIndex, 3}}, {{sg::kPollCheckDone}}, L::kMine, L::kMine},
};

// The steps run 1 open, 2 and 3 write, 5 and 6 close, 7 and 8 thumbnail. A write error does not
// end the save: it is noted in the error word and the content is still closed, and only after that
// does error 1 become result 2 and error 2 result 3. A later close error does not replace an
// earlier one. Endings after the close ask for a new listing, success or not. Step 4 belongs to
// the load, so here it does nothing but take the lock.
const Case kSaveCases[] = {
    {"OpenStarted", st::kSave, {{kOpStep, 1}, {kError, 1}}, {{sg::kOpenContent, 1}}, 7, {{kOpStep, 2}, {kError, 0}},
     {{sg::kOpenContent, st::kOpenForSave}}, L::kFree, L::kMine},
    {"OpenNoDevice", st::kSave, {{kOpStep, 1}}, {{sg::kOpenContent, -2}}, 3, {{kOpStep, 0}, {kError, 0}},
     {{sg::kOpenContent, 1}}},
    {"OpenRefused", st::kSave, {{kOpStep, 1}}, {{sg::kOpenContent, -5}}, 2,
     {{kOpStep, 0}, {kError, 0}, {kResult, 2}}, {{sg::kOpenContent, 1}}},
    {"OpenNoEvent", st::kSave, {{kOpStep, 1}}, {{sg::kOpenContent, -99}}, 2,
     {{kOpStep, 0}, {kError, 0}, {kResult, 2}}, {{sg::kOpenContent, 1}}},
    {"OpenDeviceFull", st::kSave, {{kOpStep, 1}}, {{sg::kOpenContent, -10}}, 2,
     {{kOpStep, 0}, {kError, 0}, {kResult, 3}}, {{sg::kOpenContent, 1}}},
    {"OpenOtherAnswerStays", st::kSave, {{kOpStep, 1}}, {{sg::kOpenContent, 0}}, 7, {{kError, 0}},
     {{sg::kOpenContent, 1}}, L::kFree, L::kMine},
    {"WaitsForTheLock", st::kSave, {{kOpStep, 1}}, {}, 7, {}, {}, L::kOther, L::kOther},
    {"WriteStarted", st::kSave, {{kOpStep, 2}}, {{sg::kStartWrite, 1}}, 7, {{kOpStep, 3}}, {{sg::kStartWrite}},
     L::kMine, L::kMine},
    {"WriteCantCreate", st::kSave, {{kOpStep, 2}, {kError, 0}}, {{sg::kStartWrite, -3}}, 7,
     {{kOpStep, 5}, {kError, 1}}, {{sg::kStartWrite}}, L::kMine, L::kMine},
    {"WriteBlockError", st::kSave, {{kOpStep, 2}, {kError, 0}}, {{sg::kStartWrite, -7}}, 7,
     {{kOpStep, 5}, {kError, 1}}, {{sg::kStartWrite}}, L::kMine, L::kMine},
    {"WriteNoEvent", st::kSave, {{kOpStep, 2}, {kError, 0}}, {{sg::kStartWrite, -99}}, 7,
     {{kOpStep, 5}, {kError, 1}}, {{sg::kStartWrite}}, L::kMine, L::kMine},
    {"WriteWaits", st::kSave, {{kOpStep, 2}}, {{sg::kStartWrite, 0}}, 7, {}, {{sg::kStartWrite}}, L::kMine,
     L::kMine},
    {"WrittenClosesNext", st::kSave, {{kOpStep, 3}}, {{sg::kPollWrite, 1}}, 7, {{kOpStep, 5}}, {{sg::kPollWrite}},
     L::kMine, L::kMine},
    {"WriteFailed", st::kSave, {{kOpStep, 3}, {kError, 0}}, {{sg::kPollWrite, -9}}, 7, {{kOpStep, 5}, {kError, 1}},
     {{sg::kPollWrite}}, L::kMine, L::kMine},
    {"WriteDeviceFull", st::kSave, {{kOpStep, 3}, {kError, 0}}, {{sg::kPollWrite, -10}}, 7,
     {{kOpStep, 5}, {kError, 2}}, {{sg::kPollWrite}}, L::kMine, L::kMine},
    {"WritePending", st::kSave, {{kOpStep, 3}}, {{sg::kPollWrite, 0}}, 7, {}, {{sg::kPollWrite}}, L::kMine,
     L::kMine},
    {"Close", st::kSave, {{kOpStep, 5}}, {}, 7, {{kOpStep, 6}}, {{sg::kContentClose}}, L::kMine, L::kMine},
    {"ClosePending", st::kSave, {{kOpStep, 6}, {kError, 0}}, {{sg::kFinishClose, 0}}, 7, {}, {{sg::kFinishClose}},
     L::kMine, L::kMine},
    {"SavedAsksForAListing", st::kSave, {{kOpStep, 6}, {kError, 0}, {kThumbnail, 0}, {kList, 0}},
     {{sg::kFinishClose, 1}}, 3, {{kOpStep, 0}, {kList, 1}}, {{sg::kFinishClose}}, L::kMine, L::kFree},
    {"SavedGoesOnToTheThumbnail", st::kSave, {{kOpStep, 6}, {kError, 0}, {kThumbnail, 0x40300000u}, {kList, 0}},
     {{sg::kFinishClose, 1}}, 7, {{kOpStep, 7}}, {{sg::kFinishClose}}, L::kMine, L::kMine},
    {"CloseErrorFails", st::kSave, {{kOpStep, 6}, {kError, 0}, {kList, 0}}, {{sg::kFinishClose, -8}}, 2,
     {{kOpStep, 0}, {kError, 1}, {kList, 1}, {kResult, 2}}, {{sg::kFinishClose}}, L::kMine, L::kFree},
    {"FullDeviceEndsWithResult3", st::kSave, {{kOpStep, 6}, {kError, 2}, {kList, 0}}, {{sg::kFinishClose, 1}}, 2,
     {{kOpStep, 0}, {kList, 1}, {kResult, 3}}, {{sg::kFinishClose}}, L::kMine, L::kFree},
    {"AnEarlierErrorIsKept", st::kSave, {{kOpStep, 6}, {kError, 2}, {kList, 0}}, {{sg::kFinishClose, -8}}, 2,
     {{kOpStep, 0}, {kList, 1}, {kResult, 3}}, {{sg::kFinishClose}}, L::kMine, L::kFree},
    {"ThumbnailStarted", st::kSave, {{kOpStep, 7}}, {{sg::kStartThumbnail, 1}}, 7, {{kOpStep, 8}},
     {{sg::kStartThumbnail}}, L::kMine, L::kMine},
    {"ThumbnailRefused", st::kSave, {{kOpStep, 7}, {kList, 0}}, {{sg::kStartThumbnail, -2}}, 2,
     {{kOpStep, 0}, {kResult, 2}}, {{sg::kStartThumbnail}}, L::kMine, L::kFree},
    {"ThumbnailPending", st::kSave, {{kOpStep, 8}}, {{sg::kPollThumbnail, 0}}, 7, {}, {{sg::kPollThumbnail}},
     L::kMine, L::kMine},
    {"ThumbnailDone", st::kSave, {{kOpStep, 8}, {kError, 0}, {kList, 0}}, {{sg::kPollThumbnail, 1}}, 3,
     {{kOpStep, 0}, {kList, 1}}, {{sg::kPollThumbnail}}, L::kMine, L::kFree},
    {"ThumbnailFailed", st::kSave, {{kOpStep, 8}, {kError, 0}, {kList, 0}}, {{sg::kPollThumbnail, -9}}, 2,
     {{kOpStep, 0}, {kError, 1}, {kList, 1}, {kResult, 2}}, {{sg::kPollThumbnail}}, L::kMine, L::kFree},
    {"UnknownStepStays", st::kSave, {{kOpStep, 4}}, {}, 7, {}, {}, L::kFree, L::kMine},
};

// Same shape as the save, but the read is polled in step 4, not 3, and every failure ends in
// result 4. Answer -10 means nothing to a load: it stays at step 1 and keeps the lock it took. A
// successful read still goes through steps 5 and 6, and a read error noted earlier turns a good
// close into a failure. No listing is asked for, as the set of contents has not changed.
const Case kLoadCases[] = {
    {"OpenStarted", st::kLoad, {{kOpStep, 1}, {kError, 1}}, {{sg::kOpenContent, 1}}, 8, {{kOpStep, 2}, {kError, 0}},
     {{sg::kOpenContent, st::kOpenForLoad}}, L::kFree, L::kMine},
    {"OpenNoDevice", st::kLoad, {{kOpStep, 1}}, {{sg::kOpenContent, -2}}, 3, {{kOpStep, 0}, {kError, 0}},
     {{sg::kOpenContent, 0}}},
    {"OpenRefused", st::kLoad, {{kOpStep, 1}}, {{sg::kOpenContent, -5}}, 2,
     {{kOpStep, 0}, {kError, 0}, {kResult, 4}}, {{sg::kOpenContent, 0}}},
    {"OpenNoEvent", st::kLoad, {{kOpStep, 1}}, {{sg::kOpenContent, -99}}, 2,
     {{kOpStep, 0}, {kError, 0}, {kResult, 4}}, {{sg::kOpenContent, 0}}},
    {"OpenFullIsNoLoadAnswer", st::kLoad, {{kOpStep, 1}}, {{sg::kOpenContent, -10}}, 8, {{kError, 0}},
     {{sg::kOpenContent, 0}}, L::kFree, L::kMine},
    {"WaitsForTheLock", st::kLoad, {{kOpStep, 1}}, {}, 8, {}, {}, L::kOther, L::kOther},
    {"ReadStarted", st::kLoad, {{kOpStep, 2}}, {{sg::kStartRead, 1}}, 8, {{kOpStep, 4}}, {{sg::kStartRead}},
     L::kMine, L::kMine},
    {"ReadCantOpen", st::kLoad, {{kOpStep, 2}, {kError, 0}}, {{sg::kStartRead, -3}}, 8, {{kOpStep, 5}, {kError, 1}},
     {{sg::kStartRead}}, L::kMine, L::kMine},
    {"ReadBlockError", st::kLoad, {{kOpStep, 2}, {kError, 0}}, {{sg::kStartRead, -7}}, 8,
     {{kOpStep, 5}, {kError, 1}}, {{sg::kStartRead}}, L::kMine, L::kMine},
    {"ReadDone", st::kLoad, {{kOpStep, 4}}, {{sg::kPollRead, 1}}, 8, {{kOpStep, 5}}, {{sg::kPollRead}}, L::kMine,
     L::kMine},
    {"ReadFailed", st::kLoad, {{kOpStep, 4}, {kError, 0}}, {{sg::kPollRead, -11}}, 8, {{kOpStep, 5}, {kError, 1}},
     {{sg::kPollRead}}, L::kMine, L::kMine},
    {"ReadPending", st::kLoad, {{kOpStep, 4}}, {{sg::kPollRead, 0}}, 8, {}, {{sg::kPollRead}}, L::kMine, L::kMine},
    {"Close", st::kLoad, {{kOpStep, 5}}, {}, 8, {{kOpStep, 6}}, {{sg::kContentClose}}, L::kMine, L::kMine},
    {"LoadedAsksForNoListing", st::kLoad, {{kOpStep, 6}, {kError, 0}, {kList, 0}}, {{sg::kFinishClose, 1}}, 3,
     {{kOpStep, 0}}, {{sg::kFinishClose}}, L::kMine, L::kFree},
    {"ClosePending", st::kLoad, {{kOpStep, 6}, {kError, 0}}, {{sg::kFinishClose, 0}}, 8, {}, {{sg::kFinishClose}},
     L::kMine, L::kMine},
    {"CloseErrorFails", st::kLoad, {{kOpStep, 6}, {kError, 0}}, {{sg::kFinishClose, -8}}, 2,
     {{kOpStep, 0}, {kError, 1}, {kResult, 4}}, {{sg::kFinishClose}}, L::kMine, L::kFree},
    {"AnEarlierErrorFails", st::kLoad, {{kOpStep, 6}, {kError, 1}}, {{sg::kFinishClose, 1}}, 2,
     {{kOpStep, 0}, {kResult, 4}}, {{sg::kFinishClose}}, L::kMine, L::kFree},
};

// The delete uses steps 9 and 10 of the same operation word, so it cannot be mistaken for a save
// or load step. The start clears an old error even when refused. Failures give result 5, and each
// ending frees the lock; a successful delete leaves the list request at 0.
const Case kDeleteCases[] = {
    {"Started", st::kDelete, {{kOpStep, 9}, {kError, 1}}, {{sg::kStartDelete, 1}}, 9, {{kOpStep, 10}, {kError, 0}},
     {{sg::kStartDelete}}, L::kFree, L::kMine},
    {"NoDevice", st::kDelete, {{kOpStep, 9}}, {{sg::kStartDelete, -2}}, 3, {{kOpStep, 0}, {kError, 0}},
     {{sg::kStartDelete}}},
    {"Refused", st::kDelete, {{kOpStep, 9}}, {{sg::kStartDelete, -12}}, 2, {{kOpStep, 0}, {kError, 0}, {kResult, 5}},
     {{sg::kStartDelete}}},
    {"WaitsForTheLock", st::kDelete, {{kOpStep, 9}}, {}, 9, {}, {}, L::kOther, L::kOther},
    {"Deleted", st::kDelete, {{kOpStep, 10}, {kError, 0}, {kList, 0}}, {{sg::kPollDelete, 1}}, 3, {{kOpStep, 0}},
     {{sg::kPollDelete}}, L::kMine, L::kFree},
    {"Pending", st::kDelete, {{kOpStep, 10}, {kError, 0}}, {{sg::kPollDelete, 0}}, 9, {}, {{sg::kPollDelete}},
     L::kMine, L::kMine},
    {"Failed", st::kDelete, {{kOpStep, 10}, {kError, 0}}, {{sg::kPollDelete, -12}}, 2,
     {{kOpStep, 0}, {kError, 1}, {kResult, 5}}, {{sg::kPollDelete}}, L::kMine, L::kFree},
};

// Becomes the last part of the test's name, so case names may hold only letters, digits and
// underscores and must differ within one table. SelectStarted may appear in two tables because the
// instantiation's prefix tells them apart.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Each table needs its own line here, or its cases do not run. The first one is reported as
// NoUser/SaveStates.AnswerWordsLockAndSteps/Pad0IsAUser.
INSTANTIATE_TEST_SUITE_P(NoUser, SaveStates, ::testing::ValuesIn(kNoUserCases), CaseName);
INSTANTIATE_TEST_SUITE_P(NoDevice, SaveStates, ::testing::ValuesIn(kNoDeviceCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Result, SaveStates, ::testing::ValuesIn(kResultCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Ready, SaveStates, ::testing::ValuesIn(kReadyCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Enumerate, SaveStates, ::testing::ValuesIn(kEnumerateCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Check, SaveStates, ::testing::ValuesIn(kCheckCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Save, SaveStates, ::testing::ValuesIn(kSaveCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Load, SaveStates, ::testing::ValuesIn(kLoadCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Delete, SaveStates, ::testing::ValuesIn(kDeleteCases), CaseName);

}  // namespace save_states_test

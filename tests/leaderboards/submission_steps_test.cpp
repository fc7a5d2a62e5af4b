// The submission's steps, translated, each against a host model of its
// rules: the player's entry, the statistics session's creation, join,
// start, end, leave and delete, the two advance steps by sub-state and
// result, and the statistics write with its view, on an object that ends at
// 2^32; and the runtime's answers to the session wrappers.
#include <string>
#include <utility>

#include "submission_fixture.h"

namespace submission_test {
namespace {

// The low half, 0x065B, is 1627, the status that a refused request leaves in its block. The top
// bit makes the word negative, and the sign is what the advance steps test for failure.
inline constexpr uint32_t kFailed = 0x8007065Bu;  // the runtime's extended error of a refused request
// A negative result that is not sb::kSkipToConfirm, so it has to take the ordinary failure path.
inline constexpr uint32_t kSomeFailure = 0x80151007u;

// ---------------------------------------------------------------------------
// SetPlayer

class SetPlayer : public Submission {
protected:
    // Four local players with their own XUIDs and names.
    SetPlayer() {
        // Lengths of 4, 6, 1 and 15 characters, so that a name cut short, or one left over from a
        // longer name before it, shows in the comparison.
        const char* kNames[] = {"Ayla", "Brno-7", "C", "Dunmore Heights"};
        for (uint32_t i = 0; i < sb::kLocalPlayers; ++i) {
            // Slots 0 to 3 end in 0x0100, 0x1211, 0x2322 and 0x3433, so a wrong index or a wrong
            // stride gives a visibly different XUID.
            image_.Write<uint64_t>(sb::kLocalXuids + 8 * i, 0x0009000000000100ull + i * 0x1111);
            const std::string name = kNames[i];
            // The loop runs through c == name.size() to write the terminator. The source
            // characters are 16 bits wide while Name() reads bytes from the object, so a match
            // also shows that the step narrowed them.
            for (uint32_t c = 0; c <= name.size(); ++c)
                image_.Write<uint16_t>(sb::kLocalNames + sb::kLocalNameBytes * i + 2 * c,
                                       c < name.size() ? static_cast<uint16_t>(name[c]) : 0);
        }
        // The word past the four players' XUIDs, to catch an index read past
        // them (the word before them is the last name's tail).
        image_.Write<uint64_t>(sb::kLocalXuids + 32, 0xBAD1BAD1BAD1BAD1ull);
        image_.Write<uint32_t>(st::kProfileChoice, 6);
        // The object starts with values that no local player has: choice -1, a 0x5A pattern for
        // the XUID and the name "Z". The refusal test recognises an untouched object by them.
        SetWord(rq::kChoice, 0xFFFFFFFFu);
        image_.Write<uint64_t>(kObject + rq::kXuid, 0x5A5A5A5A5A5A5A5Aull);
        image_.Write<uint8_t>(kObject + rq::kName, 'Z');
    }
    // Reads the object's narrow name up to its zero byte, or up to kNameBytes if there is none, so
    // a name without a terminator cannot pull in the fields behind it.
    std::string Name() const {
        std::string out;
        for (uint32_t i = 0; i < rq::kNameBytes; ++i) {
            const char c = static_cast<char>(image_.Read<uint8_t>(kObject + rq::kName + i));
            if (c == 0) break;
            out.push_back(c);
        }
        return out;
    }
};

TEST_F(SetPlayer, TakesPlayerZerosXuidNameAndTheProfileChoice) {
    const char* kNames[] = {"Ayla", "Brno-7", "C", "Dunmore Heights"};
    for (uint32_t i = 0; i < sb::kLocalPlayers; ++i) {
        SCOPED_TRACE(i);
        // The index comes back with rubbish in the upper half of r3. The step must use the low 32
        // bits alone, or a valid index such as 2 would look out of range.
        player_index_ = test_support::kHighWordGarbage | i;
        // The choice moves from 6 to 9 with the pass, so a value kept from the previous pass would
        // not match.
        image_.Write<uint32_t>(st::kProfileChoice, 6 + i);
        // r3 is 0 here, so the object cannot come from the argument. The fixture has stored its
        // address in st::kRequest.
        const PPCContext ctx = Run(&sub_82291520, 0);
        EXPECT_EQ(ctx.r3, 1u);
        EXPECT_EQ(image_.Read<uint64_t>(kObject + rq::kXuid), 0x0009000000000100ull + i * 0x1111);
        EXPECT_EQ(Name(), kNames[i]);
        EXPECT_EQ(Word(rq::kChoice), 6 + i);
        const auto asked = CallsTo(sf::kActiveIndexOf);
        // The question is about player 0, but the answer picks the slot: with index 2 the object
        // gets the XUID ending in 0x2322 and the name "C".
        EXPECT_EQ(static_cast<uint32_t>(asked.back().at_entry.r3), 0u) << "asks for player 0";
    }
}

TEST_F(SetPlayer, WithoutASignedInPlayerZeroWritesNothing) {
    // qel-fix: index -1 (player 0 not signed in) and a stray index past the
    // four players leave the object as it was.
    for (uint64_t index : {0xFFFFFFFFFFFFFFFFull, 4ull, 0x80000000ull}) {
        SCOPED_TRACE(index);
        // As signed words these are -1, the first index past the end, and the most negative
        // number. A signed "less than 4" test alone would stop just the middle one.
        player_index_ = index;
        const PPCContext ctx = Run(&sub_82291520, 0);
        // The answer is 1 here too, so a caller cannot learn from it whether the player was set.
        EXPECT_EQ(ctx.r3, 1u);
        EXPECT_EQ(image_.Read<uint64_t>(kObject + rq::kXuid), 0x5A5A5A5A5A5A5A5Aull);
        EXPECT_EQ(Name(), "Z");
        // The profile choice holds a usable 6, yet it is not copied: without a valid index the
        // three fields stay together as they were.
        EXPECT_EQ(Word(rq::kChoice), 0xFFFFFFFFu);
    }
}

// ---------------------------------------------------------------------------
// BeginStatsSessionCreate

TEST_F(Submission, TheCreationAsksForAOnePublicSlotSessionForPlayerZerosPad) {
    // Only an answer of 997 counts as started. Done at once is treated like a refusal, because no
    // completion would follow to move the chain on, and both go back to the hub's request.
    struct Case {
        const char* name;
        Wrappers answer;
        std::vector<uint32_t> commands;
    };
    const Case kCases[] = {
        {"pending", Wrappers::kPending, {}},
        {"refused (no network)", Wrappers::kOffline, {cmd::kHub}},
        {"done at once", Wrappers::kDone, {cmd::kHub}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        commands_.clear();
        wrappers_ = c.answer;
        // A mark inside the block that the pending fake does not overwrite, since it writes just
        // the first word. If it reads 0 afterwards, the step cleared it.
        image_.Write<uint32_t>(sb::kAsyncBlock + 20, 0xEEEEEEEEu);
        image_.Write<uint32_t>(st::kPlayerPad, 3);
        // A sub-state the creation does not use itself, so the check for kCreating below cannot
        // pass on a leftover from the case before.
        SetWord(rq::kSubState, 11);
        // The call record grows across the cases, so each case compares just what came after its
        // mark. CalledSince leaves memset out, which is why the zeroing is looked up separately.
        const size_t mark = CallMark();
        Run(&sub_822917B8);
        EXPECT_EQ(CalledSince(mark), std::vector<uint32_t>{sf::kSessionCreate});
        const auto zeroing = CallsTo(sf::kMemset);
        ASSERT_FALSE(zeroing.empty());
        EXPECT_EQ(static_cast<uint32_t>(zeroing.back().at_entry.r3), sb::kAsyncBlock);
        // Seven words: the status is at +0 and the extended error in the last one at +24. Clearing
        // less could leave an old failure to be read as the new request's result.
        EXPECT_EQ(static_cast<uint32_t>(zeroing.back().at_entry.r5), 28u);
        EXPECT_EQ(image_.Read<uint32_t>(sb::kAsyncBlock + 20), 0u) << "the block is zeroed";
        // Copied, not bound by reference: CallsTo returns a vector by value, and a reference into
        // it would dangle after this statement.
        const PPCContext at = CallsTo(sf::kSessionCreate).back().at_entry;
        EXPECT_EQ(static_cast<uint32_t>(at.r3), sb::kCreateFlags);
        EXPECT_EQ(static_cast<uint32_t>(at.r4), 3u) << "player 0's pad";
        EXPECT_EQ(static_cast<uint32_t>(at.r5), 1u) << "public slots";
        EXPECT_EQ(static_cast<uint32_t>(at.r6), 0u) << "private slots";
        EXPECT_EQ(static_cast<uint32_t>(at.r7), sb::kSessionNonce);
        EXPECT_EQ(static_cast<uint32_t>(at.r8), sb::kSessionInfo);
        EXPECT_EQ(static_cast<uint32_t>(at.r9), sb::kAsyncBlock);
        // The wrapper's output: the pending fake stores kHandle at the address in r10, and later
        // steps read the session from that word.
        EXPECT_EQ(static_cast<uint32_t>(at.r10), sb::kSession);
        EXPECT_EQ(commands_, c.commands);
        // The sub-state is set even when the create did not start. The hub request's next tick
        // then runs the teardown from kCreating, which brings the machine back to the hub.
        EXPECT_EQ(SubState(), sb::kCreating);
    }
}

// ---------------------------------------------------------------------------
// AdvanceSubmit and AdvanceTeardown against a host model of their tables

struct Advance {
    // What one advance step may change. The models fill this in from the inputs, and Check
    // compares it with the calls made and the words left in the image.
    std::vector<uint32_t> calls;     // the steps and wrappers called, in order
    std::vector<uint32_t> commands;  // the online commands
    uint32_t sub_state;              // after
    uint32_t time;                   // +1297724 after
    uint32_t session;                // statsSession after
};

// Not zero, so that the two paths that clear the time can be told from those that leave it alone.
constexpr uint32_t kTimeBefore = 0x00055555u;

// AdvanceSubmit as the submission's rules give it.
Advance ModelSubmit(bool pending, uint32_t extended, uint32_t sub_state, uint32_t session) {
    // Starts from "nothing happens": no calls, no commands, and the words as they were. Each
    // branch below states just its differences.
    Advance out{{}, {}, sub_state, kTimeBefore, session};
    if (pending) return out;
    // The sign decides, not a comparison with zero: 5 and 0x7FFFFFFF count as success, 0x80000000
    // as failure.
    if (static_cast<int32_t>(extended) < 0) {
        // This must come before the general failure, as the skip value is negative too. It keeps
        // the session and issues no command, so the submission goes on from the confirmation with
        // a time of 0.
        if (extended == sb::kSkipToConfirm) {
            out.sub_state = sb::kConfirm;
            out.time = 0;
            return out;
        }
        if (session != sb::kNoSession) {
            out.calls = {sf::kSessionDelete, sf::kHandleClose};
            out.session = sb::kNoSession;
        }
        // The sub-state is left alone on purpose: with the hub request in place, the next tick
        // hands the same recorded failure to the teardown, which then sets rq::kHub.
        out.commands = {cmd::kHub};
        return out;
    }
    // The called steps set the next sub-state themselves. Here they are mere recorders, so a case
    // that calls one leaves the sub-state unchanged in the model.
    switch (sub_state) {
    case 0: out.calls = {sf::kBeginStatsSessionJoin}; break;
    case 1: out.calls = {sf::kBeginStatsSessionStart}; break;
    case 2: out.calls = {sf::kBeginStatsRead}; break;
    // No step is called after the read: the chain moves itself to the confirmation, where it waits
    // for the player's selector.
    case 3: out.sub_state = sb::kConfirm, out.time = 0; break;
    case 4: out.calls = {fn::kWriteStats}; break;
    default: break;
    }
    return out;
}

// AdvanceTeardown as the submission's rules give it, with the mended return
// to the hub from a submission sub-state.
Advance ModelTeardown(bool pending, uint32_t extended, uint32_t sub_state, uint32_t session) {
    Advance out{{}, {}, sub_state, kTimeBefore, session};
    if (pending) return out;
    // Ends the chain from wherever it is. Unlike the failure in ModelSubmit it sends no command,
    // as the teardown already runs under the hub's request, and it sets the sub-state to the hub
    // directly.
    const auto drop = [&] {
        if (session != sb::kNoSession) out.calls = {sf::kSessionDelete, sf::kHandleClose};
        out.session = sb::kNoSession;
        out.sub_state = rq::kHub;
    };
    if (static_cast<int32_t>(extended) < 0) {
        drop();
        return out;
    }
    // The numbers do not follow the order of the work. A full teardown passes through 6 (end), 9
    // (own rows), 10 (upload), 7 (leave) and 8 (delete) before the hub.
    switch (sub_state) {
    case 6: out.calls = {sf::kBeginOwnEnumerate}; break;
    case 7: out.calls = {sf::kBeginStatsSessionDelete}; break;
    // The delete has already completed, so just the handle is closed; drop() would ask for a
    // second delete.
    case 8:
        out.calls = {sf::kHandleClose};
        out.session = sb::kNoSession;
        out.sub_state = rq::kHub;
        break;
    case 9: out.calls = {sf::kBeginUpload}; break;
    case 10: out.calls = {sf::kBeginStatsSessionLeave}; break;
    // A good result in a submission sub-state has no next step in the teardown. Doing nothing here
    // would leave the machine in that sub-state, so the session is dropped and the hub restored.
    case 0: case 1: case 2: case 3: case 4: case 5: drop(); break;
    default: break;
    }
    return out;
}

// Runs one advance step alone over 2 x 6 x 13 x 2 = 312 combinations of pending, extended error,
// sub-state and session. The constructor runs after the fixture's and puts recorders in place of
// the five real steps, so that a step's own effects do not blur the table.
class AdvanceSteps : public Submission {
protected:
    AdvanceSteps() {
        // The next steps stand apart here: record them only.
        for (uint32_t address : {sf::kBeginStatsSessionJoin, sf::kBeginStatsSessionStart, fn::kWriteStats,
                                 sf::kBeginStatsSessionDelete, sf::kBeginStatsSessionLeave})
            fakes_.Bind(address);
    }
    void Check(PPCFunc* function, Advance (*model)(bool, uint32_t, uint32_t, uint32_t)) {
        // Three results that count as success, then three negative ones, with the values on both
        // sides of the sign boundary among them.
        const uint32_t kExtended[] = {0, 5, 0x7FFFFFFFu, sb::kSkipToConfirm, kSomeFailure, 0x80000000u};
        for (const bool pending : {true, false}) {
            for (const uint32_t extended : kExtended) {
                // Goes past 10, the highest sub-state with a case in the models, so that the
                // default branches are checked as well.
                for (uint32_t sub_state = 0; sub_state <= 12; ++sub_state) {
                    for (const uint32_t session : {sb::kNoSession, kHandle}) {
                        SCOPED_TRACE(testing::Message() << "pending " << pending << ", extended " << std::hex
                                                        << extended << ", sub-state " << std::dec << sub_state
                                                        << ", session " << std::hex << session);
                        commands_.clear();
                        image_.Write<uint32_t>(sb::kAsyncBlock, pending ? kPending : 0);
                        // Written for pending blocks too: a failure value in a block that is still
                        // pending must not be acted on.
                        image_.Write<uint32_t>(sb::kAsyncBlock + 24, extended);
                        image_.Write<uint32_t>(sb::kSession, session);
                        SetWord(rq::kSubState, sub_state);
                        SetWord(rq::kSubmitTime, kTimeBefore);
                        const size_t mark = CallMark();
                        Run(function);
                        const Advance want = model(pending, extended, sub_state, session);
                        EXPECT_EQ(CalledSince(mark), want.calls);
                        EXPECT_EQ(commands_, want.commands);
                        EXPECT_EQ(SubState(), want.sub_state);
                        EXPECT_EQ(Word(rq::kSubmitTime), want.time);
                        EXPECT_EQ(Session(), want.session);
                        const auto calls = fakes_.Calls();
                        for (size_t i = mark; i < calls.size(); ++i) {
                            const uint32_t address = calls[i].address;
                            if (address == sf::kSessionDelete || address == sf::kHandleClose) {
                                // Compared with the handle from before the run. The session word
                                // is kNoSession by now, so the step must pass the handle on before
                                // it clears the word.
                                EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r3), session);
                            }
                            // Passing no block keeps the shared one as it is. Its failure must
                            // survive this delete, because the teardown reads it on the next tick.
                            if (address == sf::kSessionDelete) {
                                EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r4), 0u) << "no block";
                            }
                        }
                    }
                }
            }
        }
        // The low word of r4 selects what WriteStats does: 1 builds the view, 0 writes the next
        // member. The advance step must ask for the write.
        for (const auto& call : fakes_.Calls()) {
            if (call.address == fn::kWriteStats) {
                EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), 0u) << "the next member's write";
            }
        }
    }
};

TEST_F(AdvanceSteps, TheSubmissionStepFollowsItsTableByResultAndSubState) {
    Check(&sub_82292E98, &ModelSubmit);
}

TEST_F(AdvanceSteps, TheTeardownStepFollowsItsTableAndReturnsToTheHubFromASubmissionSubState) {
    Check(&sub_82293190, &ModelTeardown);
}

// ---------------------------------------------------------------------------
// WriteStats

struct Property {
    // Kind 2 is a 64-bit value and kind 1 a 32-bit one; the checks below read the record by that
    // width.
    uint32_t id, kind;
    uint64_t value;
};

TEST_F(Submission, TheFirstWriteBuildsTheViewOfTheTimeTheRemainderTheChoiceAndTheValue) {
    struct Case {
        const char* name;
        uint32_t time;
        // 3600000 minus the time in 64 bits, with no clamp at zero: 123456 leaves 3476544, and
        // 3600001 gives -1, all bits set. A 32-bit subtraction would lose the upper half.
        uint64_t remaining;
    };
    const Case kCases[] = {
        {"a race of 2:03.456", 123456, 3600000 - 123456},
        {"no time", 0, 3600000},
        {"the hour", 3600000, 0},
        {"past the hour", 3600001, 0xFFFFFFFFFFFFFFFFull},
        {"the largest word", 0xFFFFFFFFu, 3600000ull - 0xFFFFFFFFull},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        image_.Write<uint32_t>(sb::kAsyncBlock + 24, 0xEEEEEEEEu);
        image_.Write<uint32_t>(st::kView, 0x0000002Au);
        SetWord(rq::kSubmitTime, c.time);
        SetWord(rq::kChoice, 0xFFFFFFFEu);
        SetWord(rq::kSubmitValue, 0x00C0FFEEu);
        // Both flags and the member number start nonzero, so that their reset is visible. Without
        // it a second submission would begin at member 9 and carry the old result.
        SetWord(rq::kWriteDone, 1);
        SetWord(rq::kWriteFailed, 1);
        SetWord(sb::kNextMember, 9);
        // Low word 1 asks for the view. The rubbish above it checks that the step does not test
        // the whole register.
        Run(&sub_82292B28, kObject, test_support::kHighWordGarbage | 1);
        EXPECT_EQ(image_.Read<uint32_t>(sb::kAsyncBlock + 24), 0u);
        EXPECT_EQ(Word(rq::kWriteDone), 0u);
        EXPECT_EQ(Word(rq::kWriteFailed), 0u);
        EXPECT_EQ(Word(sb::kNextMember), 0u);
        EXPECT_EQ(SubState(), sb::kWriting);
        EXPECT_EQ(Word(sb::kView), 0x2Au) << "leaderboardView";
        // The view is three words here: its number, the count of properties, and the address of
        // the first property.
        EXPECT_EQ(Word(sb::kView + 4), 4u);
        EXPECT_EQ(Word(sb::kView + 8), kObject + sb::kProperties);
        const Property kWant[] = {
            {sb::kTimeProperty, 2, c.time},
            {sb::kRemainingProperty, 2, c.remaining},
            {sb::kChoiceProperty, 1, 0xFFFFFFFEu},
            {sb::kValueProperty, 1, 0x00C0FFEEu},
        };
        for (uint32_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            // A record holds its id at +0, a kind byte at +8 and its value at +16. A 32-bit value
            // takes just the first word at +16.
            const uint32_t record = kObject + sb::kProperties + sb::kPropertyBytes * k;
            EXPECT_EQ(image_.Read<uint32_t>(record), kWant[k].id);
            EXPECT_EQ(image_.Read<uint8_t>(record + 8), kWant[k].kind);
            if (kWant[k].kind == 2) {
                EXPECT_EQ(image_.Read<uint64_t>(record + 16), kWant[k].value);
            } else {
                EXPECT_EQ(image_.Read<uint32_t>(record + 16), kWant[k].value);
            }
        }
        // Counted from the start of the record, so it covers the earlier cases as well. The member
        // writes begin with a later call, once the view is complete.
        EXPECT_TRUE(CalledSince(0).empty()) << "the first call writes nothing yet";
    }
    EXPECT_TRUE(commands_.empty());
}

TEST_F(Submission, TheNextWritesGoOneMemberAtATimeThenEndTheSession) {
    wrappers_ = Wrappers::kPending;
    image_.Write<uint32_t>(sb::kSession, kHandle);
    image_.Write<uint32_t>(sb::kXuidCount, 2);
    image_.Write<uint64_t>(sb::kXuids, 0x0009000000000AAAull);
    image_.Write<uint64_t>(sb::kXuids + 8, 0x0009000000000BBBull);
    // Stands for the results of the statistics read, which the end of the session has to release.
    image_.Write<uint32_t>(st::kStatsRows, 0x40001000u);
    SetWord(sb::kNextMember, 0);
    SetWord(rq::kWriteDone, 0);
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        Run(&sub_82292B28, kObject, test_support::kHighWordGarbage);
        const auto writes = CallsTo(sf::kSessionWriteStats);
        ASSERT_EQ(writes.size(), k + 1);
        const PPCContext& at = writes.back().at_entry;
        EXPECT_EQ(static_cast<uint32_t>(at.r3), kHandle);
        // The XUID fills the whole 64-bit register, so it is compared without the cast to a word
        // used for the other arguments.
        EXPECT_EQ(at.r4, k == 0 ? 0x0009000000000AAAull : 0x0009000000000BBBull);
        EXPECT_EQ(static_cast<uint32_t>(at.r5), 1u) << "one view";
        EXPECT_EQ(static_cast<uint32_t>(at.r6), kObject + sb::kView);
        EXPECT_EQ(static_cast<uint32_t>(at.r7), sb::kAsyncBlock);
        // The member number moves on when the write is started, not when it completes, so the next
        // call takes the next member.
        EXPECT_EQ(Word(sb::kNextMember), k + 1);
        EXPECT_EQ(Word(rq::kWriteDone), 0u);
    }
    EXPECT_TRUE(commands_.empty());
    // Member number 2 now equals the count of 2: this call writes no one, marks the writes done
    // and starts the session's end.
    Run(&sub_82292B28, kObject, 0);
    EXPECT_EQ(CallsTo(sf::kSessionWriteStats).size(), 2u);
    EXPECT_EQ(commands_, std::vector<uint32_t>{cmd::kHub});
    EXPECT_EQ(Word(rq::kWriteDone), 1u);
    EXPECT_EQ(CallsTo(fn::kFree).size(), 1u) << "the end frees the statistics results";
    // The pointer is cleared along with the free, so that no later step can use or free the buffer
    // again.
    EXPECT_EQ(image_.Read<uint32_t>(st::kStatsRows), 0u);
    ASSERT_EQ(CallsTo(sf::kSessionEnd).size(), 1u);
    EXPECT_EQ(SubState(), sb::kEnding);
}

TEST_F(Submission, AWriteThatDoesNotStartIsMarkedAndTheNextMemberFollows) {
    // The runtime's answer: refused.
    image_.Write<uint32_t>(sb::kSession, kHandle);
    image_.Write<uint32_t>(sb::kXuidCount, 1);
    SetWord(sb::kNextMember, 0);
    SetWord(rq::kWriteFailed, 0);
    Run(&sub_82292B28, kObject, 0);
    EXPECT_EQ(commands_, std::vector<uint32_t>{cmd::kHub});
    EXPECT_EQ(Word(rq::kWriteFailed), 1u);
    // A refused member is passed over, not tried again.
    EXPECT_EQ(Word(sb::kNextMember), 1u);
    // With the hub's request in place, the teardown finds this negative value on its next run and
    // drops the session.
    EXPECT_EQ(image_.Read<uint32_t>(sb::kAsyncBlock + 24), kFailed) << "the failure is in the block";
}

TEST_F(Submission, AMemberCountPastTheXuidsRoomStopsAtTheRoom) {
    // qel-fix: a count word of 0xFFFFFFFF is taken as the room the XUIDs have.
    wrappers_ = Wrappers::kPending;
    image_.Write<uint32_t>(sb::kSession, kHandle);
    image_.Write<uint32_t>(sb::kXuidCount, 0xFFFFFFFFu);
    // Starts at the last index that has room, so one call reaches the limit and the next one must
    // stop there.
    SetWord(sb::kNextMember, sb::kXuidRoom - 1);
    Run(&sub_82292B28, kObject, 0);
    ASSERT_EQ(CallsTo(sf::kSessionWriteStats).size(), 1u) << "the last member within the room is written";
    EXPECT_EQ(CallsTo(sf::kSessionWriteStats)[0].at_entry.r4,
              image_.Read<uint64_t>(sb::kXuids + 8 * (sb::kXuidRoom - 1)));
    // The member number now equals kXuidRoom. Against the raw count there would still be billions
    // of members to go; with the limit the session ends instead.
    Run(&sub_82292B28, kObject, 0);
    EXPECT_EQ(CallsTo(sf::kSessionWriteStats).size(), 1u) << "nothing read past the room";
    EXPECT_EQ(Word(rq::kWriteDone), 1u);
    EXPECT_EQ(CallsTo(sf::kSessionEnd).size(), 1u);
}

// ---------------------------------------------------------------------------
// The session's join, start, end, leave and delete

TEST_F(Submission, TheJoinSetsPlayerZeroAsTheOneMember) {
    wrappers_ = Wrappers::kPending;
    image_.Write<uint32_t>(sb::kSession, kHandle);
    // Slot 2, at 8 bytes per XUID, matching the index the fake returns below.
    image_.Write<uint64_t>(sb::kLocalXuids + 16, 0x0009000000C0FFEEull);
    // A stale count that the join must replace with 1, not add to.
    image_.Write<uint32_t>(sb::kXuidCount, 7);
    for (uint32_t k = 0; k < 4; ++k) SetWord(sb::kJoinFlags + 4 * k, 0x11111111u);
    player_index_ = 2;
    Run(&sub_82291858);
    EXPECT_EQ(image_.Read<uint32_t>(sb::kXuidCount), 1u);
    EXPECT_EQ(image_.Read<uint64_t>(sb::kXuids), 0x0009000000C0FFEEull);
    // The four flag words are cleared although just one member joins.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(sb::kJoinFlags + 4 * k), 0u);
    const auto joins = CallsTo(sf::kSessionJoin);
    ASSERT_EQ(joins.size(), 1u);
    const PPCContext& at = joins[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(at.r3), kHandle);
    EXPECT_EQ(static_cast<uint32_t>(at.r4), 1u);
    EXPECT_EQ(static_cast<uint32_t>(at.r5), sb::kXuids);
    EXPECT_EQ(static_cast<uint32_t>(at.r6), kObject + sb::kJoinFlags);
    EXPECT_EQ(static_cast<uint32_t>(at.r7), sb::kAsyncBlock);
    EXPECT_TRUE(commands_.empty());
    EXPECT_EQ(SubState(), sb::kJoining);
}

TEST_F(Submission, WithoutPlayerZeroTheJoinStartsNothing) {
    // qel-fix: index -1 joins no one; the join counts as not started.
    wrappers_ = Wrappers::kPending;
    player_index_ = 0xFFFFFFFFFFFFFFFFull;
    Run(&sub_82291858);
    EXPECT_TRUE(CallsTo(sf::kSessionJoin).empty());
    EXPECT_EQ(image_.Read<uint32_t>(sb::kXuidCount), 0u);
    EXPECT_EQ(commands_, std::vector<uint32_t>{cmd::kHub});
    // The sub-state says joining though no request was made. Under the hub's request the teardown
    // ends the chain from here whether the block reads as success or failure.
    EXPECT_EQ(SubState(), sb::kJoining);
}

TEST_F(Submission, EachSessionRequestWaitsInItsSubStateOrFallsBackWhenItDoesNotStart) {
    struct Case {
        const char* name;
        PPCFunc* function;
        uint32_t wrapper;
        uint32_t waiting;          // the sub-state while the request is pending
        uint32_t not_started;      // the sub-state when it did not start
        // Set for the start alone: it belongs to the submission's request and has to hand over to
        // the hub's. The other three simply fall back to the hub's sub-state.
        bool hub_command;          // a request that did not start returns to the hub's request
        // 0 marks the step that has no check of its own for a missing session, and skips that part
        // of the test.
        uint32_t without_session;  // the sub-state with statsSession -1 (0: asks anyway)
    };
    const Case kCases[] = {
        {"start", &sub_82291920, sf::kSessionStart, sb::kStarting, sb::kStarting, true, 0},
        {"end", &sub_822919A0, sf::kSessionEnd, sb::kEnding, rq::kHub, false, rq::kHub},
        {"leave", &sub_82291A40, sf::kSessionLeave, sb::kLeaving, rq::kHub, false, rq::kHub},
        {"delete", &sub_82291AD0, sf::kSessionDelete, sb::kDeleting, rq::kHub, false, rq::kHub},
    };
    image_.Write<uint32_t>(sb::kXuidCount, 3);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const bool pending : {true, false}) {
            SCOPED_TRACE(pending ? "pending" : "refused");
            wrappers_ = pending ? Wrappers::kPending : Wrappers::kOffline;
            commands_.clear();
            image_.Write<uint32_t>(sb::kSession, kHandle);
            image_.Write<uint32_t>(sb::kAsyncBlock + 20, 0xEEEEEEEEu);
            // Used by none of the steps, so a step that forgets to set the sub-state is caught.
            SetWord(rq::kSubState, 99);
            const size_t mark = CallMark();
            Run(c.function);
            EXPECT_EQ(SubState(), pending ? c.waiting : c.not_started);
            EXPECT_EQ(commands_, (!pending && c.hub_command) ? std::vector<uint32_t>{cmd::kHub}
                                                             : std::vector<uint32_t>{});
            EXPECT_EQ(image_.Read<uint32_t>(sb::kAsyncBlock + 20), 0u) << "the block is zeroed first";
            const auto called = CalledSince(mark);
            ASSERT_FALSE(called.empty());
            // The wrapper is compared as the last call, which leaves room for a step to do other
            // work before its request.
            EXPECT_EQ(called.back(), c.wrapper);
            const PPCContext at = CallsTo(c.wrapper).back().at_entry;
            EXPECT_EQ(static_cast<uint32_t>(at.r3), kHandle);
            if (c.wrapper == sf::kSessionLeave) {
                EXPECT_EQ(static_cast<uint32_t>(at.r4), 3u);
                EXPECT_EQ(static_cast<uint32_t>(at.r5), sb::kXuids);
            }
        }
        if (c.without_session != 0) {
            wrappers_ = Wrappers::kPending;
            image_.Write<uint32_t>(sb::kSession, sb::kNoSession);
            SetWord(rq::kSubState, 99);
            // Counted beforehand, because the earlier passes have already recorded calls to the
            // same wrapper.
            const size_t before = CallsTo(c.wrapper).size();
            Run(c.function);
            EXPECT_EQ(SubState(), c.without_session);
            EXPECT_EQ(CallsTo(c.wrapper).size(), before) << "no request without a session";
        }
    }
}

TEST_F(Submission, TheLeaveHandsOverNoMoreMembersThanTheXuidsHaveRoomFor) {
    // qel-fix: the count word past the room is taken as the room.
    wrappers_ = Wrappers::kPending;
    image_.Write<uint32_t>(sb::kSession, kHandle);
    // At 8 bytes each this many XUIDs would take 0x200000008 bytes, which wraps to 8 in a 32-bit
    // word. The count itself has to be limited, not just the size worked out from it.
    image_.Write<uint32_t>(sb::kXuidCount, 0x40000001u);
    Run(&sub_82291A40);
    const auto leaves = CallsTo(sf::kSessionLeave);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(leaves[0].at_entry.r4), sb::kXuidRoom);
}

// ---------------------------------------------------------------------------
// The runtime's answers to the session wrappers

TEST(SessionWrappers, WithNoNetworkEveryRequestFailsAndSaysSoInItsBlock) {
    struct Case {
        const char* name;
        PPCFunc* wrapper;
        // The block's place in the argument list differs from wrapper to wrapper, so each row
        // names its register.
        int block_register;
    };
    const Case kCases[] = {
        {"create", &__imp__SessionCreate, 9}, {"join", &__imp__SessionJoin, 7},
        {"start", &__imp__SessionStart, 5},   {"statistics write", &__imp__SessionWriteStats, 7},
        {"end", &__imp__SessionEnd, 4},       {"leave", &__imp__SessionLeave, 6},
        {"delete", &__imp__SessionDelete, 4},
    };
    test_support::GuestImage image;
    // One block at the top of the window, one in the middle.
    for (const uint32_t block : {0xFFFFFFE4u, 0x40000100u}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            // The higher block starts at 0xFFFFFFE4, and 28 bytes on is exactly 2^32, so its
            // extended error is the last word of the window. The loop counts offsets, not
            // addresses, and so does not wrap.
            for (uint32_t i = 0; i < 28; i += 4) image.Write<uint32_t>(block + i, 0xA5A5A5A5u);
            image.Write<uint32_t>(0x40000200u, 0x12345678u);
            PPCContext ctx = test_support::CallerContext(0x40000200u);
            // The other arguments point at the marked word, the create's output for the session
            // among them, so a refused request that stores through one is noticed. The block's
            // register lies in this range and is therefore set afterwards.
            for (int reg = 4; reg <= 10; ++reg) ctx.gpr(reg) = 0x40000200u;
            ctx.gpr(c.block_register) = test_support::kHighWordGarbage | block;
            c.wrapper(ctx, image.base());
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1627u);
            EXPECT_EQ(image.Read<uint32_t>(block), 1627u) << "finished, failed";
            EXPECT_EQ(image.Read<uint32_t>(block + 24), kFailed) << "a negative extended error";
            EXPECT_EQ(image.Read<uint32_t>(0x40000200u), 0x12345678u) << "no other word written";

            PPCContext bare = test_support::CallerContext(0x40000200u);
            // A null block means the caller wants no completion record. The refusal must still
            // come back in r3, and address 0 must not be taken for a block.
            bare.gpr(c.block_register) = 0;
            c.wrapper(bare, image.base());
            EXPECT_EQ(static_cast<uint32_t>(bare.r3), 1627u);
            EXPECT_EQ(image.Read<uint32_t>(0), 0u) << "nothing written without a block";
        }
    }
}

TEST(SessionWrappers, TheOverlappedQueryAnswers996WhilePendingElseTheExtendedError) {
    struct Case {
        uint32_t status, extended;
        // Full register width: 0x8007065B comes back sign-extended, so it is negative as a 64-bit
        // number too, while 0x7FFFFFFF stays positive. The first row shows 997 hiding the extended
        // error, the last that a status of 996 does not count as pending.
        uint64_t answer;
    };
    const Case kCases[] = {
        {997, 0x80000000u, 996},
        {0, 0, 0},
        {1627, 0x8007065Bu, 0xFFFFFFFF8007065Bull},
        {0, 0x7FFFFFFFu, 0x7FFFFFFFu},
        {996, 5, 5},
    };
    test_support::GuestImage image;
    for (const uint32_t block : {0xFFFFFFE4u, 0x40000100u}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.status << " " << std::hex << c.extended);
            image.Write<uint32_t>(block, c.status);
            image.Write<uint32_t>(block + 24, c.extended);
            PPCContext ctx = test_support::CallerContext(block);
            __imp__OverlappedExtendedError(ctx, image.base());
            EXPECT_EQ(ctx.r3, c.answer);
        }
    }
}

TEST(SessionWrappers, TheProgramsFunctionTableRoutesEachAddressAsListed) {
    // The other tests call the functions directly or through the fixture's own table. This one
    // checks the program's table, where a wrong or missing row would not show in them.
    const std::pair<uint32_t, PPCFunc*> kRows[] = {
        {sf::kSetPlayer, &sub_82291520},
        {fn::kBeginStatsSessionCreate, &sub_822917B8},
        {fn::kAdvanceSubmit, &sub_82292E98},
        {fn::kAdvanceTeardown, &sub_82293190},
        {fn::kWriteStats, &sub_82292B28},
        {sf::kBeginStatsSessionJoin, &sub_82291858},
        {sf::kBeginStatsSessionStart, &sub_82291920},
        {sf::kBeginStatsSessionEnd, &sub_822919A0},
        {sf::kBeginStatsSessionLeave, &sub_82291A40},
        {sf::kBeginStatsSessionDelete, &sub_82291AD0},
        {sf::kSessionCreate, &__imp__SessionCreate},
        {sf::kSessionJoin, &__imp__SessionJoin},
        {sf::kSessionStart, &__imp__SessionStart},
        {sf::kSessionWriteStats, &__imp__SessionWriteStats},
        {sf::kSessionEnd, &__imp__SessionEnd},
        {sf::kSessionLeave, &__imp__SessionLeave},
        {sf::kSessionDelete, &__imp__SessionDelete},
        {sf::kExtendedError, &__imp__OverlappedExtendedError},
        {sf::kBeginStatsRead, &sub_82292A48},
        {sf::kBeginOwnEnumerate, &sub_82292DB8},
        {sf::kBeginUpload, &sub_82293028},
        {leaderboards::storage_fn::kFindPlayerRank, &sub_822914A8},
        {leaderboards::storage_fn::kShowRowGamerCard, &sub_82292768},
        {leaderboards::storage_fn::kBeginPlatformRead, &sub_82292518},
        {leaderboards::storage_fn::kBeginPlatformProbe, &sub_822923D8},
        {leaderboards::storage_fn::kCheckFinished, &sub_82292338},
        {leaderboards::storage_fn::kIsRequestDone, &sub_822923B8},
        {leaderboards::storage_fn::kStatsRead, &__imp__StatsRead},
        {leaderboards::storage_fn::kPathForUser, &__imp__StoragePathForUser},
        {leaderboards::storage_fn::kPathForXuid, &__imp__StoragePathForXuid},
        {leaderboards::storage_fn::kUpload, &__imp__StorageUpload},
        {leaderboards::storage_fn::kDownload, &__imp__StorageDownload},
        {leaderboards::storage_fn::kShowGamerCard, &__imp__ShowGamerCard},
        {leaderboards::fn::kOnlineCommand, &sub_8214B330},
    };
    for (const auto& [address, host] : kRows) {
        SCOPED_TRACE(testing::Message() << std::hex << address);
        int found = 0;
        // The table ends at a row with a null host. The search goes on after a match, so a second
        // row for the same address is counted, and a different host there fails as well.
        for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row) {
            if (row->guest == address) {
                ++found;
                EXPECT_EQ(row->host, host);
            }
        }
        EXPECT_EQ(found, 1) << "listed once";
    }
}

}  // namespace
}  // namespace submission_test

// A submission as the running program drives it: the race results' choice
// (selector 0 in request 0x100E), then Leaderboards::Tick each frame through
// the real Step, Step100E, Step100F, Step100D and RunHandler, the translated
// submission steps reached by address, the platform's requests completing
// one per tick; and the same choice on a console with no network, where the
// runtime refuses the session and the machine is back in the hub.
#include <span>
#include <string_view>

#include "submission_fixture.h"
#include "support/allocator_fakes.h"

PPC_FUNC(sub_82292648);  // Leaderboards::BuildStatsSpec
PPC_FUNC(sub_82292690);  // Leaderboards::SetSpecColumns
PPC_FUNC(sub_82295208);  // XUserCreateStatsEnumeratorByXuid

namespace lsn = leaderboards::storage;
namespace lfn = leaderboards::storage_fn;

namespace submission_test {
namespace {

// One tick's expectation: the request word and sub-state after it, and the
// session request it started (0: none).
struct TickStep {
    const char* name;
    uint32_t request, sub_state, started;
};

class SubmissionFlow : public Submission {
protected:
    SubmissionFlow() {
        wrappers_ = Wrappers::kPending;
        steps_move_ = true;
        image_.Write<uint64_t>(sb::kLocalXuids + 8, 0x0009000000ABCDEFull);
        player_index_ = 1;
        image_.Write<uint32_t>(st::kView, 0x0000001Du);
        image_.Write<uint64_t>(kObject + rq::kRaceTime, 0x0000000000012D68ull);  // 77,160 ms
        SetWord(rq::kChoice, 2);
        SetWord(rq::kSubmitValue, 5);
        SetWord(rq::kSubState, rq::kHub);
        SetWord(rq::kSelector, 0);
        image_.Write<uint32_t>(st::kRequestState, cmd::kChoose);
    }
    // Runs the ticks: before each `before`(tick) and, in the confirmation's
    // tick, selector 1; after it the request word, the sub-state and the
    // request it started are checked, then `after`(tick), and the request
    // started completes before the next tick.
    template <class Before, class After>
    void RunTicks(std::span<const TickStep> ticks, Before before, After after) {
        for (const TickStep& t : ticks) {
            SCOPED_TRACE(t.name);
            if (t.sub_state == sb::kWriting && t.started == 0) SetWord(rq::kSelector, 1);
            before(t);
            const size_t mark = CallMark();
            EXPECT_EQ(Tick(), 1u);
            EXPECT_EQ(RequestWord(), t.request);
            EXPECT_EQ(SubState(), t.sub_state);
            EXPECT_EQ(LastWrapper(mark), t.started);
            after(t);
            Finish();
        }
    }
    void RunTicks(std::span<const TickStep> ticks) {
        RunTicks(ticks, [](const TickStep&) {}, [](const TickStep&) {});
    }
    uint32_t LastWrapper(size_t mark) const {
        uint32_t last = 0;
        for (uint32_t address : CalledSince(mark))
            for (uint32_t wrapper : {sf::kSessionCreate, sf::kSessionJoin, sf::kSessionStart,
                                     sf::kSessionWriteStats, sf::kSessionEnd, sf::kSessionLeave,
                                     sf::kSessionDelete, sf::kBeginStatsRead, sf::kBeginOwnEnumerate,
                                     sf::kBeginUpload})
                if (address == wrapper) last = address;
        return last;
    }
};

TEST_F(SubmissionFlow, TheWholeChainRunsOneRequestPerTickAndEndsInTheHub) {
    const TickStep kTicks[] = {
        {"the choice starts the session's creation", cmd::kSubmit, sb::kCreating, sf::kSessionCreate},
        {"created: the join", cmd::kSubmit, sb::kJoining, sf::kSessionJoin},
        {"joined: the start", cmd::kSubmit, sb::kStarting, sf::kSessionStart},
        {"started: the read", cmd::kSubmit, sb::kReading, sf::kBeginStatsRead},
        {"read: the confirmation", cmd::kSubmit, sb::kConfirm, 0},
        {"still no selector", cmd::kSubmit, sb::kConfirm, 0},
        {"confirmed: the view built", cmd::kSubmit, sb::kWriting, 0},
        {"the player's write", cmd::kSubmit, sb::kWriting, sf::kSessionWriteStats},
        {"written: the end", cmd::kHub, sb::kEnding, sf::kSessionEnd},
        {"ended: the own rows", cmd::kHub, sb::kEnumerating, sf::kBeginOwnEnumerate},
        {"read: the upload", cmd::kHub, sb::kUploading, sf::kBeginUpload},
        {"uploaded: the leave", cmd::kHub, sb::kLeaving, sf::kSessionLeave},
        {"left: the delete", cmd::kHub, sb::kDeleting, sf::kSessionDelete},
        {"deleted: closed, the hub", cmd::kHub, rq::kHub, 0},
    };
    RunTicks(kTicks);
    EXPECT_EQ(Session(), sb::kNoSession) << "closed";
    ASSERT_EQ(CallsTo(sf::kHandleClose).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(CallsTo(sf::kHandleClose)[0].at_entry.r3), kHandle);
    const auto writes = CallsTo(sf::kSessionWriteStats);
    ASSERT_EQ(writes.size(), 1u) << "one member: the player";
    EXPECT_EQ(writes[0].at_entry.r4, 0x0009000000ABCDEFull);
    EXPECT_EQ(Word(rq::kSubmitTime), 77160u);
    EXPECT_EQ(image_.Read<uint64_t>(kObject + sb::kProperties + sb::kPropertyBytes + 16), 3600000u - 77160u);
    EXPECT_EQ(Word(sb::kView), 0x1Du);
    EXPECT_EQ(Word(rq::kWriteDone), 1u);
    EXPECT_EQ(Word(rq::kWriteFailed), 0u);
    EXPECT_EQ(commands_, (std::vector<uint32_t>{cmd::kSubmit, cmd::kHub}));

    // A second submission starts again at sub-state 0 with a new session.
    image_.Write<uint32_t>(st::kRequestState, cmd::kChoose);
    SetWord(rq::kSelector, 0);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(SubState(), sb::kCreating);
    EXPECT_EQ(Session(), kHandle);
    EXPECT_EQ(CallsTo(sf::kSessionCreate).size(), 2u);
}

TEST_F(SubmissionFlow, NothingMovesWhileARequestIsPending) {
    EXPECT_EQ(Tick(), 1u);
    ASSERT_EQ(SubState(), sb::kCreating);
    for (int tick = 0; tick < 5; ++tick) {
        const size_t mark = CallMark();
        EXPECT_EQ(Tick(), 1u);
        EXPECT_EQ(SubState(), sb::kCreating);
        EXPECT_EQ(LastWrapper(mark), 0u);
    }
}

TEST_F(SubmissionFlow, AFailedJoinDropsTheSessionAndTheTeardownReturnsToTheHub) {
    EXPECT_EQ(Tick(), 1u);
    Finish();
    EXPECT_EQ(Tick(), 1u);
    ASSERT_EQ(SubState(), sb::kJoining);
    Finish(0x80151007u);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(RequestWord(), cmd::kHub);
    EXPECT_EQ(SubState(), sb::kJoining) << "the sub-state stays";
    EXPECT_EQ(Session(), sb::kNoSession);
    EXPECT_EQ(CallsTo(sf::kSessionDelete).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(CallsTo(sf::kSessionDelete)[0].at_entry.r4), 0u) << "without a block";
    // The same recorded failure, read again in the teardown, ends in the hub.
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(SubState(), rq::kHub);
    EXPECT_EQ(CallsTo(sf::kSessionDelete).size(), 1u) << "dropped once";
}

TEST_F(SubmissionFlow, TheSkipErrorGoesStraightToTheConfirmation) {
    EXPECT_EQ(Tick(), 1u);
    Finish(sb::kSkipToConfirm);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(SubState(), sb::kConfirm);
    EXPECT_EQ(Word(rq::kSubmitTime), 0u);
    EXPECT_EQ(RequestWord(), cmd::kSubmit);
}

TEST_F(SubmissionFlow, WithNoNetworkTheSessionIsRefusedAndTheMachineIsBackInTheHub) {
    wrappers_ = Wrappers::kOffline;
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(RequestWord(), cmd::kHub) << "the create did not start";
    EXPECT_EQ(SubState(), sb::kCreating);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(SubState(), rq::kHub) << "the failure in the block ends the chain";
    EXPECT_EQ(Session(), sb::kNoSession);
    EXPECT_TRUE(CallsTo(sf::kSessionDelete).empty()) << "no session to delete";
    // The hub takes selectors again.
    SetWord(rq::kSelector, 3);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(RequestWord(), cmd::kNone);
}

TEST_F(SubmissionFlow, ARequestThatNeverStartedNoLongerStrandsTheMachine) {
    // qel-fix: a create answered done at once leaves the zeroed block, which
    // the teardown reads as success in sub-state 0; the machine goes to the
    // hub instead of staying there.
    wrappers_ = Wrappers::kDone;
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(RequestWord(), cmd::kHub);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(SubState(), rq::kHub);
}

// The same chain with the real statistics read, own rows and upload behind
// the submission's steps (the real stats spec builder and the title's
// enumerator wrappers on the runtime's creation under them), the platform's
// requests pending until the test finishes them.
class RealBeginSteps : public SubmissionFlow {
protected:
    static constexpr uint32_t kNew = 0x4B000000u, kImage = 0x4C000000u, kPathLength = 24;
    RealBeginSteps() {
        real_begin_steps_ = true;
        image_.PlaceInLookupTable(leaderboards::browse::fn::kBuildStatsSpec, &sub_82292648);
        image_.PlaceInLookupTable(leaderboards::browse::fn::kSetSpecColumns, &sub_82292690);
        image_.PlaceInLookupTable(leaderboards::browse::fn::kEnumeratorAroundXuid, &sub_82295208);
        image_.Write<uint64_t>(kObject + rq::kXuid, 0x0009000000ABCDEFull);
        image_.Write<uint32_t>(lsn::kRaceImage, kImage);
        test_support::BindTitleAllocator(fakes_, leaderboards::browse::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kNew + 0x10000u * news_++;
        });
        const auto pend = [this](int block_register) {
            return [this, block_register](PPCContext& ctx, uint8_t*) {
                if (const uint32_t block = static_cast<uint32_t>(ctx.gpr(block_register)); block != 0) Pend();
                ctx.r3 = kPending;
            };
        };
        fakes_.Bind(lfn::kStatsRead, [this, pend](PPCContext& ctx, uint8_t* base) {
            if (runtime_reads_) {
                __imp__StatsRead(ctx, base);
                return;
            }
            if (ctx.r9 == 0) {
                image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r8), 0x100);
                ctx.r3 = 122;
                return;
            }
            pend(10)(ctx, base);
        });
        fakes_.Bind(leaderboards::browse::fn::kEnumerate, pend(7));
        fakes_.Bind(lfn::kPathForUser, [this](PPCContext& ctx, uint8_t*) {
            if (ctx.r8 == 0) image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r9), kPathLength);
            ctx.r3 = 0;
        });
        fakes_.Bind(lfn::kSaveImageCopy);
        fakes_.Bind(lfn::kUpload, pend(7));
    }
    uint32_t news_ = 0;
    bool runtime_reads_ = false;
};

TEST_F(RealBeginSteps, TheReadTheOwnRowsAndTheUploadRunInTheChainAndItEndsInTheHub) {
    const TickStep kTicks[] = {
        {"the choice starts the session's creation", cmd::kSubmit, sb::kCreating, sf::kSessionCreate},
        {"created: the join", cmd::kSubmit, sb::kJoining, sf::kSessionJoin},
        {"joined: the start", cmd::kSubmit, sb::kStarting, sf::kSessionStart},
        {"started: the read", cmd::kSubmit, sb::kReading, sf::kBeginStatsRead},
        {"read: the confirmation", cmd::kSubmit, sb::kConfirm, 0},
        {"confirmed: the view built", cmd::kSubmit, sb::kWriting, 0},
        {"the player's write", cmd::kSubmit, sb::kWriting, sf::kSessionWriteStats},
        {"written: the end", cmd::kHub, sb::kEnding, sf::kSessionEnd},
        {"ended: the own rows", cmd::kHub, sb::kEnumerating, sf::kBeginOwnEnumerate},
        {"read: the gate asks the caller", cmd::kHub, sb::kEnumerating, sf::kBeginUpload},
        {"the caller waits", cmd::kHub, sb::kEnumerating, sf::kBeginUpload},
        {"the caller chose the upload", cmd::kHub, sb::kUploading, sf::kBeginUpload},
        {"uploaded: the leave", cmd::kHub, sb::kLeaving, sf::kSessionLeave},
        {"left: the delete", cmd::kHub, sb::kDeleting, sf::kSessionDelete},
        {"deleted: closed, the hub", cmd::kHub, rq::kHub, 0},
    };
    const auto choose_the_upload = [this](const TickStep& t) {
        if (std::string_view(t.name) == "the caller chose the upload") SetWord(rq::kUploadGate, lsn::kGateUpload);
    };
    const auto rows_read = [this](const TickStep& t) {
        if (t.sub_state == sb::kConfirm) {
            EXPECT_EQ(image_.Read<uint32_t>(st::kStatsRows), kNew) << "the player's statistics to read";
        }
        if (t.sub_state == sb::kEnumerating && t.started == sf::kBeginOwnEnumerate) {
            EXPECT_EQ(image_.Read<uint32_t>(st::kStatsRows), kNew + 0x10000u) << "the rows around the player";
            EXPECT_EQ(Word(rq::kUploadGate), 0u);
        }
    };
    RunTicks(kTicks, choose_the_upload, rows_read);
    EXPECT_EQ(Word(rq::kUploadGate), lsn::kGateUpload);
    EXPECT_EQ(Word(rq::kPath), kNew + 0x20000u);
    ASSERT_EQ(CallsTo(lfn::kUpload).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(CallsTo(lfn::kUpload)[0].at_entry.r4), kNew + 0x20000u);
    ASSERT_EQ(CallsTo(lfn::kSaveImageCopy).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(CallsTo(lfn::kSaveImageCopy)[0].at_entry.r4), kImage);
    // The statistics read's buffer was freed when the session ended, the
    // own rows stay for the caller.
    const auto frees = CallsTo(fn::kFree);
    ASSERT_FALSE(frees.empty());
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r3), kNew);
    EXPECT_EQ(image_.Read<uint32_t>(st::kStatsRows), kNew + 0x10000u);
    EXPECT_EQ(Session(), sb::kNoSession);
}

TEST_F(RealBeginSteps, WithNoNetworkTheRefusedReadEndsTheChainInTheHub) {
    // The runtime's statistics read: the size query asks for a buffer, the
    // read itself is refused and finished failed.
    runtime_reads_ = true;
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(Tick(), 1u);
        Finish();
    }
    ASSERT_EQ(SubState(), sb::kStarting);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(RequestWord(), cmd::kHub) << "the read did not start";
    EXPECT_EQ(SubState(), sb::kReading);
    EXPECT_EQ(image_.Read<uint32_t>(sb::kAsyncBlock), 1627u);
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(SubState(), rq::kHub) << "the failure in the block ends the chain";
    EXPECT_EQ(Session(), sb::kNoSession) << "the session dropped";
    EXPECT_EQ(CallsTo(sf::kSessionDelete).size(), 1u);
}

}  // namespace
}  // namespace submission_test

// The leaderboards driven tick by tick through the real Leaderboards::Tick,
// Step and RunHandler, with every request word's real step and handler: from
// no request to the entry, the hub, the choice, a browse that the platform
// answers with rows, back to the hub, out and in again, and into a
// submission; then the same browse on this machine's offline platform, which
// ends failed. The object ends at 2^32 and the results buffer too.
#include "browse_world.h"
#include "leaderboards_fixture.h"
#include "support/allocator_fakes.h"

PPC_FUNC(sub_82293460);  // Leaderboards::Tick
PPC_FUNC(sub_82293358);  // Leaderboards::Step
PPC_FUNC(sub_82292828);  // Leaderboards::RunHandler
PPC_FUNC(sub_82292938);  // Leaderboards::StepNoRequest
PPC_FUNC(sub_82291760);  // Leaderboards::Step1011
PPC_FUNC(sub_82293288);  // Leaderboards::Step100D
PPC_FUNC(sub_822929E8);  // Leaderboards::Step100E
PPC_FUNC(sub_82292FB0);  // Leaderboards::Step100F
PPC_FUNC(sub_82291B50);  // Leaderboards::Step1010
PPC_FUNC(sub_82292020);  // Leaderboards::TakeResults1010
PPC_FUNC(sub_82292CC0);  // Leaderboards::BeginEnumerate
PPC_FUNC(sub_82292648);  // Leaderboards::BuildStatsSpec
PPC_FUNC(sub_82292690);  // Leaderboards::SetSpecColumns
PPC_FUNC(sub_822916D0);  // Leaderboards::PrintStatusNone
PPC_FUNC(sub_82291C48);  // Leaderboards::PrintStatus100D
PPC_FUNC(sub_82291D28);  // Leaderboards::PrintStatus100E
PPC_FUNC(sub_82291F20);  // Leaderboards::PrintStatus100F
PPC_FUNC(sub_822951A8);  // XUserCreateStatsEnumeratorByRank
PPC_FUNC(sub_82295208);  // XUserCreateStatsEnumeratorByXuid
PPC_FUNC(sub_82295D30);  // XEnumerate

namespace leaderboards_test::browse_flow_unit {
namespace {

namespace async = leaderboards::browse::async;

constexpr uint32_t kNoSelector = 0xFFFFFFFFu;
constexpr uint64_t kPlayer = 0x0009000012345678ull;
constexpr uint32_t kBufferBytes = 12024;
// operator new's one block: the read's buffer, ending at 2^32.
constexpr uint32_t kBuffer = static_cast<uint32_t>(0x100000000ull - kBufferBytes);

class BrowseFlow : public testing::Test {
protected:
    explicit BrowseFlow(bool offline = false) {
        const struct {
            uint32_t address;
            PPCFunc* function;
        } kReal[] = {
            {fn::kStep, &sub_82293358},
            {fn::kRunHandler, &sub_82292828},
            {fn::kStepNoRequest, &sub_82292938},
            {fn::kStep1011, &sub_82291760},
            {fn::kStep100D, &sub_82293288},
            {fn::kStep100E, &sub_822929E8},
            {fn::kStep100F, &sub_82292FB0},
            {fn::kStep1010, &sub_82291B50},
            {fn::kTakeResults1010, &sub_82292020},
            {fn::kBeginEnumerate, &sub_82292CC0},
            {br::fn::kBuildStatsSpec, &sub_82292648},
            {br::fn::kSetSpecColumns, &sub_82292690},
            {fn::kPrintStatusNone, &sub_822916D0},
            {fn::kPrintStatus100D, &sub_82291C48},
            {fn::kPrintStatus100E, &sub_82291D28},
            {fn::kPrintStatus100F, &sub_82291F20},
            {br::fn::kEnumeratorByRank, &sub_822951A8},
            {br::fn::kEnumeratorAroundXuid, &sub_82295208},
            {br::fn::kEnumerate, &sub_82295D30},
        };
        for (const auto& real : kReal) image_.PlaceInLookupTable(real.address, real.function);
        BindOverlappedQuery(fakes_, image_);

        // The online layer's command keeps the last command number.
        fakes_.Bind(fn::kOnlineCommand, [this](PPCContext& ctx, uint8_t*) {
            commands_.push_back(static_cast<uint32_t>(ctx.r3));
            image_.Write<uint32_t>(st::kRequestState, static_cast<uint32_t>(ctx.r3));
        });
        fakes_.Bind(br::fn::kSetPlayer, [this](PPCContext&, uint8_t*) {
            image_.Write<uint64_t>(kObject + rq::kXuid, kPlayer);
        });
        test_support::BindTitleAllocator(fakes_, br::fn::kOperatorNew, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = static_cast<uint32_t>(ctx.r3) <= kBufferBytes ? kBuffer : 0;
        });
        fakes_.Bind(br::fn::kMemSet, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i)
                image_.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + i, static_cast<uint8_t>(ctx.r4));
        });
        for (uint32_t address : {fn::kFree, fn::kEmptyDestructor, fn::kBeginStatsSessionCreate, fn::kAdvanceSubmit})
            fakes_.Bind(address);
        if (!offline) {
            // A platform that answers: the read is pending until Deliver.
            fakes_.Bind(br::fn::kEnumeratorAroundXuid, [this](PPCContext& ctx, uint8_t*) {
                image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r8), kBufferBytes);
                image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r9), 0xF5A70001u);
                ctx.r3 = 0;
            });
            fakes_.Bind(br::fn::kEnumerate, [this](PPCContext& ctx, uint8_t*) {
                image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r7) + async::kStatus, async::kPending);
                ctx.r3 = async::kPending;
            });
        }

        image_.Write<uint32_t>(st::kRequest, kObject);
        image_.Write<uint32_t>(st::kRequestState, cmd::kNone);
        image_.Write<uint32_t>(st::kSignedInCount, 1);
        image_.Write<uint32_t>(st::kMinSignedIn, 1);
        image_.Write<uint32_t>(st::kMaxSignedIn, 4);
        image_.Write<uint32_t>(st::kPlayerPad, 0);
        image_.Write<uint32_t>(st::kSignedInPads, 1);
        image_.Write<uint32_t>(st::kOnlinePads, 1);
        image_.Write<uint32_t>(br::kMappers + 4, 1);  // player 0's mapper reports nothing
        image_.Write<uint32_t>(st::kStatsRows, 0);
        SetWord(rq::kSelector, kNoSelector);
        SetWord(rq::kViewId, 6);
        SetWord(rq::kAroundMe, 1);
        SetWord(rq::kSubState, 0);
        SetWord(br::kFindRank, 0);
        image_.Write<uint64_t>(kObject + br::kFindXuid, kPlayer);
    }

    uint32_t Word(uint32_t offset) const { return image_.Read<uint32_t>(kObject + offset); }
    void SetWord(uint32_t offset, uint32_t value) const { image_.Write<uint32_t>(kObject + offset, value); }

    // One tick with the selector (kNoSelector: none written): the tick's
    // answer, the commands it issued and the fakes it called besides.
    struct Tick {
        uint32_t answer;
        std::vector<uint32_t> commands, calls;
    };
    Tick RunTick(uint32_t selector) {
        if (selector != kNoSelector) SetWord(rq::kSelector, selector);
        commands_.clear();
        const size_t before = fakes_.Calls().size();
        PPCContext ctx = test_support::CallerContext(0);
        const uint64_t sp = ctx.r1;
        sub_82293460(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
        Tick tick{static_cast<uint32_t>(ctx.r3), commands_, {}};
        const auto calls = fakes_.Calls();
        for (size_t i = before; i < calls.size(); ++i)
            if (calls[i].address != fn::kOnlineCommand && calls[i].address != br::fn::kMemSet &&
                calls[i].address != br::fn::kExtendedError)
                tick.calls.push_back(calls[i].address);
        return tick;
    }
    uint32_t Request() const { return image_.Read<uint32_t>(st::kRequestState); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<uint32_t> commands_;
};

using V = std::vector<uint32_t>;

TEST_F(BrowseFlow, EveryRequestWordRunsItsStepAndItsHandlerFromTheEntryThroughABrowse) {
    // No request: the entry, the player set, the entry's own (empty) line.
    Tick t = RunTick(kNoSelector);
    EXPECT_EQ(t.answer, 1u);
    EXPECT_EQ(t.commands, V{cmd::kEntry});
    EXPECT_EQ(t.calls, (V{br::fn::kSetPlayer, fn::kEmptyDestructor}));
    EXPECT_EQ(image_.Read<uint64_t>(kObject + rq::kXuid), kPlayer);

    // The entry, selector 0: the hub.
    t = RunTick(0);
    EXPECT_EQ(t.commands, V{cmd::kHub});
    EXPECT_EQ(t.calls, V{fn::kEmptyDestructor}) << "the hub's status line";
    EXPECT_EQ(Word(rq::kSubState), rq::kHub);
    EXPECT_EQ(Word(rq::kSelector), kNoSelector);

    // The hub, selector 0: the choice; there selector 1: back.
    t = RunTick(0);
    EXPECT_EQ(t.commands, V{cmd::kChoose});
    EXPECT_EQ(t.calls, V{fn::kEmptyDestructor});
    t = RunTick(1);
    EXPECT_EQ(t.commands, V{cmd::kHub});
    EXPECT_EQ(Request(), cmd::kHub);

    // The hub, selector 2: a browse of view 6 around the player.
    t = RunTick(2);
    EXPECT_EQ(t.answer, 1u);
    EXPECT_EQ(t.commands, V{cmd::kBrowse});
    EXPECT_EQ(t.calls, (V{br::fn::kEnumeratorAroundXuid, br::fn::kOperatorNew, br::fn::kEnumerate}));
    EXPECT_EQ(fakes_.CallsTo(br::fn::kEnumeratorAroundXuid).back().at_entry.r4, kPlayer);
    EXPECT_EQ(image_.Read<uint32_t>(st::kView), 6u);
    EXPECT_EQ(image_.Read<uint32_t>(br::kStatsSpec), 6u);
    EXPECT_EQ(image_.Read<uint32_t>(br::kStatsSpec + 4), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(st::kStatsRows), kBuffer);
    EXPECT_EQ(Word(rq::kBrowsePending), 1u);
    EXPECT_EQ(Word(rq::kBrowseStatus), 1u) << "the results step sees the read pending";

    // Pending: the step waits, the results say pending, the selector waits.
    t = RunTick(0);
    EXPECT_EQ(t.answer, 1u);
    EXPECT_TRUE(t.commands.empty());
    EXPECT_EQ(Word(rq::kBrowseStatus), 1u);
    EXPECT_EQ(Word(rq::kSelector), 0u);

    // The platform delivers: the player in the third row.
    const std::vector<Row> rows = {{0x11, 55, {400}}, {0x22, 56, {410}}, {kPlayer, 57, {420}}, {0x44, 58, {430}}};
    ASSERT_LE(ResultsBytes(rows), kBufferBytes);
    WriteResults(image_, kBuffer, rows);
    image_.Write<uint32_t>(br::kAsyncBlock + async::kStatus, 0);
    image_.Write<uint32_t>(br::kAsyncBlock + async::kExtendedError, 0);
    SetWord(rq::kSelector, kNoSelector);
    t = RunTick(kNoSelector);
    EXPECT_EQ(t.answer, 1u);
    EXPECT_EQ(Word(br::kFoundRow), ModelFoundRow(rows, 0, kPlayer));
    EXPECT_EQ(Word(br::kFoundRow), 2u);
    EXPECT_EQ(Word(rq::kBrowsePending), 0u);
    EXPECT_EQ(Word(rq::kBrowseStatus), 2u);
    EXPECT_EQ(image_.Read<uint64_t>(kObject + rq::kOwnValue), *ModelOwnValue(rows, kPlayer));

    // Selector 0 in the browse: back to the hub; selector 3 there: out.
    t = RunTick(0);
    EXPECT_EQ(t.commands, V{cmd::kHub});
    EXPECT_EQ(t.calls, V{fn::kEmptyDestructor});
    t = RunTick(3);
    EXPECT_EQ(t.commands, V{cmd::kNone});
    EXPECT_EQ(t.calls, V{fn::kEmptyDestructor}) << "request 0's status line";

    // In again, to the hub, the choice and a submission.
    t = RunTick(kNoSelector);
    EXPECT_EQ(t.commands, V{cmd::kEntry});
    RunTick(0);
    RunTick(0);
    t = RunTick(0);
    EXPECT_EQ(t.commands, V{cmd::kSubmit});
    EXPECT_EQ(t.calls, (V{fn::kBeginStatsSessionCreate, fn::kEmptyDestructor})) << "the submission's status line";
    t = RunTick(kNoSelector);
    EXPECT_EQ(t.calls, (V{fn::kAdvanceSubmit, fn::kEmptyDestructor}));
    EXPECT_EQ(Request(), cmd::kSubmit);
    EXPECT_TRUE(fakes_.CallsTo(fn::kFree).empty()) << "no results were there to free";
}

class OfflineBrowse : public BrowseFlow {
protected:
    OfflineBrowse() : BrowseFlow(true) {}
};

TEST_F(OfflineBrowse, ABrowseOnThisMachineEndsFailedAndStaysSoUntilANewRead) {
    image_.Write<uint32_t>(st::kRequestState, cmd::kHub);
    SetWord(rq::kSubState, rq::kHub);
    Tick t = RunTick(2);
    EXPECT_EQ(t.answer, 1u);
    EXPECT_EQ(t.commands, V{cmd::kBrowse});
    EXPECT_EQ(t.calls, V{br::fn::kOperatorNew}) << "the runtime's creation and enumeration";
    EXPECT_EQ(Word(rq::kBrowsePending), 1u) << "the read ran";
    EXPECT_EQ(image_.Read<uint32_t>(br::kAsyncBlock), 1627u);
    EXPECT_EQ(Word(rq::kBrowseStatus), 4u) << "the results step saw it fail";
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer + res::kViewCount), 0u) << "results of no views";

    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        t = RunTick(0);
        EXPECT_EQ(t.answer, 0u) << "the failed read stops the tick before the handler";
        EXPECT_TRUE(t.commands.empty());
        EXPECT_TRUE(t.calls.empty());
        EXPECT_EQ(Word(rq::kBrowseStatus), 4u);
        EXPECT_EQ(Word(rq::kSelector), 0u);
    }
    EXPECT_EQ(Request(), cmd::kBrowse);
}

}  // namespace
}  // namespace leaderboards_test::browse_flow_unit

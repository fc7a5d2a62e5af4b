// The submission's world: the request object ending at 2^32, the online
// layer's words, the statistics session's globals, the translated steps
// reached by address as the running program reaches them, the runtime's
// answers to the session wrappers behind recording fakes (which can also
// leave a request pending), and recording fakes for what is not built: the online
// layer's command (which, as the real one does, leaves its number in the
// request word), memset (which fills), free, the player's index and the
// statistics read, own-rows enumeration and upload (or, where a test asks
// for them, the real ones).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "records/leaderboards.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

PPC_FUNC(sub_82293460);  // Leaderboards::Tick
PPC_FUNC(sub_82293358);  // Leaderboards::Step
PPC_FUNC(sub_82292828);  // Leaderboards::RunHandler
PPC_FUNC(sub_822929E8);  // Leaderboards::Step100E
PPC_FUNC(sub_82293288);  // Leaderboards::Step100D
PPC_FUNC(sub_82292FB0);  // Leaderboards::Step100F
PPC_FUNC(sub_82291760);  // Leaderboards::Step1011
PPC_FUNC(sub_82291520);  // Leaderboards::SetPlayer
PPC_FUNC(sub_822917B8);  // Leaderboards::BeginStatsSessionCreate
PPC_FUNC(sub_82292E98);  // Leaderboards::AdvanceSubmit
PPC_FUNC(sub_82293190);  // Leaderboards::AdvanceTeardown
PPC_FUNC(sub_82292B28);  // Leaderboards::WriteStats
PPC_FUNC(sub_82291858);  // Leaderboards::BeginStatsSessionJoin
PPC_FUNC(sub_82291920);  // Leaderboards::BeginStatsSessionStart
PPC_FUNC(sub_822919A0);  // Leaderboards::BeginStatsSessionEnd
PPC_FUNC(sub_82291A40);  // Leaderboards::BeginStatsSessionLeave
PPC_FUNC(sub_82291AD0);  // Leaderboards::BeginStatsSessionDelete
PPC_FUNC(sub_82292A48);  // Leaderboards::BeginStatsRead
PPC_FUNC(sub_82292DB8);  // Leaderboards::BeginOwnEnumerate
PPC_FUNC(sub_82293028);  // Leaderboards::BeginUpload

namespace submission_test {

namespace st = leaderboards::statics;
namespace rq = leaderboards::request;
namespace cmd = leaderboards::requests;
namespace fn = leaderboards::fn;
namespace sb = leaderboards::submit;
namespace sf = leaderboards::submit_fn;

// The object's pages end at the top of the 4 GiB window.
inline constexpr uint32_t kObject = static_cast<uint32_t>(0x100000000ull - rq::kBytes);
inline constexpr uint32_t kHandle = 0x5E550001u;  // a session handle the fakes hand out
inline constexpr uint32_t kPending = sb::kPending;

class Submission : public testing::Test {
protected:
    Submission() {
        // The translated functions, reached by address.
        const std::pair<uint32_t, PPCFunc*> kBuilt[] = {
            {fn::kStep, &sub_82293358},          {fn::kRunHandler, &sub_82292828},
            {fn::kStep100E, &sub_822929E8},      {fn::kStep100D, &sub_82293288},
            {fn::kStep100F, &sub_82292FB0},      {fn::kStep1011, &sub_82291760},
            {sf::kSetPlayer, &sub_82291520},     {fn::kBeginStatsSessionCreate, &sub_822917B8},
            {fn::kAdvanceSubmit, &sub_82292E98}, {fn::kAdvanceTeardown, &sub_82293190},
            {fn::kWriteStats, &sub_82292B28},    {sf::kBeginStatsSessionJoin, &sub_82291858},
            {sf::kBeginStatsSessionStart, &sub_82291920}, {sf::kBeginStatsSessionEnd, &sub_822919A0},
            {sf::kBeginStatsSessionLeave, &sub_82291A40}, {sf::kBeginStatsSessionDelete, &sub_82291AD0},
            {sf::kWideToNarrow, &sub_82296720},
            // The runtime's overlapped-result query.
            {sf::kExtendedError, &__imp__OverlappedExtendedError},
        };
        for (const auto& [address, function] : kBuilt) image_.PlaceInLookupTable(address, function);

        fakes_.Bind(fn::kOnlineCommand, [this](PPCContext& ctx, uint8_t*) {
            commands_.push_back(static_cast<uint32_t>(ctx.r3));
            image_.Write<uint32_t>(st::kRequestState, static_cast<uint32_t>(ctx.r3));
        });
        fakes_.Bind(sf::kMemset, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i)
                image_.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + i, static_cast<uint8_t>(ctx.r4));
        });
        fakes_.Bind(fn::kFree);
        fakes_.Bind(sf::kHandleClose);
        fakes_.Bind(sf::kActiveIndexOf, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = player_index_; });
        for (uint32_t address : {fn::kPrintStatusNone, fn::kPrintStatus100D, fn::kPrintStatus100E,
                                 fn::kPrintStatus100F, fn::kEmptyDestructor})
            fakes_.Bind(address);
        // The requests not built here: each leaves its sub-state and, like
        // the requests it stands for, a pending block.
        BindBeginStep(sf::kBeginStatsRead, sb::kReading, &sub_82292A48);
        BindBeginStep(sf::kBeginOwnEnumerate, sb::kEnumerating, &sub_82292DB8);
        BindBeginStep(sf::kBeginUpload, sb::kUploading, &sub_82293028);
        BindWrappers();

        image_.Write<uint32_t>(st::kRequest, kObject);
        image_.Write<uint32_t>(sb::kSession, sb::kNoSession);
        // Player 0 on pad 1, signed in and online, inside the count's range.
        image_.Write<uint32_t>(st::kSignedInCount, 1);
        image_.Write<uint32_t>(st::kMinSignedIn, 1);
        image_.Write<uint32_t>(st::kMaxSignedIn, 4);
        image_.Write<uint32_t>(st::kPlayerPad, 1);
        image_.Write<uint32_t>(st::kSignedInPads, 0b0010);
        image_.Write<uint32_t>(st::kOnlinePads, 0b0010);
    }

    // How the session wrappers answer: as the runtime does (no network), by
    // starting the request (the block pending, 997; the create hands out
    // kHandle), or done at once (0, the block untouched).
    enum class Wrappers { kOffline, kPending, kDone };
    void BindWrappers() {
        const std::tuple<uint32_t, int, PPCFunc*> kRows[] = {
            {sf::kSessionCreate, 9, &__imp__SessionCreate},
            {sf::kSessionJoin, 7, &__imp__SessionJoin},
            {sf::kSessionStart, 5, &__imp__SessionStart},
            {sf::kSessionWriteStats, 7, &__imp__SessionWriteStats},
            {sf::kSessionEnd, 4, &__imp__SessionEnd},
            {sf::kSessionLeave, 6, &__imp__SessionLeave},
            {sf::kSessionDelete, 4, &__imp__SessionDelete}};
        for (const auto& [address, block_register, runtime] : kRows) {
            fakes_.Bind(address, [this, address, block_register, runtime](PPCContext& ctx, uint8_t* base) {
                switch (wrappers_) {
                case Wrappers::kOffline: runtime(ctx, base); break;
                case Wrappers::kPending:
                    if (const uint32_t block = static_cast<uint32_t>(ctx.gpr(block_register)); block != 0)
                        image_.Write<uint32_t>(block, kPending);
                    if (address == sf::kSessionCreate)
                        image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r10), kHandle);
                    ctx.r3 = test_support::kHighWordGarbage | kPending;
                    break;
                case Wrappers::kDone: ctx.r3 = test_support::kHighWordGarbage; break;
                }
            });
        }
    }
    // The statistics read, the own rows and the upload: recorded; with
    // real_begin_steps_ set they run the real steps, otherwise, while
    // steps_move_ is set, each leaves its sub-state and, like the request it
    // stands for, a pending block.
    void BindBeginStep(uint32_t address, uint32_t sub_state, PPCFunc* real) {
        fakes_.Bind(address, [this, sub_state, real](PPCContext& ctx, uint8_t* base) {
            if (real_begin_steps_) {
                real(ctx, base);
                return;
            }
            if (!steps_move_) return;
            SetWord(rq::kSubState, sub_state);
            image_.Write<uint32_t>(sb::kAsyncBlock, kPending);
        });
    }

    // The shared block finished, with an extended error.
    void Finish(uint32_t extended = 0) const {
        image_.Write<uint32_t>(sb::kAsyncBlock + sb::kAsyncStatus, 0);
        image_.Write<uint32_t>(sb::kAsyncBlock + sb::kAsyncExtendedError, extended);
    }
    void Pend() const { image_.Write<uint32_t>(sb::kAsyncBlock + sb::kAsyncStatus, kPending); }

    // Runs a translated function as a caller would; checks that it gives the
    // stack, r31 and the return address back.
    PPCContext Run(PPCFunc* function, uint32_t r3 = kObject, uint64_t r4 = 0) {
        PPCContext ctx = test_support::CallerContext(r3);
        ctx.r4 = r4;
        const uint64_t sp = ctx.r1, r31 = ctx.r31, r30 = ctx.r30;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.r31, r31) << "r31 given back";
        EXPECT_EQ(ctx.r30, r30) << "r30 given back";
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
        return ctx;
    }
    // Leaderboards::Tick as the race and the screens call it.
    uint32_t Tick() { return static_cast<uint32_t>(Run(&sub_82293460, 0).r3); }

    uint32_t Word(uint32_t offset) const { return image_.Read<uint32_t>(kObject + offset); }
    void SetWord(uint32_t offset, uint32_t value) const { image_.Write<uint32_t>(kObject + offset, value); }
    uint32_t SubState() const { return Word(rq::kSubState); }
    uint32_t RequestWord() const { return image_.Read<uint32_t>(st::kRequestState); }
    uint32_t Session() const { return image_.Read<uint32_t>(sb::kSession); }

    // The addresses called since `from` (an index into the record), the
    // online command, memset and the player's index left out.
    std::vector<uint32_t> CalledSince(size_t from) const {
        std::vector<uint32_t> out;
        const auto calls = fakes_.Calls();
        for (size_t i = from; i < calls.size(); ++i) {
            const uint32_t address = calls[i].address;
            if (address != fn::kOnlineCommand && address != sf::kMemset && address != sf::kActiveIndexOf)
                out.push_back(address);
        }
        return out;
    }
    size_t CallMark() const { return fakes_.Calls().size(); }
    std::vector<test_support::RecordedCall> CallsTo(uint32_t address) const { return fakes_.CallsTo(address); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<uint32_t> commands_;
    uint64_t player_index_ = 0;
    Wrappers wrappers_ = Wrappers::kOffline;
    bool steps_move_ = false;
    bool real_begin_steps_ = false;
};

}  // namespace submission_test

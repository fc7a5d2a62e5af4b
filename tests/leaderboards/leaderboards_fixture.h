// The request object placed once so that it ends at 2^32, the online
// layer's words, and recording fakes for every callee of the object's life
// and its request machine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/leaderboards.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace leaderboards_test {

namespace st = leaderboards::statics;
namespace rq = leaderboards::request;
namespace cmd = leaderboards::requests;
namespace fn = leaderboards::fn;

// The object's pages end at the top of the 4 GiB window.
inline constexpr uint32_t kObject = static_cast<uint32_t>(0x100000000ull - rq::kBytes);
static_assert(kObject == 0xFFEC32B0u);

class Leaderboards : public testing::Test {
protected:
    Leaderboards() {
        for (uint32_t address : kRecorded) fakes_.Bind(address);
        fakes_.Bind(fn::kOnlineCommand, [this](PPCContext& ctx, uint8_t*) {
            commands_.push_back(static_cast<uint32_t>(ctx.r3));
        });
    }

    // Runs a translated function as a caller would; checks that it gives the
    // stack, r31 and the return address back.
    PPCContext Run(PPCFunc* function, uint32_t r3 = 0) {
        PPCContext ctx = test_support::CallerContext(r3);
        const uint64_t sp = ctx.r1, r31 = ctx.r31;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.r31, r31) << "r31 given back";
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
        return ctx;
    }

    uint32_t Word(uint32_t offset) const { return image_.Read<uint32_t>(kObject + offset); }
    void SetWord(uint32_t offset, uint32_t value) const { image_.Write<uint32_t>(kObject + offset, value); }
    // The callees called, in order, among the recorded ones.
    std::vector<uint32_t> Called() const {
        std::vector<uint32_t> out;
        for (const auto& call : fakes_.Calls())
            if (call.address != fn::kOnlineCommand) out.push_back(call.address);
        return out;
    }
    std::vector<test_support::RecordedCall> CallsTo(uint32_t address) const { return fakes_.CallsTo(address); }

    static constexpr uint32_t kRecorded[] = {
        fn::kVirtualAlloc, fn::kVirtualFree, fn::kFree, fn::kXMemSet, fn::kStepNoRequest, fn::kStep1010,
        fn::kTakeResults1010, fn::kPrintStatusNone, fn::kPrintStatus100D, fn::kPrintStatus100E,
        fn::kPrintStatus100F, fn::kBeginEnumerate, fn::kBeginStatsSessionCreate, fn::kAdvanceSubmit,
        fn::kAdvanceTeardown, fn::kWriteStats, fn::kEmptyDestructor};

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<uint32_t> commands_;
};

}  // namespace leaderboards_test

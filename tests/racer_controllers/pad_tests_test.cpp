// The pad tests natively against their translations: Pad::IsConnected (bit 0
// of the physical pad's status word, which it leaves in its frame) and
// Pad::IsWheel (bit 0x2 of the pad's state byte), each asking the input
// owner for the input manager and the manager for the pad, on the frame the
// translated test opens and from its call sites.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "racer_controllers/calls.h"
#include "racer_controllers/pad_read.h"
#include "support/differential.h"
#include "support/physics_fixture.h"
#include "pad_fixture.h"

namespace pad_test {
namespace {
namespace QEL_TEST_UNIT {

struct PadStateCase {
    const char* name;
    uint32_t pad;
    uint32_t status;  // the physical pad's word +4
    uint8_t state;    // its byte +193
    uint32_t connected;
    uint32_t wheel;
};
void PrintTo(const PadStateCase& c, std::ostream* os) { *os << c.name; }

class PadTests : public ::testing::TestWithParam<PadStateCase> {
protected:
    PadTests() : race_() {
        const PadStateCase& c = GetParam();
        race_.image.Write<uint32_t>(PhysicalPad(c.pad) + rf::pads::kPadStatus, c.status);
        race_.image.Write<uint8_t>(PhysicalPad(c.pad) + rf::pads::kPadState, c.state);
        ctx_ = MakeContext(kEntryR1);
        ctx_.r3 = MapperEntry(c.pad);
        ctx_.r4 = 0x0123456789ABCDEFull;  // what the owner's slot receives untouched
        ctx_.lr = race::kReturnAddress;
        // The translated test's back chain; it saves no register and no LR word.
        physics::AddFrameWords(mask_, kEntryR1, {.depth = 0, .size = rf::frame::kPadTest, .saved_bytes = 0});
    }

    // The owner's and the manager's calls of both runs: entered with the
    // translated test's frame and return addresses, the manager given the
    // frame's pad number word holding the mapper's pad.
    void ExpectGuestCalls(uint32_t owner_return, uint32_t manager_return) const {
        const uint32_t frame = kEntryR1 - rf::frame::kPadTest;
        const auto owner = race_.fakes.CallsTo(kOwnerManagerFake);
        const auto manager = race_.fakes.CallsTo(kManagerPadFake);
        ASSERT_EQ(owner.size(), 2u);
        ASSERT_EQ(manager.size(), 2u);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "translated" : "native");
            EXPECT_EQ(static_cast<uint32_t>(owner[run].at_entry.r1), frame);
            EXPECT_EQ(static_cast<uint32_t>(owner[run].at_entry.lr), owner_return);
            EXPECT_EQ(static_cast<uint32_t>(owner[run].at_entry.r3), kInputOwner);
            EXPECT_EQ(owner[run].at_entry.r4, 0x0123456789ABCDEFull);
            EXPECT_EQ(static_cast<uint32_t>(manager[run].at_entry.r1), frame);
            EXPECT_EQ(static_cast<uint32_t>(manager[run].at_entry.lr), manager_return);
            EXPECT_EQ(static_cast<uint32_t>(manager[run].at_entry.r3), kInputManager);
            EXPECT_EQ(static_cast<uint32_t>(manager[run].at_entry.r4), frame + rf::frame::pad_test::kPadNumber);
        }
    }

    DifferentialOutcome Compare(PPCFunc* translated,
                                uint32_t (*native)(uint8_t*, uint32_t, uint32_t, const racer_controllers::Calls&)) {
        return RunTwoForms(
            race_.image, ctx_, [translated](PPCContext& ctx, uint8_t* base) { translated(ctx, base); },
            [native](PPCContext& ctx, uint8_t* base) {
                const guest::GuestEnv env{&ctx, base};
                const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
                ctx.r3 = native(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r1), calls);
            },
            mask_);
    }

    PadRace race_;
    PPCContext ctx_{};
    ScratchMask mask_;
};

TEST_P(PadTests, IsConnectedAnswersAndLeavesWhatTheTranslatedTestDoes) {
    const auto outcome = Compare(&sub_8209F340, &racer_controllers::PadIsConnected);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, GetParam().connected);
    EXPECT_EQ(outcome.translated.r3, GetParam().connected);
    ExpectGuestCalls(rf::return_address::kIsConnectedOwner, rf::return_address::kIsConnectedManager);
}

TEST_P(PadTests, IsWheelAnswersAndLeavesWhatTheTranslatedTestDoes) {
    const auto outcome = Compare(&sub_8209F3B8, &racer_controllers::PadIsWheel);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, GetParam().wheel);
    EXPECT_EQ(outcome.translated.r3, GetParam().wheel);
    ExpectGuestCalls(rf::return_address::kIsWheelOwner, rf::return_address::kIsWheelManager);
}

INSTANTIATE_TEST_SUITE_P(
    PadRead, PadTests,
    ::testing::Values(PadStateCase{"ConnectedPad", 0, 1, 0, 1, 0},
                      PadStateCase{"UnpluggedPad", 1, 0, 0, 0, 0},
                      PadStateCase{"StatusWithEveryBitButBitZero", 2, 0xFFFFFFFEu, 0xFD, 0, 0},
                      PadStateCase{"StatusOddWithHighBits", 3, 0x80000003u, 0xFF, 1, 1},
                      PadStateCase{"WheelAlone", 1, 1, 0x02, 1, 1},
                      PadStateCase{"StateWithOtherBitsButNotTheWheels", 2, 1, 0x01, 1, 0}),
    [](const ::testing::TestParamInfo<PadStateCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pad_test

// AiDriver::Setup through its override against the translated function: the
// driver of the vehicle index reset, its parameters from the data-table item
// (none for a negative index, or for one past the table), then the start of
// the race for mode 0 or the held control for any other mode, on the
// scratch frames the translated callees open. Every byte, r3, f1 and the
// flush bits compared, with the AI drivers' switch off and on beneath.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/flags.h"
#include "ai_drivers/reset_fixture.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "racer_controllers/flags.h"
#include "racer_controllers/setup.h"
#include "support/ai_setup.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace racer_controllers_setup_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rt = ai_drivers_reset_test;
namespace phys = test_support::physics;
using rt::Call;

// An item index that names a parameter record past the data tables' items:
// the fixture places one there, so that a read of it would show.
constexpr int32_t kPastTable = 400;

enum class Item { kNone, kSlots, kPastTable };

struct SetupCase {
    std::string name;
    uint32_t slot;
    Item item;
    uint32_t mode;
};

int32_t ItemIndex(const SetupCase& c) {
    switch (c.item) {
        case Item::kNone: return -1;
        case Item::kSlots: return static_cast<int32_t>(c.slot);
        case Item::kPastTable: return kPastTable;
    }
    return -1;
}

// The translated Setup's frame and those its callees open beneath it.
test_support::ScratchMask SetupFrames(uint32_t mode) {
    test_support::ScratchMask mask;
    phys::AddFrameWords(mask, rt::kEntryR1, {0, racer_controllers::kSetupFrame, 24});
    // The vehicle index's copy for AiDriver::Of: the native asks with the value.
    mask.ranges.push_back({rt::kEntryR1 - racer_controllers::kSetupFrame + racer_controllers::kSetupIndexCopy, 4});
    rt::AddCallFrames(mask, racer_controllers::kSetupFrame, Call::kReset);
    rt::AddCallFrames(mask, racer_controllers::kSetupFrame, Call::kSetParams);
    rt::AddCallFrames(mask, racer_controllers::kSetupFrame, mode == 0 ? Call::kStartRace : Call::kResetControl);
    return mask;
}

// The reset world with a parameter record placed at item kPastTable too,
// the three words placed and the context on them, flush bits set on entry.
struct World {
    World(uint32_t slot, int32_t item, uint32_t mode) {
        // Item kAiSlot's record, with its driver number and first skill value changed.
        const uint32_t far = test_support::ai::AiImage::Item(static_cast<uint32_t>(kPastTable));
        const uint32_t near = test_support::ai::AiImage::Item(rt::kAiSlot);
        for (uint32_t at = 0; at < ai_drivers::kDataTableItemSize; at += 4) world.SetWord(far + at, world.Word(near + at));
        world.image().Write<int16_t>(far + ai_drivers::params::kDriverNumber, 77);
        world.image().Write<int16_t>(far + ai_drivers::params::kSkillTable, 999);
        const auto words = test_support::ai::PlaceSetupWords(world.image(), static_cast<int32_t>(slot), item, mode);
        item_word = words.item;
        ctx = test_support::ai::AiImage::Context();
        ctx.r3 = words.slot;
        ctx.r4 = words.item;
        ctx.r5 = words.start_mode;
        guest::SetFlushMode(ctx);
    }
    explicit World(const SetupCase& c) : World(c.slot, ItemIndex(c), c.mode) {}
    rt::ResetWorld world;
    uint32_t item_word = 0;
    PPCContext ctx{};
};

class SetupForms : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupForms, TheOverrideLeavesWhatTheTranslatedSetupLeaves) {
    const SetupCase c = GetParam();
    for (const bool ai_native : {false, true}) {
        SCOPED_TRACE(ai_native ? "native_ai_drivers on" : "native_ai_drivers off");
        const test_support::ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), ai_native);
        const World w(c);
        const auto outcome = test_support::RunBothForms(w.world.image(), w.ctx, &sub_82170FF8,
                                                        FLAGS_native_racer_controllers_storage_(), SetupFrames(c.mode));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        const uint32_t d = w.world.Driver(c.slot);
        EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), c.mode == 0 ? d : d + racer_controllers::kDriverSkill)
            << "r3: StartRace's (the driver, its path's owner) or ResetControl's (the skill block)";
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupForms,
    ::testing::Values(SetupCase{"AnAiCarStartsRacingWithItsItem", rt::kAiSlot, Item::kSlots, 0},
                      SetupCase{"AnAiCarIsHeldWithItsItem", rt::kAiSlot, Item::kSlots, 1},
                      SetupCase{"AnAiCarStartsRacingWithoutAnItem", rt::kAiSlot, Item::kNone, 0},
                      SetupCase{"AnAiCarIsHeldWithoutAnItem", rt::kAiSlot, Item::kNone, 1},
                      SetupCase{"APlayersCarStartsWithoutTheLatch", rt::kFirstPlayerSlot, Item::kSlots, 0},
                      SetupCase{"ADriverWithoutACarIsHeld", rt::kNoCarSlot, Item::kSlots, 7},
                      SetupCase{"AnItemPastTheTableStartsAsNone", rt::kAiSlot, Item::kPastTable, 0},
                      SetupCase{"AnItemPastTheTableIsHeldAsNone", rt::kAiSlot, Item::kPastTable, 1}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return info.param.name; });

// Mode 0's r3 is what StartRace's closing plan clear leaves: the driver when
// the path's branch kinds are both -1, else the owner word its path reset
// reads. The driver's path enters owned by another driver (or by none) and
// with branch kinds set, so that a form that answered from the entry's owner,
// or kept the entry's kinds into the clear, would differ from the other.
struct OwnerCase {
    std::string name;
    uint32_t owner_slot;  // kNoOwner: the owner word holds 0
    uint32_t group, leader;
};
constexpr uint32_t kNoOwner = ~0u;

class SetupStartOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(SetupStartOwner, LeavesTheDriverWhateverItsPathHeldOnEntry) {
    const OwnerCase& c = GetParam();
    for (const bool ai_native : {false, true}) {
        SCOPED_TRACE(ai_native ? "native_ai_drivers on" : "native_ai_drivers off");
        const test_support::ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), ai_native);
        const World w(rt::kAiSlot, static_cast<int32_t>(rt::kAiSlot), 0);
        const uint32_t d = w.world.Driver(rt::kAiSlot);
        const uint32_t owner = c.owner_slot == kNoOwner ? 0 : w.world.Driver(c.owner_slot);
        w.world.SetWord(d + rt::dr::kPath + rt::pa::kOwner, owner);
        w.world.BranchKinds(rt::kAiSlot, c.group, c.leader);
        const auto outcome = test_support::RunBothForms(w.world.image(), w.ctx, &sub_82170FF8,
                                                        FLAGS_native_racer_controllers_storage_(), SetupFrames(0));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r3), d) << "the translated form's r3";
        EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), d) << "the native's r3";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, SetupStartOwner,
    ::testing::Values(OwnerCase{"AnotherDriversPathWithBothKindsSet", rt::kFirstPlayerSlot, 3, 5},
                      OwnerCase{"AnotherDriversPathWithOnlyTheLeaderKindSet", rt::kNoCarSlot, 0xFFFFFFFFu, 0},
                      OwnerCase{"AnUnownedPathWithTheGroupKindSet", kNoOwner, 2, 0xFFFFFFFFu},
                      OwnerCase{"AnotherDriversPathWithBothKindsNone", rt::kFirstPlayerSlot, 0xFFFFFFFFu,
                                0xFFFFFFFFu}),
    [](const ::testing::TestParamInfo<OwnerCase>& info) { return info.param.name; });

// An index at the item count reads nothing of the record placed there: the
// whole image ends as with no item, and each form says so; the index before
// the count is still read.
TEST(SetupItemPastTable, EndsAsWithoutAnItemAndSaysSoInBothForms) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const test_support::ScopedSwitch form(FLAGS_native_racer_controllers_storage_(), native);
        World past(rt::kAiSlot, kPastTable, 0), none(rt::kAiSlot, -1, 0);
        test_support::LogFileCapture log;
        sub_82170FF8(past.ctx, past.world.base());
        sub_82170FF8(none.ctx, none.world.base());
        const uint32_t item_word = past.item_word;
        const auto changed = test_support::ChangedAddresses(
            none.world.image(), past.world.image(), 16,
            [&](uint32_t at) { return at < item_word || at >= item_word + 4; });
        EXPECT_TRUE(changed.empty()) << "first difference at 0x" << std::hex << (changed.empty() ? 0 : changed[0]);
        EXPECT_EQ(past.ctx.r3, none.ctx.r3);
        EXPECT_NE(log.Text().find("AiDriver::Setup got data-table item index 400, not below the item count 400"),
                  std::string::npos)
            << log.Text();

        World last(rt::kAiSlot, kPastTable - 1, 0);
        sub_82170FF8(last.ctx, last.world.base());
        EXPECT_EQ(last.world.Word(last.world.Driver(rt::kAiSlot) + rt::dr::kParams),
                  test_support::ai::AiImage::Item(kPastTable - 1));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace racer_controllers_setup_test

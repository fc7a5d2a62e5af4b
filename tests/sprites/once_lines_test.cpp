// The sprite helpers' first-call lines: each native's first call logs
// "native running (game): <label>" once with the help text's names; with
// the switch off none is written. Run in a child, which starts with no line
// logged.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "sprites/flags.h"
#include "sprites/helper_overrides.h"
#include "sprites/once_lines.h"
#include "sprites/vector_tests.h"
#include "sprites_fixture.h"
#include "support/once_log_child.h"

namespace sprites_test {
namespace {
namespace QEL_TEST_UNIT {

using SpriteOnceLines = SpritesTest;

// Goes round the table twice, so a native whose line is not held back after its first call is
// counted twice. The list is not reset between calls: from 5 used slots of 64, two recordings fit
// (29, then 53) and a later one finds no room, as 53 + 24 passes 64.
void CallEveryRow(const GuestImage& image) {
    for (int round = 0; round < 2; ++round) {
        for (const guest::OverrideRow& row : sprites::kHelperOverrides) {
            PPCContext ctx = test_support::MakeContext();
            // The two resets write to the record at r3, so they get an address of their own; at
            // kRect they would overwrite the fields the recordings read.
            ctx.r3 = row.address == 0x8211EB60u || row.address == 0x821298C0u ? 0x40300000u : kRect;
            ctx.r4 = 2;
            // The last arm takes any address not named above it, so a row added to the table needs
            // its own arm, or the turn side runs in its place.
            PPCFunc* const override_fn = row.address == 0x8211EB60u   ? &sub_8211EB60
                                         : row.address == 0x82123300u ? &sub_82123300
                                         : row.address == 0x82126630u ? &sub_82126630
                                         : row.address == 0x82128E70u ? &sub_82128E70
                                         : row.address == 0x82129280u ? &sub_82129280
                                         : row.address == 0x821298C0u ? &sub_821298C0
                                                                      : &sub_82129940;
            override_fn(ctx, image.base());
        }
    }
}

TEST_P(SpriteOnceLines, EachNativeLogsItsLabelOnce) {
    const std::string log = test_support::LogOfAChild("QEL_SPRITES_ONCE_LOG", "sprites-once", [this] {
        for (guest::OnceLabel* label : sprites::once::kAll) label->flag.store(0);
        FLAGS_native_sprites_storage_().set(true);
        CallEveryRow(image_);
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    for (guest::OnceLabel* label : sprites::once::kAll) {
        const auto it = labels.find(label->label);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << label->label << " in:\n" << log;
    }
    // The other direction: each row's name must be among the logged labels. A map's count is 0 or
    // 1, so this tests presence, not the number of lines.
    for (const guest::OverrideRow& row : sprites::kHelperOverrides) EXPECT_EQ(labels.count(row.name), 1u) << row.name;
}

TEST_P(SpriteOnceLines, TheSwitchOffLogsNoNativeLine) {
    const std::string log = test_support::LogOfAChild("QEL_SPRITES_OFF_LOG", "sprites-off", [this] {
        // Cleared here too, so that a missing line is due to the switch and not to a flag already
        // set.
        for (guest::OnceLabel* label : sprites::once::kAll) label->flag.store(0);
        FLAGS_native_sprites_storage_().set(false);
        CallEveryRow(image_);
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    for (const guest::OverrideRow& row : sprites::kHelperOverrides) EXPECT_EQ(labels.count(row.name), 0u) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Sets, SpriteOnceLines, testing::Values(ConstantSet::kPlausible), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sprites_test

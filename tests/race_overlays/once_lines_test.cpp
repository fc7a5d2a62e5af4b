// The first-call lines of the switch's natives: each native's first call
// logs "native running (game): <label>" once, the label the guest name and
// the class and method; the save-flag helpers without an override log theirs
// when the natives that call them run. Run in a child, which starts with no
// line logged.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "race_overlays/flags.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/override_table.h"
#include "race_overlays/views.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/overlay_image.h"

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oi = ::test_support::overlay_image;

constexpr uint32_t kOut = 0x40400000u;
// A trail of two slots (its count word written by the runs) and a marker.
constexpr uint32_t kTrailOut = 0x40500000u;
constexpr uint32_t kTrailOutSlots = 2;
constexpr uint32_t kMarkerOut = 0x40480000u;
constexpr uint32_t kSparks = 0x40420000u;  // a sparks record whose capacity word is 200

// Registers each row is called with: r3 and r4 (r5, r6 for the binding).
struct Registers {
    uint32_t r3 = 0, r4 = 0, r5 = 0, r6 = 0;
};

Registers RegistersOf(uint32_t address) {
    switch (address) {
        case 0x82126498u: return {oi::kOverlayObject};
        case 0x821264A8u: return {0, 1};
        case 0x821264C0u: return {0, kOut, 1, 2};
        case 0x82126530u: return {oi::kOverlayObject};
        case 0x82126550u: return {oi::kOverlayObject, 3};
        case 0x82126860u: return {kOut};
        case 0x82126870u: return {oi::View(2)};
        case 0x82126890u: return {oi::View(1), kOut};
        case 0x82126B50u:
        case 0x82126BB0u:
        case 0x82126CB0u: return {0, 6};
        case 0x82126F80u:
        case 0x82126FF0u:
        case 0x821270E8u: return {kOut, oi::View(1)};
        case 0x82126D18u:
        case 0x82293568u: return {};
        case 0x8211F300u: return {0, 3, 4};  // ModelSprite::Entry: kind, index
        case 0x8211F408u:
        case 0x82121560u: return {kOut, kOut + 0x400};
        case 0x8211F430u:
        case 0x82122880u:
        case 0x82123A00u: return {kOut};  // and Sprite::ResetStyle2
        case 0x82122EA8u: return {oi::kOverlayObject, 112, 1};  // CarOverlays::MarkerKind: id, default
        case 0x8215DE80u:
        case 0x8215E000u: return {kOut};  // an empty slot table
        case 0x8215E048u: return {7};
        case 0x8212B3D0u:
        case 0x8212BA98u:
        case 0x8212BFE8u:
        case 0x8212C0E8u:
        case 0x8212CAF8u: return {kOut};  // a particle list whose count word is 0
        case 0x8212C0E0u: return {kOut, 1};
        case 0x821292E8u:
        case 0x82129498u:
        case 0x8212A140u: return {kTrailOut};  // a trail of two slots, none live
        case 0x8212CBE0u:
        case 0x8212CC10u:
        case 0x8212CC38u:
        case 0x8212CE18u:
        case 0x8212D620u: return {kMarkerOut, kOut};
        case 0x8212D6D8u: return {kOut, 1};      // Overlay::SetTextures108
        case 0x8212D6E0u:
        case 0x8212E9A0u: return {kOut};         // the sparks' reset and constructor, capacity 0
        case 0x8212DF90u: return {kSparks, kOut};
        case 0x8212DDC8u: return {kSparks};      // Sparks::Update: capacity 200, nothing live
        default: return {oi::View(1)};  // the view accessors
    }
}

// The row's override called with the registers RegistersOf gives it.
void CallRow(const race_overlays::OverrideRow& row, const test_support::GuestImage& image) {
    const Registers r = RegistersOf(row.address);
    image.Write<uint32_t>(kSparks + 104, 200);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r.r3;
    ctx.r4 = r.r4;
    ctx.r5 = r.r5;
    ctx.r6 = r.r6;
    row.override_fn(ctx, image.base());
}

TEST(RaceOverlayOnceLines, EachNativeLogsItsLabelOnceOnItsFirstCall) {
    const std::string log = test_support::LogOfAChild("QEL_RACE_OVERLAYS_ONCE_LOG", "race-overlays-once", [] {
        for (guest::OnceLabel* label : race_overlays::once::kAll) label->flag.store(0);
        FLAGS_native_race_overlays_storage_().set(true);
        test_support::GuestImage image = oi::MakeOverlayImage();
        image.Write<uint32_t>(kTrailOut + 104, kTrailOutSlots);
        for (int round = 0; round < 2; ++round) {
            for (const race_overlays::OverrideRow& row : race_overlays::OverrideRows()) {
                CallRow(row, image);
            }
        }
        race_overlays::NoSaveFlags(image.base(), 3);
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    for (const race_overlays::OverrideRow& row : race_overlays::OverrideRows()) {
        const auto it = labels.find(row.label);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << row.label << " in:\n" << log;
    }
    for (const char* helper : {"sub_82126C08 SaveFlag199F8", "sub_82126C58 SaveFlag199FC",
                               "sub_82127198 OverlayView::NoSaveFlags"}) {
        const auto it = labels.find(helper);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << helper << " in:\n" << log;
    }
}

// With the switch off no native runs, so none of their lines is written.
TEST(RaceOverlayOnceLines, TheSwitchOffLogsNoNativeLine) {
    const std::string log = test_support::LogOfAChild("QEL_RACE_OVERLAYS_OFF_LOG", "race-overlays-off", [] {
        for (guest::OnceLabel* label : race_overlays::once::kAll) label->flag.store(0);
        FLAGS_native_race_overlays_storage_().set(false);
        test_support::GuestImage image = oi::MakeOverlayImage();
        image.Write<uint32_t>(kTrailOut + 104, kTrailOutSlots);
        for (const race_overlays::OverrideRow& row : race_overlays::OverrideRows()) {
            CallRow(row, image);
        }
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    for (guest::OnceLabel* label : race_overlays::once::kAll)
        EXPECT_EQ(labels.count(label->label), 0u) << label->label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test

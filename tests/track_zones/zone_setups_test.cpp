// The 70 zone set-ups: the native tables checked as data, every set-up run
// natively (through its override) against its translated form on a route of
// the course's shape with a pattern-filled stack, the copy made as guest
// code where a host copy may not be made, the checked row of ZoneSetup, and
// the once-lines.
#include "track_zones/zone_setups.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "track_zones/flags.h"
#include "track_collision/image_changes.h"
#include "track_zones/zone_record.h"
#include "zone_setups_fixture.h"

namespace qel {
extern PPCFuncMapping kFunctionTable[];
}  // namespace qel

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using track_zones::RangeTable;
using track_zones::SetupTable;
namespace rr = track_zones::route_range;
namespace zr = track_zones::zone;

// The override of set-up N, found in the guest function table as the game
// finds it.
PPCFunc* SetupOverride(uint32_t n) {
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m)
        if (m->guest == SetupTable[n].setup_address) return m->host;
    return nullptr;
}

int16_t SectionOf(track_zones::Position p) { return static_cast<int16_t>(p & 0xFFFF); }
int16_t OffsetOf(track_zones::Position p) { return static_cast<int16_t>(p >> 16); }

// ---- The tables as data.

TEST(ZoneSetupTables, RowsChainTheirRangesAndAddressesAscend) {
    uint32_t next_range = 0;
    for (uint32_t n = 0; n < track_zones::kSetupCount; ++n) {
        const auto& e = SetupTable[n];
        EXPECT_EQ(e.first_range, next_range) << "set-up " << n;
        EXPECT_TRUE(e.range_count == 1 || e.range_count == 2 || e.range_count == 3 || e.range_count == 4 ||
                    e.range_count == 6)
            << "set-up " << n << ": " << e.range_count;
        next_range += e.range_count;
        if (n > 0) {
            EXPECT_LT(SetupTable[n - 1].setup_address, e.setup_address) << "set-up " << n;
        }
        EXPECT_EQ(track_zones::SetupRowOf(e.setup_address), static_cast<int32_t>(n));
    }
    EXPECT_EQ(next_range, 123u);
    EXPECT_EQ(RangeTable.size(), 123u);
    EXPECT_EQ(SetupTable.front().setup_address, 0x8228BE20u);
    EXPECT_EQ(SetupTable.back().setup_address, 0x8228E6A0u);
    EXPECT_EQ(track_zones::SetupRowOf(0x8228BE24u), -1);
    EXPECT_EQ(track_zones::SetupRowOf(0), -1);
}

TEST(ZoneSetupTables, BranchesAndFrameSizesAreCountedAsTheTitleHasThem) {
    uint32_t branches = 0;
    for (const auto& r : RangeTable) branches += r.branch >= 0 ? 1u : 0u;
    EXPECT_EQ(branches, 31u);
    uint32_t f1184 = 0, f1200 = 0, f1216 = 0;
    std::vector<uint32_t> larger;
    for (uint32_t n = 0; n < track_zones::kSetupCount; ++n) {
        const uint32_t f = SetupTable[n].frame_size;
        f1184 += f == 1184;
        f1200 += f == 1200;
        f1216 += f == 1216;
        if (f != 1184) larger.push_back(n);
    }
    EXPECT_EQ(f1184, 62u);
    EXPECT_EQ(f1200, 5u);
    EXPECT_EQ(f1216, 3u);
    EXPECT_EQ(larger, (std::vector<uint32_t>{37, 39, 43, 47, 48, 50, 53, 69}));
}

// A few rows read from the title's table by hand, with the position's halves
// unequal so that a swap shows.
TEST(ZoneSetupTables, PositionsHoldTheSectionInTheLowHalf) {
    const auto& zone24 = RangeTable[SetupTable[24].first_range];
    EXPECT_EQ(SectionOf(zone24.start), 30);
    EXPECT_EQ(OffsetOf(zone24.start), 683);
    EXPECT_EQ(zone24.start, 30u + 65536u * 683u);
    const auto& zone43 = RangeTable[SetupTable[43].first_range + 3];  // (206, 1) -> (1, 2), 168
    EXPECT_EQ(SectionOf(zone43.end), 1);
    EXPECT_EQ(OffsetOf(zone43.end), 2);
    EXPECT_EQ(zone43.branch, 168);
    const auto& zone55 = RangeTable[SetupTable[55].first_range];
    EXPECT_EQ(zone55.start, 0u);
    EXPECT_EQ(zone55.end, 0u);
}

// ---- Both forms of every set-up.

class ZoneSetupForms : public testing::TestWithParam<uint32_t> {};

TEST_P(ZoneSetupForms, NativeWritesWhatTheTranslatedSetUpWrites) {
    const uint32_t n = GetParam();
    const auto& e = SetupTable[n];
    PPCFunc* setup = SetupOverride(n);
    ASSERT_NE(setup, nullptr);
    GuestImage image;
    LaySetupImage(image, kSetupZoneAt, n + 3);
    const PPCContext ctx = SetupContext();
    const auto outcome = test_support::RunBothForms(image, ctx, setup, FLAGS_native_track_zones_storage_(),
                                                    SetupFrameMask(e.frame_size));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << "set-up " << n << ": " << difference;
    // Slots are taken in order after the reset: the last is range_count - 1.
    const uint64_t last_slot = kSetupZoneAt + zr::kRangeItems + rr::kSize * (e.range_count - 1);
    EXPECT_EQ(outcome.native.r3, last_slot);
    EXPECT_EQ(outcome.translated.r3, last_slot);
    EXPECT_EQ(outcome.native.fp_control, kSetupFpControl);
}

INSTANTIATE_TEST_SUITE_P(All70, ZoneSetupForms, testing::Range(0u, track_zones::kSetupCount));

// Zone 37 natively: its six ranges in their slots, two pairs from one start,
// the count, the pair's words, and the stack's bytes where Init writes none.
TEST(ZoneSetupNative, Zone37FillsSixSlotsFromTheStackItsFrameHolds) {
    GuestImage image;
    LaySetupImage(image, kSetupZoneAt, 37);
    image.Write<uint32_t>(kSetupZoneAt + zr::kInside, 1);
    PPCContext ctx = SetupContext();
    {
        test_support::ScopedSwitch on(FLAGS_native_track_zones_storage_(), true);
        sub_8228CE20(ctx, image.base());
    }
    EXPECT_EQ(image.Read<uint16_t>(kSetupZoneAt + 76), 6);
    EXPECT_EQ(image.Read<uint32_t>(kSetupZoneAt + zr::kIndex), 37u);
    EXPECT_EQ(image.Read<uint32_t>(kSetupZoneAt + zr::kVehicle), kSetupVehicle);
    EXPECT_EQ(image.Read<uint32_t>(kSetupZoneAt + zr::kInside), 0u);
    EXPECT_EQ(image.Read<uint16_t>(kSetupZoneAt + 78),
              static_cast<uint16_t>(SetupPatternByte(kSetupZoneAt + 78) << 8 | SetupPatternByte(kSetupZoneAt + 79)))
        << "the list's pad keeps what it held";
    struct Expected {
        int16_t s0, o0, s1, o1;
        int32_t branch;
    };
    constexpr Expected kZone37[] = {{252, 94, 256, 15, -1},  {252, 94, 242, 25, 239}, {194, 22, 191, 20, 188},
                                    {194, 22, 177, 25, 174}, {76, 89, 82, 28, 79},    {76, 89, 257, 0, 83}};
    const uint32_t scratch = kSetupSp - 1200 + 96;
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t slot = kSetupZoneAt + zr::kRangeItems + rr::kSize * i;
        EXPECT_EQ(image.Read<int16_t>(slot + rr::kStart), kZone37[i].s0) << i;
        EXPECT_EQ(image.Read<int16_t>(slot + rr::kStart + 2), kZone37[i].o0) << i;
        EXPECT_EQ(image.Read<int16_t>(slot + rr::kEnd), kZone37[i].s1) << i;
        EXPECT_EQ(image.Read<int16_t>(slot + rr::kEnd + 2), kZone37[i].o1) << i;
        EXPECT_EQ(image.Read<uint32_t>(slot + rr::kState), rr::kStateOutside) << i;
        const uint16_t branch_count = image.Read<uint16_t>(slot + rr::kBranches + 264);
        EXPECT_EQ(branch_count, kZone37[i].branch >= 0 ? 1 : 0) << i;
        if (kZone37[i].branch >= 0) {
            EXPECT_EQ(image.Read<int32_t>(slot + rr::kBranches + 268), kZone37[i].branch) << i;
        }
        // The branch list's third item and the excluded list's first: no
        // range step writes them, the stack's pattern stands there.
        for (uint32_t offset : {rr::kBranches + 268 + 8, rr::kExcluded + 268}) {
            EXPECT_EQ(image.Read<uint8_t>(slot + offset), SetupPatternByte(scratch + offset)) << i << " +" << offset;
        }
    }
    EXPECT_EQ(ctx.r3, kSetupZoneAt + zr::kRangeItems + rr::kSize * 5);
}

// Zone 53's two ranges with one start and end and different branches, and
// zone 43's end below its start, become separate slots as they stand.
TEST(ZoneSetupNative, DuplicateRangesAndBackwardEndsArePassedOn) {
    GuestImage image;
    LaySetupImage(image);
    PPCContext ctx = SetupContext();
    test_support::ScopedSwitch on(FLAGS_native_track_zones_storage_(), true);
    sub_8228DD00(ctx, image.base());  // zone 53
    const uint32_t slot1 = kSetupZoneAt + zr::kRangeItems + rr::kSize, slot2 = slot1 + rr::kSize;
    EXPECT_EQ(image.Read<uint32_t>(slot1 + rr::kStart), image.Read<uint32_t>(slot2 + rr::kStart));
    EXPECT_EQ(image.Read<uint32_t>(slot1 + rr::kEnd), image.Read<uint32_t>(slot2 + rr::kEnd));
    EXPECT_EQ(image.Read<int32_t>(slot1 + rr::kBranches + 268), 96);
    EXPECT_EQ(image.Read<int32_t>(slot2 + rr::kBranches + 268), 97);
    ctx = SetupContext();
    sub_8228D418(ctx, image.base());  // zone 43
    const uint32_t slot3 = kSetupZoneAt + zr::kRangeItems + 3 * rr::kSize;
    EXPECT_EQ(image.Read<int16_t>(slot3 + rr::kStart), 206);
    EXPECT_EQ(image.Read<int16_t>(slot3 + rr::kEnd), 1);
    EXPECT_EQ(image.Read<int16_t>(slot3 + rr::kEnd + 2), 2);
    EXPECT_EQ(image.Read<uint16_t>(kSetupZoneAt + 76), 6) << "the reset starts the count again";
}

// The 70 set-ups on 70 zones in a row, as the zone block's creation runs
// them on one context, with the switch flipped between set-ups: the zones
// are those the translated run fills, slot bytes from the stack included.
TEST(ZoneSetupSequence, SwitchFlippedBetweenSetUpsFillsTheZonesTheTranslatedRunFills) {
    GuestImage image;
    LaySetupImage(image);
    for (uint32_t a = kSetupZoneAt + kZoneBytes; a < kSetupZoneAt + kZoneBytes * track_zones::kSetupCount; ++a)
        image.Write<uint8_t>(a, SetupPatternByte(a));
    auto run = [](bool flipping) {
        return [flipping](PPCContext& ctx, uint8_t* base) {
            for (uint32_t n = 0; n < track_zones::kSetupCount; ++n) {
                guest::store_be<uint32_t>(base, kSetupPairAt, n);
                ctx.r3 = kSetupZoneAt + kZoneBytes * n;
                ctx.r4 = kSetupPairAt;
                test_support::ScopedSwitch state(FLAGS_native_track_zones_storage_(), flipping && (n * 7 + 3) % 5 < 3);
                SetupOverride(n)(ctx, base);
            }
        };
    };
    // The stack below the caller is scratch for both runs; every zone word
    // is compared.
    const test_support::ScratchMask stack{{{kSetupSp - 0x2000, 0x2000}}};
    const auto outcome = test_support::RunTwoForms(image, SetupContext(), run(false), run(true), stack);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const auto& last = SetupTable[69];
    EXPECT_EQ(outcome.native.r3, kSetupZoneAt + kZoneBytes * 69 + zr::kRangeItems + rr::kSize * (last.range_count - 1));
}

// ---- The copy as guest code.

// A zone at or above 0xA0000000: both forms copy through the title's memcpy,
// the native one from the 112-byte frame CopyRange opens; r1 and the link
// register come back.
TEST(ZoneSetupCopy, ZoneInTheUpperViewsIsCopiedThroughTheTitlesMemcpy) {
    constexpr uint32_t kUpperZone = 0xA0100000u;
    for (uint32_t n : {0u, 37u, 69u}) {
        GuestImage image;
        LaySetupImage(image, kUpperZone);
        const PPCContext ctx = SetupContext(kUpperZone);
        const auto& e = SetupTable[n];
        const auto outcome = test_support::RunBothForms(
            image, ctx, SetupOverride(n), FLAGS_native_track_zones_storage_(), SetupFrameMask(e.frame_size));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << "set-up " << n << ": " << difference;
        EXPECT_EQ(outcome.native.r3, kUpperZone + zr::kRangeItems + rr::kSize * (e.range_count - 1));
        EXPECT_EQ(outcome.native.lr, ctx.lr);
        EXPECT_EQ(outcome.native.r1, ctx.r1);

        PPCContext native = ctx;
        test_support::ScopedSwitch on(FLAGS_native_track_zones_storage_(), true);
        SetupOverride(n)(native, image.base());
        const uint32_t frame = kSetupSp - e.frame_size;
        EXPECT_EQ(image.Read<uint32_t>(frame - track_zones::kInsertFrame), frame) << "Insert's back chain";
    }
}

// Each copy into the upper views reaches the title's memcpy once per range,
// called as Insert calls it: r1 Insert's frame 112 bytes below the set-up's,
// the link register Insert's return address, r3 the slot, r4 the range built
// at frame + 96 and r5 its 1,064 bytes, in both forms (the differentials mask
// the memcpy's own frame, so only a recording body sees these registers).
TEST(ZoneSetupCopy, EachUpperCopyCallsTheTitlesMemcpyAsInsertDoes) {
    constexpr uint32_t kUpperZone = 0xA0100000u;
    for (uint32_t n : {0u, 37u, 69u}) {
        for (bool native : {false, true}) {
            SCOPED_TRACE(fmt::format("set-up {} {}", n, native ? "native" : "translated"));
            GuestImage image;
            LaySetupImage(image, kUpperZone);
            test_support::FakeCallees fakes{image};
            fakes.BindBody(0x825A7410u, [](PPCContext& c, uint8_t* base) {
                for (uint32_t k = 0; k < static_cast<uint32_t>(c.r5); ++k)
                    base[static_cast<uint32_t>(c.r3 + k)] = base[static_cast<uint32_t>(c.r4 + k)];
            });
            const auto& e = SetupTable[n];
            const uint32_t frame = kSetupSp - e.frame_size;
            PPCContext ctx = SetupContext(kUpperZone);
            test_support::ScopedSwitch state(FLAGS_native_track_zones_storage_(), native);
            // The memcpy's own host copy would take these ranges: with it off
            // every call reaches the bound body.
            test_support::ScopedSwitch host_copy(FLAGS_native_memcpy_storage_(), false);
            SetupOverride(n)(ctx, image.base());

            const auto calls = fakes.CallsTo(0x825A7410u);
            ASSERT_EQ(calls.size(), e.range_count);
            for (uint32_t i = 0; i < e.range_count; ++i) {
                const PPCContext& at = calls[i].at_entry;
                EXPECT_EQ(static_cast<uint32_t>(at.r1), frame - track_zones::kInsertFrame) << "copy " << i;
                EXPECT_EQ(static_cast<uint32_t>(at.lr), 0x8228BC10u) << "copy " << i;
                EXPECT_EQ(static_cast<uint32_t>(at.r3), kUpperZone + zr::kRangeItems + rr::kSize * i) << "copy " << i;
                EXPECT_EQ(static_cast<uint32_t>(at.r4), frame + 96) << "copy " << i;
                EXPECT_EQ(static_cast<uint32_t>(at.r5), rr::kSize) << "copy " << i;
            }
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kUpperZone + zr::kRangeItems + rr::kSize * (e.range_count - 1));
        }
    }
}

struct RecordedCopy {
    uint32_t destination, source, frame;
};

void RecordCopy(void* context, uint32_t destination, uint32_t source, uint32_t frame) {
    static_cast<std::vector<RecordedCopy>*>(context)->push_back({destination, source, frame});
}

// The callback is handed each copy a host copy may not make: a slot in the
// upper views, or one whose storage meets the scratch range's; the result is
// the destination either way.
TEST(ZoneSetupCopy, CopiesAHostCopyMayNotMakeGoToTheCallback) {
    GuestImage image;
    std::vector<RecordedCopy> copies;
    const track_zones::SetupCalls calls{&copies, &RecordCopy};
    const uint32_t frame = kSetupSp - 1184;
    const uint32_t scratch = frame + 96;

    LaySetupImage(image, kSetupZoneAt);
    EXPECT_EQ(track_zones::ZoneSetup(image.base(), 32, kSetupZoneAt, 1, 2, kSetupSp, calls),
              kSetupZoneAt + zr::kRangeItems + rr::kSize);
    EXPECT_TRUE(copies.empty());

    constexpr uint32_t kUpperZone = 0xC0200000u;
    LaySetupImage(image, kUpperZone);
    EXPECT_EQ(track_zones::ZoneSetup(image.base(), 32, kUpperZone, 1, 2, kSetupSp, calls),
              kUpperZone + zr::kRangeItems + rr::kSize);
    ASSERT_EQ(copies.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(copies[i].destination, kUpperZone + zr::kRangeItems + rr::kSize * i);
        EXPECT_EQ(copies[i].source, scratch);
        EXPECT_EQ(copies[i].frame, frame);
    }

    // Slot 0 reaching into the scratch range from below it.
    copies.clear();
    const uint32_t overlapping = scratch - 500 - zr::kRangeItems;
    LaySetupImage(image, overlapping);
    EXPECT_EQ(track_zones::ZoneSetup(image.base(), 0, overlapping, 1, 2, kSetupSp, calls),
              overlapping + zr::kRangeItems);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].destination, overlapping + zr::kRangeItems);
}

// ---- ZoneSetup's row.

TEST(ZoneSetupRow, RowSeventyAnswersZeroWithAnErrorLineAndWritesNothing) {
    GuestImage image;
    LaySetupImage(image);
    std::vector<RecordedCopy> copies;
    const track_zones::SetupCalls calls{&copies, &RecordCopy};
    const GuestImage before = image.Clone();
    test_support::LogFileCapture log;
    for (uint32_t row : {70u, 71u, 0xFFFFFFFFu}) {
        EXPECT_EQ(track_zones::ZoneSetup(image.base(), row, kSetupZoneAt, 1, 2, kSetupSp, calls), 0u) << row;
    }
    // No byte of the image moves: the zone, the pair and the stack below sp.
    for (const auto& change : track_collision_test::ChangedOutside(before, image, {})) ADD_FAILURE() << change;
    EXPECT_TRUE(copies.empty());
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "track_zones::ZoneSetup: row 70 is not a set-up (0 to 69)"), size_t{1})
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "row 4294967295 is not a set-up"), size_t{1}) << text;

    // A row below 70 runs that set-up.
    EXPECT_EQ(track_zones::ZoneSetup(image.base(), 69, kSetupZoneAt, 1, 2, kSetupSp, calls),
              kSetupZoneAt + zr::kRangeItems + rr::kSize * 2);
    EXPECT_EQ(image.Read<uint16_t>(kSetupZoneAt + 76), 3);
}

// ---- Once-lines.

TEST(ZoneSetupOnceLines, FirstSetUpLogsItsLabelThenTheZoneSteps) {
    const std::string text = test_support::LogOfAChild("QEL_ZONE_SETUP_ONCE_LOG", "zone-setup-once", [] {
        GuestImage image;
        LaySetupImage(image);
        test_support::ScopedSwitch on(FLAGS_native_track_zones_storage_(), true);
        for (uint32_t n : {37u, 3u, 37u, 3u, 69u}) {
            PPCContext ctx = SetupContext();
            SetupOverride(n)(ctx, image.base());
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_8228CE20 Zone37::Setup", "sub_8228BF58 Zone3::Setup", "sub_8228E6A0 Zone69::Setup",
                              "sub_8228B540 Zone::Reset", "sub_8228BBA8 ZoneRanges::Insert"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
    const size_t zone37 = text.find("sub_8228CE20 Zone37::Setup");
    const size_t reset = text.find("sub_8228B540 Zone::Reset");
    const size_t insert = text.find("sub_8228BBA8 ZoneRanges::Insert");
    const size_t zone3 = text.find("sub_8228BF58 Zone3::Setup");
    EXPECT_LT(zone37, reset);
    EXPECT_LT(reset, insert);
    EXPECT_LT(insert, zone3);
}

// Every set-up run twice: each of the 70 labels stands once, formed from its
// address and its number.
TEST(ZoneSetupOnceLines, EverySetUpLogsItsOwnLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_ZONE_SETUP_LABELS_LOG", "zone-setup-labels", [] {
        GuestImage image;
        LaySetupImage(image);
        test_support::ScopedSwitch on(FLAGS_native_track_zones_storage_(), true);
        for (uint32_t round = 0; round < 2; ++round) {
            for (uint32_t n = 0; n < track_zones::kSetupCount; ++n) {
                PPCContext ctx = SetupContext();
                SetupOverride(n)(ctx, image.base());
            }
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    int setup_lines = 0;
    for (const auto& [label, count] : labels) setup_lines += label.find("::Setup") != std::string::npos ? count : 0;
    EXPECT_EQ(setup_lines, 70);
    for (uint32_t n = 0; n < track_zones::kSetupCount; ++n) {
        const std::string label = fmt::format("sub_{:08X} Zone{}::Setup", SetupTable[n].setup_address, n);
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
    EXPECT_EQ(labels.count("sub_8228E6A0 Zone69::Setup"), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test

// The pause menu's four settings stores: each writes save slot 0's option
// area from the settings block (switch words as they are, the low byte of
// each level and adjustment) and nothing else; the values are bounded only
// where they are used, with one line per kind the first time.
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/race_dialog.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "suite_helpers.h"

PPC_FUNC(__imp__sub_8220D6A0);
PPC_FUNC(__imp__sub_8220D740);
PPC_FUNC(__imp__sub_8220D7A0);
PPC_FUNC(__imp__sub_8220D890);

namespace pause_settings_test {
namespace {

using race_dialog_test::Count;
namespace st = race_dialog::settings;
namespace op = race_dialog::options;
namespace fn = race_dialog::fn;
namespace bd = race_dialog::bounds;
using test_support::FakeCallees;
using test_support::GuestImage;

constexpr uint8_t kByte = 0xA5;
constexpr uint32_t kSlotBytes = 129400;  // slot 0's block
// The option area's neighbourhood the stores must leave alone beside what
// they write: from the first switch word to past the adjustments.
constexpr uint32_t kAreaFirst = op::kSwitches - 8, kAreaEnd = op::kAdjustments + 12;

struct Layout {
    const char* name;
    uint32_t block, slot;
};
const Layout kLayouts[] = {
    {"low", 0x40000000u, 0x40100000u},
    {"block at the top", static_cast<uint32_t>(0x100000000ull - st::kSize), 0x40100000u},
    {"save at the top", 0x40000000u, static_cast<uint32_t>(0x100000000ull - kSlotBytes)},
};

// The nine words of a column.
struct Column {
    std::array<uint32_t, 4> switches;
    std::array<int32_t, 2> levels;
    std::array<int32_t, 3> adjustments;
};

class PauseStores : public ::testing::TestWithParam<Layout> {
protected:
    PauseStores() {
        fakes.Bind(fn::kSaveDataOf, [this](PPCContext& ctx, uint8_t*) {
            slot_asked.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = GetParam().slot;
        });
        const Layout& l = GetParam();
        image.Write<uint32_t>(st::kPointer, l.block);
        for (uint32_t w = 0; w < st::kSize; w += 4) image.Write<uint32_t>(l.block + w, 0x5A5A5A00u + w);
        for (uint32_t b = kAreaFirst; b < kAreaEnd; ++b) image.Write<uint8_t>(l.slot + b, kByte);
    }
    void Fill(uint32_t column, const Column& c) {
        const uint32_t at = GetParam().block + column;
        for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(at + st::kSwitches + 4 * k, c.switches[k]);
        for (uint32_t k = 0; k < 2; ++k)
            image.Write<uint32_t>(at + st::kLevels + 4 * k, static_cast<uint32_t>(c.levels[k]));
        for (uint32_t k = 0; k < 3; ++k)
            image.Write<uint32_t>(at + st::kAdjustments + 4 * k, static_cast<uint32_t>(c.adjustments[k]));
    }
    void Run(PPCFunc* f) {
        std::array<uint32_t, st::kSize / 4> block{};
        for (uint32_t k = 0; k < block.size(); ++k) block[k] = image.Read<uint32_t>(GetParam().block + 4 * k);
        PPCContext ctx = test_support::MakeContext();
        const uint64_t r1 = ctx.r1;
        ctx.r3 = 0x826D0000u;  // the movie cell for the race's form
        ctx.r31 = 0x31;
        f(ctx, image.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r31, 0x31u);
        for (uint32_t k = 0; k < block.size(); ++k)
            EXPECT_EQ(image.Read<uint32_t>(GetParam().block + 4 * k), block[k]) << "the block is only read, word " << k;
    }
    uint32_t SaveWord(uint32_t at) const { return image.Read<uint32_t>(GetParam().slot + at); }
    uint8_t SaveByte(uint32_t at) const { return image.Read<uint8_t>(GetParam().slot + at); }
    // Every byte of the neighbourhood but the written ones kept.
    void ExpectOnlyWritten(std::initializer_list<std::pair<uint32_t, uint32_t>> written) const {
        for (uint32_t b = kAreaFirst; b < kAreaEnd; ++b) {
            bool in = false;
            for (const auto& [from, count] : written) in = in || (b >= from && b < from + count);
            if (!in) {
                EXPECT_EQ(SaveByte(b), kByte) << "option byte +" << b;
            }
        }
    }

    GuestImage image;
    FakeCallees fakes{image};
    std::vector<uint32_t> slot_asked;
};

// The values in force, in range and out of it: the switch words go over as
// they are, each level and adjustment as its low byte (15 as 0x0F, -10 as
// 0xF6), and a load's sign extension gives back the stored value in range.
const Column kColumns[] = {
    {{1, 0, 1, 0}, {15, 0}, {-10, 0, 10}},
    {{0, 1, 0, 1}, {7, 15}, {3, -3, -10}},
    {{2, 0xFFFFFFFFu, 0x80000000u, 0}, {0x10, 0x7F}, {11, -11, 0x7F}},
    {{0, 0, 0, 0}, {0x80, -1}, {-128, 0x1F6, static_cast<int32_t>(0xFFFFFF80u)}},
};

TEST_P(PauseStores, StoreSettingsAndItsRaceFormWriteTheValuesInForceAsLowBytes) {
    for (PPCFunc* f : {&__imp__sub_8220D6A0, &__imp__sub_8220D890}) {
        for (const Column& c : kColumns) {
            SCOPED_TRACE(testing::Message() << GetParam().name << (f == &__imp__sub_8220D890 ? ", race form" : "")
                                            << ", levels " << c.levels[0] << " " << c.levels[1]);
            Fill(0, c);
            Fill(st::kEdited, {{7, 7, 7, 7}, {9, 9}, {9, 9, 9}});  // the edited column is not stored
            slot_asked.clear();
            Run(f);
            EXPECT_EQ(slot_asked, std::vector<uint32_t>{0}) << "save slot 0, found once";
            for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(SaveWord(op::kSwitches + 4 * k), c.switches[k]) << k;
            for (uint32_t k = 0; k < 2; ++k)
                EXPECT_EQ(SaveByte(op::kLevels + k), static_cast<uint8_t>(c.levels[k])) << "level " << k;
            for (uint32_t k = 0; k < 3; ++k)
                EXPECT_EQ(SaveByte(op::kAdjustments + k), static_cast<uint8_t>(c.adjustments[k])) << "adj " << k;
            ExpectOnlyWritten({{op::kSwitches, 16}, {op::kLevels, 2}, {op::kAdjustments, 3}});
        }
    }
}

TEST_P(PauseStores, AStoredLevelOf15Is0x0FAndMinus10Is0xF6ReadBackAsMinus10) {
    Fill(0, {{1, 1, 1, 1}, {15, 15}, {-10, -10, -10}});
    Run(&__imp__sub_8220D6A0);
    EXPECT_EQ(SaveByte(op::kLevels), 0x0Fu);
    EXPECT_EQ(SaveByte(op::kAdjustments), 0xF6u);
    const int32_t read_back = static_cast<int8_t>(SaveByte(op::kAdjustments));  // the load's sign extension
    EXPECT_EQ(read_back, -10);
    EXPECT_EQ(bd::Adjustment(read_back), -10);
    EXPECT_EQ(bd::Level(static_cast<int8_t>(SaveByte(op::kLevels))), 15);
}

TEST_P(PauseStores, TheEditedStoresWriteOnlyTheirOwnWordsFromTheEditedColumn) {
    Fill(0, {{5, 5, 5, 5}, {5, 5}, {5, 5, 5}});  // the column in force is not stored
    Fill(st::kEdited, {{0, 2, 1, 0xFFFFFFFFu}, {0x10, 12}, {-11, 4, 11}});
    Run(&__imp__sub_8220D740);
    EXPECT_EQ(SaveWord(op::kSwitches), 0u);
    EXPECT_EQ(SaveWord(op::kSwitches + 4), 2u);
    EXPECT_EQ(SaveWord(op::kSwitches + 8), 1u);
    EXPECT_EQ(SaveWord(op::kSwitches + 12), 0xFFFFFFFFu);
    ExpectOnlyWritten({{op::kSwitches, 16}});

    for (uint32_t b = kAreaFirst; b < kAreaEnd; ++b) image.Write<uint8_t>(GetParam().slot + b, kByte);
    slot_asked.clear();
    Run(&__imp__sub_8220D7A0);
    EXPECT_EQ(slot_asked, std::vector<uint32_t>{0});
    EXPECT_EQ(SaveByte(op::kLevels), 0x10u) << "an out-of-range level is stored as it is";
    EXPECT_EQ(SaveByte(op::kLevels + 1), 12u);
    ExpectOnlyWritten({{op::kLevels, 2}});
}

INSTANTIATE_TEST_SUITE_P(Layouts, PauseStores, testing::ValuesIn(kLayouts), race_dialog_test::LayoutName());

// Where a value is used it is held to its range: levels 0..15, adjustments
// -10..10, switches 0 or 1; the stored bytes (sign-extended as a load reads
// them) in range pass as they are. The first value out of range of each
// kind is reported once.
TEST(PauseBounds, EachKindIsBoundedWhereUsedAndReportedOnce) {
    bd::g_level_reported = false;
    bd::g_adjustment_reported = false;
    bd::g_switch_reported = false;
    test_support::LogFileCapture log;
    struct LevelCase {
        uint8_t stored;
        int32_t used;
    };
    for (const LevelCase c : {LevelCase{0x00, 0}, {0x0F, 15}, {0x07, 7}, {0x10, 15}, {0x7F, 15}, {0x80, 0}, {0xFF, 0}})
        EXPECT_EQ(bd::Level(static_cast<int8_t>(c.stored)), c.used) << "level byte " << int{c.stored};
    for (const LevelCase c : {LevelCase{0xF6, -10}, {0x0A, 10}, {0x00, 0}, {0x0B, 10}, {0xF5, -10}, {0x7F, 10},
                              {0x80, -10}})
        EXPECT_EQ(bd::Adjustment(static_cast<int8_t>(c.stored)), c.used) << "adjustment byte " << int{c.stored};
    for (const auto& [stored, used] : {std::pair{0u, 0u}, {1u, 1u}, {2u, 1u}, {0xFFFFFFFFu, 1u}, {0x80000000u, 1u}})
        EXPECT_EQ(bd::Switch(stored), used) << "switch word " << stored;
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "pause settings: audio level 16 out of 0..15 in the save; using 15"), 1u) << text;
    EXPECT_EQ(Count(text, "out of 0..15"), 1u) << text;
    EXPECT_EQ(Count(text, "pause settings: adjustment 11 out of -10..10 in the save; using 10"), 1u) << text;
    EXPECT_EQ(Count(text, "out of -10..10"), 1u) << text;
    EXPECT_EQ(Count(text, "pause settings: display switch 0x2 in the save is not 0 or 1; using 1"), 1u) << text;
    EXPECT_EQ(Count(text, "is not 0 or 1"), 1u) << text;
}

}  // namespace
}  // namespace pause_settings_test

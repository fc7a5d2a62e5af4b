// The stage's effect settings: StageEffects::Apply's choice of entry (rows
// 8 and above the default; row 1, column 0 the fourth entry; an index
// outside the table's 24 the default, with one line), and the calls on the
// effects, each logged as (effect slot, virtual slot, f1): one view giving
// the eleven settings to slot 1 and the further value to slot 2, more views
// giving them to slot 5 and then slot 9, and to slot 6 and then 10; an empty
// slot skipped with one line and no call through guest 0; and through the
// race scene's set-up, which chooses the row and column.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "post_effects/effects_fixture.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "support/arena_allocators.h"
#include "support/camera_image.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace pi = ::test_support::post_effects_image;
namespace se = ::post_effects::stage_effects;
namespace cam = ::test_support::camera;

// The effects' class: every virtual slot a fake that logs its call.
constexpr uint32_t kClassTable = 0x45500000u;
constexpr uint32_t kSlotFakes = 0x82F84000u;  // slot n at + 16 n
constexpr uint32_t kTrapTable = 0x45510000u;  // what guest word 0 points at
constexpr uint32_t kTrapFake = 0x82F84400u;
constexpr uint32_t kViewports = 0x45520000u;
constexpr uint32_t kEffectBase = 0x45600000u;  // effect of slot s at + 0x1000 s
constexpr uint32_t kVirtualSlots = 13;

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }
uint32_t Effect(uint32_t slot) { return kEffectBase + 0x1000u * slot; }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

struct Call {
    uint32_t effect_slot, virtual_slot, f1;
    bool operator==(const Call&) const = default;
};
void PrintTo(const Call& c, std::ostream* out) {
    *out << fmt::format("(slot {}, virtual {}, f1 {:08X})", c.effect_slot, c.virtual_slot, c.f1);
}

class StageSettings : public EffectsTest {
protected:
    StageSettings() {
        pi::WriteStageSettings(image_);
        image_.Write<uint32_t>(se::kViewportsWord, kViewports);
        for (uint32_t n = 0; n < kVirtualSlots; ++n) {
            const uint32_t fake = kSlotFakes + 16 * n;
            image_.Write<uint32_t>(kClassTable + 4 * n, fake);
            fakes_.Bind(fake, [this, n](PPCContext& ctx, uint8_t*) {
                const uint32_t effect = U(ctx.r3);
                calls_.push_back({(effect - kEffectBase) / 0x1000u, n,
                                  ppc_ops::DoubleToSingleBits(ctx.f1)});
                lrs_.push_back(U(ctx.lr));
            });
        }
        // A call through an empty slot reads guest word 0 as the table.
        image_.Write<uint32_t>(0, kTrapTable);
        for (uint32_t n = 0; n < kVirtualSlots; ++n) image_.Write<uint32_t>(kTrapTable + 4 * n, kTrapFake);
        fakes_.Bind(kTrapFake, [this](PPCContext&, uint8_t*) { ++trapped_; });
    }

    void Views(bool more) const { image_.Write<uint32_t>(kViewports + se::kThirdViewport, more ? 0x45530000u : 0); }
    void Fill(std::initializer_list<uint32_t> slots) const {
        for (uint32_t w = 0; w < pe::table::kWords; ++w) image_.Write<uint32_t>(pe::table::Slot(w), 0);
        for (uint32_t slot : slots) {
            image_.Write<uint32_t>(pe::table::Slot(slot), Effect(slot));
            image_.Write<uint32_t>(Effect(slot), kClassTable);
        }
    }
    uint32_t Further() const { return test_support::physics::TitleWordValue(se::kFurtherValue, set_); }

    // The eleven settings of `entry` on effect `slot`, then nothing else.
    static void WantSettings(std::vector<Call>& want, uint32_t slot, uint32_t entry) {
        for (uint32_t i = 0; i < se::kSettings; ++i) want.push_back({slot, 2 + i, Bits(pi::StageSetting(entry, i))});
    }
    void WantFurther(std::vector<Call>& want, uint32_t slot) const { want.push_back({slot, 8, Further()}); }

    void Apply(uint32_t row, uint32_t column) {
        calls_.clear();
        lrs_.clear();
        trapped_ = 0;
        Run(&__imp__sub_8228F5C0, 0xFFFFFFFF00000000ull | row, 0xABCD000000000000ull | column);
    }
    static size_t Lines(const std::string& text, const std::string& needle) {
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }

    std::vector<Call> calls_;
    std::vector<uint32_t> lrs_;
    int trapped_ = 0;
};

// One view: the entry's eleven settings on slot 1 in order, then the further
// value on slot 2; an index outside 0 to 23 (the column unchecked, or a
// negative row) takes the default entry with one line.
TEST_P(StageSettings, EachRowAndColumnSelectsItsEntry) {
    const struct {
        uint32_t row, column, entry;
        bool line;
    } cases[] = {
        {0, 0, 0, false},
        {0, 2, 2, false},
        {1, 0, 3, false},  // the fourth entry, the first of row 1
        {2, 1, 7, false},
        {7, 2, 23, false},
        {0, 23, 23, false},  // a column past the row stays inside the table
        {8, 0, pi::kDefaultStageEntry, false},
        {8, 0xFFFFFFFFu, pi::kDefaultStageEntry, false},
        {0x7FFFFFFFu, 5, pi::kDefaultStageEntry, false},
        {0xFFFFFFFFu, 4, 1, false},  // row -1: 3 x -1 + 4 = 1
        {0xFFFFFFFFu, 0, pi::kDefaultStageEntry, true},
        {0x80000000u, 0, pi::kDefaultStageEntry, true},
        {0, 24, pi::kDefaultStageEntry, true},
        {0, 0x7FFFFFFFu, pi::kDefaultStageEntry, true},
        {0, 0xFFFFFFFFu, pi::kDefaultStageEntry, true},
        {7, 3, pi::kDefaultStageEntry, true},
    };
    Views(false);
    Fill({1, 2, 3, 5, 6, 9, 10});
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("row {} column {}", static_cast<int32_t>(c.row), c.column));
        test_support::LogFileCapture log("qel_stage_settings", "warning");
        Apply(c.row, c.column);
        std::vector<Call> want;
        WantSettings(want, 1, c.entry);
        WantFurther(want, 2);
        EXPECT_EQ(calls_, want);
        const std::string text = log.Text();
        EXPECT_EQ(Lines(text, "StageEffects::Apply: row"), c.line ? 1u : 0u) << text;
        if (c.line) {
            EXPECT_NE(text.find(fmt::format("row {}, column {}", static_cast<int32_t>(c.row), c.column)),
                      std::string::npos)
                << text;
        }
    }
}

// With more views slots 1 and 2 are left alone, slot 5 gets all eleven
// settings before slot 9 gets any; with one view slots 5, 6, 9 and 10 are
// left alone. Each call returns into its caller.
TEST_P(StageSettings, TheViewportsThirdWordChoosesTheEffects) {
    Fill({1, 2, 3, 5, 6, 7, 9, 10, 11});
    for (const bool more : {false, true}) {
        SCOPED_TRACE(more ? "more views" : "one view");
        Views(more);
        Apply(1, 2);
        std::vector<Call> want;
        if (more) {
            WantSettings(want, 5, 5);
            WantSettings(want, 9, 5);
            WantFurther(want, 6);
            WantFurther(want, 10);
        } else {
            WantSettings(want, 1, 5);
            WantFurther(want, 2);
        }
        EXPECT_EQ(calls_, want);
        for (const uint32_t lr : lrs_) EXPECT_TRUE(lr >= se::fn::kSet && lr < se::fn::kApply + 0x100u) << lr;
        EXPECT_EQ(trapped_, 0);
    }
}

// An empty slot is skipped with one line: nothing is called through guest
// 0, the other effects get their calls.
TEST_P(StageSettings, AnEmptySlotIsSkippedWithOneLine) {
    const struct {
        const char* name;
        std::initializer_list<uint32_t> filled;
        bool more;
        std::vector<uint32_t> settings, further;
        std::vector<std::string> lines;
    } cases[] = {
        {"slot 5 empty with more views", {6, 9, 10}, true, {9}, {6, 10},
         {"StageEffects::Set: effect slot 5 holds no effect"}},
        {"slot 10 empty with more views", {5, 6, 9}, true, {5, 9}, {6},
         {"StageEffects::Apply: effect slot 10 holds no effect"}},
        {"one view, slot 1 empty", {2, 3}, false, {}, {2}, {"StageEffects::Set: effect slot 1 holds no effect"}},
        {"a single-view race seen through more views", {1, 2, 3}, true, {}, {},
         {"StageEffects::Set: effect slot 5 holds no effect", "StageEffects::Set: effect slot 9 holds no effect",
          "StageEffects::Apply: effect slot 6 holds no effect", "StageEffects::Apply: effect slot 10 holds no effect"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.filled);
        Views(c.more);
        test_support::LogFileCapture log("qel_stage_settings", "warning");
        Apply(0, 1);
        std::vector<Call> want;
        for (uint32_t slot : c.settings) WantSettings(want, slot, 1);
        for (uint32_t slot : c.further) WantFurther(want, slot);
        EXPECT_EQ(calls_, want);
        EXPECT_EQ(trapped_, 0) << "no call through guest 0";
        const std::string text = log.Text();
        EXPECT_EQ(Lines(text, "holds no effect"), c.lines.size()) << text;
        for (const std::string& line : c.lines) EXPECT_EQ(Lines(text, line), 1u) << line << "\n" << text;
    }
}

// Through the race scene's set-up: set-up keys 8 to 10 apply row 1, column
// 0; any other key row 0 with the race data's +32 as the column. The slots
// are filled beforehand, so Create builds nothing and only takes its lock.
TEST_P(StageSettings, TheRaceScenesSetUpReachesApply) {
    constexpr uint32_t kRaceData = 0x48000000u, kSceneData = 0x48200000u;
    image_.Write<uint32_t>(race_data::kPointer, kRaceData);
    test_support::ArenaAllocators arena(image_, fakes_, {0x46000000u, 0x100000u, 0xA5A5A5A5u},
                                        {pe::fn::kOperatorNew}, {pe::fn::kFree});
    fakes_.BindBody(0x8215C248u);  // RaceScene::SetUpCars
    fakes_.BindBody(0x8215CF78u);  // RaceLights::SetUp
    fakes_.BindBody(0x82133000u);  // ScreenObject::Init
    fakes_.Bind(cam::kApplicationSlotFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = cam::kComponent; });
    fakes_.Bind(cam::kComponentSlotFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = cam::kVideoOutput; });
    fakes_.BindBody(pe::fn::kLockDevice, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x40A02000u; });
    fakes_.BindBody(pe::fn::kUnlockDevice);
    const struct {
        uint32_t origin, key, word32;
        bool more;
        uint32_t entry;
    } cases[] = {
        {1, 2, 2, false, 2},
        {1, 9, 2, false, 3},
        {4, 10, 1, true, 3},
        {4, 3, 1, true, 1},
        {1, 5, 24, false, pi::kDefaultStageEntry},  // a course variant past the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("origin {} key {} +32 {}", c.origin, c.key, c.word32));
        if (c.origin == 4) {
            Fill({5, 9, 6, 7, 11, 10});
        } else {
            Fill({1, 2, 3});
        }
        Views(c.more);
        image_.Write<uint32_t>(kRaceData + race_data::kSetupOrigin, c.origin);
        image_.Write<uint32_t>(kRaceData + race_data::kSetupKey, c.key);
        image_.Write<uint32_t>(kRaceData + race_data::kWord32, c.word32);
        calls_.clear();
        Run(&__imp__sub_8215D100, kSceneData);
        std::vector<Call> want;
        if (c.more) {
            WantSettings(want, 5, c.entry);
            WantSettings(want, 9, c.entry);
            WantFurther(want, 6);
            WantFurther(want, 10);
        } else {
            WantSettings(want, 1, c.entry);
            WantFurther(want, 2);
        }
        EXPECT_EQ(calls_, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, StageSettings, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test

// RaceFlow::HoldAll and RaceFlow::ClearAllRecords against their natives on
// the race flow image: every racer slot in order, the racer count asked
// again after every racer (a count of 0 or less runs nothing), HoldAll
// handing DriveByAi the entry's whole vehicle word with hold 1 on its
// frame, ClearAllRecords copying a record cleared in its frame (its last
// two bytes what the stack held) into the car input of the word's low byte.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "ai_drivers/flags.h"
#include "control_forms.h"
#include "records/race_data.h"
#include "support/scoped_switch.h"

namespace control_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace race = test_support::race;
namespace ci = race_data::car_input;
using Input = std::array<uint8_t, 20>;

constexpr uint32_t kSlots = ci::kTableSlots;

std::array<Input, kSlots> CarInputs(uint8_t* base) {
    std::array<Input, kSlots> inputs{};
    for (uint32_t slot = 0; slot < kSlots; ++slot)
        for (uint32_t b = 0; b < 20; ++b) inputs[slot][b] = guest::load_be<uint8_t>(base, race::CarInput(slot) + b);
    return inputs;
}

// ClearAllRecords' record: bytes 0 to 17 cleared, 18 and 19 as the stack held them.
Input ClearedRecord() {
    Input record{};
    const uint32_t at = kCallerR1 - rf::frame::kClearAllRecords + 80;
    record[ci::kClearedBytes] = StaleByte(at + ci::kClearedBytes);
    record[ci::kClearedBytes + 1] = StaleByte(at + ci::kClearedBytes + 1);
    return record;
}

struct LoopCase {
    const char* name;
    std::vector<Racer> racers;
    std::optional<uint32_t> count;  // in place of the number of racers
};

uint32_t RacersRun(const LoopCase& c) {
    const uint32_t count = c.count.value_or(static_cast<uint32_t>(c.racers.size()));
    return static_cast<int32_t>(count) <= 0 ? 0 : count;
}

// The forms of one loop function on a case's image, from kCallerR1.
class LoopForms : public ::testing::TestWithParam<LoopCase> {
protected:
    GuestImage MakeImage() const {
        const LoopCase& c = GetParam();
        GuestImage image = tf::MakeRaceFlowImage({.racers = c.racers});
        if (c.count) tf::SetRacerCount(image, *c.count);
        FillStack(image);
        return image;
    }

    // Runs `body(image, before, ai_fakes)` with native_ai_drivers off and
    // then on, each time on a fresh image of the case whose car inputs were
    // `before`, with the AI drivers' fakes bound to it.
    template <class Body>
    void ForEachAiForm(Body&& body) const {
        for (const bool ai_natives : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "native_ai_drivers " << ai_natives);
            test_support::ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), ai_natives);
            const GuestImage image = MakeImage();
            const auto before = CarInputs(image.base());
            FakeCallees fakes(image);
            tf::FakeAi ai_fakes(fakes);
            body(image, before, ai_fakes);
        }
    }

    // What the loop's two forms left: the comparison, and the car inputs
    // after the translated form.
    struct LoopRun {
        test_support::DifferentialOutcome outcome;
        std::array<Input, kSlots> after{};
    };

    // The translated loop and its native, each on a copy of `image` from
    // kCallerR1, compared under `mask`.
    static LoopRun RunForms(const GuestImage& image, PPCFunc* translated,
                            const std::function<void(PPCContext&, uint8_t*)>& native, const ScratchMask& mask) {
        LoopRun run;
        run.outcome = test_support::RunTwoForms(
            image, EntryContext(),
            [&](PPCContext& ctx, uint8_t* base) {
                translated(ctx, base);
                run.after = CarInputs(base);
            },
            native, mask);
        return run;
    }
};

class HoldAllForms : public LoopForms {};

TEST_P(HoldAllForms, HoldEveryRacerThroughDriveByAiOnTheTranslatedFrames) {
    const LoopCase& c = GetParam();
    ForEachAiForm([&](const GuestImage& image, const std::array<Input, kSlots>& before, tf::FakeAi& ai_fakes) {
        SeenDrives seen(ai_fakes);

        ScratchMask mask;
        frame_masks::AddHoldAll(mask, kCallerR1);
        const auto [outcome, after] = RunForms(
            image, sub_8215FA10,
            [&](PPCContext& run, uint8_t* base) {
                WithCalls(run, base, [&](const racer_controllers::Calls& calls) {
                    run.r3 = racer_controllers::HoldAll(base, static_cast<uint32_t>(run.r1), calls);
                });
            },
            mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

        EXPECT_EQ(outcome.translated.r3, 1u);
        std::vector<SeenDrive> expected_drives;
        auto expected = before;
        for (uint32_t slot = 0; slot < RacersRun(c); ++slot) {
            const uint32_t vehicle = c.racers[slot].vehicle;
            expected_drives.push_back(DriveFrom(kCallerR1 - rf::frame::kHoldAll, rf::frame::kDriveByAi, 112, vehicle,
                                                1, rf::return_address::kDriveByAi));
            expected[vehicle & 0xFF] = tf::FakeAi::InputFor(vehicle, 1);
        }
        const auto translated_drives = std::vector<SeenDrive>(seen.drives.begin(),
                                                              seen.drives.begin() + seen.drives.size() / 2);
        EXPECT_EQ(translated_drives, expected_drives);
        EXPECT_EQ(seen.drives.size(), 2 * expected_drives.size());
        EXPECT_EQ(after, expected);
    });
}

class ClearAllRecordsForms : public LoopForms {};

TEST_P(ClearAllRecordsForms, CopyTheFramesClearedRecordIntoEveryRacersInput) {
    const LoopCase& c = GetParam();
    ForEachAiForm([&](const GuestImage& image, const std::array<Input, kSlots>& before, tf::FakeAi& ai_fakes) {
        ScratchMask mask;
        frame_masks::AddClearAllRecords(mask, kCallerR1);
        const auto [outcome, after] = RunForms(
            image, sub_8215F5F0,
            [&](PPCContext& run, uint8_t* base) {
                run.r3 = racer_controllers::ClearAllRecords(base, static_cast<uint32_t>(run.r1));
            },
            mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

        EXPECT_EQ(outcome.translated.r3, 1u);
        EXPECT_TRUE(ai_fakes.Drives().empty());
        auto expected = before;
        for (uint32_t slot = 0; slot < RacersRun(c); ++slot) expected[c.racers[slot].vehicle & 0xFF] = ClearedRecord();
        EXPECT_EQ(after, expected);
    });
}

// Seven racers, every vehicle once, with every mix of entry and vehicle flags.
const std::vector<Racer> kSevenRacers = {
    {.vehicle = 6, .car_entry = 0, .entry_flags = 0x10, .vehicle_flags = 0x1},
    {.vehicle = 0, .car_entry = 1, .entry_flags = 0x4000, .vehicle_flags = 0x80},
    {.vehicle = 3, .car_entry = 2, .entry_flags = 0x4010, .vehicle_flags = 0x81},
    {.vehicle = 1, .car_entry = 3, .entry_flags = 0, .vehicle_flags = 0},
    {.vehicle = 5, .car_entry = 4, .entry_flags = 0x10, .vehicle_flags = 0},
    {.vehicle = 2, .car_entry = 5, .entry_flags = 0xFFFFFFFF, .vehicle_flags = 0xFFFFFFFF},
    {.vehicle = 4, .car_entry = 6, .entry_flags = 0, .vehicle_flags = 0x1},
};

const LoopCase kLoopCases[] = {
    {"NoRacersWriteNoInput", {}, std::nullopt},
    {"ANegativeCountWritesNoInput", {{.vehicle = 1}, {.vehicle = 2}}, 0xFFFFFFFFu},
    {"ACountOfZeroWithRacersInTheTableWritesNoInput", {{.vehicle = 1}}, 0u},
    {"OneRacer", {{.vehicle = 4, .entry_flags = 0x10}}, std::nullopt},
    {"SevenRacersWithMixedFlags", kSevenRacers, std::nullopt},
    {"OnlyTheCountedSlotsRun", kSevenRacers, 3u},
    {"AVehicleWordAbove255PicksTheInputOfItsLowByte", {{.vehicle = 0x00010305}, {.vehicle = 0x0102}}, std::nullopt},
};

auto CaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Racers, HoldAllForms, ::testing::ValuesIn(kLoopCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Racers, ClearAllRecordsForms, ::testing::ValuesIn(kLoopCases), CaseName);

// The racer count set by the AI during HoldAll's loop: the loop reads it
// again after every racer in both forms.
struct CountChange {
    const char* name;
    uint32_t count_at_start;
    size_t after_drive;  // the drive after which the count changes
    uint32_t new_count;
    size_t drives;       // how many racers are driven in all
};

class HoldAllCountChange : public ::testing::TestWithParam<CountChange> {};

TEST_P(HoldAllCountChange, IsHonouredAfterTheRacerThatChangedIt) {
    const CountChange& c = GetParam();
    std::vector<Racer> racers;
    for (uint32_t v = 0; v < 6; ++v) racers.push_back({.vehicle = v});
    GuestImage image = tf::MakeRaceFlowImage({.racers = racers});
    tf::SetRacerCount(image, c.count_at_start);
    FillStack(image);
    FakeCallees fakes(image);
    tf::FakeAi ai_fakes(fakes);
    SeenDrives seen(ai_fakes);
    size_t drives_this_form = 0;
    seen.after_each = [&](uint8_t* base, size_t) {
        if (++drives_this_form == c.after_drive)
            guest::store_be<uint32_t>(base, tf::kRaceObject + rf::race_object::kRacerCount, c.new_count);
    };

    ScratchMask mask;
    frame_masks::AddHoldAll(mask, kCallerR1);
    size_t translated_drives = 0;
    const auto outcome = test_support::RunTwoForms(
        image, EntryContext(),
        [&](PPCContext& run, uint8_t* base) {
            drives_this_form = 0;
            sub_8215FA10(run, base);
            translated_drives = drives_this_form;
        },
        [&](PPCContext& run, uint8_t* base) {
            drives_this_form = 0;
            WithCalls(run, base, [&](const racer_controllers::Calls& calls) {
                run.r3 = racer_controllers::HoldAll(base, static_cast<uint32_t>(run.r1), calls);
            });
        },
        mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(translated_drives, c.drives);
    EXPECT_EQ(drives_this_form, c.drives);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, HoldAllCountChange,
    ::testing::Values(CountChange{"ACountRaisedByTheFirstRacerAddsTheRacersAfterIt", 2, 1, 5, 5},
                      CountChange{"ACountLoweredToTheSlotsDoneEndsTheLoop", 5, 2, 2, 2},
                      CountChange{"ACountLoweredBelowTheSlotsDoneEndsTheLoop", 5, 3, 1, 3},
                      CountChange{"ACountMadeNegativeEndsTheLoop", 6, 1, 0xFFFFFFFFu, 1}),
    CaseName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace control_test

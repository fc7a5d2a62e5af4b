// The native player update against the translated PlayerControl::Update:
// each form runs the same ticks on its own copy of one race flow image, from
// a context with the same r1, and every byte of guest memory (the car-input
// slots, the recordings and their positions, the race flags and counter,
// the stack below r1), r3, f1 and the flush bits are compared, with each
// tick's slot and result. Masked: the translated frames' back-chain, LR and
// saved-register words, which the native does not write.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/player_update.h"
#include "racer_controllers/racer_loop.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "support/physics_fixture.h"
#include "support/race_flow_image.h"

namespace player_forms_test {
namespace {

using namespace test_support;
using namespace test_support::race_flow;
namespace race = test_support::race;
namespace rd = ::race_data;
namespace rf = ::race_flow;
namespace rec = rd::recordings;
namespace bits = rf::race_bits;
using physics::GuestFrame;

using Input = std::array<uint8_t, 20>;

constexpr uint32_t kEntryR1 = kStackTop - 0x200;
constexpr uint32_t kHeldRacer = 0x400;

constexpr uint32_t VehicleOf(uint32_t player) { return player == 0 ? 2 : 4; }

// One call: the player's racer (car entry = player number) and the pause
// permission.
struct Tick {
    uint32_t player = 0;
    uint32_t may_pause = 1;
};

// What each form left after each tick.
struct Trace {
    std::vector<Input> slots;
    std::vector<uint64_t> results;
    bool operator==(const Trace&) const = default;
};

// The 20 bytes at an address of one form's copy.
Input InputIn(const uint8_t* base, uint32_t address) {
    Input input{};
    for (uint32_t b = 0; b < input.size(); ++b) input[b] = guest::load_be<uint8_t>(base, address + b);
    return input;
}

// Update's own frame: its back chain, LR word and the seven saved registers.
void AddUpdateFrame(ScratchMask& mask) {
    physics::AddFrameWords(mask, kEntryR1, GuestFrame{0, rf::frame::kPlayerUpdate, 8 * rf::frame::kPlayerUpdateSaved});
}

class PlayerForms : public ::testing::Test {
protected:
    explicit PlayerForms(RaceFlowOptions options = {})
        : image_(MakeRaceFlowImage(WithPlayers(std::move(options)))), fakes_(image_), ai_(fakes_) {
        for (uint32_t player = 0; player < 2; ++player) {
            image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kFlags, player == 0 ? 0x1u : 0x80u);
            image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kWord3892, 0);
            image_.Write<uint8_t>(Vehicle(VehicleOf(player)) + rf::vehicle::kStarted, 1);
        }
        // The stack the frames open on holds a pattern, so that a word one
        // form writes and the other does not shows.
        for (uint32_t address = kEntryR1 - 0x1000; address < kEntryR1; address += 4)
            image_.Write<uint32_t>(address, 0x5EED0000u | (address & 0xFFFFu));
        AddUpdateFrame(mask_);
    }

    static RaceFlowOptions WithPlayers(RaceFlowOptions options) {
        options.racers = {{.vehicle = VehicleOf(0), .car_entry = 0, .vehicle_flags = rf::vehicle::kFirstPlayer},
                          {.vehicle = VehicleOf(1), .car_entry = 1, .vehicle_flags = rf::vehicle::kSecondPlayer}};
        return options;
    }

    // Runs the ticks in each form and fails on every difference.
    void ExpectSameForms(const std::vector<Tick>& ticks) {
        Trace translated_trace, native_trace;
        auto run = [&](Trace& trace, auto&& update) {
            return [&, update](PPCContext& ctx, uint8_t* base) {
                for (const Tick& tick : ticks) {
                    ctx.r1 = kEntryR1;
                    ctx.lr = race::kReturnAddress;
                    ctx.r3 = tick.player;
                    ctx.r4 = VehicleOf(tick.player);
                    ctx.r5 = tick.player;
                    ctx.r6 = kQueue;
                    ctx.r7 = tick.may_pause;
                    update(ctx, base);
                    trace.slots.push_back(InputIn(base, race::CarInput(VehicleOf(tick.player))));
                    trace.results.push_back(ctx.r3);
                }
            };
        };
        const auto outcome = RunTwoForms(
            image_, MakeContext(kEntryR1),
            run(translated_trace, [](PPCContext& ctx, uint8_t* base) { sub_821604C8(ctx, base); }),
            run(native_trace,
                [](PPCContext& ctx, uint8_t* base) {
                    const guest::GuestEnv env{&ctx, base};
                    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
                    ctx.r3 = racer_controllers::PlayerUpdate(
                        base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                        static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7),
                        static_cast<uint32_t>(ctx.r1), calls);
                }),
            mask_);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(translated_trace.results, native_trace.results);
        for (size_t k = 0; k < translated_trace.slots.size() && k < native_trace.slots.size(); ++k)
            EXPECT_EQ(translated_trace.slots[k], native_trace.slots[k]) << "tick " << k;
    }

    void SetFlags(uint32_t flags) const { image_.Write<uint32_t>(race::RaceField(rd::kRaceFlags), flags); }
    void SetPosition(uint32_t recording, uint32_t position) const {
        image_.Write<uint32_t>(race::Recording(recording) + rec::kPosition, position);
    }
    void Hold(uint32_t player) const {
        image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kFlags,
                               (player == 0 ? 0x1u : 0x80u) | kHeldRacer);
    }

    GuestImage image_;
    FakeCallees fakes_;
    FakeAi ai_;
    ScratchMask mask_;
};

// The ticks that never reach the pad: player control off and held racers.
struct UnreadCase {
    const char* name;
    uint32_t race_flags;
    uint32_t origin;
    bool hold_first;
    bool hold_second;
    bool vehicle_table;
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class UnreadTicks : public PlayerForms, public ::testing::WithParamInterface<UnreadCase> {
protected:
    UnreadTicks()
        : PlayerForms({.origin = GetParam().origin,
                       .race_flags = GetParam().race_flags,
                       .vehicle_table = GetParam().vehicle_table}) {
        if (GetParam().hold_first) Hold(0);
        if (GetParam().hold_second) Hold(1);
        SetPosition(0, 3);
        SetPosition(1, rec::kCapacity - 1);
        racer_controllers::testing::ForgetReportedVehicles();
    }
};

TEST_P(UnreadTicks, LeaveTheSameWordsInBothForms) { ExpectSameForms({{0, 1}, {1, 0}, {0, 1}}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadTicks,
    ::testing::Values(
        UnreadCase{"PlayerControlOffWhileRecording", bits::kControlOff | bits::kRecord, 1, false, false, true},
        UnreadCase{"PlayerControlOffForHeldRacers", bits::kControlOff | bits::kPlayBack, 1, true, true, true},
        UnreadCase{"HeldRacersWhileRecordingUnderTheCountingOrigin", bits::kRecord, 1, true, true, true},
        UnreadCase{"HeldRacersWhilePlayingBackOnline", bits::kPlayBack, rf::kOnlineOrigin, true, true, true},
        UnreadCase{"HeldRacersWithCountingOff", bits::kCountingOff | bits::kRecord, 1, true, true, true},
        UnreadCase{"HeldRacersWithoutAVehicleTable", bits::kRecord, 1, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace player_forms_test

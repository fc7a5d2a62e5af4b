// The pad suite's race: the race flow image with vehicle 2 as the player's
// car, save slot 0 giving every control slot of every player its own control
// number, and PlayerInput::Control faked (a stand-in) by a script keyed by
// control number, so that a test says what each slot reads and with which
// source kind, and sees which controls were asked, in which order, on which
// frame. The pad tests (Pad::IsConnected, Pad::IsWheel) run real on the
// image's input objects; the AI idle update is FakeAi's.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/race_flow_image.h"

namespace pad_test {

using namespace test_support;
using namespace test_support::race_flow;
namespace race = test_support::race;
namespace rd = ::race_data;
namespace rf = ::race_flow;
namespace ci = ::race_data::car_input;
namespace bits = ::race_flow::input_bits;
namespace slot = ::race_flow::pad_slot;

inline constexpr uint32_t kReadPad = 0x8215FCA8u;
inline constexpr uint32_t kControl = 0x82102488u;
inline constexpr uint32_t kEntryR1 = kStackTop - 0x100;  // race::Call's stack pointer
inline constexpr uint32_t kFrame = kEntryR1 - rf::frame::kReadPad;
inline constexpr uint32_t kVehicle = 2;
// The input ReadPad fills, its two last bytes (which a clear keeps) marked.
inline constexpr uint32_t kInput = kScratch + 0x2000;
inline constexpr uint8_t kTailMark = 0xEE;

// The control numbers of player p's slots: pad slot n has 2 + n (slot 11,
// which is never read, has 0), wheel slot n has 16 + n; slots 12 to 14
// move down by one to stay within 1 to 30. Control 1 (the steering pair)
// belongs to no slot.
constexpr uint32_t ControlOf(uint32_t n, bool wheel) {
    if (n == 11) return 0;
    const uint32_t packed = n < 11 ? n : n - 1;
    return (wheel ? 16 : 2) + packed;
}

// Speeds written at vehicle +48 (m/s): well below K30 in km/h and well above
// it in both constant sets; the slow one is not 0, so that f1 shows a read.
inline constexpr float kSlow = 0.01f;
inline constexpr float kFast = 100.0f;
inline constexpr uint32_t kQuietNaN = 0x7FC00000u;

// PlayerInput::Control as its callers see it: a control of 0 or above 30
// writes nothing and answers 0; any other writes its scripted word (0 when
// none) and answers its scripted source kind (0 when none).
class FakeControl {
public:
    struct Call {
        uint32_t player, control, kind, out, r1;
    };
    struct Answer {
        uint32_t word = 0;
        uint32_t kind = 0;
    };

    // Unbound (bind false), the real PlayerInput::Control answers.
    FakeControl(FakeCallees& fakes, bool bind) {
        if (!bind) return;
        fakes.BindBody(kControl, [this](PPCContext& ctx, uint8_t* base) {
            const Call call{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                            static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                            static_cast<uint32_t>(ctx.r1)};
            calls_.push_back(call);
            if (call.control == 0 || call.control > rf::save_controls::kLastControl) {
                ctx.r3 = 0;
                return;
            }
            const Answer answer = answers_.count(call.control) ? answers_.at(call.control) : Answer{};
            guest::store_be<uint32_t>(base, call.out, answer.word);
            ctx.r3 = answer.kind;
        });
    }

    void Set(uint32_t control, uint32_t word, uint32_t kind = 0) { answers_[control] = {word, kind}; }
    const std::vector<Call>& Calls() const { return calls_; }
    bool Asked(uint32_t control) const {
        for (const Call& call : calls_)
            if (call.control == control) return true;
        return false;
    }

private:
    std::map<uint32_t, Answer> answers_;
    std::vector<Call> calls_;
};

inline RaceFlowOptions PadOptions() {
    return {.racers = {{.vehicle = kVehicle, .vehicle_flags = rf::vehicle::kFirstPlayer}}};
}

// The image, its fakes and the script of one case. With script_control
// false PlayerInput::Control runs real and the mappers answer `words`.
class PadRace {
public:
    explicit PadRace(const RaceFlowOptions& options = PadOptions(), FakePads::WordAnswer words = {},
                     bool script_control = true)
        : image(MakeRaceFlowImage(options)),
          fakes(image),
          pads(fakes, image, std::move(words)),
          ai(fakes),
          control(fakes, script_control) {
        for (uint32_t p = 0; p < 4; ++p)
            for (uint32_t n = 0; n < 15; ++n) {
                image.Write<uint32_t>(SlotWord(p, n, false), ControlOf(n, false));
                image.Write<uint32_t>(SlotWord(p, n, true), ControlOf(n, true));
            }
        for (uint32_t b = 0; b < ci::kSize; ++b) image.Write<uint8_t>(kInput + b, 0x5A);
        image.Write<uint8_t>(kInput + 18, kTailMark);
        image.Write<uint8_t>(kInput + 19, kTailMark);
        SetSpeed(kFast);
    }

    static uint32_t SlotWord(uint32_t player, uint32_t n, bool wheel) {
        return race::kSaveSlot0 + rf::save_controls::kControls + rf::save_controls::kPlayerStride * player +
               (wheel ? rf::save_controls::kWheelSlots : 0) + 4 * n;
    }

    // What slot n of the pad (or the wheel) reads.
    void Slot(uint32_t n, uint32_t word, uint32_t kind = 0, bool wheel = false) {
        control.Set(ControlOf(n, wheel), word, kind);
    }
    // Slot n of player p's pad given control number 0.
    void Unassign(uint32_t n, uint32_t player = 0) const { image.Write<uint32_t>(SlotWord(player, n, false), 0); }

    void SetSpeed(float speed) const { image.Write<float>(Vehicle(kVehicle) + 48, speed); }
    void SetSpeedBits(uint32_t bits_word) const { image.Write<uint32_t>(Vehicle(kVehicle) + 48, bits_word); }
    void SetReverse() const { image.Write<uint32_t>(Vehicle(kVehicle) + rf::vehicle::kGear, rf::vehicle::kReverseGear); }

    // The translated ReadPad for `player` with the pause permission.
    PPCContext Run(uint32_t player = 0, uint32_t may_pause = 1) const {
        return race::Call(image, &sub_8215FCA8, {kInput, kVehicle, player, kQueue, may_pause});
    }

    uint32_t Bits() const { return image.Read<uint32_t>(kInput + ci::kBits); }
    int16_t Field(uint32_t offset) const { return static_cast<int16_t>(image.Read<uint16_t>(kInput + offset)); }
    uint8_t Byte(uint32_t offset) const { return image.Read<uint8_t>(kInput + offset); }

    GuestImage image;
    FakeCallees fakes;
    FakePads pads;
    FakeAi ai;
    FakeControl control;
};

}  // namespace pad_test

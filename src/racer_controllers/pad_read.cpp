#include "racer_controllers/pad_read.h"

#include "ai_drivers/reading.h"
#include "ai_drivers/table.h"
#include "debug/draw_steps.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "hooks/vehicle_speed.h"
#include "kivo/ppc_context.h"
#include "ppc_int_ops.h"
#include "racer_controllers/input_clear.h"
#include "racer_controllers/player_input.h"
#include "racer_controllers/racer_loop.h"
#include "racer_controllers/stage_copy.h"
#include "records/action_mapper.h"
#include "records/guest_call.h"
#include "records/message_tables.h"
#include "records/race_flow.h"
#include "vehicle_accessors/race_members.h"
#include "vehicle_accessors/vehicle_members.h"

namespace racer_controllers {
namespace {

namespace rd = ::race_data;
namespace rf = ::race_flow;
namespace ci = ::race_data::car_input;
namespace bits = ::race_flow::input_bits;
namespace slot = ::race_flow::pad_slot;
namespace curve = ::race_flow::pad_curves;
namespace local = ::race_flow::frame::read_pad;
namespace pad_test = ::race_flow::frame::pad_test;
namespace pads = ::race_flow::pads;

using guest::load_be;
using guest::store_be;

uint32_t Word(uint8_t* base, uint32_t address) { return load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { store_be<uint32_t>(base, address, value); }
void SetBits(uint8_t* base, uint32_t input, uint32_t bit) {
    SetWord(base, input + ci::kBits, Word(base, input + ci::kBits) | bit);
}

int32_t Signed(uint64_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word)); }

// x * scale / divisor in the guest's words: the product's low word, the
// quotient of divw.
int32_t ScaleBy(uint32_t x, int32_t scale, int32_t divisor) {
    const uint32_t product = x * static_cast<uint32_t>(scale);
    return Signed(ppc_ops::Divw(product, static_cast<uint32_t>(divisor)));
}

// The dead zone d taken off v toward 0 (0 when v lies within it), the rest
// scaled by 32767 / divisor and clamped to -32767 .. 32767.
int32_t DeadZoneAndClamp(int32_t v, int32_t dead_zone, int32_t divisor) {
    const uint32_t word = static_cast<uint32_t>(v);
    const uint32_t d = static_cast<uint32_t>(dead_zone);
    int32_t result = 0;
    const int32_t w = v >= 0 ? Signed(word - d) : Signed(word + d);
    const bool inside = v >= 0 ? w < 0 : w > 0;
    if (!inside) result = ScaleBy(static_cast<uint32_t>(w), curve::kAxisMax, divisor);
    if (result > curve::kAxisMax) return curve::kAxisMax;
    if (result < -curve::kAxisMax) return -curve::kAxisMax;
    return result;
}

// The physical pad behind an action-mapper entry: the mapper's pad number
// into the frame word, the owner's slot 9 for the input manager, the
// manager's slot 5 for the pad of that number, each a guest call on the
// pad test's frame returning where the translated test's calls return.
uint32_t PhysicalPad(uint8_t* base, uint32_t entry, uint32_t frame, const Calls& calls, uint32_t owner_return,
                     uint32_t manager_return) {
    const uint32_t pad_word = frame + pad_test::kPadNumber;
    SetWord(base, pad_word, Word(base, Word(base, entry) + action_mappers::kPad));
    const uint32_t owner = Word(base, action_mappers::kOwnerWord);
    const uint32_t manager = static_cast<uint32_t>(
        calls.guest(calls.context, game_core::SlotTarget(base, owner, action_mappers::kOwnerManagerSlot), owner, 0,
                    false, frame, owner_return, nullptr));
    return static_cast<uint32_t>(calls.guest(calls.context,
                                             game_core::SlotTarget(base, manager, pads::kManagerPadSlot), manager,
                                             pad_word, true, frame, manager_return, nullptr));
}

// The pause messages: 30 for local player 1, then 29, both with zero
// arguments.
// qel-fix: the title wrote slot (count + first) mod 50 with no test, so a
// message into a full queue overwrote its oldest one unseen; a full queue
// now refuses the message with an error line and keeps every slot.
void PostPause(uint8_t* base, uint32_t queue, uint32_t player) {
    if (player == 1) game_core::PostMessage(base, queue, rf::kSecondPlayerPauseMessage, 0, 0);
    game_core::PostMessage(base, queue, rf::kPauseMessage, 0, 0);
}


// Whether the vehicle's speed in km/h lies below K30, compared in single
// precision (a NaN is not below). The speed is left in f1 and the flush
// bits cleared, as the translated read through the override of
// Vehicle::GetSpeedKmh leaves them.
bool SlowerThanK30(uint8_t* base, uint32_t vehicle, const Calls& calls) {
    PPCContext& ctx = *calls.context->ctx;
    guest::ClearFlushMode(ctx);
    debug::StateCapture_OnVehicleSeen(vehicle);
    const float speed = hooks::Vehicle_GetSpeedKmh(base, vehicle);
    ctx.f1 = static_cast<double>(speed);
    return speed < load_be<float>(base, rf::kK30);
}

// One control of the player into a frame word: its source kind.
struct PadReader {
    uint8_t* base;
    uint32_t player;
    uint32_t frame;
    uint32_t slots;  // the pad's or the wheel's control slots
    const Calls& calls;

    uint32_t Control(uint32_t control, uint32_t kind, uint32_t word) const {
        Regs regs;
        return racer_controllers::Control(base, player, control, kind, frame + word, frame, calls, &regs);
    }
    uint32_t Slot(uint32_t n, uint32_t kind, uint32_t word) const {
        return Control(Word(base, slots + 4 * n), kind, word);
    }
    uint32_t Local(uint32_t word) const { return Word(base, frame + word); }
    void SetLocal(uint32_t word, int32_t value) const { SetWord(base, frame + word, static_cast<uint32_t>(value)); }
};


}  // namespace

int32_t PedalCurve(uint32_t x) {
    int32_t v = ScaleBy(x, curve::kPedalGain, curve::kGainScale);
    if (v > curve::kAxisMax) v = curve::kAxisMax;
    v = Signed(static_cast<uint32_t>(v) - static_cast<uint32_t>(curve::kPedalDeadZone));
    if (v < 0) return 0;
    const int32_t scaled = ScaleBy(static_cast<uint32_t>(v), curve::kAxisMax, curve::kAxisMax - curve::kPedalDeadZone);
    return scaled > curve::kAxisMax ? curve::kAxisMax : scaled;
}

int32_t SteeringCurve(uint32_t x, int32_t gain, int32_t dead_zone) {
    const int32_t v = ScaleBy(x, gain, curve::kGainScale);
    const int32_t divisor = Signed(static_cast<uint32_t>(curve::kAxisMax) - static_cast<uint32_t>(dead_zone));
    return DeadZoneAndClamp(v, dead_zone, divisor);
}

int32_t StickCurve(uint32_t x) {
    int32_t v = ScaleBy(x, curve::kStickGain, curve::kGainScale);
    if (v > curve::kAxisMax) {
        v = curve::kAxisMax;
    } else if (v <= -curve::kAxisMax - 1) {
        v = -curve::kAxisMax;
    }
    return DeadZoneAndClamp(v, curve::kStickDeadZone, curve::kAxisMax - curve::kStickDeadZone);
}

uint32_t PadIsConnected(uint8_t* base, uint32_t entry, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kIsConnectedLabel);
    const uint32_t frame = r1 - rf::frame::kPadTest;
    const uint32_t pad = PhysicalPad(base, entry, frame, calls, rf::return_address::kIsConnectedOwner,
                                     rf::return_address::kIsConnectedManager);
    // PhysicalPad::Status: the pad's status word into the frame word.
    const uint32_t status = Word(base, pad + pads::kPadStatus);
    SetWord(base, frame + pad_test::kStatus, status);
    return status & pads::kConnectedBit;
}

uint32_t PadIsWheel(uint8_t* base, uint32_t entry, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kIsWheelLabel);
    const uint32_t frame = r1 - rf::frame::kPadTest;
    const uint32_t pad = PhysicalPad(base, entry, frame, calls, rf::return_address::kIsWheelOwner,
                                     rf::return_address::kIsWheelManager);
    return (load_be<uint8_t>(base, pad + pads::kPadState) & pads::kWheelBit) != 0 ? 1 : 0;
}

uint32_t ReadPad(uint8_t* base, uint32_t input, uint32_t vehicle, uint32_t player, uint32_t queue, uint32_t may_pause,
                 uint32_t r1, const Calls& calls) {
    guest::LogRunning(kReadPadLabel);
    const uint32_t frame = r1 - rf::frame::kReadPad;
    const uint32_t pad = Word(base, pads::kPadMap + 4 * player);
    const uint32_t entry = pads::kMapperTable + pads::kEntrySize * pad;
    const uint32_t save = vehicle_accessors::SaveDataOf(base, 0);
    const uint32_t settings = save + rf::save_controls::kSettings + rf::save_controls::kSettingsCount * player;
    const uint32_t controls = save + rf::save_controls::kControls + rf::save_controls::kPlayerStride * player;
    const uint32_t record = vehicle_accessors::VehicleGet(base, vehicle);

    SetWord(base, frame + local::kAxis, 0);
    SetWord(base, frame + local::kButton, 0);
    ClearInput(base, input);

    // The pad's availability; an online race tests it only on a stage of type 1.
    const uint32_t race = Word(base, rd::kPointer);
    const bool tested = Word(base, race + rd::kSetupOrigin) != rf::kOnlineOrigin || CopiedStageType(base, frame) == 1;
    if (tested && (PadIsConnected(base, entry, frame, calls) == 0 || Word(base, pads::kOnlineHoldA) != 0 ||
                   Word(base, pads::kOnlineHoldB) != 0)) {
        if (may_pause != 0) {
            SetBits(base, input, bits::kPause);
            PostPause(base, queue, player);
        }
        return 1;
    }

    uint32_t slots = controls;
    if (PadIsWheel(base, entry, frame, calls) != 0) {
        slots += rf::save_controls::kWheelSlots;
        store_be<uint8_t>(base, input + ci::kFromWheel, 1);
    }
    const PadReader reads{base, player, frame, slots, calls};

    // Throttle and brake.
    uint32_t kind = reads.Slot(slot::kThrottle, rf::read_kind::kAnalogRaw, local::kAxis);
    SetBits(base, input, kind == 1 ? bits::kThrottleKind1 : bits::kThrottleKind0);
    const int32_t throttle = PedalCurve(reads.Local(local::kAxis));
    reads.SetLocal(local::kAxis, throttle);
    store_be<uint16_t>(base, input + ci::kThrottle, static_cast<uint16_t>(throttle));
    if (throttle != 0) SetBits(base, input, bits::kThrottleOn);
    store_be<uint8_t>(base, input + ci::kSettings1, load_be<uint8_t>(base, settings + 1));

    kind = reads.Slot(slot::kBrake, rf::read_kind::kAnalogRaw, local::kAxis);
    SetBits(base, input, kind == 1 ? bits::kBrakeKind1 : bits::kBrakeKind0);
    const int32_t brake = PedalCurve(reads.Local(local::kAxis));
    reads.SetLocal(local::kAxis, brake);
    store_be<uint16_t>(base, input + ci::kBrake, static_cast<uint16_t>(brake));

    // The brake as a reverse request when the car is slow, and the throttle
    // as a full brake while reversing at speed.
    // qel-fix: without a vehicle table Vehicle::Get gives 0 and the title
    // read the gear word and the speed from guest 0. Without a vehicle the
    // gear is taken as a forward gear and the speed is not read: a brake
    // then stays a brake (bit 0x8), with no reverse request; the line says
    // which vehicle had no record.
    if (record == 0) ReportNoVehicle("PlayerControl::ReadPad", vehicle, kReadPadWithoutVehicle);
    const bool reversing = record != 0 && Word(base, record + rf::vehicle::kGear) == rf::vehicle::kReverseGear;
    if (!reversing) {
        if (brake != 0) {
            const bool slow = record != 0 && SlowerThanK30(base, record, calls);
            if (slow && throttle == 0) {
                store_be<uint16_t>(base, input + ci::kBrake, 0);
                SetBits(base, input, bits::kReverse);
            } else {
                SetBits(base, input, bits::kBraking);
            }
        }
    } else if (throttle != 0) {
        if (!SlowerThanK30(base, record, calls))
            store_be<uint16_t>(base, input + ci::kBrake, static_cast<uint16_t>(curve::kAxisMax));
    } else if (brake != 0) {
        store_be<uint16_t>(base, input + ci::kBrake, 0);
        SetBits(base, input, bits::kReverse);
    }

    // Steering: the pair of control 1 first, slot 0 when it gave nothing.
    store_be<uint8_t>(base, input + ci::kSettings2, load_be<uint8_t>(base, settings + 2));
    const bool wheel = load_be<uint8_t>(base, input + ci::kFromWheel) == 1;
    const int32_t gain = wheel ? curve::kWheelSteerGain : curve::kPadSteerGain;
    const int32_t dead_zone = wheel ? curve::kWheelSteerDeadZone : curve::kPadSteerDeadZone;
    reads.SetLocal(local::kAxis, 0);
    reads.Control(slot::kSteeringPair, rf::read_kind::kAnalogRaw, local::kAxis);
    if (reads.Local(local::kAxis) == 0) {
        kind = reads.Slot(slot::kSteering, rf::read_kind::kAnalogRaw, local::kAxis);
        SetBits(base, input, kind == 1 ? bits::kAxisFromStick : bits::kAxisFromPad);
    } else {
        SetBits(base, input, bits::kAxisFromStick);
    }
    const int32_t steering = SteeringCurve(reads.Local(local::kAxis), gain, dead_zone);
    reads.SetLocal(local::kAxis, steering);
    store_be<uint16_t>(base, input + ci::kSteering, static_cast<uint16_t>(steering));
    store_be<uint8_t>(base, input + ci::kSettings0, load_be<uint8_t>(base, settings + 0));

    // The third pedal and the second stick axis.
    kind = reads.Slot(slot::kPedal3, rf::read_kind::kAnalogRaw, local::kAxis);
    SetBits(base, input, kind == 1 ? bits::kPedal3Kind1 : bits::kPedal3Kind0);
    const int32_t pedal3 = PedalCurve(reads.Local(local::kAxis));
    reads.SetLocal(local::kAxis, pedal3);
    store_be<uint16_t>(base, input + ci::kPedal3, static_cast<uint16_t>(pedal3));
    if (pedal3 != 0) SetBits(base, input, bits::kPedal3On);

    kind = reads.Slot(slot::kStick2, rf::read_kind::kAnalogRaw, local::kAxis);
    SetBits(base, input, kind == 1 ? bits::kAxisFromStick : bits::kAxisFromPad);
    const int32_t stick = StickCurve(reads.Local(local::kAxis));
    reads.SetLocal(local::kAxis, stick);
    store_be<uint16_t>(base, input + ci::kStick2, static_cast<uint16_t>(stick));

    // The buttons, each into the button word, and a pause request.
    for (const slot::Button& button : slot::kButtons) {
        reads.Slot(button.slot, button.kind, local::kButton);
        if (reads.Local(local::kButton) != 0) SetBits(base, input, button.bit);
    }
    uint32_t result = 0;
    reads.Slot(slot::kPause, rf::read_kind::kPressed, local::kButton);
    if (reads.Local(local::kButton) != 0 && may_pause != 0) {
        SetBits(base, input, bits::kPause);
        PostPause(base, queue, player);
        result = 1;
    }

    // The racer's AI driver keeps its path current.
    // qel-fix: without an AI driver table the driver is 0 and the title ran
    // the idle update on it, whose path words lie in low guest memory (the AI
    // drivers' native walks them into an indirect call to 0). The update is
    // skipped for driver 0, with one error line for the run.
    SetWord(base, frame + local::kVehicleIndex, vehicle);
    const uint32_t driver = ai_drivers::OfIndex(base, vehicle);
    if (driver == 0) {
        ReportNoAiDriver("PlayerControl::ReadPad", vehicle);
    } else {
        calls.update_idle(calls.context, driver, frame, rf::return_address::kUpdateIdle, nullptr);
    }
    return result;
}

}  // namespace racer_controllers

// Translated function: PlayerControl::ReadPad (sub_8215FCA8), one local
// player's pad turned into the CarInput of the tick.
//
// Frame of 288 bytes: the LR word at the caller's r1 - 8, r31 down to r20
// saved below it; the current stage copied at +80 (an online race only), the
// axis word at +160, the button word at +164, the vehicle index at +168
// (race_flow::frame). r31 the input, r30 the vehicle index, r29 the player,
// r28 the message queue, r27 the pause permission, r26 the player's
// action-mapper entry, r25 the control slots in use (the pad's, or the
// wheel's 60 bytes on), r24 the player's settings bytes, r23 the vehicle,
// r22 the result, r21 and r20 the steering gain and dead zone.
//
// Every read goes through PlayerInput::Control into the axis or the button
// word, so a control that is not assigned leaves the word as the last read
// or curve left it. The curves run in the guest's 32-bit words: mulli and
// mullw keep the low word, divw truncates toward zero (and gives 0 for a
// zero divisor or 0x80000000 by -1), nothing overflows on the host.
//
// Integer code, with one float compare: the speed from the override of
// Vehicle::GetSpeedKmh, which clears the flush bits before it computes,
// against K30 (0x82000A30); an unordered compare is "not below".
#include "qel_pch.h"

#include "ai_drivers/flags.h"
#include "ai_drivers/reading.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "racer_controllers/racer_loop.h"
#include "records/message_tables.h"
#include "records/race_flow.h"

using namespace ppc_ops;
using race_data_halves::Ha;
using race_data_halves::Lo;

// Vehicle::GetSpeedKmh (always its override).
PPC_FUNC(sub_820C0128);

namespace {

namespace rd = ::race_data;
namespace rf = ::race_flow;
namespace ci = ::race_data::car_input;
namespace bits = ::race_flow::input_bits;
namespace slot = ::race_flow::pad_slot;
namespace curve = ::race_flow::pad_curves;
namespace local = ::race_flow::frame::read_pad;

constexpr uint32_t kFrame = rf::frame::kReadPad;
constexpr unsigned kSaved = local::kSavedRegisters;  // r31 to r20
constexpr int32_t kStageCopy = static_cast<int32_t>(rf::frame::kStageCopy);
constexpr int32_t kAxis = static_cast<int32_t>(local::kAxis);
constexpr int32_t kButton = static_cast<int32_t>(local::kButton);
constexpr int32_t kVehicleIndex = static_cast<int32_t>(local::kVehicleIndex);
static_assert(rf::frame::kStageCopy + rd::stages::kRecordSize <= local::kAxis);
static_assert(local::kVehicleIndex + 4 <= kFrame - 8 - 8 * local::kSavedRegisters);

// lis r11,-32148: the pad map, the mapper table, the online holds and the
// race data's pointer lie on the page at 0x826C0000 (the first two below it).
constexpr uint64_t kGlobalsHigh = race_data_halves::kGlobalsHigh;
static_assert(Ha(rf::pads::kPadMap) == 0x826C0000 && Ha(rf::pads::kMapperTable) == 0x826C0000);
static_assert(Ha(rf::pads::kOnlineHoldA) == 0x826C0000 && Ha(rf::pads::kOnlineHoldB) == 0x826C0000);
// lis r11,-32256: K30 on the constant page.
constexpr uint64_t kConstantsHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kK30Low = static_cast<int32_t>(rf::kK30 - 0x82000000u);

// The control slots' word offsets.
constexpr int32_t SlotWord(uint32_t n) { return static_cast<int32_t>(4 * n); }
// A reverse gear: the gear word as cmpwi r11,-1 sees it.
constexpr int32_t kReverse = static_cast<int32_t>(rf::vehicle::kReverseGear);

// Call sites: each call returns to the word after its bl.
constexpr uint32_t kRetSaveData = 0x8215FCF0u;
constexpr uint32_t kRetVehicle = 0x8215FD10u;
constexpr uint32_t kRetClear = 0x8215FD2Cu;
constexpr uint32_t kRetStageCopy = 0x8215FD64u;
constexpr uint32_t kRetIsConnected = 0x8215FD80u;
constexpr uint32_t kRetIsWheel = 0x8215FE28u;
constexpr uint32_t kRetThrottle = 0x8215FE5Cu;
constexpr uint32_t kRetBrake = 0x8215FED4u;
constexpr uint32_t kRetSpeedForward = 0x8215FF6Cu;
constexpr uint32_t kRetSpeedReverse = 0x8215FFC0u;
constexpr uint32_t kRetSteeringPair = 0x82160024u;
constexpr uint32_t kRetSteering = 0x82160040u;
constexpr uint32_t kRetPedal3 = 0x821600E4u;
constexpr uint32_t kRetStick2 = 0x82160158u;
constexpr uint32_t kRetFirstButton = 0x821601E4u;  // the eight buttons 32 bytes apart
constexpr uint32_t kButtonSiteStride = 0x20u;
constexpr uint32_t kRetPause = 0x821602E4u;
constexpr uint32_t kRetDriverOf = 0x821603FCu;
static_assert(rf::return_address::kUpdateIdle == 0x82160404u);

// lwz r11,0(r31); or r11,r11,bit; stw r11,0(r31).
void SetBits(PPCContext& ctx, uint8_t* base, uint32_t bit) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ci::kBits);
    ctx.r11 = ctx.r11 | bit;
    PPC_STORE_U32(U32(ctx.r31) + ci::kBits, ctx.r11);
}

// PlayerInput::Control(r29 player, r4 control, kind, r1 + word): the
// control number of slot n from r25 (lwz r4,4n(r25)), or the one given.
void ReadControl(PPCContext& ctx, uint8_t* base, uint32_t kind, int32_t word, uint32_t return_address) {
    ctx.r6 = ctx.r1 + word;  // addi r6,r1,word
    ctx.r5 = kind;           // li r5,kind
    ctx.r3 = ctx.r29;        // mr r3,r29
    ctx.lr = return_address;
    sub_82102488(ctx, base);  // PlayerInput::Control
}
void ReadSlot(PPCContext& ctx, uint8_t* base, uint32_t n, uint32_t kind, int32_t word, uint32_t return_address) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r25) + SlotWord(n));  // lwz r4,4n(r25)
    ReadControl(ctx, base, kind, word, return_address);
}

// cmpwi r3,1; bne: `one` when the control's source kind is 1, else `other`.
void SetSourceBits(PPCContext& ctx, uint8_t* base, uint32_t one, uint32_t other) {
    SetBits(ctx, base, S32(ctx.r3) == 1 ? one : other);
}

// r11 := the pedal curve of the axis word, stored back into it.
// lwz r11,160(r1); mulli r11,r11,110; li r10,100; divw r11,r11,r10;
// cmpwi r11,32767; ble; li r11,32767; addi r11,r11,-5000; cmpwi r11,0; bge;
// li r11,0; b; mulli r11,r11,32767; li r10,27767; divw r11,r11,r10;
// cmpwi r11,32767; ble; li r11,32767; stw r11,160(r1).
void PedalCurve(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kAxis);
    ctx.r11 = Mulli(ctx.r11, curve::kPedalGain);
    ctx.r10 = curve::kGainScale;
    ctx.r11 = Divw(ctx.r11, ctx.r10);
    if (S32(ctx.r11) > curve::kAxisMax) ctx.r11 = curve::kAxisMax;
    ctx.r11 = ctx.r11 - curve::kPedalDeadZone;
    if (S32(ctx.r11) < 0) {
        ctx.r11 = 0;
    } else {
        ctx.r11 = Mulli(ctx.r11, curve::kAxisMax);
        ctx.r10 = curve::kAxisMax - curve::kPedalDeadZone;
        ctx.r11 = Divw(ctx.r11, ctx.r10);
        if (S32(ctx.r11) > curve::kAxisMax) ctx.r11 = curve::kAxisMax;
    }
    PPC_STORE_U32(U32(ctx.r1) + kAxis, ctx.r11);
}

// The dead zone r9 taken off r11 toward 0, the rest scaled by 32767 / r10,
// then clamped to -32767 .. 32767.
// cmpwi r11,0; blt; subf r11,r9,r11; cmpwi r11,0; bge; (else) add r11,r11,r9;
// cmpwi r11,0; ble; li r11,0; b; mulli r11,r11,32767; divw r11,r11,r10;
// cmpwi r11,32767; ble; li r11,32767; b; cmpwi r11,-32767; bge; li r11,-32767.
void DeadZoneAndClamp(PPCContext& ctx) {
    bool zero = false;
    if (S32(ctx.r11) >= 0) {
        ctx.r11 = ctx.r11 - ctx.r9;
        zero = S32(ctx.r11) < 0;
    } else {
        ctx.r11 = ctx.r11 + ctx.r9;
        zero = S32(ctx.r11) > 0;
    }
    if (zero) {
        ctx.r11 = 0;
    } else {
        ctx.r11 = Mulli(ctx.r11, curve::kAxisMax);
        ctx.r11 = Divw(ctx.r11, ctx.r10);
    }
    if (S32(ctx.r11) > curve::kAxisMax) {
        ctx.r11 = curve::kAxisMax;
    } else if (S32(ctx.r11) < -curve::kAxisMax) {
        ctx.r11 = SignWord(static_cast<uint32_t>(-curve::kAxisMax));
    }
}

// The steering curve with the gain r21 and the dead zone r20:
// lwz r11,160(r1); mullw r11,r11,r21; li r10,100; divw r11,r11,r10;
// mr r9,r20; subfic r10,r20,32767; the dead zone and clamp; stw r11,160(r1).
void SteeringCurve(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kAxis);
    ctx.r11 = Mullw(ctx.r11, ctx.r21);
    ctx.r10 = curve::kGainScale;
    ctx.r11 = Divw(ctx.r11, ctx.r10);
    ctx.r9 = ctx.r20;
    ctx.r10 = static_cast<uint64_t>(curve::kAxisMax) - ctx.r20;
    DeadZoneAndClamp(ctx);
    PPC_STORE_U32(U32(ctx.r1) + kAxis, ctx.r11);
}

// The second stick's curve: lwz r11,160(r1); mulli r11,r11,-110; li r10,100;
// divw r11,r11,r10; cmpwi r11,32767; ble; li r11,32767; b; cmpwi
// r11,-32768; bgt; li r11,-32767; li r9,7500; li r10,25267; the dead zone
// and clamp; stw r11,160(r1).
void StickCurve(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kAxis);
    ctx.r11 = Mulli(ctx.r11, curve::kStickGain);
    ctx.r10 = curve::kGainScale;
    ctx.r11 = Divw(ctx.r11, ctx.r10);
    if (S32(ctx.r11) > curve::kAxisMax) {
        ctx.r11 = curve::kAxisMax;
    } else if (S32(ctx.r11) <= -curve::kAxisMax - 1) {
        ctx.r11 = SignWord(static_cast<uint32_t>(-curve::kAxisMax));
    }
    ctx.r9 = curve::kStickDeadZone;
    ctx.r10 = curve::kAxisMax - curve::kStickDeadZone;
    DeadZoneAndClamp(ctx);
    PPC_STORE_U32(U32(ctx.r1) + kAxis, ctx.r11);
}

// The pause messages into the queue at r28: 30 for local player 1, then 29,
// each with two zero arguments.
// qel-fix: the title wrote slot (count + first) mod 50 with no test, so a
// message into a full queue overwrote its oldest one unseen; a full queue
// now refuses the message with an error line and keeps every slot.
void PostPause(PPCContext& ctx, uint8_t* base) {
    if (U32(ctx.r29) == 1) game_core::PostMessage(base, U32(ctx.r28), rf::kSecondPlayerPauseMessage, 0, 0);
    game_core::PostMessage(base, U32(ctx.r28), rf::kPauseMessage, 0, 0);
}

// CarInput::Clear on r31: the AI drivers' native while native_ai_drivers is
// on, else the title's clear.
void ClearInput(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ctx.r31;  // mr r3,r31
    if (FLAGS_native_ai_drivers_storage_().get()) {
        ai_drivers::ClearCarInput(base, U32(ctx.r3));
        return;
    }
    ctx.lr = kRetClear;
    sub_820C96E8(ctx, base);  // CarInput::Clear
}

// r3 := the vehicle's speed in km/h; cr6 := its compare with K30
// (lis r11,-32256; lfs f0,2608(r11); fcmpu cr6,f1,f0).
void CompareSpeed(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r23;  // mr r3,r23
    ctx.lr = return_address;
    sub_820C0128(ctx, base);  // Vehicle::GetSpeedKmh
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kK30Low);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
}

}  // namespace

// sub_8215FCA8 PlayerControl::ReadPad(r3 input, r4 vehicle index, r5 local
// player, r6 message queue, r7 pause permission) -> r3: 1 when the pad was
// unavailable or a pause was asked for, else 0.
PPC_FUNC_IMPL(__imp__sub_8215FCA8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = ctx.r5;  // mr r29,r5
    ctx.r28 = ctx.r6;  // mr r28,r6
    ctx.r27 = ctx.r7;  // mr r27,r7

    // The player's action-mapper entry: pad = pad map [player], entry =
    // mapper table + 8 pad.
    ctx.r11 = kGlobalsHigh;                                 // lis r11,-32148
    ctx.r10 = Rlwinm(ctx.r29, 2, 0, 29);                    // slwi r10,r29,2
    ctx.r9 = ctx.r11 + Lo(rf::pads::kPadMap);               // addi r9,r11,-21596
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r9));          // lwzx r10,r10,r9
    ctx.r9 = ctx.r11 + Lo(rf::pads::kMapperTable);          // addi r9,r11,-21632
    ctx.r10 = Rlwinm(ctx.r10, 3, 0, 28);                    // slwi r10,r10,3
    ctx.r26 = U32(ctx.r10 + ctx.r9);                        // add r26,r10,r9

    // Save slot 0: the player's settings bytes and control slots.
    ctx.r3 = 0;  // li r3,0
    ctx.lr = kRetSaveData;
    sub_82105620(ctx, base);                                                 // SaveData::Of
    ctx.r11 = Mulli(ctx.r29, rf::save_controls::kSettingsCount);             // mulli r11,r29,3
    ctx.r11 = ctx.r11 + ctx.r3;                                              // add r11,r11,r3
    ctx.r24 = ctx.r11 + Ha(rf::save_controls::kSettings);                    // addis r24,r11,2
    ctx.r24 = U32(ctx.r24 + Lo(rf::save_controls::kSettings));               // addi r24,r24,-1920
    ctx.r11 = Mulli(ctx.r29, rf::save_controls::kPlayerStride);              // mulli r11,r29,120
    ctx.r11 = ctx.r11 + ctx.r3;                                              // add r11,r11,r3
    ctx.r25 = ctx.r11 + Ha(rf::save_controls::kControls);                    // addis r25,r11,2
    ctx.r25 = U32(ctx.r25 + Lo(rf::save_controls::kControls));               // addi r25,r25,-1912

    ctx.r3 = ctx.r30;  // mr r3,r30
    ctx.lr = kRetVehicle;
    sub_820C0468(ctx, base);  // Vehicle::Get
    ctx.r23 = ctx.r3;         // mr r23,r3

    ctx.r11 = 0;                                       // li r11,0
    PPC_STORE_U32(U32(ctx.r1) + kAxis, ctx.r11);       // stw r11,160(r1)
    PPC_STORE_U32(U32(ctx.r1) + kButton, ctx.r11);     // stw r11,164(r1)
    ClearInput(ctx, base);
    ctx.r22 = 0;  // li r22,0

    // The pad's availability; an online race tests it only on a stage of type 1.
    bool tested = true;
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + race_data_halves::kPointer);       // lwz r11,23340(r11)
    ctx.r10 = ctx.r11 + Ha(rd::kSetupOrigin);                                // addis r10,r11,10
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + Lo(rd::kSetupOrigin));             // lwz r10,15088(r10)
    if (S32(ctx.r10) == static_cast<int32_t>(rf::kOnlineOrigin)) {           // cmpwi cr6,r10,6; bne
        ctx.r5 = ~uint64_t{0};                                               // li r5,-1
        ctx.r4 = ctx.r11 + Ha(rd::kStages);                                  // addis r4,r11,6
        ctx.r4 = ctx.r4 + Lo(rd::kStages);                                   // addi r4,r4,-27104
        ctx.r3 = ctx.r1 + kStageCopy;                                        // addi r3,r1,80
        ctx.lr = kRetStageCopy;
        sub_820FFD88(ctx, base);  // Stages::Copy, a draw step its override wraps
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kStageCopy + rd::stage::kType);  // lwz r11,80(r1)
        if (U32(ctx.r11) != 1) tested = false;                                // cmpwi cr6,r11,1; bne
    }
    if (tested) {
        ctx.r3 = ctx.r26;  // mr r3,r26
        ctx.lr = kRetIsConnected;
        sub_8209F340(ctx, base);  // Pad::IsConnected
        bool unavailable = U32(ctx.r3) == 0;
        if (!unavailable) {
            ctx.r11 = kGlobalsHigh;
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + Lo(rf::pads::kOnlineHoldA));  // lwz r10,31072(r11)
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + Lo(rf::pads::kOnlineHoldB));   // lwz r9,31076(r11)
            unavailable = U32(ctx.r10) != 0 || U32(ctx.r9) != 0;
        }
        if (unavailable) {
            ctx.r22 = 1;  // li r22,1
            if (U32(ctx.r27) != 0) {
                SetBits(ctx, base, bits::kPause);
                PostPause(ctx, base);
            }
            ctx.r3 = ctx.r22;  // mr r3,r22
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
    }

    // A wheel reads its own slots and marks the input.
    ctx.r3 = ctx.r26;
    ctx.lr = kRetIsWheel;
    sub_8209F3B8(ctx, base);  // Pad::IsWheel
    if (U32(ctx.r3) != 0) {
        ctx.r25 = ctx.r25 + rf::save_controls::kWheelSlots;  // addi r25,r25,60
        ctx.r11 = 1;
        PPC_STORE_U8(U32(ctx.r31) + ci::kFromWheel, ctx.r11);  // stb r11,17(r31)
    }

    // Throttle.
    ReadSlot(ctx, base, slot::kThrottle, rf::read_kind::kAnalogRaw, kAxis, kRetThrottle);
    SetSourceBits(ctx, base, bits::kThrottleKind1, bits::kThrottleKind0);
    PedalCurve(ctx, base);
    PPC_STORE_U16(U32(ctx.r31) + ci::kThrottle, ctx.r11);  // sth r11,4(r31)
    if (U32(ctx.r11) != 0) SetBits(ctx, base, bits::kThrottleOn);
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r24) + 1);               // lbz r11,1(r24)
    PPC_STORE_U8(U32(ctx.r31) + ci::kSettings1, ctx.r11);  // stb r11,14(r31)

    // Brake.
    ReadSlot(ctx, base, slot::kBrake, rf::read_kind::kAnalogRaw, kAxis, kRetBrake);
    SetSourceBits(ctx, base, bits::kBrakeKind1, bits::kBrakeKind0);
    PedalCurve(ctx, base);
    PPC_STORE_U16(U32(ctx.r31) + ci::kBrake, ctx.r11);  // sth r11,6(r31)

    // The brake as a reverse request when the car is slow, and the throttle
    // as a full brake while reversing at speed.
    // qel-fix: without a vehicle table Vehicle::Get gives 0 and the title
    // read the gear word and the speed from guest 0. Without a vehicle the
    // gear is taken as a forward gear and the speed is not read: a brake
    // then stays a brake (bit 0x8), with no reverse request; the line says
    // which vehicle had no record.
    const bool no_vehicle = U32(ctx.r23) == 0;
    if (no_vehicle) {
        racer_controllers::ReportNoVehicle("PlayerControl::ReadPad", U32(ctx.r30),
                                            racer_controllers::kReadPadWithoutVehicle);
        ctx.r11 = 0;
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r23) + rf::vehicle::kGear);  // lwz r11,2252(r23)
    }
    if (S32(ctx.r11) != kReverse) {                                  // cmpwi cr6,r11,-1; beq
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r31) + ci::kBrake);           // lhz r10,6(r31)
        if (U32(ctx.r10) != 0) {
            bool slow = false;
            if (!no_vehicle) {
                CompareSpeed(ctx, base, kRetSpeedForward);
                slow = ctx.cr6.lt;  // bge cr6 (an unordered compare is not below)
            }
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r31) + ci::kThrottle);  // lhz r11,4(r31)
            if (slow && U32(ctx.r11) == 0) {
                ctx.r11 = 0;
                PPC_STORE_U16(U32(ctx.r31) + ci::kBrake, ctx.r11);  // sth r11,6(r31)
                SetBits(ctx, base, bits::kReverse);
            } else {
                SetBits(ctx, base, bits::kBraking);
            }
        }
    } else {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r31) + ci::kThrottle);  // lhz r11,4(r31)
        if (U32(ctx.r11) != 0) {
            CompareSpeed(ctx, base, kRetSpeedReverse);
            if (!ctx.cr6.lt) {  // blt cr6
                ctx.r11 = curve::kAxisMax;
                PPC_STORE_U16(U32(ctx.r31) + ci::kBrake, ctx.r11);  // sth r11,6(r31)
            }
        } else {
            ctx.r10 = PPC_LOAD_U16(U32(ctx.r31) + ci::kBrake);  // lhz r10,6(r31)
            if (U32(ctx.r10) != 0) {
                ctx.r10 = 0;
                PPC_STORE_U16(U32(ctx.r31) + ci::kBrake, ctx.r10);
                SetBits(ctx, base, bits::kReverse);
            }
        }
    }

    // The steering's gain and dead zone: a wheel's, or a pad's.
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r24) + 2);               // lbz r11,2(r24)
    PPC_STORE_U8(U32(ctx.r31) + ci::kSettings2, ctx.r11);  // stb r11,15(r31)
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + ci::kFromWheel);  // lbz r11,17(r31)
    if (U32(ctx.r11) == 1) {                               // cmplwi cr6,r11,1; bne
        ctx.r20 = curve::kWheelSteerDeadZone;              // li r20,1000
        ctx.r21 = SignWord(static_cast<uint32_t>(curve::kWheelSteerGain));  // li r21,-130
    } else {
        ctx.r20 = curve::kPadSteerDeadZone;                                 // li r20,5000
        ctx.r21 = SignWord(static_cast<uint32_t>(curve::kPadSteerGain));    // li r21,-110
    }

    // Steering: the pair of control 1 first, slot 0 when it gave nothing.
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r1) + kAxis, ctx.r11);  // stw r11,160(r1)
    ctx.r4 = slot::kSteeringPair;                 // li r4,1
    ReadControl(ctx, base, rf::read_kind::kAnalogRaw, kAxis, kRetSteeringPair);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kAxis);  // lwz r11,160(r1)
    if (U32(ctx.r11) == 0) {
        ReadSlot(ctx, base, slot::kSteering, rf::read_kind::kAnalogRaw, kAxis, kRetSteering);
        SetSourceBits(ctx, base, bits::kAxisFromStick, bits::kAxisFromPad);
    } else {
        SetBits(ctx, base, bits::kAxisFromStick);
    }
    SteeringCurve(ctx, base);
    PPC_STORE_U16(U32(ctx.r31) + ci::kSteering, ctx.r11);  // sth r11,8(r31)
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r24) + 0);               // lbz r11,0(r24)
    PPC_STORE_U8(U32(ctx.r31) + ci::kSettings0, ctx.r11);  // stb r11,16(r31)

    // The third pedal.
    ReadSlot(ctx, base, slot::kPedal3, rf::read_kind::kAnalogRaw, kAxis, kRetPedal3);
    SetSourceBits(ctx, base, bits::kPedal3Kind1, bits::kPedal3Kind0);
    PedalCurve(ctx, base);
    PPC_STORE_U16(U32(ctx.r31) + ci::kPedal3, ctx.r11);  // sth r11,10(r31)
    if (U32(ctx.r11) != 0) SetBits(ctx, base, bits::kPedal3On);

    // The second stick axis.
    ReadSlot(ctx, base, slot::kStick2, rf::read_kind::kAnalogRaw, kAxis, kRetStick2);
    SetSourceBits(ctx, base, bits::kAxisFromStick, bits::kAxisFromPad);
    StickCurve(ctx, base);
    PPC_STORE_U16(U32(ctx.r31) + ci::kStick2, ctx.r11);  // sth r11,12(r31)

    // The buttons, each into the button word.
    uint32_t site = kRetFirstButton;
    for (const slot::Button& button : slot::kButtons) {
        ReadSlot(ctx, base, button.slot, button.kind, kButton, site);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kButton);  // lwz r11,164(r1)
        if (U32(ctx.r11) != 0) SetBits(ctx, base, button.bit);
        site += kButtonSiteStride;
    }

    // A pause request.
    ReadSlot(ctx, base, slot::kPause, rf::read_kind::kPressed, kButton, kRetPause);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kButton);  // lwz r11,164(r1)
    if (U32(ctx.r11) != 0 && U32(ctx.r27) != 0) {
        SetBits(ctx, base, bits::kPause);
        PostPause(ctx, base);
        ctx.r22 = 1;  // li r22,1
    }

    // The racer's AI driver keeps its path current.
    PPC_STORE_U32(U32(ctx.r1) + kVehicleIndex, ctx.r30);  // stw r30,168(r1)
    ctx.r3 = ctx.r1 + kVehicleIndex;                      // addi r3,r1,168
    ctx.lr = kRetDriverOf;
    sub_82139728(ctx, base);  // AiDriver::Of
    // qel-fix: without an AI driver table AiDriver::Of gives 0 and the title
    // ran the idle update on driver 0, whose path words lie in low guest
    // memory (the AI drivers' native walks them into an indirect call to 0).
    // The update is skipped for driver 0, with one error line for the run.
    if (U32(ctx.r3) == 0) {
        racer_controllers::ReportNoAiDriver("PlayerControl::ReadPad", U32(ctx.r30));
    } else {
        ctx.lr = rf::return_address::kUpdateIdle;
        sub_821399A8(ctx, base);  // AiDriver::UpdateIdle
    }

    ctx.r3 = ctx.r22;  // mr r3,r22
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// Translated function: the player control tick (sub_821604C8
// PlayerControl::Update). One local player's racer for one tick: the pad
// read into the frame's CarInput unless the racer is held, that input
// appended to the player's recording or replaced by the recording's next
// one, the race's release counter, and the input stored in the racer's
// car-input slot.
//
// Frame of 176 bytes (LR at the caller's r1 - 8, r31 to r25 saved below it):
// r31 the vehicle index, r30 the local player number (also the recording
// number), r29 the race data plus 3,936 times the car entry index (the car
// entry's words are r29 + 48 + offset), r28 the queue and r27 the pause
// permission until the pad is read (then the live input's second stick axis
// and bits 0xC0 while a playback replaces it), r26 the last tick's bit
// 0x20000 when the counter runs, r25 the result. The tick's input lies at
// r1 + 80. The race data's words past 32 KiB are reached through addis:
// +367,332 (the flags) as 6 << 16 - 25,884, +670,424 (the counter) and
// +670,448 (the set-up origin) as 10 << 16 + 15,064 and + 15,088.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "ai_drivers/flags.h"
#include "ai_drivers/reading.h"
#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "racer_controllers/racer_loop.h"
#include "records/race_data.h"
#include "records/race_flow.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rf = race_flow;
namespace bits = race_flow::race_bits;

constexpr uint32_t kFrame = rf::frame::kPlayerUpdate;
constexpr unsigned kSaved = rf::frame::kPlayerUpdateSaved;  // r31 to r25
constexpr int32_t kInput = static_cast<int32_t>(rf::frame::kPlayerUpdateInput);
static_assert(kInput + ci::kSize <= kFrame - 8 - 8 * kSaved);

// lis r11,-32148: the race data's pointer at 0x826C5B2C and the car-input
// table at 0x826C5B30.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = static_cast<int32_t>(rd::kPointer & 0xFFFFu);
constexpr int32_t kTableLow = static_cast<int32_t>(rd::kCarInputTable & 0xFFFFu);
static_assert((rd::kPointer & 0xFFFF0000u) == 0x826C0000u && kRaceDataLow < 0x8000);
static_assert((rd::kCarInputTable & 0xFFFF0000u) == 0x826C0000u && kTableLow < 0x8000);

// The race data's far words: addis 6 then -25,884; addis 10 then 15,064
// and 15,088.
constexpr uint64_t kFlagsHigh = 6;
constexpr int32_t kFlagsLow = -25884;
constexpr uint64_t kTailHigh = 10;
constexpr int32_t kCounterLow = 15064;
constexpr int32_t kOriginLow = 15088;
static_assert(static_cast<int64_t>(kFlagsHigh << 16) + kFlagsLow == rd::kRaceFlags);
static_assert((kTailHigh << 16) + kCounterLow == rf::kReleaseCounter);
static_assert((kTailHigh << 16) + kOriginLow == rd::kSetupOrigin);

// The car entry's words from r29 (race data + 3,936 i).
constexpr int32_t kEntryFlags = static_cast<int32_t>(rd::kRacers + rd::car_entry::kFlags);
constexpr int32_t kEntryWord3892 = static_cast<int32_t>(rd::kRacers + rd::car_entry::kWord3892);
constexpr uint32_t kHeldRacer = 0x400;

// The call sites' return addresses.
constexpr uint32_t kAfterVehicleGet = 0x821604ECu;
constexpr uint32_t kAfterReadPad = 0x821605E8u;
constexpr uint32_t kAfterNext = 0x82160614u;
constexpr uint32_t kAfterAppend = 0x82160644u;

// lis r11,-32148; lwz r11,23340(r11): r11 := the race data.
void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
}

// lis r11,-32148; addi r11,r11,23344; rlwinm r10,r31,2,22,29; lwzx
// r11,r10,r11: r11 := the car input of table slot (vehicle & 0xFF).
void LoadSlot(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = U32(ctx.r11 + kTableLow);
    ctx.r10 = Rlwinm(ctx.r31, 2, 22, 29);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));
}

// Five words from `from` to `to` through r10 to r6, all read first.
void MoveInput(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from) {
    ctx.r10 = PPC_LOAD_U32(U32(from) + 0);
    ctx.r9 = PPC_LOAD_U32(U32(from) + 4);
    ctx.r8 = PPC_LOAD_U32(U32(from) + 8);
    ctx.r7 = PPC_LOAD_U32(U32(from) + 12);
    ctx.r6 = PPC_LOAD_U32(U32(from) + 16);
    PPC_STORE_U32(U32(to) + 0, ctx.r10);
    PPC_STORE_U32(U32(to) + 4, ctx.r9);
    PPC_STORE_U32(U32(to) + 8, ctx.r8);
    PPC_STORE_U32(U32(to) + 12, ctx.r7);
    PPC_STORE_U32(U32(to) + 16, ctx.r6);
}

// The counter's test of step 4 and of the end: set-up origin 1 (cmpwi
// cr6,r9,1), the flags' sign bit clear (cmpwi cr6,r9,0; blt) and player 0
// (cmplwi cr6,r30,0). r11 = the race data on entry; r10 is left at the
// tail's addis.
bool CounterRuns(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = U32(ctx.r11 + (kTailHigh << 16));          // addis r10,r11,10
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + kOriginLow);    // lwz r9,15088(r10)
    if (S32(ctx.r9) != static_cast<int32_t>(rf::kCountingOrigin)) return false;
    ctx.r9 = U32(ctx.r11 + (kFlagsHigh << 16));          // addis r9,r11,6
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9) + kFlagsLow);      // lwz r9,-25884(r9)
    if (S32(ctx.r9) < 0) return false;
    return U32(ctx.r30) == 0;
}

// The input at r3 cleared: +0 to +17, r3 kept. CarInput::Clear's stores,
// inlined; the AI drivers' native clear while native_ai_drivers is on.
void ClearInput(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_ai_drivers_storage_().get()) {
        ai_drivers::ClearCarInput(base, U32(ctx.r3));
        return;
    }
    ctx.r11 = 0;  // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + ci::kBits, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kThrottle, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kBrake, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kSteering, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kPedal3, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kStick2, ctx.r11);
    PPC_STORE_U8(U32(ctx.r3) + ci::kSettings1, ctx.r11);
    PPC_STORE_U8(U32(ctx.r3) + ci::kSettings2, ctx.r11);
    PPC_STORE_U8(U32(ctx.r3) + ci::kSettings0, ctx.r11);
    PPC_STORE_U8(U32(ctx.r3) + ci::kFromWheel, ctx.r11);
}

// Recording and playback by the flags as they are now. Play back (0x40):
// the live +12 and bits 0xC0 kept in r28 and r27 across
// InputRecording::Next, bit 0x20000 of the flags set when it refuses, and
// both put back. Else record (0x20): InputRecording::Append.
void RecordOrPlayBack(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r11 = U32(ctx.r11 + (kFlagsHigh << 16));       // addis r11,r11,6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kFlagsLow);  // lwz r10,-25884(r11)
    if ((ctx.r10 & bits::kPlayBack) != 0) {            // rlwinm. r9,r10,0,25,25
        ctx.r28 = PPC_LOAD_U16(U32(ctx.r1) + kInput + ci::kStick2);  // lhz r28,92(r1)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r1) + kInput + ci::kBits);     // lwz r9,80(r1)
        ctx.r27 = Rlwinm(ctx.r9, 0, 24, 25);                          // bits 0xC0
        ctx.r3 = U32(ctx.r1 + kInput);                                // addi r3,r1,80
        ctx.r4 = ctx.r30;
        ctx.lr = kAfterNext;
        sub_82102A28(ctx, base);  // InputRecording::Next
        if (S32(ctx.r3) == 0) {   // cmpwi cr6,r3,0; bne cr6
            LoadRaceData(ctx, base);
            ctx.r11 = U32(ctx.r11 + (kFlagsHigh << 16));
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kFlagsLow);
            ctx.r10 = ctx.r10 | bits::kPlaybackRanOut;  // oris r10,r10,2
            PPC_STORE_U32(U32(ctx.r11) + kFlagsLow, ctx.r10);
        }
        PPC_STORE_U16(U32(ctx.r1) + kInput + ci::kStick2, ctx.r28);  // sth r28,92(r1)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kInput + ci::kBits);
        ctx.r11 = Rlwinm(ctx.r11, 0, 26, 23);  // bits 0xC0 cleared
        ctx.r11 = ctx.r11 | ctx.r27;
        PPC_STORE_U32(U32(ctx.r1) + kInput + ci::kBits, ctx.r11);
        return;
    }
    if ((ctx.r10 & bits::kRecord) != 0) {  // rlwinm. r9,r10,0,26,26
        ctx.r3 = U32(ctx.r1 + kInput);
        ctx.r4 = ctx.r30;
        ctx.lr = kAfterAppend;
        sub_821029A8(ctx, base);  // InputRecording::Append; its result is not used
    }
}

}  // namespace

// sub_821604C8 PlayerControl::Update(r3 car entry index, r4 vehicle index,
// r5 local player, r6 queue, r7 pause permission) -> r3: ReadPad's result,
// or 0 when the pad was not read.
PPC_FUNC_IMPL(__imp__sub_821604C8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r29 = ctx.r3;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r3 = ctx.r4;
    ctx.lr = kAfterVehicleGet;
    sub_820C0468(ctx, base);  // Vehicle::Get

    // Player control off: nothing read, nothing stored.
    LoadRaceData(ctx, base);
    ctx.r10 = U32(ctx.r11 + (kFlagsHigh << 16));
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + kFlagsLow);
    if ((ctx.r10 & bits::kControlOff) != 0) {  // rlwinm. r10,r10,0,23,23
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }

    // The car entry's word +3892 at 0 clears the vehicle's started byte.
    ctx.r10 = Mulli(ctx.r29, rd::racers::kEntrySize);  // mulli r10,r29,3936
    ctx.r29 = U32(ctx.r10 + ctx.r11);
    if (U32(ctx.r3) == 0) {
        // qel-fix: without a vehicle table Vehicle::Get gives 0 and the
        // title read and cleared byte +2249 of guest address 0. The step is
        // left out for such a racer, with one line; the rest of the tick
        // (the pad, the recordings, the slot) runs as before.
        racer_controllers::ReportNoVehicle("PlayerControl::Update", U32(ctx.r31),
                                            racer_controllers::kUpdateWithoutVehicle);
    } else {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + kEntryWord3892);  // lwz r10,3940(r29)
        if (U32(ctx.r10) == 0) {
            ctx.r10 = PPC_LOAD_U8(U32(ctx.r3) + rf::vehicle::kStarted);  // lbz r10,2249(r3)
            if (U32(ctx.r10) != 0) {
                ctx.r10 = 0;
                PPC_STORE_U8(U32(ctx.r3) + rf::vehicle::kStarted, ctx.r10);
            }
        }
    }

    // The counter's case: last tick's input taken into the frame, its bit
    // 0x20000 kept in r26.
    ctx.r26 = 0;
    LoadRaceData(ctx, base);
    if (CounterRuns(ctx, base)) {
        LoadSlot(ctx, base);
        MoveInput(ctx, base, U32(ctx.r1 + kInput), ctx.r11);
        ctx.r26 = Rlwinm(ctx.r10, 0, 14, 14);  // rlwinm r26,r10,0,14,14: bit 0x20000
    }

    ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + kEntryFlags);  // lwz r10,3936(r29)
    if ((ctx.r10 & kHeldRacer) != 0) {
        // A held racer: a cleared input, no recording, no count.
        ctx.r3 = U32(ctx.r1 + kInput);
        ClearInput(ctx, base);
        ctx.r25 = 0;
    } else {
        ctx.r3 = U32(ctx.r1 + kInput);  // addi r3,r1,80
        ctx.r7 = ctx.r27;
        ctx.r6 = ctx.r28;
        ctx.r5 = ctx.r30;
        ctx.r4 = ctx.r31;
        ctx.lr = kAfterReadPad;
        sub_8215FCA8(ctx, base);  // PlayerControl::ReadPad
        ctx.r25 = ctx.r3;

        RecordOrPlayBack(ctx, base);

        // A release of button 10 (last tick held, this tick not) counts.
        LoadRaceData(ctx, base);
        if (CounterRuns(ctx, base) && U32(ctx.r26) != 0) {
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r1) + kInput + ci::kBits);  // lwz r9,80(r1)
            if ((ctx.r9 & rf::input_bits::kButton10) == 0) {          // rlwinm. r9,r9,0,14,14
                ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + kCounterLow);    // lwz r9,15064(r10)
                ctx.r9 = ctx.r9 + 1;
                PPC_STORE_U32(U32(ctx.r10) + kCounterLow, ctx.r9);
            }
        }
    }

    // The tick's input into the racer's slot.
    LoadSlot(ctx, base);
    MoveInput(ctx, base, ctx.r11, U32(ctx.r1 + kInput));
    ctx.r3 = ctx.r25;
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

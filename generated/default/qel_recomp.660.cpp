// Translated functions: the race flow's control primitives.
// sub_8215F968 RacerControl::DriveByAi writes a racer's car input from its AI
// driver, sub_8215F7E8 RacerControl::DriveByAiWithPad the same with the
// player's pad laid over it (button 5, the second axis and its source kind),
// sub_8215FA10 RaceFlow::HoldAll holds every racer through DriveByAi and
// sub_8215F5F0 RaceFlow::ClearAllRecords gives every racer a cleared input.
//
// A racer's car input is the table entry of (vehicle index & 0xFF). With bit
// 0x100 of the race flags word (race data +367,332) set, AI control is
// suspended and the two AI writers return after their frame is open.
//
// The racer loops walk the race object's active racers from slot 0 and ask
// Race::RacerCount again after every racer (cmpw: a count of 0 or less runs
// nothing). Every copy of a car input moves five words through r10 with r3
// stepping past the source (li r9,5; mtctr r9; lwz r10,0(r3); addi r3,r3,4;
// stw r10,0(r11); addi r11,r11,4; bdnz), so DriveByAi leaves r3 20 bytes past
// its frame's AI output.
//
// Integer code throughout: the flush bits are left as the callees leave
// them (AiDriver::DriveCar and CarInput::Clear enter with flush mode off, so
// ClearAllRecords always ends with it off).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "records/race_flow.h"

using namespace ppc_ops;

// CarInput::Clear, AiDriver::DriveCar, Race::RacerCount, SaveData::Of and
// PlayerInput::Control.
PPC_FUNC(sub_820C96E8);
PPC_FUNC(sub_8215F678);
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_82105620);
PPC_FUNC(sub_82102488);

namespace {

namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rf = race_flow;
namespace fr = race_flow::frame;
namespace sc = race_flow::save_controls;

// lis r11,-32148: the race data's word 0x826C5B2C and the car-input table
// 0x826C5B30.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = static_cast<int32_t>(rd::kPointer & 0xFFFFu);
constexpr int32_t kTableLow = static_cast<int32_t>(rd::kCarInputTable & 0xFFFFu);
static_assert((rd::kPointer & 0xFFFF0000u) == 0x826C0000u && kRaceDataLow < 0x8000);
static_assert((rd::kCarInputTable & 0xFFFF0000u) == 0x826C0000u && kTableLow < 0x8000);

// lis r11,-32146; lwz r11,-32012(r11): the race object's word 0x826D82F4.
constexpr uint64_t kRaceWordHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceWordLow = -32012;
static_assert(static_cast<uint32_t>(kRaceWordHigh) + static_cast<uint32_t>(kRaceWordLow) ==
              rf::race_object::kPointer);

// addis r11,r11,6; lwz r11,-25884(r11): the race flags word.
constexpr uint64_t kRaceFlagsHigh = 6;
constexpr int32_t kRaceFlagsLow = -25884;
static_assert((kRaceFlagsHigh << 16) + kRaceFlagsLow == rd::kRaceFlags);

// addis r11,r11,2 and the displacements -1892 and -1864: a player's control
// numbers of slot 5 (+20) and slot 12 (+48) in the save data.
constexpr uint64_t kControlsHigh = 2;
constexpr int32_t kControlsLow = -1912;
static_assert((kControlsHigh << 16) + kControlsLow == sc::kControls);
constexpr int32_t kButton5Control = 20;
constexpr int32_t kAxisControl = 48;

// The frames' words (offsets from the function's own r1).
constexpr int32_t kDriveByAiOutput = 112;
constexpr int32_t kPadButton = 80;  // PlayerInput::Control's output for slot 5
constexpr int32_t kPadAxis = 84;    // for slot 12
constexpr int32_t kWorkRecord = 96;
constexpr int32_t kPadOutput = 128;  // the AI output of DriveByAiWithPad
constexpr int32_t kClearedRecord = 80;

constexpr unsigned kDriveByAiSaved = 1;  // r31 the vehicle index
constexpr unsigned kWithPadSaved = 3;    // r31 the vehicle index, r30 the player, r29 the control slots
constexpr unsigned kLoopSaved = 1;       // r31 the racer slot

// The axis of the pad overlay: the pad's word times -110 in hundredths,
// clamped to 32,767 either way, a 7,500 dead zone around 0, then scaled from
// 25,267 up to 32,767.
constexpr int32_t kAxisScale = -110;
constexpr uint64_t kAxisClampHigh = 50;  // lis r10,50: 3,276,800
constexpr int32_t kAxisPerUnit = 100;
constexpr int32_t kAxisLimit = 32767;
constexpr int32_t kDeadZone = 7500;
constexpr int32_t kLiveRange = 25267;
static_assert((kAxisClampHigh << 16) == 3276800u);

// lis r11,-32148; lwz r11,23340(r11); addis r11,r11,6; lwz r11,-25884(r11);
// rlwinm. r11,r11,0,23,23: true while AI control is suspended.
bool AiSuspended(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
    ctx.r11 = U32(ctx.r11 + (kRaceFlagsHigh << 16));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceFlagsLow);
    ctx.r11 = Rlwinm(ctx.r11, 0, 23, 23);
    return U32(ctx.r11) != 0;
}

// r11 := the car input of the vehicle index in `vehicle` (its low byte):
// clrlwi r11,vehicle,24; rlwinm r11,r11,2,0,29; lis r10,-32148; addi
// r10,r10,23344; lwzx r11,r11,r10.
void CarInputOf(PPCContext& ctx, uint8_t* base, uint64_t vehicle) {
    ctx.r11 = Rlwinm(vehicle, 0, 24, 31);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r10 = kGlobalsHigh;
    ctx.r10 = U32(ctx.r10 + kTableLow);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));
}

// The 20 bytes at r3 copied to r11 as five words; r3 and r11 end past them.
void CopyInput(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = ci::kSize / 4;
    ctx.ctr = ctx.r9;
    do {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + 0);
        ctx.r3 = U32(ctx.r3 + 4);
        PPC_STORE_U32(U32(ctx.r11) + 0, ctx.r10);
        ctx.r11 = U32(ctx.r11 + 4);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
}

// bl Race::RacerCount returning to `return_address`; r3 the count.
void AskRacerCount(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.lr = return_address;
    sub_821705F8(ctx, base);
}

// r11 := the entry of racer slot r31: lis r11,-32146; lwz r11,-32012(r11);
// rlwinm r10,r31,2,0,29; add r11,r10,r11; lwz r11,2308(r11).
void LoadEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceWordHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceWordLow);
    ctx.r10 = Rlwinm(ctx.r31, 2, 0, 29);
    ctx.r11 = U32(ctx.r10 + ctx.r11);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rf::race_object::kActiveEntries);
}

// addi r31,r31,1; bl Race::RacerCount; cmpw r31,r3; blt: true while another
// racer follows.
bool NextRacer(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r31 = U32(ctx.r31 + 1);
    AskRacerCount(ctx, base, return_address);
    return S32(ctx.r31) < S32(ctx.r3);
}

// The axis of the pad overlay from the word at r1 + 84 into r11, stored as
// the work record's +12.
void OverlayAxis(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kPadAxis);  // lwz r11,84(r1)
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(kAxisScale));  // li r10,-110
    // qel-fix: the pad's word is the mapper's whole 32-bit analog word, so
    // the product leaves 32 bits for any word beyond +-19,522,578; the title
    // keeps the wrapped low word, and so does this (Mullw wraps in uint32_t,
    // where a signed 32-bit product would overflow, which C++ leaves
    // undefined).
    ctx.r11 = Mullw(ctx.r11, ctx.r10);  // mullw r11,r11,r10
    ctx.r10 = kAxisClampHigh << 16;              // lis r10,50
    if (S32(ctx.r11) >= S32(ctx.r10)) {          // cmpw cr6,r11,r10; blt cr6
        ctx.r11 = kAxisLimit;                    // li r11,32767
    } else {
        ctx.r10 = static_cast<uint64_t>(-(static_cast<int64_t>(kAxisClampHigh) << 16));  // lis r10,-50
        if (S32(ctx.r11) <= S32(ctx.r10)) {                   // cmpw cr6,r11,r10; bgt cr6
            ctx.r11 = SignWord(static_cast<uint32_t>(-kAxisLimit));  // li r11,-32767
        } else {
            ctx.r10 = kAxisPerUnit;            // li r10,100
            ctx.r11 = Divw(ctx.r11, ctx.r10);  // divw r11,r11,r10
        }
    }
    if (S32(ctx.r11) >= 0) {                                // cmpwi cr6,r11,0; blt cr6
        ctx.r11 = SignWord(U32(ctx.r11 - kDeadZone));       // addi r11,r11,-7500
        if (S32(ctx.r11) < 0) ctx.r11 = 0;                  // cmpwi; bge; li r11,0
    } else {
        ctx.r11 = SignWord(U32(ctx.r11 + kDeadZone));       // addi r11,r11,7500
        if (S32(ctx.r11) > 0) ctx.r11 = 0;                  // cmpwi; ble; li r11,0
    }
    ctx.r11 = Mulli(ctx.r11, kAxisLimit);           // mulli r11,r11,32767
    ctx.r10 = kLiveRange;                           // li r10,25267
    ctx.r11 = Divw(ctx.r11, ctx.r10);               // divw r11,r11,r10
    PPC_STORE_U16(U32(ctx.r1) + kWorkRecord + ci::kStick2, ctx.r11);  // sth r11,108(r1)
}

}  // namespace

// sub_8215F968 RacerControl::DriveByAi(r3 vehicle index, r4 hold), frame
// 160: r31 the vehicle index. The AI fills frame + 112, which is copied into
// the car input; r3 ends at frame + 132.
PPC_FUNC_IMPL(__imp__sub_8215F968) {
    guest_frames::Open(ctx, base, fr::kDriveByAi, kDriveByAiSaved);
    ctx.r31 = ctx.r3;                    // mr r31,r3
    if (!AiSuspended(ctx, base)) {
        ctx.r5 = ctx.r4;                 // mr r5,r4
        ctx.r4 = ctx.r31;                // mr r4,r31
        ctx.r3 = U32(ctx.r1 + kDriveByAiOutput);  // addi r3,r1,112
        ctx.lr = rf::return_address::kDriveByAi;
        sub_8215F678(ctx, base);         // AiDriver::DriveCar
        CarInputOf(ctx, base, ctx.r31);
        CopyInput(ctx, base);
    }
    guest_frames::Close(ctx, base, fr::kDriveByAi, kDriveByAiSaved);
}

// sub_8215F7E8 RacerControl::DriveByAiWithPad(r3 unused, r4 vehicle index,
// r5 hold, r6 player), frame 192: r31 the vehicle index, r30 the player, r29
// the player's control numbers in save slot 0 (less 0x20000). The AI fills
// frame + 128, which is copied to the work record at frame + 96; the pad
// reads of slot 5 (pressed) and slot 12 (raw analog) land at frame + 80 and
// + 84; the work record takes the button, the axis's source kind and the
// axis, and is copied into the car input.
PPC_FUNC_IMPL(__imp__sub_8215F7E8) {
    guest_frames::Open(ctx, base, fr::kDriveByAiWithPad, kWithPadSaved);
    ctx.r31 = ctx.r4;  // mr r31,r4
    ctx.r30 = ctx.r6;  // mr r30,r6
    if (!AiSuspended(ctx, base)) {
        ctx.r4 = ctx.r31;                       // mr r4,r31 (r5 the hold as it came)
        ctx.r3 = U32(ctx.r1 + kPadOutput);      // addi r3,r1,128
        ctx.lr = rf::return_address::kDriveByAiWithPad;
        sub_8215F678(ctx, base);                // AiDriver::DriveCar
        ctx.r11 = U32(ctx.r1 + kWorkRecord);    // addi r11,r1,96
        CopyInput(ctx, base);

        ctx.r3 = 0;  // li r3,0
        ctx.lr = 0x8215F84C;
        sub_82105620(ctx, base);  // SaveData::Of
        ctx.r11 = Mulli(ctx.r30, sc::kPlayerStride);  // mulli r11,r30,120
        ctx.r11 = U32(ctx.r11 + ctx.r3);              // add r11,r11,r3
        ctx.r29 = U32(ctx.r11 + (kControlsHigh << 16));  // addis r29,r11,2

        ctx.r6 = U32(ctx.r1 + kPadButton);                                   // addi r6,r1,80
        ctx.r5 = rf::read_kind::kPressed;                                    // li r5,1
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + kControlsLow + kButton5Control);  // lwz r4,-1892(r29)
        ctx.r3 = ctx.r30;                                                    // mr r3,r30
        ctx.lr = 0x8215F86C;
        sub_82102488(ctx, base);  // PlayerInput::Control
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kPadButton);  // lwz r11,80(r1)
        if (U32(ctx.r11) != 0) {                          // cmplwi cr6,r11,0; beq cr6
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kWorkRecord + ci::kBits);
            ctx.r11 = ctx.r11 | rf::input_bits::kButton5;  // ori r11,r11,64
            PPC_STORE_U32(U32(ctx.r1) + kWorkRecord + ci::kBits, ctx.r11);
        }

        ctx.r6 = U32(ctx.r1 + kPadAxis);                                  // addi r6,r1,84
        ctx.r5 = rf::read_kind::kAnalogRaw;                               // li r5,3
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + kControlsLow + kAxisControl);  // lwz r4,-1864(r29)
        ctx.r3 = ctx.r30;                                                 // mr r3,r30
        ctx.lr = 0x8215F894;
        sub_82102488(ctx, base);  // PlayerInput::Control
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kWorkRecord + ci::kBits);
        if (U32(ctx.r3) != 0) {                               // cmplwi cr6,r3,0; beq cr6
            ctx.r11 = ctx.r11 | rf::input_bits::kAxisFromStick;  // oris r11,r11,512
        } else {
            ctx.r11 = ctx.r11 | rf::input_bits::kAxisFromPad;    // oris r11,r11,256
        }
        PPC_STORE_U32(U32(ctx.r1) + kWorkRecord + ci::kBits, ctx.r11);

        OverlayAxis(ctx, base);
        CarInputOf(ctx, base, ctx.r31);
        ctx.r3 = U32(ctx.r1 + kWorkRecord);  // addi r3,r1,96
        CopyInput(ctx, base);
    }
    guest_frames::Close(ctx, base, fr::kDriveByAiWithPad, kWithPadSaved);
}

// sub_8215FA10 RaceFlow::HoldAll() -> r3 = 1, frame 112: r31 the racer slot.
// Each racer through DriveByAi with its entry's whole vehicle index word and
// hold 1.
PPC_FUNC_IMPL(__imp__sub_8215FA10) {
    guest_frames::Open(ctx, base, fr::kHoldAll, kLoopSaved);
    AskRacerCount(ctx, base, 0x8215FA24);
    if (S32(ctx.r3) > 0) {  // cmpwi cr6,r3,0; ble cr6
        ctx.r31 = 0;        // li r31,0
        do {
            LoadEntry(ctx, base);
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + rf::racer_entry::kVehicle);  // lwz r3,20(r11)
            ctx.r4 = 1;                                                       // li r4,1
            ctx.lr = 0x8215FA48;
            sub_8215F968(ctx, base);  // RacerControl::DriveByAi
        } while (NextRacer(ctx, base, 0x8215FA54));
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, fr::kHoldAll, kLoopSaved);
}

// sub_8215F5F0 RaceFlow::ClearAllRecords() -> r3 = 1, frame 144: r31 the
// racer slot. A record cleared at frame + 80 by CarInput::Clear (its +18 and
// +19 what the stack held) is copied into the car input of each racer's
// vehicle index low byte (lbz entry + 23).
PPC_FUNC_IMPL(__imp__sub_8215F5F0) {
    guest_frames::Open(ctx, base, fr::kClearAllRecords, kLoopSaved);
    ctx.r3 = U32(ctx.r1 + kClearedRecord);  // addi r3,r1,80
    ctx.lr = 0x8215F608;
    sub_820C96E8(ctx, base);  // CarInput::Clear
    AskRacerCount(ctx, base, 0x8215F610);
    if (S32(ctx.r3) > 0) {  // cmpwi cr6,r3,0; ble cr6
        ctx.r31 = 0;        // li r31,0
        do {
            LoadEntry(ctx, base);
            ctx.r10 = PPC_LOAD_U8(U32(ctx.r11) + rf::racer_entry::kVehicleLowByte);  // lbz r10,23(r11)
            CarInputOf(ctx, base, ctx.r10);
            ctx.r3 = U32(ctx.r1 + kClearedRecord);  // addi r3,r1,80
            CopyInput(ctx, base);
        } while (NextRacer(ctx, base, 0x8215F65C));
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, fr::kClearAllRecords, kLoopSaved);
}

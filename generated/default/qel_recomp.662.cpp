// Translated functions: the race flow module's state handlers.
//
//   sub_8215F5E8 RaceFlow::OnEnd      CarInputs::Destroy, a tail call
//   sub_8215F728 RaceFlow::OnSetUp    the car inputs, then the held-start bit
//   sub_8215F7B0 RaceFlow::OnState32  CarInputs::ClearAll, then state 3
//   sub_8215FB90 RaceFlow::OnState16  held start: HoldAll, else ClearAllRecords
//   sub_8215FC28 RaceFlow::OnHold     HoldAll, a tail call
//   sub_8215FC30 RaceFlow::OnState14  AllByAiRacing, a tail call
//   sub_8215FC38 RaceFlow::OnState34  every racer by AI, the first player's car racing
//   sub_82160940 RaceFlow::OnState7   PlayersAndHeldAi, a tail call
//   sub_82160948 RaceFlow::OnState22  held start: AllByAi, else PlayersAndAiNoPause
//   sub_821609E0 RaceFlow::OnState23  the players and AI, then the replay request
//
// The message pump enters each with r3 = the module, r4 = the game message
// queue. The handlers that look at the current stage copy it into their frame
// at +80 (Stages::Copy, whose override is the debugging aids' wrapped draw
// step: while it is hidden the copy does not run and the handler reads the
// words already on the stack there) and test its first word, the type.
//
// A tail call (b) leaves r1, the link register and every argument register as
// the handler was entered with them.
//
// Integer code throughout: the handlers' own instructions leave the flush bits
// as they came; the overrides of their callees may clear them (that of
// Race::RacerCount does while native_collision_world is on).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "racer_controllers/racer_loop.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_flow.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace rf = race_flow;
namespace fr = race_flow::frame;
namespace halves = race_data_halves;

// lis r11,-32148; lwz rX,23340(r11): the race data.
constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;
constexpr int32_t kRaceDataLow = halves::kPointer;

// The race data's offsets as addis rX,rY,Ha and a displacement of Lo.
constexpr int64_t kStagesHigh = halves::Ha(rd::kStages);  // addis 6
constexpr int32_t kStagesLow = halves::Lo(rd::kStages);   // -27104
constexpr int64_t kFlagsHigh = halves::Ha(rd::kRaceFlags);
constexpr int32_t kFlagsLow = halves::Lo(rd::kRaceFlags);  // -25884
constexpr int64_t kOriginHigh = halves::Ha(rd::kSetupOrigin);  // addis 10
constexpr int32_t kOriginLow = halves::Lo(rd::kSetupOrigin);   // 15088
static_assert(kStagesHigh + kStagesLow == rd::kStages && kFlagsHigh + kFlagsLow == rd::kRaceFlags);
static_assert(kOriginHigh + kOriginLow == rd::kSetupOrigin);

// lis r11,-32146; lwz r11,-32012(r11): the race object.
constexpr uint64_t kRaceObjectHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceObjectLow = halves::Lo(rf::race_object::kPointer);
static_assert(U32(kRaceObjectHigh + kRaceObjectLow) == rf::race_object::kPointer);

constexpr int32_t kStageCopy = fr::kStageCopy;  // the frame's +80
constexpr uint64_t kWholeStage = ~uint64_t{0};  // li rX,-1: the current stage
constexpr uint32_t kStageTypeOne = 1;

constexpr uint32_t kStateFrame = 96;  // RaceFlow::OnState32

// rX := the race data.
uint64_t LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    return PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
}

// Stages::Copy(r3 = r1 + 80, r4 = the stage list of `race`, r5 = -1).
void CopyCurrentStage(PPCContext& ctx, uint8_t* base, uint64_t race, uint32_t return_address) {
    ctx.r5 = kWholeStage;                // li r5,-1
    ctx.r3 = ctx.r1 + kStageCopy;        // addi r3,r1,80
    ctx.r4 = race + kStagesHigh;         // addis r4,rX,6
    ctx.r4 = ctx.r4 + kStagesLow;        // addi r4,r4,-27104
    ctx.lr = return_address;
    sub_820FFD88(ctx, base);  // Stages::Copy
}

// r3 := Stages::IsType2Or3(r3 = the stage list of `race`, r4 = -1).
void AskType2Or3(PPCContext& ctx, uint8_t* base, uint64_t race, uint32_t return_address) {
    ctx.r3 = race + kStagesHigh;  // addis r3,rX,6
    ctx.r4 = kWholeStage;         // li r4,-1
    ctx.r3 = ctx.r3 + kStagesLow;  // addi r3,r3,-27104
    ctx.lr = return_address;
    sub_820FFC30(ctx, base);  // Stages::IsType2Or3
}

// addis r11,rX,10; lwz r11,15088(r11); cmpwi cr6,r11,6; bne: the set-up
// origin is not the online lobby's; else lwz r11,80(r1); cmpwi cr6,r11,1:
// the copied stage's type is 1.
bool OriginNotOnlineOrTypeOne(PPCContext& ctx, uint8_t* base, uint64_t race) {
    ctx.r11 = race + kOriginHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);
    if (S32(ctx.r11) != static_cast<int32_t>(rf::kOnlineOrigin)) return true;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kStageCopy);
    return S32(ctx.r11) == static_cast<int32_t>(kStageTypeOne);
}

// The held start after IsType2Or3 left r3: cmpwi cr6,r3,0; bne (a stage of
// type 2 or 3 never holds the start), then the origin and type test.
bool HeldStart(PPCContext& ctx, uint8_t* base, uint64_t race) {
    if (S32(ctx.r3) != 0) return false;
    return OriginNotOnlineOrTypeOne(ctx, base, race);
}

// mr r3,r31; mr r4,r30; bl <driver>: a group driver with the module and queue.
void CallDriver(PPCContext& ctx, uint8_t* base, PPCFunc* driver, uint32_t return_address) {
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.lr = return_address;
    driver(ctx, base);
}

}  // namespace

// sub_8215F5E8 RaceFlow::OnEnd(r3 module, r4 queue): b CarInputs::Destroy.
PPC_FUNC_IMPL(__imp__sub_8215F5E8) {
    sub_82102300(ctx, base);  // b CarInputs::Destroy
}

// sub_8215F728 RaceFlow::OnSetUp(r3 module, r4 queue), frame 192: r31 the
// module, r30 the race data. The car inputs; the current stage copied to
// +80; r3 = Stages::IsType2Or3 of the current stage, the result; when it is
// 0 and the origin is not the online lobby's (or the copy's type is 1), the
// held-start bit ORed into the module's flags.
PPC_FUNC_IMPL(__imp__sub_8215F728) {
    guest_frames::Open(ctx, base, fr::kOnSetUp, 2);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = 0x8215F744;
    sub_82102258(ctx, base);  // CarInputs::Create
    ctx.r30 = LoadRaceData(ctx, base);
    CopyCurrentStage(ctx, base, ctx.r30, 0x8215F760);
    AskType2Or3(ctx, base, ctx.r30, 0x8215F770);
    if (HeldStart(ctx, base, ctx.r30)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rf::module::kFlags);  // lwz r11,9608(r31)
        ctx.r11 = ctx.r11 | rf::module::kHeldStart;                 // ori r11,r11,1
        PPC_STORE_U32(U32(ctx.r31) + rf::module::kFlags, ctx.r11);  // stw r11,9608(r31)
    }
    guest_frames::Close(ctx, base, fr::kOnSetUp, 2);
}

// sub_8215F7B0 RaceFlow::OnState32(r3 module, r4 queue), frame 96: the seven
// car inputs cleared, then the module's state 3. r3 as ClearAll leaves it.
PPC_FUNC_IMPL(__imp__sub_8215F7B0) {
    guest_frames::Open(ctx, base, kStateFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = 0x8215F7C8;
    sub_821022B0(ctx, base);  // CarInputs::ClearAll
    ctx.r11 = rf::state::kIdle;                                  // li r11,3
    PPC_STORE_U32(U32(ctx.r31) + rf::module::kState, ctx.r11);  // stw r11,9604(r31)
    guest_frames::Close(ctx, base, kStateFrame, 1);
}

// sub_8215FB90 RaceFlow::OnState16(r3 module, r4 queue), frame 208: r31 the
// race data. The current stage copied and tested as OnSetUp does; a held
// start holds every racer, any other start clears every racer's input.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8215FB90) {
    guest_frames::Open(ctx, base, fr::kOnState16, 1);
    ctx.r31 = LoadRaceData(ctx, base);
    CopyCurrentStage(ctx, base, ctx.r31, 0x8215FBC0);
    AskType2Or3(ctx, base, ctx.r31, 0x8215FBD0);
    if (HeldStart(ctx, base, ctx.r31)) {
        ctx.lr = 0x8215FC04;
        sub_8215FA10(ctx, base);  // RaceFlow::HoldAll
    } else {
        ctx.lr = 0x8215FC0C;
        sub_8215F5F0(ctx, base);  // RaceFlow::ClearAllRecords
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, fr::kOnState16, 1);
}

// sub_8215FC28 RaceFlow::OnHold(r3 module, r4 queue): b RaceFlow::HoldAll.
PPC_FUNC_IMPL(__imp__sub_8215FC28) {
    sub_8215FA10(ctx, base);  // b RaceFlow::HoldAll
}

// sub_8215FC30 RaceFlow::OnState14(r3 module, r4 queue): b
// RaceFlow::AllByAiRacing.
PPC_FUNC_IMPL(__imp__sub_8215FC30) {
    sub_8215FB08(ctx, base);  // b RaceFlow::AllByAiRacing
}

// sub_8215FC38 RaceFlow::OnState34(r3 module, r4 queue), frame 128: r31 the
// racer slot, r30 its vehicle index. Every racer by its AI driver, racing
// (hold 0) when its vehicle carries the first player's bit, held otherwise;
// the racer count asked again after every racer. r3 = the count last read.
PPC_FUNC_IMPL(__imp__sub_8215FC38) {
    guest_frames::Open(ctx, base, fr::kOnState34, 2);
    ctx.lr = 0x8215FC50;
    sub_821705F8(ctx, base);  // Race::RacerCount
    if (S32(ctx.r3) > 0) {     // cmpwi cr6,r3,0; ble cr6
        ctx.r31 = 0;           // li r31,0
        do {
            ctx.r11 = kRaceObjectHigh;
            ctx.r10 = Rlwinm(ctx.r31, 2, 0, 29);                              // slwi r10,r31,2
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceObjectLow);            // lwz r11,-32012(r11)
            ctx.r11 = U32(ctx.r10 + ctx.r11);                                 // add r11,r10,r11
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rf::race_object::kActiveEntries);  // lwz r11,2308(r11)
            ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + rf::racer_entry::kVehicle);  // lwz r30,20(r11)
            ctx.r3 = ctx.r30;                                                 // mr r3,r30
            ctx.lr = 0x8215FC7C;
            sub_820C0468(ctx, base);  // Vehicle::Get
            // qel-fix: the title reads the flags at +6148 of whatever
            // Vehicle::Get gave, page 0 while the vehicle table is missing,
            // and drives the racer by them. A racer without a vehicle record
            // is skipped with one line, as every race flow loop does.
            if (U32(ctx.r3) == 0) {
                racer_controllers::ReportNoVehicle("RaceFlow::OnState34", U32(ctx.r30));
            } else {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + rf::vehicle::kFlags);  // lwz r11,6148(r3)
                ctx.r3 = ctx.r30;                                           // mr r3,r30
                ctx.r11 = Rlwinm(ctx.r11, 0, 31, 31);                       // clrlwi r11,r11,31
                ctx.r11 = Cntlzw(ctx.r11);                                  // cntlzw r11,r11
                ctx.r4 = Rlwinm(ctx.r11, 27, 31, 31);                       // srwi r4,r11,5
                ctx.lr = 0x8215FC94;
                sub_8215F968(ctx, base);  // RacerControl::DriveByAi
            }
            ctx.lr = 0x8215FC98;
            sub_821705F8(ctx, base);  // Race::RacerCount
            ctx.r31 = ctx.r31 + 1;    // addi r31,r31,1
        } while (S32(ctx.r31) < S32(ctx.r3));  // cmpw cr6,r31,r3; blt cr6
    }
    guest_frames::Close(ctx, base, fr::kOnState34, 2);
}

// sub_82160940 RaceFlow::OnState7(r3 module, r4 queue): b
// RaceFlow::PlayersAndHeldAi.
PPC_FUNC_IMPL(__imp__sub_82160940) {
    sub_821606D0(ctx, base);  // b RaceFlow::PlayersAndHeldAi
}

// sub_82160948 RaceFlow::OnState22(r3 module, r4 queue), frame 208: r31 the
// module, r30 the queue, r29 the race data. The current stage copied and
// tested as OnSetUp does; a held start drives every racer by AI (the
// players with their pads laid over), any other start the players by their
// pads without pause and the AI cars held by their entries. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82160948) {
    guest_frames::Open(ctx, base, fr::kOnState22, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = LoadRaceData(ctx, base);
    CopyCurrentStage(ctx, base, ctx.r29, 0x82160980);
    AskType2Or3(ctx, base, ctx.r29, 0x82160990);
    if (HeldStart(ctx, base, ctx.r29)) {
        CallDriver(ctx, base, &sub_8215FA68, 0x821609C4);  // RaceFlow::AllByAi
    } else {
        CallDriver(ctx, base, &sub_82160880, 0x821609D0);  // RaceFlow::PlayersAndAiNoPause
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, fr::kOnState22, 3);
}

// sub_821609E0 RaceFlow::OnState23(r3 module, r4 queue), frame 192: r31 the
// module, r30 the queue, r29 the race data. The current stage copied; the
// players with pause and the AI cars by their entries while the origin is not
// the online lobby's or the copy's type is 1, else the players without
// pause. Then the replay request: with 0x20000 in the race flags it is
// cleared, and with 0x40 as well message 34 is queued. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_821609E0) {
    guest_frames::Open(ctx, base, fr::kOnState23, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = LoadRaceData(ctx, base);
    CopyCurrentStage(ctx, base, ctx.r29, 0x82160A18);
    if (OriginNotOnlineOrTypeOne(ctx, base, ctx.r29)) {
        CallDriver(ctx, base, &sub_821607A0, 0x82160A48);  // RaceFlow::PlayersAndAi
    } else {
        CallDriver(ctx, base, &sub_82160880, 0x82160A3C);  // RaceFlow::PlayersAndAiNoPause
    }
    ctx.r11 = LoadRaceData(ctx, base);
    ctx.r11 = ctx.r11 + kFlagsHigh;                          // addis r11,r11,6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kFlagsLow);        // lwz r10,-25884(r11)
    ctx.r9 = Rlwinm(ctx.r10, 0, 14, 14);                     // rlwinm. r9,r10,0,14,14 (0x20000)
    if (U32(ctx.r9) != 0) {
        ctx.r10 = Rlwinm(ctx.r10, 0, 15, 13);                // rlwinm r10,r10,0,15,13
        PPC_STORE_U32(U32(ctx.r11) + kFlagsLow, ctx.r10);    // stw r10,-25884(r11)
        ctx.r9 = Rlwinm(ctx.r10, 0, 25, 25);                 // rlwinm. r9,r10,0,25,25 (0x40)
        if (U32(ctx.r9) != 0) {
            // The title appends {34, 0, 0} at slot (first + count) mod 50
            // and raises the count. qel-fix: it does not look at the count,
            // so a full ring lost its oldest message (49 or 50, which end the
            // race flow, among them); the shared poster refuses a full ring
            // with its error line instead.
            game_core::PostMessage(base, U32(ctx.r30), rf::kReplayMessage, 0, 0);
        }
    }
    static_assert(Rlwinm(~uint64_t{0}, 0, 14, 14) == rf::race_bits::kPlaybackRanOut);
    static_assert(Rlwinm(~uint64_t{0}, 0, 25, 25) == rf::race_bits::kPlayBack);
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, fr::kOnState23, 3);
}

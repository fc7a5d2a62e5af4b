// Translated functions: the race cars for display.
//   sub_8215B330 RaceScene::VaryLook  six variation bytes of a car entry from a racer's numbers
//   sub_8215C0D8 RaceScene::SetUpCar  a car slot's model claimed, configured and reset
//   sub_8215C248 RaceScene::SetUpCars the scene created, seven objects of each pool-B kind, every racer's car
//
// SetUpCars: a 160-byte frame with r31 to r29 saved (the slot set, the
// racer slot, the scene), the scene's 44-byte set-up record at r1 + 80.
// SetUpCar: a 128-byte frame with r31 to r27 saved (the slot, the scene, the
// car entry, the colour choice, the model). The identity matrices it stores
// are the words 1.0 and 0.0 (assumed literal). Return addresses of its calls
// (assumed) lie inside its range, increasing.
//
// VaryLook is a leaf: integer code only, every division and remainder on
// signed 32-bit words rounding toward zero (divw and the remainder as
// a - (a / b) * b), every stored byte added back to the running value as a
// signed byte (extsb).
#include "qel_pch.h"

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_car_slot_note.h"
#include "records/race_car_config.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_tasks.h"
#include "records/race_scene_car_slots.h"

using namespace ppc_ops;

PPC_FUNC(sub_820DA318);  // CarModel::Update
PPC_FUNC(sub_820C5C88);  // ScenePools::CallClaimedB2
PPC_FUNC(sub_820C5AB0);  // ScenePools::ClaimB
PPC_FUNC(sub_820C5B28);  // ScenePools::CallClaimedB
PPC_FUNC(sub_8215B878);  // Race::SetUpScene
PPC_FUNC(sub_8215C0D8);  // RaceScene::SetUpCar
PPC_FUNC(sub_820C8A50);  // Scene::Create
PPC_FUNC(sub_820D0D50);  // ModelDraw::ClearPair36
PPC_FUNC(sub_820C8DE8);  // Scene::SetUp
PPC_FUNC(sub_821705F8);  // Race::RacerCount

namespace {

namespace e = race_car_config::entry;

constexpr int32_t kVariedCode = 64;  // the car code that also varies byte 12
constexpr uint32_t kCodeByte = e::kVariation + 12;  // E+1580
constexpr uint32_t kByte1 = e::kVariation + 1;      // E+1569
constexpr uint32_t kByte5 = e::kVariation + 5;      // E+1573
constexpr uint32_t kByte6 = e::kVariation + 6;
constexpr uint32_t kByte7 = e::kVariation + 7;
constexpr uint32_t kByte8 = e::kVariation + 8;      // E+1576

// li r10,k; divw r9,rA,r10; mullw r9,r9,r10; subf rD,r9,rA: the signed
// remainder of rA by the constant k (r9 and r10 scratch), 0 for k = 0 as
// divw's quotient is.
inline uint64_t Remainder(PPCContext& ctx, uint64_t ra, int64_t k) {
    ctx.r10 = static_cast<uint64_t>(k);
    ctx.r9 = Divw(ra, ctx.r10);
    ctx.r9 = Mullw(ctx.r9, ctx.r10);
    return ra - ctx.r9;
}

// mulli r7,rH,100; mulli r8,rT,10; add r7,r7,r8; (rO mod 10 into r8);
// add r7,r7,r8: the running value c of the variation in r7.
inline void Mix(PPCContext& ctx, uint64_t hundreds, uint64_t tens, uint64_t ones) {
    ctx.r7 = Mulli(hundreds, 100);
    ctx.r8 = Mulli(tens, 10);
    ctx.r7 = ctx.r7 + ctx.r8;
    ctx.r8 = Remainder(ctx, ones, 10);
    ctx.r7 = ctx.r7 + ctx.r8;
}

// stb r8,at; extsb r8,r8; add r7,r7,r8: the byte stored, c increased by it.
inline void StoreAndAdd(PPCContext& ctx, uint8_t* base, uint32_t at) {
    PPC_STORE_U8(at, static_cast<uint8_t>(ctx.r8));
    ctx.r8 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(static_cast<uint8_t>(ctx.r8))));
    ctx.r7 = ctx.r7 + ctx.r8;
}

// r8 = c mod 10 when r8 (the last byte) is 10, else c mod 9 + 1 (addi); then
// 10 in place of 0 (cmpwi r8,0; bne; li r8,10).
inline void NextByte(PPCContext& ctx) {
    if (S32(ctx.r8) == 10) {
        ctx.r8 = Remainder(ctx, ctx.r7, 10);
    } else {
        ctx.r8 = Remainder(ctx, ctx.r7, 9);
        ctx.r8 = ctx.r8 + 1;
    }
    if (S32(ctx.r8) == 0) ctx.r8 = 10;
}

namespace slot = race_scene_data::car_slot;
namespace m = race_car_config::config;

constexpr uint32_t kCarModelKind = 7;  // pool B's car models
constexpr uint32_t kDisplayBlock = 4288;  // of a car model
constexpr uint32_t kBodyMatrix = 16, kDrawnFull = 8, kSpinMatrix0 = 336, kPlainModel = 592;
constexpr uint32_t kOtherCar = 3;
constexpr uint32_t kOne = 0x3F800000u;  // 1.0f

constexpr uint32_t kSetUpCarFrame = 128;
constexpr unsigned kSetUpCarSaved = 5;  // r31 slot, r30 scene, r29 car entry, r28 choice, r27 model
constexpr uint32_t kCarAfterUpdate = 0x8215C110u, kCarAfterRelease = 0x8215C13Cu, kCarAfterClaim = 0x8215C158u;
constexpr uint32_t kCarAfterSetUp = 0x8215C170u, kCarAfterHand = 0x8215C18Cu;

void StoreIdentity(uint8_t* base, uint32_t at) {
    for (uint32_t k = 0; k < 16; ++k) PPC_STORE_U32(at + 4 * k, k % 5 == 0 ? kOne : 0u);
}

}  // namespace

// sub_8215C0D8 RaceScene::SetUpCar(r3 = the slot set (unused), r4 = scene, r5
// = car slot, r6 = car entry, r7 = colour choice): r3 = 1 when the car was
// set up, 0 when its current model is not ready to be replaced.
// qel-fix: ScenePools::CallClaimedB answers 0 for an object that is not
// claimed (no free car model), and the title then reset "model" 0's display
// block, writing identity matrices from guest 4,304. The slot is left
// without a model (its +0 := 0) and the answer is 0, so that a set-up
// request stays pending; one error line.
PPC_FUNC_IMPL(__imp__sub_8215C0D8) {
    guest_frames::Open(ctx, base, kSetUpCarFrame, kSetUpCarSaved);
    ctx.r31 = ctx.r5;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r6;
    ctx.r28 = ctx.r7;
    uint32_t answer = 0;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + slot::kModel));
    if (U32(ctx.r3) != 0) Call(ctx, base, sub_820DA318, kCarAfterUpdate);  // CarModel::Update
    else ctx.r3 = 1;
    if (U32(ctx.r3) != 0) {
        if (S32(PPC_LOAD_U32(U32(ctx.r31 + slot::kPoolIndex))) != slot::kNoPoolIndex) {
            ctx.r3 = ctx.r30;
            ctx.r4 = kCarModelKind;
            ctx.r5 = PPC_LOAD_U32(U32(ctx.r31 + slot::kPoolIndex));
            // ScenePools::CallClaimedB2 is its own draw step: the debugging
            // aids' bracket (and --debug_hide) are in its forwarder.
            Call(ctx, base, sub_820C5C88, kCarAfterRelease);
            PPC_STORE_U32(U32(ctx.r31 + slot::kPoolIndex), static_cast<uint32_t>(slot::kNoPoolIndex));
        }
        ctx.r3 = ctx.r30;
        ctx.r4 = kCarModelKind;
        ctx.r5 = 0;
        Call(ctx, base, sub_820C5AB0, kCarAfterClaim);  // ScenePools::ClaimB
        PPC_STORE_U32(U32(ctx.r31 + slot::kPoolIndex), U32(ctx.r3));
        ctx.r3 = U32(ctx.r31 + 16);  // the slot's configuration
        ctx.r4 = ctx.r29;
        ctx.r5 = ctx.r28;
        Call(ctx, base, sub_8215B878, kCarAfterSetUp);  // Race::SetUpScene
        ctx.r3 = ctx.r30;
        ctx.r4 = kCarModelKind;
        ctx.r5 = SignWord(PPC_LOAD_U32(U32(ctx.r31 + slot::kPoolIndex)));
        ctx.r6 = U32(ctx.r31 + 16);
        Call(ctx, base, sub_820C5B28, kCarAfterHand);  // ScenePools::CallClaimedB
        ctx.r27 = U32(ctx.r3);
        PPC_STORE_U32(U32(ctx.r31 + slot::kModel), U32(ctx.r27));
        if (U32(ctx.r27) == 0) {
            base::Log(base::LogLevel::kError,
                      "RaceScene::SetUpCar: car slot {:#x}: no car model for pool index {}; the slot stays without a "
                      "model and its set-up pending",
                      U32(ctx.r31), S32(PPC_LOAD_U32(U32(ctx.r31 + slot::kPoolIndex))));
        } else {
            const uint32_t d = U32(ctx.r27 + kDisplayBlock);
            StoreIdentity(base, d + kBodyMatrix);
            PPC_STORE_U32(d + kDrawnFull, 1);
            StoreIdentity(base, d + kSpinMatrix0);
            const uint32_t model_slot = PPC_LOAD_U32(U32(ctx.r31 + 16 + m::kModelSlot));
            if (PPC_LOAD_U32(U32(ctx.r31 + 16 + m::kKind)) == kOtherCar && (model_slot == 0 || model_slot == 7))
                PPC_STORE_U32(d + kPlainModel, 1);
            answer = 1;
        }
    }
    ctx.r3 = answer;
    guest_frames::Close(ctx, base, kSetUpCarFrame, kSetUpCarSaved);
}

namespace {

constexpr uint32_t kCarsFrame = 160;
constexpr unsigned kCarsSaved = 3;  // r31 slot set, r30 racer slot, r29 scene
constexpr uint32_t kSetUpRecord = 80;  // r1 + 80: 44 bytes
constexpr uint32_t kPoolKinds = 8;
constexpr uint32_t kSlotCount = race_scene_data::kCarSlotCount;
constexpr uint32_t kFirstSlot = 16;  // of the slot set (the scene data + 16)
constexpr uint32_t kCarsAfterCreate = 0x8215C264u, kCarsAfterClear = 0x8215C284u, kCarsAfterSetUp = 0x8215C2C4u;
constexpr uint32_t kCarsAfterCount = 0x8215C300u, kCarsAfterCar = 0x8215C340u, kCarsAgain = 0x8215C34Cu;
static_assert(kSetUpRecord + 44 <= kCarsFrame - 8 * kCarsSaved - 8);
static_assert(Built(race_tasks::kSceneRecord) == race_tasks::kSceneRecord);

}  // namespace

// sub_8215C248 RaceScene::SetUpCars(r3 = the slot set, the scene data + 16).
PPC_FUNC_IMPL(__imp__sub_8215C248) {
    guest_frames::Open(ctx, base, kCarsFrame, kCarsSaved);
    ctx.r31 = ctx.r3;
    Call(ctx, base, sub_820C8A50, kCarsAfterCreate);  // Scene::Create
    ctx.r11 = Lis(race_tasks::kSceneRecord);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_tasks::kSceneRecord)));
    PPC_STORE_U32(U32(ctx.r31), kSlotCount);
    ctx.r3 = U32(ctx.r1 + kSetUpRecord);
    Call(ctx, base, sub_820D0D50, kCarsAfterClear);  // ModelDraw::ClearPair36
    PPC_STORE_U32(U32(ctx.r1 + kSetUpRecord), 1);
    for (uint32_t k = 0; k < kPoolKinds; ++k) PPC_STORE_U32(U32(ctx.r1 + kSetUpRecord + 4 + 4 * k), kSlotCount);
    PPC_STORE_U32(U32(ctx.r1 + kSetUpRecord + 36), 0);
    PPC_STORE_U32(U32(ctx.r1 + kSetUpRecord + 40), 0);
    ctx.r3 = ctx.r29;
    ctx.r4 = U32(ctx.r1 + kSetUpRecord);
    Call(ctx, base, sub_820C8DE8, kCarsAfterSetUp);  // Scene::SetUp
    for (uint32_t k = 0; k < kSlotCount; ++k) {
        const uint32_t car_slot = U32(ctx.r31 + kFirstSlot + race_scene_data::kCarSlotSize * k);
        PPC_STORE_U32(car_slot + slot::kModel, 0);
        PPC_STORE_U32(car_slot + slot::kPoolIndex, static_cast<uint32_t>(slot::kNoPoolIndex));
    }
    ctx.r30 = 0;
    Call(ctx, base, sub_821705F8, kCarsAfterCount);  // Race::RacerCount
    while (S32(ctx.r30) < S32(ctx.r3)) {
        ctx.r11 = Lis(race_object::kPointer);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_object::kPointer)));
        const uint32_t entry = PPC_LOAD_U32(U32(ctx.r11 + race_object::kActive + 4 * U32(ctx.r30)));
        const uint32_t vehicle = PPC_LOAD_U32(entry + 20);
        if (vehicle < kSlotCount) {
            ctx.r11 = Lis(race_data::kPointer);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_data::kPointer)));
            ctx.r6 = U32(ctx.r11 + race_data::kRacers + race_data::car_entry::kSize * PPC_LOAD_U32(entry + 24));
            ctx.r5 = U32(ctx.r31 + kFirstSlot + race_scene_data::kCarSlotSize * vehicle);
            ctx.r4 = ctx.r29;
            ctx.r3 = ctx.r31;
            ctx.r7 = ~uint64_t{0};  // li r7,-1: the entry's own colour
            Call(ctx, base, sub_8215C0D8, kCarsAfterCar);  // RaceScene::SetUpCar
        } else {
            // qel-fix: the racer entries carry the vehicle indices 0 to 6, one
            // car slot each; a larger index would name a slot past the seven,
            // over the lights and the screen objects. Such a racer has no car.
            race_car_slot_note::NoteNoCarSlot("RaceScene::SetUpCars", U32(ctx.r30), vehicle);
        }
        ctx.r30 = U32(ctx.r30 + 1);
        Call(ctx, base, sub_821705F8, kCarsAgain);  // Race::RacerCount
    }
    guest_frames::Close(ctx, base, kCarsFrame, kCarsSaved);
}

// sub_8215B330 RaceScene::VaryLook(r3 = car entry, r4 = racer slot A, r5 =
// vehicle index B, r6 = the racer entry's word V): rewrites the variation
// bytes 1, 5, 6, 7, 8 (and 12 for car code 64); r3 is returned unchanged.
PPC_FUNC_IMPL(__imp__sub_8215B330) {
    // r3 = the car entry (kept), r4 = A, r5 = B, r6 = V; c runs in r7, each
    // byte in r8.
    ctx.r8 = Remainder(ctx, ctx.r6, 6);
    if (S32(ctx.r8) == 0) {
        Mix(ctx, ctx.r4, ctx.r5, ctx.r6);
    } else if (S32(ctx.r8) == 1) {
        Mix(ctx, ctx.r4, ctx.r6, ctx.r5);
    } else if (S32(ctx.r8) == 2) {
        Mix(ctx, ctx.r5, ctx.r4, ctx.r6);
    } else if (S32(ctx.r8) == 3) {
        Mix(ctx, ctx.r5, ctx.r6, ctx.r4);
    } else if (S32(ctx.r8) == 4) {
        Mix(ctx, ctx.r6, ctx.r5, ctx.r4);
    } else if (S32(ctx.r8) == 5) {
        Mix(ctx, ctx.r6, ctx.r4, ctx.r5);
    } else {
        ctx.r7 = 0;  // li r7,0: a negative remainder
    }
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r3) + e::kCode);
    if (S32(ctx.r8) == kVariedCode) {
        ctx.r8 = Remainder(ctx, ctx.r7, 2);
        StoreAndAdd(ctx, base, U32(ctx.r3) + kCodeByte);
    }
    ctx.r8 = Remainder(ctx, ctx.r7, 14);
    StoreAndAdd(ctx, base, U32(ctx.r3) + kByte1);
    ctx.r8 = Remainder(ctx, ctx.r7, 10);
    if (S32(ctx.r8) == 0) ctx.r8 = 10;
    StoreAndAdd(ctx, base, U32(ctx.r3) + kByte5);
    NextByte(ctx);
    StoreAndAdd(ctx, base, U32(ctx.r3) + kByte6);
    NextByte(ctx);
    StoreAndAdd(ctx, base, U32(ctx.r3) + kByte7);
    ctx.r8 = Remainder(ctx, ctx.r7, 9);
    ctx.r8 = ctx.r8 + 1;
    PPC_STORE_U8(U32(ctx.r3) + kByte8, static_cast<uint8_t>(ctx.r8));
}

// Translated function: the race cars' per-update placement.
//   sub_8215C780 RaceScene::PlaceCars  each racer's car model placed from its vehicle, unused slots released
//
// A 720-byte frame with r31 to r22 saved: r31 the slot set, r30 the racer
// slot, r29 the racer entry, r28 the vehicle, r27 the car slot, r26 the
// display block, r25 the scene, r24 the wheel, r23 the wheel record, r22 the
// car data. The frame holds the placed flags (seven words at r1 + 80), the
// copied stage record (r1 + 112), the matrices I, R, Y, Q and M and the
// wheel's position and steering angle. The identity matrices are built from
// the words 1.0 and 0.0 (assumed literal). Return addresses of its calls
// (assumed) lie inside its range, increasing.
#include "qel_pch.h"

#include "guest_frames.h"
#include "hooks/vehicle_speed.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_car_slot_note.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_scene_car_slots.h"
#include "records/race_tasks.h"
#include "records/viewport.h"

using namespace ppc_ops;

PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_8215B330);  // RaceScene::VaryLook
PPC_FUNC(sub_8215C0D8);  // RaceScene::SetUpCar
PPC_FUNC(sub_820FFD88);  // Stages::Copy (its override runs it as a draw step)
PPC_FUNC(sub_820FFE58);  // RacerRecords::At(r3 records, r4 index) -> record or 0
PPC_FUNC(sub_820B6930);  // RigidBody::Matrix
PPC_FUNC(sub_820C0128);  // Vehicle::GetSpeedKmh
PPC_FUNC(sub_820C0140);  // Vehicle::Float2224
PPC_FUNC(sub_820A2D30);  // Matrix::RotateZ
PPC_FUNC(sub_8209BD50);  // Matrix::Multiply
PPC_FUNC(sub_820C0550);  // Quaternion::ToMatrix
PPC_FUNC(sub_820A67F8);  // Matrix::RotateY
PPC_FUNC(sub_820B0D68);  // Matrix::MultiplyTranslation
PPC_FUNC(sub_820DA318);  // CarModel::Update
PPC_FUNC(sub_820C5C88);  // ScenePools::CallClaimedB2

namespace {

namespace slot = race_scene_data::car_slot;
namespace rd = race_data;

constexpr uint32_t kSlotCount = race_scene_data::kCarSlotCount;
constexpr uint32_t kFirstSlot = 16;  // of the slot set (the scene data + 16)
constexpr uint32_t kCarModelKind = 7;
constexpr uint32_t kDisplayBlock = 4288;  // of a car model
constexpr uint32_t kOne = 0x3F800000u;

// The racer entry's words.
constexpr uint32_t kEntryFlags = 0, kEntryWord16 = 16, kEntryVehicle = 20, kEntryCar = 24;
constexpr uint32_t kSetUpAgain = 0x200u, kVaried = 0x2u;

// The display block's words.
namespace d {
constexpr uint32_t kWord0 = 0, kFlags = 4, kDrawnFull = 8, kViewOne = 12, kBody = 16;
constexpr uint32_t kWheelPlacement = 80, kWheelSpin = 336, kSkid = 596, kWheelFactor = 612;
constexpr uint32_t kSpeed = 696, kFloat2224 = 700, kWord2944 = 704, kWord6260 = 712, kWord6256 = 716,
                   kWord6252 = 720, kWheelsPlaced = 732;
}  // namespace d

// The vehicle's words.
namespace v {
constexpr uint32_t kCarData = 272, kSteering = 324, kBody = 336, kWheels = 444, kWheelSize = 368;
constexpr uint32_t kWord2252 = 2252, kWord2944 = 2944, kPlayerBits = 6148;
constexpr uint32_t kWord6252 = 6252, kWord6256 = 6256, kWord6260 = 6260;
constexpr uint32_t kFirstPlayer = 0x1u, kSecondPlayer = 0x80u;
}  // namespace v

// A wheel record's words (kHeight lies before the record).
namespace w {
constexpr uint32_t kSpin = 0, kSteer = 8, kQuaternion = 20, kTravel = 192, kSlip = 220;
constexpr int32_t kHeight = -28;
}  // namespace w

constexpr uint32_t kCarDataDivisor = 164, kWheelPositions = 880, kWheelPositionSize = 96;
constexpr uint32_t kInputMirror = 0x8u, kInputHighlight = 0x100u;
constexpr uint32_t kRecordWord3924 = 3924;

// The title's floats.
constexpr uint32_t kC0 = 0x82000A34u, kC1 = 0x82000A30u, kSkidHigh = 0x8200979Cu, kSkidLow = 0x820097A0u;
constexpr uint32_t kWheelScale = 0x820021E8u;
constexpr uint32_t kFollowSecond = 0x826C7824u;

constexpr uint32_t kOriginSplitScreen = 4, kOriginFollow = 6;
constexpr uint32_t kViewKindOne = 1, kViewKindBody = 2;

// The frame.
constexpr uint32_t kFrame = 720;
constexpr unsigned kSaved = 10;
constexpr uint32_t kPlaced = 80;     // seven words
constexpr uint32_t kStage = 112;     // 80 bytes
constexpr uint32_t kIdentity = 192;  // I
constexpr uint32_t kSpinRotation = 256;  // R
constexpr uint32_t kSteerRotation = 320; // Y
constexpr uint32_t kQuaternionMatrix = 384;  // Q
constexpr uint32_t kWheelMatrix = 448;  // M
constexpr uint32_t kPosition = 512;  // t, 16 bytes
constexpr uint32_t kAngle = 528;     // a
static_assert(kPlaced + 4 * kSlotCount <= kStage && kStage + rd::stages::kRecordSize <= kIdentity);
static_assert(kAngle + 4 <= kFrame - 8 * kSaved - 8);

// Return addresses (assumed), increasing through the function.
constexpr uint32_t kAfterCount = 0x8215C7F0u, kAfterVehicle = 0x8215C820u, kAfterVary = 0x8215C874u;
constexpr uint32_t kAfterSetUp = 0x8215C8B0u, kAfterCopy = 0x8215C8F8u, kAfterRecord = 0x8215C9A0u;
constexpr uint32_t kAfterBodyOnly = 0x8215CA08u, kAfterSpeed = 0x8215CA6Cu, kAfter2224 = 0x8215CA80u;
constexpr uint32_t kAfterBody = 0x8215CAC0u, kAfterRotateZ = 0x8215CBA0u, kAfterSpin = 0x8215CBB4u;
constexpr uint32_t kAfterQuaternion = 0x8215CBD0u, kAfterWheel = 0x8215CBE4u, kAfterRotateY = 0x8215CC20u;
constexpr uint32_t kAfterSteer = 0x8215CC34u, kAfterPlace = 0x8215CC90u, kAfterCountAgain = 0x8215CCB0u;
constexpr uint32_t kAfterUpdate = 0x8215CD00u, kAfterRelease = 0x8215CD30u;

void StoreIdentity(uint8_t* base, uint32_t at) {
    for (uint32_t k = 0; k < 16; ++k) PPC_STORE_U32(at + 4 * k, k % 5 == 0 ? kOne : 0u);
}

uint32_t Pointer(uint8_t* base, uint32_t global) { return PPC_LOAD_U32(global); }

// qel-fix: the racer entries carry the vehicle indices 0 to 6, one car slot
// each; a larger index would set placed[v] past the frame's seven words and
// place a "slot" past the seven, over the lights, the screen objects and the
// end of the scene data. Such a racer is skipped, with the car set-up's one
// shared line (race_car_slot_note.h).
void NoteNoCarSlot(uint32_t racer, uint32_t vehicle) {
    race_car_slot_note::NoteNoCarSlot("RaceScene::PlaceCars", racer, vehicle);
}

// The view kind of viewport `which` (0 or 1) of the viewport table.
uint32_t ViewKind(uint8_t* base, uint32_t which) {
    const uint32_t table = Pointer(base, viewport::kTableWord);
    const uint32_t port = PPC_LOAD_U32(table + 4 * which);
    return PPC_LOAD_U32(port + viewport::kViewKind);
}

enum class Placing { kFull, kBodyOnly, kViewOne };

// Which way the car of vehicle r28 is placed this update.
Placing Choose(PPCContext& ctx, uint8_t* base) {
    const uint32_t bits = PPC_LOAD_U32(U32(ctx.r28 + v::kPlayerBits));
    const uint32_t table = Pointer(base, viewport::kTableWord);
    if (PPC_LOAD_U32(table + 8) != 0 || (bits & (v::kFirstPlayer | v::kSecondPlayer)) == 0) return Placing::kFull;
    const uint32_t data = Pointer(base, rd::kPointer);
    ctx.r5 = ~0ull;
    ctx.r4 = U32(data + rd::kStages);
    ctx.r3 = U32(ctx.r1 + kStage);
    Call(ctx, base, sub_820FFD88, kAfterCopy);  // Stages::Copy(-1)
    const uint32_t origin = PPC_LOAD_U32(data + rd::kSetupOrigin);
    if (origin == kOriginFollow && PPC_LOAD_U32(U32(ctx.r1 + kStage)) != 1) {
        const uint32_t mask = PPC_LOAD_U32(kFollowSecond) == 0 ? v::kSecondPlayer : v::kFirstPlayer;
        if ((bits & mask) != mask) return Placing::kFull;
        const uint32_t kind = ViewKind(base, 0);
        if (kind == kViewKindBody) return Placing::kBodyOnly;
        if (kind == kViewKindOne) return Placing::kViewOne;
        return Placing::kFull;
    }
    const uint32_t kind = ViewKind(base, (bits & v::kFirstPlayer) != 0 ? 0 : 1);
    bool view_one = kind == kViewKindOne, hide = kind == kViewKindBody;
    if (origin == kOriginSplitScreen) {
        ctx.r4 = ~0ull;
        ctx.r3 = U32(data + rd::kRacerRecords);
        Call(ctx, base, sub_820FFE58, kAfterRecord);  // RacerRecords::At(-1)
        const uint32_t word = U32(ctx.r3) == 0 ? 0 : PPC_LOAD_U32(U32(ctx.r3 + kRecordWord3924));
        if ((word == 2 && (bits & v::kSecondPlayer) == 0) || (word == 1 && (bits & v::kFirstPlayer) == 0))
            hide = view_one = false;
    }
    if (hide) return Placing::kBodyOnly;
    if (view_one) return Placing::kViewOne;
    return Placing::kFull;
}

// D + 16 := the body matrix of vehicle r28 (64 bytes from its rigid body + 288).
void CopyBody(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r28 + v::kBody));
    Call(ctx, base, sub_820B6930, return_address);  // RigidBody::Matrix
    const uint32_t from = U32(ctx.r3);
    for (uint32_t k = 0; k < 16; ++k) PPC_STORE_U32(U32(ctx.r26 + d::kBody + 4 * k), PPC_LOAD_U32(from + 4 * k));
}

uint32_t InputWord(uint8_t* base, uint32_t vehicle) {
    return PPC_LOAD_U32(PPC_LOAD_U32(rd::kCarInputTable + 4 * vehicle));
}

// Wheel r24 (record r23, car data r22) into display block r26.
void PlaceWheel(PPCContext& ctx, uint8_t* base) {
    const uint32_t i = U32(ctx.r24);
    const double c0 = Lfs(base, kC0), c1 = Lfs(base, kC1);
    const double slip = Fabs(Lfs(base, U32(ctx.r23 + w::kSlip)));
    const uint32_t skid = slip > Lfs(base, kSkidHigh) ? 2 : slip > Lfs(base, kSkidLow) ? 1 : 0;
    PPC_STORE_U32(U32(ctx.r26 + d::kSkid + 4 * i), skid);

    const double q = Fdivs(Lfs(base, U32(ctx.r23 + w::kTravel)), Lfs(base, U32(ctx.r22 + kCarDataDivisor)));
    const double x = Fmsubs(q, Lfs(base, kWheelScale), c1);
    Stfs(base, U32(ctx.r26 + d::kWheelFactor + 4 * i), x < c0 ? c0 : Fmuls(x, x));

    // The spin: R = identity turned about z by the spin angle, D's spin
    // matrix := I x R.
    StoreIdentity(base, U32(ctx.r1 + kIdentity));
    StoreIdentity(base, U32(ctx.r1 + kSpinRotation));
    ctx.r5 = U32(ctx.r23 + w::kSpin);
    ctx.r4 = U32(ctx.r1 + kSpinRotation);
    ctx.r3 = ctx.r4;
    Call(ctx, base, sub_820A2D30, kAfterRotateZ);  // Matrix::RotateZ
    ctx.r5 = U32(ctx.r1 + kSpinRotation);
    ctx.r4 = U32(ctx.r1 + kIdentity);
    ctx.r3 = U32(ctx.r26 + d::kWheelSpin + 64 * i);
    Call(ctx, base, sub_8209BD50, kAfterSpin);  // Matrix::Multiply

    // The placement: M = I x Q, then Y x M, then translated to the wheel's place.
    ctx.r4 = U32(ctx.r23 + w::kQuaternion);
    ctx.r3 = U32(ctx.r1 + kQuaternionMatrix);
    Call(ctx, base, sub_820C0550, kAfterQuaternion);  // Quaternion::ToMatrix
    ctx.r5 = U32(ctx.r1 + kQuaternionMatrix);
    ctx.r4 = U32(ctx.r1 + kIdentity);
    ctx.r3 = U32(ctx.r1 + kWheelMatrix);
    Call(ctx, base, sub_8209BD50, kAfterWheel);  // Matrix::Multiply
    const double steer = i < 2 ? Lfs(base, U32(ctx.r28 + v::kSteering)) : c0;
    Stfs(base, U32(ctx.r1 + kAngle), Fadds(steer, Lfs(base, U32(ctx.r23 + w::kSteer))));
    StoreIdentity(base, U32(ctx.r1 + kSteerRotation));
    ctx.r5 = U32(ctx.r1 + kAngle);
    ctx.r4 = U32(ctx.r1 + kSteerRotation);
    ctx.r3 = ctx.r4;
    Call(ctx, base, sub_820A67F8, kAfterRotateY);  // Matrix::RotateY
    ctx.r5 = U32(ctx.r1 + kWheelMatrix);
    ctx.r4 = U32(ctx.r1 + kSteerRotation);
    ctx.r3 = ctx.r5;
    Call(ctx, base, sub_8209BD50, kAfterSteer);  // Matrix::Multiply
    const uint32_t place = U32(ctx.r22 + kWheelPositions + kWheelPositionSize * i);
    const uint32_t t = U32(ctx.r1 + kPosition);
    PPC_STORE_U32(t + 0, PPC_LOAD_U32(place + 0));
    Stfs(base, t + 4, Fadds(Lfs(base, place + 4), Lfs(base, U32(ctx.r23 + w::kHeight))));
    PPC_STORE_U32(t + 8, PPC_LOAD_U32(place + 8));
    Stfs(base, t + 12, c1);
    PPC_STORE_U32(U32(ctx.r26 + d::kWheelsPlaced), 1);
    ctx.r5 = t;
    ctx.r4 = U32(ctx.r1 + kWheelMatrix);
    ctx.r3 = U32(ctx.r26 + d::kWheelPlacement + 64 * i);
    Call(ctx, base, sub_820B0D68, kAfterPlace);  // Matrix::MultiplyTranslation
}

// Set-up again for racer r30 (entry r29) in slot r27 of vehicle `vehicle`.
void SetUpAgain(PPCContext& ctx, uint8_t* base, uint32_t vehicle) {
    const uint32_t flags = PPC_LOAD_U32(U32(ctx.r29 + kEntryFlags));
    if ((flags & kSetUpAgain) == 0 || vehicle == 0) return;
    const uint32_t data = Pointer(base, rd::kPointer);
    const uint32_t ce = U32(data + rd::kRacers + rd::car_entry::kSize * PPC_LOAD_U32(U32(ctx.r29 + kEntryCar)));
    const uint32_t word = PPC_LOAD_U32(U32(ctx.r29 + kEntryWord16));
    uint64_t choice;
    if ((flags & kVaried) != 0) {
        ctx.r6 = word;
        ctx.r5 = vehicle;
        ctx.r4 = ctx.r30;
        ctx.r3 = ce;
        Call(ctx, base, sub_8215B330, kAfterVary);  // RaceScene::VaryLook
        choice = SignWord(U32(S32(Divw(U32(ctx.r30) + vehicle + word, 2u))));
    } else {
        choice = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ce))));
    }
    ctx.r7 = choice;
    ctx.r6 = ce;
    ctx.r5 = ctx.r27;
    ctx.r4 = ctx.r25;
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_8215C0D8, kAfterSetUp);  // RaceScene::SetUpCar
    if (U32(ctx.r3) != 0) {
        const uint32_t now = PPC_LOAD_U32(U32(ctx.r29 + kEntryFlags));
        PPC_STORE_U32(U32(ctx.r29 + kEntryFlags), now & ~kSetUpAgain);
    }
}

// Racer r30's car placed.
void PlaceRacer(PPCContext& ctx, uint8_t* base) {
    const uint32_t race = Pointer(base, race_object::kPointer);
    ctx.r29 = PPC_LOAD_U32(race + race_object::kActive + 4 * U32(ctx.r30));
    const uint32_t vehicle = PPC_LOAD_U32(U32(ctx.r29 + kEntryVehicle));
    if (vehicle >= kSlotCount) return NoteNoCarSlot(U32(ctx.r30), vehicle);
    ctx.r3 = vehicle;
    Call(ctx, base, sub_820C0468, kAfterVehicle);  // Vehicle::Get
    ctx.r28 = ctx.r3;
    PPC_STORE_U32(U32(ctx.r1 + kPlaced + 4 * vehicle), 1);
    ctx.r27 = U32(ctx.r31 + kFirstSlot + race_scene_data::kCarSlotSize * vehicle);
    SetUpAgain(ctx, base, vehicle);

    const uint32_t model = PPC_LOAD_U32(U32(ctx.r27 + slot::kModel));
    if (model == 0) return;
    ctx.r26 = U32(model + kDisplayBlock);
    const Placing placing = Choose(ctx, base);
    const uint32_t input = InputWord(base, vehicle);
    if (placing == Placing::kBodyOnly) {
        PPC_STORE_U32(U32(ctx.r26 + d::kDrawnFull), 0);
        CopyBody(ctx, base, kAfterBodyOnly);
        PPC_STORE_U32(U32(ctx.r26 + d::kWord0), 0);
        PPC_STORE_U32(U32(ctx.r26 + d::kFlags), (input & kInputHighlight) != 0 ? 0x41u : 0x1u);
        return;
    }
    if (placing == Placing::kViewOne) PPC_STORE_U32(U32(ctx.r26 + d::kViewOne), 1);

    PPC_STORE_U32(U32(ctx.r26 + d::kDrawnFull), 1);
    PPC_STORE_U32(U32(ctx.r26 + d::kWord0), 0);
    uint32_t flags = (input & kInputMirror) != 0 ? 9u : 1u;
    if (S32(PPC_LOAD_U32(U32(ctx.r28 + v::kWord2252))) == -1) flags |= 0x10u;
    if ((input & kInputHighlight) != 0) flags |= 0x40u;
    PPC_STORE_U32(U32(ctx.r26 + d::kFlags), flags);

    debug::StateCapture_OnVehicleSeen(U32(ctx.r28));
    ctx.r3 = ctx.r28;
    Call(ctx, base, sub_820C0128, kAfterSpeed);  // Vehicle::GetSpeedKmh
    Stfs(base, U32(ctx.r26 + d::kSpeed), ctx.f1);
    ctx.r3 = ctx.r28;
    Call(ctx, base, sub_820C0140, kAfter2224);  // Vehicle::Float2224
    Stfs(base, U32(ctx.r26 + d::kFloat2224), ctx.f1);
    PPC_STORE_U32(U32(ctx.r26 + d::kWord2944), PPC_LOAD_U32(U32(ctx.r28 + v::kWord2944)));
    PPC_STORE_U32(U32(ctx.r26 + d::kWord6260), PPC_LOAD_U32(U32(ctx.r28 + v::kWord6260)));
    PPC_STORE_U32(U32(ctx.r26 + d::kWord6256), PPC_LOAD_U32(U32(ctx.r28 + v::kWord6256)));
    PPC_STORE_U32(U32(ctx.r26 + d::kWord6252), PPC_LOAD_U32(U32(ctx.r28 + v::kWord6252)));
    CopyBody(ctx, base, kAfterBody);

    ctx.r22 = PPC_LOAD_U32(U32(ctx.r28 + v::kCarData));
    for (ctx.r24 = 0; U32(ctx.r24) < 4; ctx.r24 = U32(ctx.r24 + 1)) {
        ctx.r23 = U32(ctx.r28 + v::kWheels + v::kWheelSize * U32(ctx.r24));
        PlaceWheel(ctx, base);
    }
}

}  // namespace

// sub_8215C780 RaceScene::PlaceCars(r3 = the slot set, the scene data + 16).
// The slot loops run over at most the seven slots the frame's placed flags
// and the scene data hold, whatever the slot count word says.
PPC_FUNC_IMPL(__imp__sub_8215C780) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r25 = Pointer(base, race_tasks::kSceneRecord);
    const uint32_t count = PPC_LOAD_U32(U32(ctx.r31));
    const uint32_t slots = S32(count) < 0 ? 0 : count < kSlotCount ? count : kSlotCount;
    for (uint32_t k = 0; k < slots; ++k) {
        PPC_STORE_U32(U32(ctx.r1 + kPlaced + 4 * k), 0);
        const uint32_t model = PPC_LOAD_U32(U32(ctx.r31 + kFirstSlot + race_scene_data::kCarSlotSize * k));
        if (model == 0) continue;
        PPC_STORE_U32(model + kDisplayBlock + d::kDrawnFull, 0);
        PPC_STORE_U32(model + kDisplayBlock + d::kViewOne, 0);
    }

    ctx.r30 = 0;
    Call(ctx, base, sub_821705F8, kAfterCount);  // Race::RacerCount
    while (S32(ctx.r30) < S32(ctx.r3)) {
        PlaceRacer(ctx, base);
        ctx.r30 = U32(ctx.r30 + 1);
        Call(ctx, base, sub_821705F8, kAfterCountAgain);  // Race::RacerCount
    }

    for (uint32_t k = 0; k < slots; ++k) {
        if (PPC_LOAD_U32(U32(ctx.r1 + kPlaced + 4 * k)) != 0) continue;
        ctx.r27 = U32(ctx.r31 + kFirstSlot + race_scene_data::kCarSlotSize * k);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r27 + slot::kModel));
        if (U32(ctx.r3) == 0) continue;
        Call(ctx, base, sub_820DA318, kAfterUpdate);  // CarModel::Update
        if (U32(ctx.r3) == 0) continue;
        if (S32(PPC_LOAD_U32(U32(ctx.r27 + slot::kPoolIndex))) == slot::kNoPoolIndex) continue;
        // The release's forwarder is itself the debugging aids' draw step.
        ctx.r3 = ctx.r25;
        ctx.r4 = kCarModelKind;
        ctx.r5 = SignWord(PPC_LOAD_U32(U32(ctx.r27 + slot::kPoolIndex)));
        Call(ctx, base, sub_820C5C88, kAfterRelease);  // ScenePools::CallClaimedB2
        PPC_STORE_U32(U32(ctx.r27 + slot::kPoolIndex), static_cast<uint32_t>(slot::kNoPoolIndex));
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

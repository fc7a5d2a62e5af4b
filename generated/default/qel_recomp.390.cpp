// Translated functions: the car body's creation, re-initialisation and
// removal (sub_820B5670 Vehicle::CreateBody, sub_820B5B08 Vehicle::ResetBody,
// sub_820B0E70 Vehicle::DestroyBody). Translated only: each call goes
// through its callee's own switch, and the shape's four floats go through the
// record accessors' setters while native_vehicle_accessors is on. Scalar
// code: the flush bits are cleared on entry and again after every call.
// Both set-ups open a 160-byte frame (LR at the caller's r1 - 8, r31 down to
// r28 below it) and build the body's gravity at r1 + 80 and the collision
// object's size at r1 + 96; r31 keeps the vehicle, r30 the car data, r29 the
// gearbox mode and r28 the collision value across the calls.
#include <cstdint>

#include "qel_pch.h"

#include "car_physics/body_lifetime.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "vehicle_accessors/collision_members.h"
#include "vehicle_accessors/flags.h"

using namespace ppc_ops;

namespace {

namespace bl = car_physics::body_lifetime;

// qel-fix: a 144-byte frame put r28's save slot (the caller's r1 - 40, this
// frame's r1 + 104) inside the object size built at r1 + 96, so every
// creation or reset gave its caller back r28 as the size's last two words
// (Racers::RebuildVehicles lost its entry pointer and rebuilt only the first
// racer's vehicle). The frame is 160 bytes: the saved registers lie above
// both vectors.
constexpr uint32_t kFrameSize = 160;
constexpr unsigned kSavedRegisters = 4;  // r31 to r28
static_assert(96 + 16 <= kFrameSize - 8 - 8 * kSavedRegisters, "the vectors stay below the saved registers");
constexpr int32_t kGravity = 80;
constexpr int32_t kSize = 96;

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kHalf = 0x1BE4;
constexpr int32_t kWheelMassScale = 0x21E8;
constexpr int32_t kAngularLimit = 0x21F8;
constexpr int32_t kObjectWord224 = 0x2208;
constexpr int32_t kSizeY = 0x2968;
constexpr int32_t kSpeedLimit = 0x297C;
constexpr int32_t kMassScale = 0x2980;
constexpr int32_t kLoadScale = 0x2A88;
constexpr int32_t kGravityY = 0x2A8C;
// lis r11,-32107 / addi r11,r11,14224: V0 at 0x82953790.
constexpr uint64_t kVectorPageHigh = 0xFFFFFFFF82950000ull;
constexpr int32_t kZeroVectorLow = 14224;
constexpr uint32_t kUpdateWheelContacts = 0x820B4420u;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_address) {
    ctx.lr = return_address;
    function(ctx, base);
    EnterScalar(ctx);
}

// li r4,0 / li r5,count / addi r3,r31,field / bl memset.
void ZeroFill(PPCContext& ctx, uint8_t* base, int32_t field, uint32_t count, uint32_t return_address) {
    ctx.r5 = count;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31 + field;
    Call(ctx, base, sub_825A71D0, return_address);
}

// Steps 1 to 5: the reset, the wheel blocks zeroed, car_data, reset_mark, the
// wheels' links to their axle blocks and axle parameters, total_mass.
void ResetAndLink(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_820B0EE8, return_base);
    ZeroFill(ctx, base, 416, 1472, return_base + 16);
    ctx.r10 = 1;
    PPC_STORE_U32(ctx.r31 + 272, ctx.r30);
    PPC_STORE_U8(ctx.r31 + 2624, ctx.r10);
    ctx.r9 = ctx.r30 + 336;
    ctx.r8 = ctx.r31 + 1888;
    PPC_STORE_U32(ctx.r31 + 2160, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2144, ctx.r8);
    PPC_STORE_U32(ctx.r31 + 2164, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2148, ctx.r8);
    ctx.r9 = ctx.r30 + 608;
    ctx.r8 = ctx.r31 + 2016;
    PPC_STORE_U32(ctx.r31 + 2168, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2152, ctx.r8);
    PPC_STORE_U32(ctx.r31 + 2172, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2156, ctx.r8);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r30 + 400);
    ctx.f13 = Lfs(base, ctx.r30 + 672);
    ctx.f12 = Lfs(base, ctx.r11 + kWheelMassScale);
    ctx.f11 = Lfs(base, ctx.r30 + 0);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f0 = Fmadds(ctx.f0, ctx.f12, ctx.f11);
    Stfs(base, ctx.r31 + 52, ctx.f0);
}

// Step 6: a new block for the rigid body, constructed; its address in `body`.
void NewBody(PPCContext& ctx, uint8_t* base, const char* function, uint32_t return_base) {
    ctx.r3 = bl::kBodyBlockSize;
    Call(ctx, base, sub_825A6880, return_base);
    // qel-fix: a 0 from the title's operator new would leave `body` 0 and the
    // set-up below writing through it into low guest memory; the title ends
    // with a line naming the request instead.
    if (Low(ctx.r3) == 0) car_physics::EndForNoBodyMemory(function, "rigid body", bl::kBodyBlockSize);
    PPC_STORE_U32(ctx.r31 + 336, ctx.r3);
    Call(ctx, base, sub_820B7928, return_base + 12);
}

// Step 7: the body's reset, mass, inertia, centre of mass, speed limits and
// gravity, the gravity vector built at r1 + 80.
void SetUpRigidBody(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_820B77D0, return_base);
    ctx.f1 = Lfs(base, ctx.r31 + 52);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_820B6698, return_base + 12);
    ctx.r4 = ctx.r30 + 64;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_820B7280, return_base + 24);
    ctx.r4 = ctx.r30 + 96;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_820B67E0, return_base + 36);
    ctx.r11 = kConstantsHigh;
    ctx.r4 = ctx.r11 + kSpeedLimit;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_8259D5A8, return_base + 52);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kAngularLimit);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_820B6950, return_base + 68);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kGravityY);
    PPC_STORE_U32(ctx.r1 + kGravity + 0, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kGravity + 4, ctx.r9);
    PPC_STORE_U32(ctx.r1 + kGravity + 8, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kGravity + 12, ctx.r10);
    ctx.r4 = ctx.r1 + kGravity;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_820B6640, return_base + 108);
}

// One of the shape's floats: the word moved, or the accessors' setter.
void ShapeWord(PPCContext& ctx, uint8_t* base, int32_t field, int32_t source,
               void (*setter)(uint8_t*, uint32_t, double)) {
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 344);
    if (FLAGS_native_vehicle_accessors_storage_().get()) {
        ctx.f1 = Lfs(base, ctx.r30 + source);
        setter(base, Low(ctx.r3), ctx.f1);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + source);
    PPC_STORE_U32(ctx.r3 + field, ctx.r10);
}

// Steps 8 and 9: a new box shape from the car data's two vectors, its
// address in `shape`, its words +16 to +28 from value_1792 and value_1796.
void NewShape(PPCContext& ctx, uint8_t* base, const char* function, uint32_t return_base) {
    ctx.r3 = bl::kShapeBlockSize;
    Call(ctx, base, sub_825A6880, return_base);
    // qel-fix: as for the body, a 0 block ends the title with a line.
    if (Low(ctx.r3) == 0) car_physics::EndForNoBodyMemory(function, "box shape", bl::kShapeBlockSize);
    PPC_STORE_U32(ctx.r31 + 344, ctx.r3);
    ctx.r5 = ctx.r30 + 1776;
    ctx.r4 = ctx.r30 + 1760;
    Call(ctx, base, sub_820BB188, return_base + 20);
    ShapeWord(ctx, base, 16, 1792, &vehicle_accessors::Object344SetFloat16);
    ShapeWord(ctx, base, 20, 1796, &vehicle_accessors::Object344SetFloat20);
    ShapeWord(ctx, base, 24, 1792, &vehicle_accessors::Object344SetFloat24);
    ShapeWord(ctx, base, 28, 1796, &vehicle_accessors::Object344SetFloat28);
}

// Steps 10 and 11: the collision object from the world, its size (built at
// r1 + 80 + 16), its +224 word, and its groups and masks.
void AddToWorld(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    ctx.r5 = ctx.r28;
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + 344);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    Call(ctx, base, sub_820B9570, return_base);
    PPC_STORE_U32(ctx.r31 + 340, ctx.r3);
    // qel-fix: a world with no free object answers 0; the title would set the
    // object up at guest address 0. The object's steps are skipped then.
    if (Low(ctx.r3) == 0) return;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kSizeY);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + kSize + 0, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kSize + 4, ctx.r9);
    PPC_STORE_U32(ctx.r1 + kSize + 8, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kSize + 12, ctx.r8);
    ctx.r4 = ctx.r1 + kSize;
    Call(ctx, base, sub_820B7D68, return_base + 52);
    ctx.r11 = kConstantsHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 340);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kObjectWord224);
    PPC_STORE_U32(ctx.r3 + 224, ctx.r10);
    ctx.r4 = 0xFFFFFFFFu;  // li r4,-1
    Call(ctx, base, sub_820B7CF0, return_base + 72);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 340);
    ctx.r10 = 0;  // each word ANDed with the complement of all ones
    PPC_STORE_U32(ctx.r3 + 256, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 260, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 252, ctx.r10);
    ctx.r4 = Low(ctx.r28) | bl::kVehicleGroups;  // oris r4,r28,1792
    Call(ctx, base, sub_820B7CC8, return_base + 100);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 340);
    ctx.r9 = Low(ctx.r28) | bl::kVehicleGroups;
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 256);
    ctx.r10 = Low(ctx.r10) | Low(ctx.r9);
    PPC_STORE_U32(ctx.r3 + 256, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 260);
    ctx.r10 = Low(ctx.r10) | Low(ctx.r9);
    PPC_STORE_U32(ctx.r3 + 260, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 252);
    ctx.r10 = Low(ctx.r10) & ~bl::kGroup252Cleared;  // rlwinm r10,r10,0,8,6
    PPC_STORE_U32(ctx.r3 + 252, ctx.r10);
}

// Step 12: the controls back to the zero word, airborne_centre_of_mass and
// steering_set to 0.
void ClearControls(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r31 + 280, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 284, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 292, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 296, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 304, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 324, ctx.r10);
    PPC_STORE_U8(ctx.r31 + 3132, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 276, ctx.r9);
}

// drag = |factor / q| (q in f0), then into [K34 (f8), K30 (f9)]: below the
// zero word it becomes the zero word, else above the one word the one word;
// a NaN fails both compares and stays.
void DragTerm(PPCContext& ctx, uint8_t* base, int32_t factor, int32_t drag) {
    ctx.f12 = Lfs(base, ctx.r30 + factor);
    ctx.f12 = Fdivs(ctx.f12, ctx.f0);
    ctx.f12 = Fabs(ctx.f12);
    if (ctx.f12 < ctx.f8)
        ctx.f12 = ctx.f8;
    else if (ctx.f12 > ctx.f9)
        ctx.f12 = ctx.f9;
    Stfs(base, ctx.r31 + drag, ctx.f12);
}

// Steps 13 to 15: the wheel and axle blocks and +2204 to +2347 zeroed, the
// wheels' and axles' starting words, the derived mass and drag terms.
void FillsAndDerived(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    ZeroFill(ctx, base, 416, 1472, return_base);
    ZeroFill(ctx, base, 1888, 128, return_base + 16);
    ZeroFill(ctx, base, 2016, 128, return_base + 32);
    ZeroFill(ctx, base, 2204, 144, return_base + 48);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r8 = ctx.r31 + 416;
    ctx.ctr = 4;
    do {
        PPC_STORE_U32(ctx.r8 + 228, ctx.r10);
        PPC_STORE_U32(ctx.r8 + 292, ctx.r9);
        ctx.r8 = ctx.r8 + 368;
    } while (--ctx.ctr != 0);
    PPC_STORE_U32(ctx.r31 + 1984, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2112, ctx.r10);

    ctx.f13 = Lfs(base, ctx.r31 + 52);
    ctx.f12 = Lfs(base, ctx.r11 + kMassScale);
    ctx.f0 = Lfs(base, ctx.r30 + 1836);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);
    Stfs(base, ctx.r31 + 2968, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r30 + 1840);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);
    Stfs(base, ctx.r31 + 2972, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r30 + 480);
    ctx.f11 = Lfs(base, ctx.r30 + 752);
    ctx.f10 = Lfs(base, ctx.r11 + kLoadScale);
    ctx.f9 = Lfs(base, ctx.r11 + kOne);
    ctx.f0 = Fadds(ctx.f0, ctx.f11);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fmsubs(ctx.f0, ctx.f10, ctx.f9);  // q
    ctx.f8 = Lfs(base, ctx.r11 + kZero);
    DragTerm(ctx, base, 1836, 2976);
    DragTerm(ctx, base, 1840, 2980);
}

// Steps 17 to 22: gearing, the first body sample and wheel probes, the drive
// layout and torque shares, the two steering terms, the antilock words and,
// for a single-ratio gearbox, the fixed ratio's drivetrain words.
void Finish(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_820B4AA8, return_base);
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_820B13C8, return_base + 8);
    // Vehicle::UpdateWheelContacts (sub_820B4420), reached through the
    // function table (bound fakes answer it there in tests).
    ctx.r3 = ctx.r31;
    ctx.lr = return_base + 16;
    PPC_CALL_INDIRECT_FUNC(kUpdateWheelContacts);
    EnterScalar(ctx);

    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 172);
    PPC_STORE_U32(ctx.r31 + 2376, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 180);
    PPC_STORE_U32(ctx.r31 + 1988, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f13 = Lfs(base, ctx.r30 + 180);
    ctx.f13 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 2116, ctx.f13);

    ctx.f13 = Lfs(base, ctx.r30 + 1832);
    ctx.f12 = Lfs(base, ctx.r11 + kHalf);
    ctx.f11 = Lfs(base, ctx.r11 + kSizeY);
    ctx.f13 = Fsubs(ctx.f0, ctx.f13);  // d
    ctx.f12 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
    Stfs(base, ctx.r31 + 2936, ctx.f12);
    ctx.f11 = Fnmsubs(ctx.f13, ctx.f11, ctx.f0);  // fnmsubs f11,f13,f11,f0
    Stfs(base, ctx.r31 + 2940, ctx.f11);

    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + 416 + 204, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 784 + 204, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1152 + 204, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1520 + 204, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 140);
    PPC_STORE_U32(ctx.r31 + 2000, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 144);
    PPC_STORE_U32(ctx.r31 + 2128, ctx.r10);

    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 1268);
    if (Low(ctx.r10) != 1) return;  // cmplwi cr6,r10,1; bne cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 1568);
    PPC_STORE_U32(ctx.r31 + 2288, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r30 + 1568);
    ctx.f13 = Lfs(base, ctx.r30 + 1600);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fabs(ctx.f0);
    Stfs(base, ctx.r31 + 2304, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r30 + 1544);
    ctx.f13 = Lfs(base, ctx.r30 + 1504);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 2308, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + 2336);
    ctx.f13 = Lfs(base, ctx.r31 + 2328);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 2312, ctx.f0);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 2328);
    PPC_STORE_U32(ctx.r31 + 2320, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2324, ctx.r9);
}

}  // namespace

// sub_820B5670 Vehicle::CreateBody(r3 vehicle, r4 car data, r5 gearbox mode,
// r6 collision value).
PPC_FUNC_IMPL(__imp__sub_820B5670) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrameSize, kSavedRegisters);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ResetAndLink(ctx, base, 0x820B56A0);
    NewBody(ctx, base, "Vehicle::CreateBody", 0x820B5704);
    SetUpRigidBody(ctx, base, 0x820B5724);
    NewShape(ctx, base, "Vehicle::CreateBody", 0x820B57A0);
    AddToWorld(ctx, base, 0x820B5830);
    ClearControls(ctx, base);
    FillsAndDerived(ctx, base, 0x820B58E0);
    ctx.r10 = Low(ctx.r29) & 0xFFu;  // clrlwi r10,r29,24
    PPC_STORE_U8(ctx.r31 + 2249, ctx.r10);
    Finish(ctx, base, 0x820B59B4);
    guest_frames::Close(ctx, base, kFrameSize, kSavedRegisters);
}


// sub_820B5B08 Vehicle::ResetBody(r3 vehicle, r4 car data, r5 collision
// value): the set-up on the body the record has, with a new shape and a
// collision object taken anew from the world.
PPC_FUNC_IMPL(__imp__sub_820B5B08) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrameSize, kSavedRegisters);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r28 = ctx.r5;
    ResetAndLink(ctx, base, 0x820B5B34);
    // qel-fix: the title uses `body` as it finds it; a record without one
    // would have the set-up write into low guest memory. It logs once and
    // gets its body as Vehicle::CreateBody gives it.
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    if (Low(ctx.r3) == 0) {
        car_physics::ReportResetWithoutBody(Low(ctx.r31));
        NewBody(ctx, base, "Vehicle::ResetBody", 0x820B5B98);
    }
    SetUpRigidBody(ctx, base, 0x820B5B98);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 340);
    if (Low(ctx.r3) != 0) Call(ctx, base, sub_820B9448, 0x820B5C10);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + 340, ctx.r10);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 344);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = 1;
        guest_frames::CallSlot(ctx, base, 0, 0x820B5C30);
        EnterScalar(ctx);
    }
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + 344, ctx.r10);
    NewShape(ctx, base, "Vehicle::ResetBody", 0x820B5C38);
    AddToWorld(ctx, base, 0x820B5CC8);
    ClearControls(ctx, base);
    ctx.r11 = kVectorPageHigh;
    guest_frames::CopyWords(ctx, base, ctx.r31 + 352, ctx.r11 + kZeroVectorLow);
    ctx.r11 = kVectorPageHigh;
    guest_frames::CopyWords(ctx, base, ctx.r31 + 384, ctx.r11 + kZeroVectorLow);
    FillsAndDerived(ctx, base, 0x820B5DA0);
    ctx.r10 = 1;
    PPC_STORE_U8(ctx.r31 + 2249, ctx.r10);
    Finish(ctx, base, 0x820B5E70);
    guest_frames::Close(ctx, base, kFrameSize, kSavedRegisters);
}


// sub_820B0E70 Vehicle::DestroyBody(r3 vehicle), in a 96-byte frame; r31
// keeps the vehicle. Each pointer is tested and cleared, so a second call
// finds nothing to do.
PPC_FUNC_IMPL(__imp__sub_820B0E70) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 340);
    if (Low(ctx.r3) != 0) {
        ctx.lr = 0x820B0E94;
        sub_820B9448(ctx, base);
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r31 + 340, ctx.r10);
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 344);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = 1;
        guest_frames::CallSlot(ctx, base, 0, 0x820B0EB0);
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r31 + 344, ctx.r10);
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    if (Low(ctx.r3) != 0) {
        ctx.lr = 0x820B0EC4;
        sub_82106540(ctx, base);
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
        ctx.lr = 0x820B0ECC;
        sub_825A9B58(ctx, base);
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r31 + 336, ctx.r10);
    }
    guest_frames::Close(ctx, base, 96, 1);
}


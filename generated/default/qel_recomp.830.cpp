// Translated functions: the stage view's construction and activation (view
// mode 3) and the car entry it makes for each car it will show. The
// activation resets the object, walks the current stage's racer slots for the
// cars to show (a stage racer whose vehicle is marked and whose driver's item
// is of kind 1 or 3), lists them last stage slot first, and makes each one's
// entry; making an entry also writes the viewport's view block (the eye and
// target offsets in the car's frame, the up vector and the fourth vector), so
// the block describes the last car made.
#include "base/log.h"
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_animations.h"
#include "records/race_cameras.h"

PPC_FUNC(sub_820FFD88);  // Stages::Copy
PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C4550);  // Object::Record1888
PPC_FUNC(sub_825A88A0);  // sin
PPC_FUNC(sub_825A8978);  // cos
PPC_FUNC(sub_82154458);  // CarList::Insert
PPC_FUNC(sub_82154108);  // StageView::MakeCar

namespace rc = race_cameras;
namespace sv = race_cameras::stage_view;
namespace sl = small_lists;
namespace sw = race_cameras::stage_view::words;
namespace view = race_cameras::view;

using namespace ppc_ops;
using fixed_view_steps::LoadK;
using fixed_view_steps::LoadWord;
using fixed_view_steps::Low32;

namespace {

// The activation: r31 the object, r30 the viewport, r29 the vehicle, r28 the
// race data, r27 the slot number, r26 the cars selected, r25 the slot count;
// while a slot is tested r24 its racer id, r23 its car entry, r22 its
// vehicle. The stage copy at r1 + 80, the selected vehicles at r1 + 160 (four
// words), the temporary car entry at r1 + 176.
constexpr uint32_t kActivateFrame = 304;
constexpr unsigned kActivateSaved = 10;
constexpr uint32_t kStageCopy = 80;
constexpr uint32_t kSelected = 160;
constexpr uint32_t kTemporary = 176;
static_assert(kStageCopy + rc::stage::kSize <= kSelected && kSelected + 4 * rc::participants::kCapacity <= kTemporary);
static_assert(kTemporary + rc::stage_car::kSize <= kActivateFrame - 8 - 8 * kActivateSaved);

// MakeCar: r31 the entry, r30 the viewport, r29 the vehicle, r28 the car
// record; f31 x, f30 y, f29 the sine. The conversions pass through r1 + 80.
constexpr uint32_t kMakeFrame = 160;
constexpr unsigned kMakeSaved = 4;
constexpr unsigned kMakeSavedFloats = 3;
constexpr uint32_t kMakeConvert = 80;
static_assert(kMakeConvert + 8 <= kMakeFrame - 8 - 8 * (kMakeSaved + kMakeSavedFloats));

// The return addresses of the calls.
namespace activate_calls {
inline constexpr uint32_t kStagesCopy = 0x82158FF8u;
inline constexpr uint32_t kRacerCount = 0x82159050u;
inline constexpr uint32_t kVehicleGet = 0x82159098u;
inline constexpr uint32_t kMakeCar = 0x82159160u;
inline constexpr uint32_t kInsert = 0x82159174u;
static_assert(rc::stage_view_fn::kActivate < kStagesCopy && kInsert < rc::fn::kUpdateViews);
}  // namespace activate_calls
namespace make_calls {
inline constexpr uint32_t kRecord = 0x82154138u;
inline constexpr uint32_t kSin = 0x821541B0u;
inline constexpr uint32_t kCos = 0x821541BCu;
static_assert(rc::stage_view_fn::kMakeCar < kRecord && kCos < 0x82154300u);  // FadeList::Get follows
}  // namespace make_calls

// The empty List16 layout at r3: node i = {i + 1, i}, node 15 = {-1, 15},
// the free head {0, -1}, the used head {-1, -1}, count 0.
void ResetList(PPCContext& ctx, uint8_t* base, uint32_t list) {
    ctx.r11 = sl::kEnd;  // li r11,-1
    for (uint32_t i = 0; i < sl::list16::kCapacity; ++i) {
        ctx.r10 = i + 1 == sl::list16::kCapacity ? ctx.r11 : i + 1;  // li r10,i+1
        PPC_STORE_U16(list + 4 * i + 0, static_cast<uint16_t>(ctx.r10));
        ctx.r10 = i;  // li r10,i
        PPC_STORE_U16(list + 4 * i + 2, static_cast<uint16_t>(ctx.r10));
    }
    ctx.r10 = 0;
    PPC_STORE_U16(list + sl::list16::kFreeHead + 0, static_cast<uint16_t>(ctx.r10));  // sth r10,64(r3)
    PPC_STORE_U16(list + sl::list16::kFreeHead + 2, static_cast<uint16_t>(ctx.r11));  // sth r11,66(r3)
    PPC_STORE_U16(list + sl::list16::kUsedHead + 0, static_cast<uint16_t>(ctx.r11));  // sth r11,68(r3)
    PPC_STORE_U16(list + sl::list16::kUsedHead + 2, static_cast<uint16_t>(ctx.r11));  // sth r11,70(r3)
    PPC_STORE_U16(list + sl::list16::kCount, static_cast<uint16_t>(ctx.r10));         // sth r10,72(r3)
}

// The constructor's words on the object at `object`, the state given: the
// class table, +16 and +20 cleared, the target block's w words K30, the car
// walk and the tick counter 0, the state, and the empty car list.
void Reset(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t state) {
    ctx.r11 = Lis(rc::class_table::kStageView);                                   // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(rc::class_table::kStageView));                    // addi r11,r11,-27708
    PPC_STORE_U32(object + rc::object::kClass, Low32(ctx.r11));                   // stw r11,0(r3)
    ctx.r10 = 0;                                                                  // li r10,0
    PPC_STORE_U32(object + rc::object::kVehicle, Low32(ctx.r10));                 // stw r10,16(r3)
    PPC_STORE_U32(object + rc::object::kViewport, Low32(ctx.r10));                // stw r10,20(r3)
    ctx.r9 = LoadWord(ctx, base, rc::k::kOne);                                    // lwz r9,K30(r11)
    for (const uint32_t at : sv::kWs) PPC_STORE_U32(object + at, Low32(ctx.r9));  // stw r9,w(r3)
    ctx.r10 = 0;
    PPC_STORE_U32(object + sv::kShown, Low32(ctx.r10));  // stw r10,748(r3)
    PPC_STORE_U32(object + sv::kTicks, Low32(ctx.r10));  // stw r10,752(r3)
    ctx.r8 = state;                                      // li r8,state
    PPC_STORE_U32(object + sv::kState, Low32(ctx.r8));   // stw r8,756(r3)
    ResetList(ctx, base, object + sv::kCars);
}

// The vehicle of racer id r4 among the race's racer entries (r3 the race
// object), 0 when none. The count is Race::RacerCount's.
//
// qel-fix: the title walks as many entry words as the race object's count
// says, reads each entry through its word, and hands any vehicle index to
// Vehicle::Get. At most the 14 entry words before the count are walked now,
// a word of 0 is skipped, and an index outside the seven vehicles gives no
// vehicle.
uint32_t RacerVehicle(PPCContext& ctx, uint8_t* base, uint32_t racer) {
    Call(ctx, base, &sub_821705F8, activate_calls::kRacerCount);  // Race::RacerCount
    ctx.r10 = Low32(ctx.r3);                                      // mr r10,r3
    if (Low32(ctx.r10) > rc::participants::kRaceEntryCapacity)
        ctx.r10 = rc::participants::kRaceEntryCapacity;  // cmplwi r10,14; ble; li r10,14
    ctx.r11 = Lis(sv::kRaceObject);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(sv::kRaceObject)));  // lwz r11,-32012(r11)
    for (ctx.r9 = 0; Low32(ctx.r9) < Low32(ctx.r10); ctx.r9 = Low32(ctx.r9) + 1) {
        ctx.r8 = PPC_LOAD_U32(Low32(ctx.r11) + sv::kRaceEntries + 4 * Low32(ctx.r9));  // lwzx r8: the entry
        if (Low32(ctx.r8) == 0) continue;                                              // cmplwi r8,0; beq
        ctx.r7 = PPC_LOAD_U32(Low32(ctx.r8) + rc::participants::kRacerId);             // lwz r7,24(r8)
        if (Low32(ctx.r7) != racer) continue;                                          // cmpw r7,r27; bne
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r8) + rc::participants::kVehicleIndex);        // lwz r3,20(r8)
        if (Low32(ctx.r3) >= sv::kVehicleCount) return 0;                              // cmplwi r3,7; bge
        Call(ctx, base, &sub_820C0468, activate_calls::kVehicleGet);                   // Vehicle::Get
        return Low32(ctx.r3);
    }
    return 0;
}

// Step 2's test of stage slot r27 of the copy: the car entry's flag 0x2, a
// marked vehicle among the race's entries, a driver number not negative whose
// data item has kind 1 or 3. True when selected, its vehicle in r22.
bool Selected(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Low32(ctx.r1) + kStageCopy + rc::stage::kRacerSlots;  // addi r11,r1,124
    ctx.r10 = Rlwinm(ctx.r27, 3, 0, 28);                            // rlwinm r10,r27,3,0,28
    ctx.r24 = PPC_LOAD_U32(Low32(ctx.r11) + Low32(ctx.r10));        // lwzx r24: the racer id
    // qel-fix: the title indexes the car entries by the racer id unchecked;
    // an id past the 93 entries selects nothing.
    if (Low32(ctx.r24) >= rc::participants::kCarEntryCount) return false;  // cmplwi r24,93; bge
    ctx.r10 = ctx.r24 * rc::race::kCarEntrySize;                           // mulli r10,r24,3936
    ctx.r23 = Low32(ctx.r28) + rc::race::kCarEntries + Low32(ctx.r10);     // add; addi r23,r10,48
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r23) + rc::race::kCarFlags);           // lwz r9,3888(r23)
    if ((Low32(ctx.r9) & rc::participants::kCounted) == 0) return false;   // rlwinm. r9,r9,0,30,30; beq
    ctx.r22 = RacerVehicle(ctx, base, Low32(ctx.r24));
    // qel-fix: a racer without a vehicle (0) is not marked: the title read
    // its flags from guest 0.
    if (Low32(ctx.r22) == 0) return false;
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r22));                               // lwz r9,0(r22)
    if ((Low32(ctx.r9) & rc::participants::kMarked) == 0) return false;  // rlwinm. r9,r9,0,21,21; beq
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r23) + rc::race::kDriverNumber);     // lwz r9,3912(r23)
    if (S32(ctx.r9) < 0) return false;                                   // cmpwi r9,0; blt
    ctx.r11 = Lis(rc::driver_item::kTable);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::driver_item::kTable)));   // lwz r11,23712(r11): data_tables::Item
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + rc::driver_item::kTableWord);  // lwz r11,16(r11)
    ctx.r9 = ctx.r9 * rc::driver_item::kSize;                              // mulli r9,r9,3008
    ctx.r11 = Low32(ctx.r11) + Low32(ctx.r9);                              // add r11,r11,r9
    ctx.r9 = PPC_LOAD_U16(Low32(ctx.r11) + rc::driver_item::kKind);        // lhz r9,88(r11)
    if (Low32(ctx.r9) != sv::kKindA && Low32(ctx.r9) != sv::kKindB) return false;  // cmplwi r9,1; beq; cmplwi r9,3; bne
    return true;
}

}  // namespace

// sub_82155D90 StageView::StageView(r3 object) -> r3 object: the class table,
// +16 and +20 cleared, the w words K30, +748 = +752 = 0, state 2, the empty
// car list.
PPC_FUNC_IMPL(__imp__sub_82155D90) { Reset(ctx, base, Low32(ctx.r3), sv::kDone); }

// sub_82158F70 RaceCameras::ActivateStageView(r3 object, r4 viewport, r5
// vehicle) -> r3 object: the constructor's words with state 0, the vehicle
// and the viewport stored, the car list reset; then the stage's selected
// racers' vehicles, each put in front of the earlier ones, made into car
// entries (MakeCar) and appended to the list (CarList::Insert at the count).
PPC_FUNC_IMPL(__imp__sub_82158F70) {
    guest_frames::Open(ctx, base, kActivateFrame, kActivateSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    Reset(ctx, base, Low32(ctx.r31), sv::kShowing);
    PPC_STORE_U32(Low32(ctx.r31) + rc::object::kVehicle, Low32(ctx.r29));   // stw r29,16(r31)
    PPC_STORE_U32(Low32(ctx.r31) + rc::object::kViewport, Low32(ctx.r30));  // stw r30,20(r31)
    ResetList(ctx, base, Low32(ctx.r31) + sv::kCars);

    // The current stage.
    ctx.r11 = Lis(rc::global::kRaceData);
    ctx.r28 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::global::kRaceData)));  // lwz r28,23340(r11)
    ctx.r4 = Low32(ctx.r28) + rc::race::kStages;                        // addis/addi r4,r28,366112
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r28) + rc::race::kCurrentStage);    // lwz r5,-28236(r11)
    ctx.r3 = Low32(ctx.r1) + kStageCopy;                                // addi r3,r1,80
    Call(ctx, base, &sub_820FFD88, activate_calls::kStagesCopy);        // Stages::Copy

    ctx.r26 = 0;                                                                  // li r26,0
    ctx.r25 = PPC_LOAD_U32(Low32(ctx.r1) + kStageCopy + rc::stage::kRacerCount);  // lwz r25,156(r1)
    // qel-fix: the title walks as many slots as the stage's count says, past
    // the stage's four slots and its own four-word array. At most four are
    // taken now, with one error line.
    if (Low32(ctx.r25) > rc::participants::kCapacity) {
        base::Log(base::LogLevel::kError,
                  "RaceCameras::ActivateStageView: the stage lists {} racers; the first {} are taken", Low32(ctx.r25),
                  rc::participants::kCapacity);
        ctx.r25 = rc::participants::kCapacity;
    }
    for (ctx.r27 = 0; Low32(ctx.r27) < Low32(ctx.r25); ctx.r27 = Low32(ctx.r27) + 1) {
        if (!Selected(ctx, base)) continue;
        // In front of the earlier ones.
        const uint32_t array = Low32(ctx.r1) + kSelected;
        for (ctx.r11 = Low32(ctx.r26); Low32(ctx.r11) > 0; ctx.r11 = Low32(ctx.r11) - 1) {
            ctx.r10 = PPC_LOAD_U32(array + 4 * (Low32(ctx.r11) - 1));   // lwz r10,-4(r9)
            PPC_STORE_U32(array + 4 * Low32(ctx.r11), Low32(ctx.r10));  // stw r10,0(r9)
        }
        PPC_STORE_U32(array, Low32(ctx.r22));  // stw r22,160(r1)
        ctx.r26 = Low32(ctx.r26) + 1;          // addi r26,r26,1
    }

    // The car entries, in the array's order.
    for (ctx.r27 = 0; Low32(ctx.r27) < Low32(ctx.r26); ctx.r27 = Low32(ctx.r27) + 1) {
        ctx.r5 = PPC_LOAD_U32(Low32(ctx.r1) + kSelected + 4 * Low32(ctx.r27));  // lwzx r5
        ctx.r4 = ctx.r30;                                                       // mr r4,r30
        ctx.r3 = Low32(ctx.r1) + kTemporary;                                    // addi r3,r1,176
        Call(ctx, base, &sub_82154108, activate_calls::kMakeCar);               // StageView::MakeCar
        ctx.r5 = PPC_LOAD_U16(Low32(ctx.r31) + sv::kCarCount);                  // lhz r5,424(r31)
        ctx.r4 = Low32(ctx.r1) + kTemporary;                                    // addi r4,r1,176
        ctx.r3 = Low32(ctx.r31) + sv::kCars;                                    // addi r3,r31,352
        Call(ctx, base, &sub_82154458, activate_calls::kInsert);                // CarList::Insert
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kActivateFrame, kActivateSaved);
}

// sub_82154108 StageView::MakeCar(r3 entry, r4 viewport, r5 vehicle): the
// entry {viewport, vehicle, 0, K34, 0}; from the car record R (of the
// vehicle's car entry) a = float(R +76) x K(1BE4), b = float(R +80) x
// K(1BE4), x = a K(29D8) + K(8230), y = b K(29D8) - K(2208) (fused); with D =
// D(0x820093A8) the viewport's +1680 = (x cos D, x sin D + y, K34, K30),
// +1696 = (K34, y, K34, K30), +1712 = the up static, +1744 = the second
// static (both built on first use); then entry +12 = K(2CCC) x float(R +88).
PPC_FUNC_IMPL(__imp__sub_82154108) {
    guest_frames::Open(ctx, base, kMakeFrame, kMakeSaved, kMakeSavedFloats);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    ctx.r10 = LoadWord(ctx, base, rc::k::kZero);
    PPC_STORE_U32(Low32(ctx.r31) + rc::stage_car::kViewport, Low32(ctx.r30));  // stw r30,0(r31)
    PPC_STORE_U32(Low32(ctx.r31) + rc::stage_car::kVehicle, Low32(ctx.r29));   // stw r29,4(r31)
    ctx.r11 = 0;
    PPC_STORE_U32(Low32(ctx.r31) + rc::stage_car::kTicks, Low32(ctx.r11));  // stw r11,8(r31)
    PPC_STORE_U32(Low32(ctx.r31) + rc::stage_car::kScale, Low32(ctx.r10));  // stw r10,12(r31)
    PPC_STORE_U32(Low32(ctx.r31) + rc::stage_car::kState, Low32(ctx.r11));  // stw r11,16(r31)

    // qel-fix: the title reads the car entry through the vehicle and the
    // sizes through the entry's record unchecked (guest 5712, then 76, 80 and
    // 88). A missing vehicle or record takes every size as 0.
    ctx.r28 = 0;
    if (Low32(ctx.r29) != 0) {
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r29) + rc::vehicle::kCarEntry);  // lwz r3,5712(r29)
        Call(ctx, base, &sub_820C4550, make_calls::kRecord);             // Object::Record1888
        ctx.r28 = Low32(ctx.r3);                                         // mr r28,r3
    }
    ctx.r4 = Low32(ctx.r28) == 0 ? 0 : PPC_LOAD_U32(Low32(ctx.r28) + rc::vehicle::kCarWidth);   // lwz r4,76(r28)
    ctx.r5 = Low32(ctx.r28) == 0 ? 0 : PPC_LOAD_U32(Low32(ctx.r28) + rc::vehicle::kCarHeight);  // lwz r5,80(r28)
    EnterScalar(ctx);
    const uint32_t slot = Low32(ctx.r1) + kMakeConvert;
    ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r4);  // clrldi; std; lfd; fcfid; frsp
    ctx.f13 = UnsignedWordToSingleThrough(base, slot, ctx.r5);
    ctx.f12 = LoadK(ctx, base, sw::kHalf);
    ctx.f11 = LoadK(ctx, base, sw::kSizeScale);
    ctx.f10 = LoadK(ctx, base, sw::kEyeBase);
    ctx.f9 = LoadK(ctx, base, sw::kLift);
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);             // fmuls f0,f0,f12: a
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);           // fmuls f13,f13,f12: b
    ctx.f31 = Fmadds(ctx.f0, ctx.f11, ctx.f10);  // fmadds f31,f0,f11,f10: x
    ctx.f30 = Fmsubs(ctx.f13, ctx.f11, ctx.f9);  // fmsubs f30,f13,f11,f9: y
    ctx.r11 = Lis(sw::kAngle);
    ctx.f1 = Lfd(base, Join(ctx.r11, Low(sw::kAngle)));  // lfd f1,-27736(r11)
    Call(ctx, base, &sub_825A88A0, make_calls::kSin);    // sin
    EnterScalar(ctx);
    ctx.f29 = Frsp(ctx.f1);  // frsp f29,f1
    ctx.r11 = Lis(sw::kAngle);
    ctx.f1 = Lfd(base, Join(ctx.r11, Low(sw::kAngle)));  // lfd f1,-27736(r11)
    Call(ctx, base, &sub_825A8978, make_calls::kCos);    // cos
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);                        // frsp f0,f1
    ctx.f0 = Fmuls(ctx.f31, ctx.f0);              // fmuls f0,f31,f0: x cos D
    ctx.f13 = Fmadds(ctx.f31, ctx.f29, ctx.f30);  // fmadds f13,f31,f29,f30: x sin D + y

    // The statics, on first use.
    ctx.r11 = Lis(sv::kGuard);
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(sv::kGuard)));  // lwz r10,-32272(r11)
    if ((Low32(ctx.r10) & sv::kUpBit) == 0) {                // rlwinm. r9,r10,0,31,31; bne
        ctx.r10 = Low32(ctx.r10) | sv::kUpBit;               // ori r10,r10,1
        PPC_STORE_U32(Join(ctx.r11, Low(sv::kGuard)), Low32(ctx.r10));
        const uint32_t words[4] = {rc::k::kZero, rc::k::kOne, rc::k::kZero, rc::k::kOne};
        for (uint32_t w = 0; w < 4; ++w) {
            ctx.r9 = LoadWord(ctx, base, words[w]);
            ctx.r8 = Lis(sv::kStaticUp);
            PPC_STORE_U32(Join(ctx.r8, Low(sv::kStaticUp)) + 4 * w, Low32(ctx.r9));
        }
        ctx.r11 = Lis(sv::kGuard);
        ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(sv::kGuard)));
    }
    if ((Low32(ctx.r10) & sv::kBBit) == 0) {   // rlwinm. r9,r10,0,30,30; bne
        ctx.r10 = Low32(ctx.r10) | sv::kBBit;  // ori r10,r10,2
        PPC_STORE_U32(Join(ctx.r11, Low(sv::kGuard)), Low32(ctx.r10));
        const uint32_t words[4] = {sw::kStaticX, sw::kStaticY, rc::k::kZero, rc::k::kOne};
        for (uint32_t w = 0; w < 4; ++w) {
            ctx.r9 = LoadWord(ctx, base, words[w]);
            ctx.r8 = Lis(sv::kStaticB);
            PPC_STORE_U32(Join(ctx.r8, Low(sv::kStaticB)) + 4 * w, Low32(ctx.r9));
        }
    }

    // The view block.
    const uint32_t viewport = Low32(ctx.r30);
    ctx.r10 = LoadWord(ctx, base, rc::k::kZero);
    ctx.r9 = LoadWord(ctx, base, rc::k::kOne);
    Stfs(base, viewport + view::kVector1680 + 0u, ctx.f0);             // stfs f0,1680(r30)
    Stfs(base, viewport + view::kVector1680 + 4u, ctx.f13);            // stfs f13,1684(r30)
    PPC_STORE_U32(viewport + view::kVector1680 + 8u, Low32(ctx.r10));  // stw r10,1688(r30)
    PPC_STORE_U32(viewport + view::kVector1680 + 12u, Low32(ctx.r9));  // stw r9,1692(r30)
    PPC_STORE_U32(viewport + view::kVector1696 + 0u, Low32(ctx.r10));  // stw r10,1696(r30)
    Stfs(base, viewport + view::kVector1696 + 4u, ctx.f30);            // stfs f30,1700(r30)
    PPC_STORE_U32(viewport + view::kVector1696 + 8u, Low32(ctx.r10));
    PPC_STORE_U32(viewport + view::kVector1696 + 12u, Low32(ctx.r9));
    ctx.r7 = Lis(sv::kStaticUp);
    guest_frames::CopyWords(ctx, base, viewport + view::kVector1712, Join(ctx.r7, Low(sv::kStaticUp)));
    ctx.r7 = Lis(sv::kStaticB);
    guest_frames::CopyWords(ctx, base, viewport + view::kVector1744, Join(ctx.r7, Low(sv::kStaticB)));

    // The entry's scaled word.
    ctx.r4 = Low32(ctx.r28) == 0 ? 0 : PPC_LOAD_U32(Low32(ctx.r28) + rc::vehicle::kCarWord88);  // lwz r4,88(r28)
    ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r4);
    ctx.f13 = LoadK(ctx, base, sw::kCarScale);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);                             // fmuls f0,f13,f0
    Stfs(base, Low32(ctx.r31) + rc::stage_car::kScale, ctx.f0);  // stfs f0,12(r31)
    guest_frames::Close(ctx, base, kMakeFrame, kMakeSaved, kMakeSavedFloats);
}

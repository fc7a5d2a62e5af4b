// Translated functions: a car from a preset. Car::InitForModel (sub_820CDCE0)
// resets a car, sets its model and overwrites the model's defaults with the
// preset's header, part slots, scale factors, settings, marks, value rows,
// choices and wheels; CarPart::FromPreset (sub_820CDC18) turns one 36-byte
// preset slot into a part slot through the part slot's one-store setters
// (sub_820CC450 to sub_820CC478), the +344 object's float setter
// (sub_820B9660, whose override runs the accessors' native while
// native_vehicle_accessors is on) and PartLink::SetOwner (sub_820E70B8).
// Translated only. Scalar code: the flush bits are cleared on entry and
// again after every call.
#include "qel_pch.h"

#include "car_specs/car_preset.h"
#include "car_specs/car_record.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace part = car_specs::car_part;
namespace slot = car_specs::preset_part;
namespace car = car_specs::car;
namespace preset = car_specs::car_preset;

// FromPreset: 96 bytes, r31 (the part slot) and r30 (the preset slot)
// saved. InitForModel: 144 bytes, r31 (the car), r30 (the preset) and r29
// to r27 (the slot runs' destination, source and count; r29 the wheel's
// remainder) saved, and the integer conversion's doubleword at r1 + 80.
constexpr uint32_t kSlotFrame = 96;
constexpr unsigned kSlotSaves = 2;
constexpr uint32_t kCarFrame = 144;
constexpr unsigned kCarSaves = 5;
constexpr int32_t kConversionSlot = 80;

// Words of the constant page at 0x82000000 (lis r11,-32256): K30, K34 and
// the scale factors' step Q1 at 0x82002204.
constexpr int32_t kScaleStep = 0x2204;

// The setting bytes' sources: setting byte k (car +72 + k) is the low byte
// of preset word kSettingWords[k].
constexpr int32_t kSettingWords[car::kSettingCount] = {28, 32, 36, 40, 112, 116, 52, 56, 44, 48, 60, 64,
                                                         68, 72, 76, 80, 84, 88, 104, 108, 96, 100, 92};

// The choice words, {car word, preset word}, in the order they are moved.
struct Move {
    int32_t car;
    int32_t preset;
};
constexpr Move kChoiceMoves[] = {
    {1656, 120}, {1664, 124}, {1672, 128}, {1668, 132}, {1676, 136}, {1684, 144}, {1680, 140}, {1688, 148},
    {1692, 156}, {1696, 152}, {1704, 160}, {1700, 164}, {1708, 168}, {1716, 172}, {1712, 176}, {1724, 180},
    {1720, 184}, {1744, 188}, {1748, 192}, {1752, 196}, {1756, 200}, {1764, 204}, {1760, 208}, {1768, 212},
    {1772, 216}, {1776, 220}, {1780, 224}, {1784, 228}, {1732, 236}, {1740, 244}, {1788, 248}, {1796, 252},
    {1800, 256}, {1804, 260}, {1808, 264}, {1812, 268},
};

// A direct call returning to `return_address`, and the flush bits cleared
// again for the scalar code after it.
void Call(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t return_address) {
    ctx.lr = return_address;
    callee(ctx, base);
    EnterScalar(ctx);
}

// mr r3,r31 then the call.
void CallOnPart(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t return_address) {
    ctx.r3 = ctx.r31;
    Call(ctx, base, callee, return_address);
}

// A run of part slots from consecutive preset slots: r29 = car + car_offset,
// r28 = preset + preset_offset, r27 = count; FromPreset(r29, r28), then r29
// += 32, r28 += 36 until the count is spent.
void PartRun(PPCContext& ctx, uint8_t* base, int32_t car_offset, int32_t preset_offset, int32_t count,
             uint32_t return_address) {
    ctx.r29 = ctx.r31 + car_offset;     // addi r29,r31,car_offset
    ctx.r28 = ctx.r30 + preset_offset;  // addi r28,r30,preset_offset
    ctx.r27 = count;                    // li r27,count
    do {
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r29;
        Call(ctx, base, sub_820CDC18, return_address);
        ctx.r27 = SignWord(ctx.r27 - 1);  // addi r27,r27,-1
        ctx.r29 = ctx.r29 + part::kSize;  // addi r29,r29,32
        ctx.r28 = ctx.r28 + slot::kSize;  // addi r28,r28,36
    } while (S32(ctx.r27) != 0);          // cmpwi cr6,r27,0; bne cr6
}

// lwz r11,from(r30); extsw; std r11,80(r1); lfd f0,80(r1); fcfid f0,f0; frsp
// f0,f0; stfs f0,to(r31): a signed preset word as a float of the car.
void StoreWordAsFloat(PPCContext& ctx, uint8_t* base, int32_t to, int32_t from) {
    ctx.r11 = SignWord(PPC_LOAD_U32(ctx.r30 + from));
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kConversionSlot, ctx.r11);
    Stfs(base, ctx.r31 + to, ctx.f0);
}

// A wheel id from a preset wheel word v: r3 = v / 10 (divw, truncating),
// r29 = v - 10 (v / 10); Params::FirstWheelOfModel(r3) + r29 at car + to.
void StoreWheel(PPCContext& ctx, uint8_t* base, int32_t to, int32_t from, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + from);  // lwz r11,from(r30)
    ctx.r10 = 10;                            // li r10,10
    ctx.r3 = Divw(ctx.r11, ctx.r10);         // divw r3,r11,r10
    ctx.r10 = Mulli(ctx.r3, 10);             // mulli r10,r3,10
    ctx.r29 = ctx.r11 - ctx.r10;             // subf r29,r10,r11
    Call(ctx, base, sub_820C9EE0, return_address);
    ctx.r11 = ctx.r3 + ctx.r29;  // add r11,r3,r29
    PPC_STORE_U32(ctx.r31 + to, ctx.r11);
}

}  // namespace

// sub_820CC450 .. sub_820CC468 CarPart::SetFloat0/4/8/12(r3 part slot, f1
// value): stfs f1,N(r3); blr (each setter is two words long), so f1 is
// stored rounded to single at +0, +4, +8 or +12, a NaN by its bits (a
// signalling NaN that lfs brought from a preset stays signalling).
PPC_FUNC_IMPL(__imp__sub_820CC450) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + part::kV0, ctx.f1);
}

PPC_FUNC_IMPL(__imp__sub_820CC458) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + part::kV1, ctx.f1);
}

PPC_FUNC_IMPL(__imp__sub_820CC460) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + part::kV2, ctx.f1);
}

PPC_FUNC_IMPL(__imp__sub_820CC468) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + part::kV3, ctx.f1);
}

// sub_820CC470 CarPart::SetWord20(r3 part slot, r4 word): stw r4,20(r3).
PPC_FUNC_IMPL(__imp__sub_820CC470) { PPC_STORE_U32(ctx.r3 + part::kPacked, ctx.r4); }

// sub_820CC478 CarPart::SetWord28(r3 part slot, r4 word): stw r4,28(r3).
PPC_FUNC_IMPL(__imp__sub_820CC478) { PPC_STORE_U32(ctx.r3 + part::kMirror, ctx.r4); }

// sub_820E70B8 PartLink::SetOwner(r3 record, r4 word): stw r4,24(r3).
PPC_FUNC_IMPL(__imp__sub_820E70B8) { PPC_STORE_U32(ctx.r3 + 24, ctx.r4); }

// sub_820CDC18 CarPart::FromPreset(r3 part slot, r4 preset slot), r31 the
// part slot and r30 the preset slot:
//   +20 = (low half of +20) << 16 | (low byte of +24) << 8 | low byte of +28;
//   +8, +12 = the preset's +8, +12;
//   preset +0 below K34 (fcmpu; a NaN is not below): +0 = -(preset +0) and
//   +28 = 1; otherwise +0 is not written and +28 = 0;
//   +4 = the preset's +4, +16 = the preset's +16 (the +344 object's setter);
//   +24 = the preset's part id +32 (PartLink::SetOwner).
PPC_FUNC_IMPL(__imp__sub_820CDC18) {
    guest_frames::Open(ctx, base, kSlotFrame, kSlotSaves);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + slot::kHalf);   // lwz r11,20(r30)
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + slot::kByte0);  // lwz r10,24(r30)
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + slot::kByte1);   // lwz r9,28(r30)
    ctx.r11 = Rlwinm(ctx.r11, 16, 0, 15);            // slwi r11,r11,16
    ctx.r10 = Rlwinm(ctx.r10, 8, 16, 23);            // rlwinm r10,r10,8,16,23
    ctx.r9 = Rlwinm(ctx.r9, 0, 24, 31);              // clrlwi r9,r9,24
    ctx.r11 = ctx.r11 | ctx.r10;                     // or r11,r11,r10
    ctx.r4 = ctx.r11 | ctx.r9;                       // or r4,r11,r9
    Call(ctx, base, sub_820CC470, 0x820CDC54);       // r3 still the part slot

    ctx.f1 = Lfs(base, ctx.r30 + slot::kV2);
    CallOnPart(ctx, base, sub_820CC460, 0x820CDC60);
    ctx.f1 = Lfs(base, ctx.r30 + slot::kV3);
    CallOnPart(ctx, base, sub_820CC468, 0x820CDC6C);

    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r30 + slot::kV0);  // lfs f1,0(r30)
    ctx.f0 = Lfs(base, ctx.r11 + kZero);      // lfs f0,2612(r11)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);           // fcmpu cr6,f1,f0
    if (ctx.cr6.lt) {                         // bnl cr6
        ctx.f1 = Fneg(ctx.f1);
        CallOnPart(ctx, base, sub_820CC450, 0x820CDC8C);
        ctx.r4 = 1;
    } else {
        ctx.r4 = 0;
    }
    CallOnPart(ctx, base, sub_820CC478, 0x820CDCA4);

    ctx.f1 = Lfs(base, ctx.r30 + slot::kV1);
    CallOnPart(ctx, base, sub_820CC458, 0x820CDCB0);
    ctx.f1 = Lfs(base, ctx.r30 + slot::kV4);
    CallOnPart(ctx, base, sub_820B9660, 0x820CDCBC);  // Object344::SetFloat16
    ctx.r4 = PPC_LOAD_U32(ctx.r30 + slot::kId);
    CallOnPart(ctx, base, sub_820E70B8, 0x820CDCC8);
    guest_frames::Close(ctx, base, kSlotFrame, kSlotSaves);
}

// sub_820CDCE0 Car::InitForModel(r3 car, r4 preset), r31 the car and r30
// the preset, in this order: Car::Reset; car +12 = the preset's model and
// Car::SetModel with it; the header; the part slots (single slots i and 3 +
// i together for i = 0 to 2, then the eight groups of five); the seven scale
// factors; the setting bytes; the twenty mark bytes as five words; the value
// rows; the choice words; the two wheel ids.
PPC_FUNC_IMPL(__imp__sub_820CDCE0) {
    guest_frames::Open(ctx, base, kCarFrame, kCarSaves);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    Call(ctx, base, sub_820CD7F0, 0x820CDD00);  // Car::Reset(r3 car)

    ctx.r4 = PPC_LOAD_U32(ctx.r30 + preset::kModel);  // lwz r4,2788(r30)
    ctx.r3 = ctx.r31;
    PPC_STORE_U32(ctx.r31 + car::kModel, ctx.r4);  // stw r4,12(r31)
    Call(ctx, base, sub_820CD8A8, 0x820CDD10);    // Car::SetModel(r3 car, r4 model)

    // The header: H0 and H1 from one word's low half, H3, H4 from their
    // words' low halves, H5 and H6 from low bytes. H2 keeps the reset's -1.
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + preset::kHeader01);
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + preset::kHeader3);
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + preset::kHeader4);
    ctx.r8 = PPC_LOAD_U32(ctx.r30 + preset::kHeader5);
    ctx.r7 = PPC_LOAD_U32(ctx.r30 + preset::kHeader6);
    PPC_STORE_U16(ctx.r31 + car::kH0, ctx.r11);
    PPC_STORE_U16(ctx.r31 + car::kH1, ctx.r11);
    PPC_STORE_U16(ctx.r31 + car::kH3, ctx.r10);
    PPC_STORE_U16(ctx.r31 + car::kH4, ctx.r9);
    PPC_STORE_U8(ctx.r31 + car::kH5, ctx.r8);
    PPC_STORE_U8(ctx.r31 + car::kH6, ctx.r7);

    // Single slots i and 3 + i from the two runs of three preset slots.
    ctx.r29 = ctx.r31 + car::kSingleParts;
    ctx.r28 = ctx.r30 + preset::kFirstSingleParts;
    ctx.r27 = preset::kSinglePartsPerRun;
    constexpr int32_t kSecondRunCar = 3 * part::kSize;
    constexpr int32_t kSecondRunPreset = preset::kSecondSingleParts - preset::kFirstSingleParts;
    do {
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r29;
        Call(ctx, base, sub_820CDC18, 0x820CDD5C);
        ctx.r4 = ctx.r28 + kSecondRunPreset;  // addi r4,r28,108
        ctx.r3 = ctx.r29 + kSecondRunCar;     // addi r3,r29,96
        Call(ctx, base, sub_820CDC18, 0x820CDD68);
        ctx.r27 = SignWord(ctx.r27 - 1);
        ctx.r29 = ctx.r29 + part::kSize;
        ctx.r28 = ctx.r28 + slot::kSize;
    } while (S32(ctx.r27) != 0);

    // The eight groups, one run of five each.
    for (uint32_t g = 0; g < preset::kPartGroupCount; ++g) {
        PartRun(ctx, base, car::kPartGroups + g * car::kPartGroupSize, preset::kPartGroups[g],
                preset::kPartsPerGroup, 0x820CDD9C + 36 * g);
    }

    // The scale factors: model float k *= s(fma(factor k, Q1, K30)) where
    // factor k is not equal to K34 (fcmpu, beq: a NaN factor is applied).
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);       // K34
    ctx.f12 = Lfs(base, ctx.r11 + kScaleStep);  // Q1
    ctx.f11 = Lfs(base, ctx.r11 + kOne);        // K30
    ctx.r11 = ctx.r30 + preset::kScales;
    ctx.r10 = ctx.r31 + car::kModelFloat0;
    ctx.ctr = preset::kScaleCount;
    do {
        ctx.f0 = Lfs(base, ctx.r11);  // lfs f0,0(r11)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        if (!ctx.cr6.eq) {                           // beq cr6
            ctx.f10 = Lfs(base, ctx.r10);            // lfs f10,0(r10)
            ctx.f0 = Fmadds(ctx.f0, ctx.f12, ctx.f11);  // fmadds f0,f0,f12,f11
            ctx.f0 = Fmuls(ctx.f0, ctx.f10);         // fmuls f0,f0,f10
            Stfs(base, ctx.r10, ctx.f0);             // stfs f0,0(r10)
        }
        ctx.r11 = ctx.r11 + 4;
        ctx.r10 = ctx.r10 + 4;
        ctx.ctr = U32(ctx.ctr - 1);
    } while (U32(ctx.ctr) != 0);  // bdnz

    // The setting bytes, each the low byte of its preset word.
    for (uint32_t k = 0; k < car::kSettingCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + kSettingWords[k]);
        PPC_STORE_U8(ctx.r31 + car::kSettings + k, ctx.r11);
    }

    // The marks: preset +2768 to +2787 over car +1568 to +1587.
    for (uint32_t w = 0; w < preset::kMarkWords; ++w) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + preset::kMarks + 4 * w);
        PPC_STORE_U32(ctx.r31 + car::kMarks + 4 * w, ctx.r11);
    }

    // The value rows: two words moved, three signed words made floats.
    for (uint32_t k = 0; k < car::kValueRowCount; ++k) {
        const int32_t to = car::kValueRows + car::kValueRowSize * k;
        const int32_t from = preset::kValueRows + preset::kValueRowSize * k;
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + from + 0);
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + from + 4);
        PPC_STORE_U32(ctx.r31 + to + 0, ctx.r11);
        PPC_STORE_U32(ctx.r31 + to + 4, ctx.r10);
        StoreWordAsFloat(ctx, base, to + 8, from + 8);
        StoreWordAsFloat(ctx, base, to + 12, from + 12);
        StoreWordAsFloat(ctx, base, to + 16, from + 16);
    }

    for (const Move& move : kChoiceMoves) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + move.preset);
        PPC_STORE_U32(ctx.r31 + move.car, ctx.r11);
    }

    StoreWheel(ctx, base, car::kWheelId0, preset::kWheel0, 0x820CE0A4);
    StoreWheel(ctx, base, car::kWheelId1, preset::kWheel1, 0x820CE0C4);
    guest_frames::Close(ctx, base, kCarFrame, kCarSaves);
}

// Translated functions: a car's engine sound. EngineSound::Update turns the
// car's engine speed into the engine value (its share of the engine data's
// full scale, times the title's top value) and smooths the throttle target;
// layer 0 is driven with the smoothed throttle as its volume factor, layer 1
// through the upper layer's gain, whose power curve bends the engine value
// above the knee. EngineLayer::Update reads each wave entry's volume and
// ratio curves at the engine value, starts the wave's voice when its volume
// rises above the zero word, and sets every voice's volume, pitch and outputs.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "car_sound_unit_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sound_units.h"
#include "title_word_loads.h"

namespace units = car_sound_units;
namespace car = car_sound_units::car;
namespace ly = car_sound_units::layer;
namespace st = car_sound_units::set;
namespace w = car_sound_units::words;
namespace fn = car_sound_units::fn;
namespace steps = car_sound_unit_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// EngineLayer::Update's frame: r31 the layer, r30 the set, r29 the entry
// number, r28 the entry; f31 the engine value, f30 the gain, f29 the
// offset, f28 the extra gain, f27 and f26 the curves' values. The state block
// at +80; the output set's copy is the caller's parameter slot (r1 + 24).
constexpr uint32_t kLayerFrame = 192, kLayerSaved = 4, kLayerFloats = 6;
constexpr uint32_t kOutputSetSlot = 24, kConversionSlot = 96;
// The upper layer: r31 the engine sound, r30 the output set; f31 the
// engine value, f30 the throttle, f29 the offset, f28 the extra gain.
constexpr uint32_t kUpperFrame = 144, kUpperSaved = 2, kUpperFloats = 4;
// The engine sound: r31 the engine sound, r30 the car, r29 the output set;
// f31 the Doppler factor, f30 the engine factor, f29 the engine value, f28
// the smoothed throttle.
constexpr uint32_t kEngineFrame = 160, kEngineSaved = 3, kEngineFloats = 4;

constexpr uint32_t kLayerState = fn::kLayerUpdate + 0x9C, kLayerStart = fn::kLayerUpdate + 0xB8;
constexpr uint32_t kLayerVolume = fn::kLayerUpdate + 0x114, kLayerPitch = fn::kLayerUpdate + 0x134;
constexpr uint32_t kLayerOutputs = fn::kLayerUpdate + 0x148;
constexpr uint32_t kUpperPow = fn::kUpperLayer + 0x5C, kUpperVoices = fn::kUpperLayer + 0xCC;
constexpr uint32_t kEngineSpeed = fn::kEngine + 0x28, kEngineLayer0 = fn::kEngine + 0x104;
constexpr uint32_t kEngineLayer1 = fn::kEngine + 0x124;

// A curve of the set read at q (f31): walk the points to the end marker (x
// not above B) or the first x not below q; the first point's y, the
// interpolation between the two points around q, or the y before the
// marker (for a curve that begins with the marker, the word in front of it).
double ReadCurve(PPCContext& ctx, uint8_t* base, uint32_t curve) {
    ctx.f12 = LoadK(ctx, base, w::kLevelBase);                                // lfs f12,7136(r11)
    ctx.r10 = curve;                                                          // addi r10,r28,curve
    for (uint32_t i = 0;; ++i) {
        // qel-fix: a curve without its end marker was read on past its 64
        // bytes into the next curve or entry; the walk ends at the eighth
        // point, which answers its own y as the last point does.
        if (i == st::kCurvePoints) return Lfs(base, U32(ctx.r10) - 4);        // lfs f1,-4(r10)
        ctx.f0 = Lfs(base, U32(ctx.r10));                                     // lfs f0,0(r10)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                                      // fcmpu cr6,f0,f12
        if (!ctx.cr6.gt) return Lfs(base, U32(ctx.r10) - 4);                  // ble cr6: lfs f1,-4(r10)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f31);                                      // fcmpu cr6,f0,f31
        if (!ctx.cr6.lt) break;                                               // bge cr6 (or unordered)
        ctx.r10 = U32(ctx.r10 + 8);                                           // addi r10,r10,8
    }
    if (U32(ctx.r10) == curve) return Lfs(base, U32(ctx.r10) + 4);            // the first point: lfs f1,4(r10)
    ctx.f13 = Lfs(base, U32(ctx.r10) - 8);                                    // lfs f13,-8(r10) x0
    ctx.f11 = Lfs(base, U32(ctx.r10) - 4);                                    // lfs f11,-4(r10) y0
    ctx.f10 = Lfs(base, U32(ctx.r10) + 4);                                    // lfs f10,4(r10) y1
    ctx.f9 = Fsubs(ctx.f31, ctx.f13);                                         // fsubs f9,f31,f13
    ctx.f8 = Fsubs(ctx.f0, ctx.f13);                                          // fsubs f8,f0,f13
    ctx.f9 = Fdivs(ctx.f9, ctx.f8);                                           // fdivs f9,f9,f8
    ctx.f10 = Fsubs(ctx.f10, ctx.f11);                                        // fsubs f10,f10,f11
    return Fmadds(ctx.f9, ctx.f10, ctx.f11);                                  // fmadds f1,f9,f10,f11
}

}  // namespace

// sub_8210D478 EngineLayer::Update(r3 layer, r4 the 8-byte output set by
// value, f1 engine value, f2 gain, f4 pitch offset, f5 extra gain; f3 not
// read) (also named CarSoundEngine::UpdateVoices).
PPC_FUNC_IMPL(__imp__sub_8210D478) {
    PPC_STORE_U64(U32(ctx.r1) + kOutputSetSlot, ctx.r4);                     // std r4,24(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ly::kSet);                           // lwz r11,4(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmplwi cr6,r11,0; beqlr cr6
    guest_frames::Open(ctx, base, kLayerFrame, kLayerSaved, kLayerFloats);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r11);                                                   // mr r30,r11
    ctx.f30 = ctx.f2;                                                         // fmr f30,f2
    ctx.f29 = ctx.f4;                                                         // fmr f29,f4
    ctx.f28 = ctx.f5;                                                         // fmr f28,f5
    ctx.f0 = LoadK(ctx, base, w::kEngineTop);                                 // lfs f0,-32828(r11)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                           // fcmpu cr6,f1,f0
    ctx.f31 = ctx.cr6.gt ? ctx.f0 : ctx.f1;                                   // ble cr6; fmr f1,f0; fmr f31,f1
    ctx.r29 = 0;                                                              // li r29,0
    ctx.r28 = U32(ctx.r30) + st::kEntries;                                    // addi r28,r30,4
    // qel-fix: the walk ended only at an entry with a negative id; it ends
    // at the set's sixth entry (its 820 bytes), and only the layer's four
    // voices are addressed (entries 4 and 5 keep their volumes at +36 and
    // +40, the layer's own words, and play nothing).
    while (U32(ctx.r29) < st::kEntryCount) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + st::kId);                       // lwz r11,0(r28)
        if (static_cast<int32_t>(U32(ctx.r11)) < 0) break;                    // cmpwi cr6,r11,0; blt cr6
        ctx.f27 = ReadCurve(ctx, base, U32(ctx.r28) + st::kVolumeCurve);
        ctx.r11 = U32(ctx.r29) << 2;                                          // slwi r11,r29,2
        Stfs(base, U32(ctx.r31) + U32(ctx.r11) + ly::kVolumes, ctx.f27);      // stfs f27,20(r11+r31)
        ctx.f26 = ReadCurve(ctx, base, U32(ctx.r28) + st::kRatioCurve);
        const uint32_t voice = U32(ctx.r29) < ly::kVoiceCount
                                   ? PPC_LOAD_U32(U32(ctx.r31) + ly::kVoices + 4 * U32(ctx.r29))
                                   : 0;                                       // lwz r3,48(r11+r31)
        // qel-fix: a creation that left the voice word 0 was queried,
        // started and set through a null voice; such a wave plays nothing.
        if (voice != 0) {
            const bool started = steps::Started(ctx, base, voice, kLayerState);
            ctx.f0 = LoadK(ctx, base, w::kZero);                              // lfs f0,2612(r11)
            Fcmpu(ctx.cr6, ctx.f27, ctx.f0);                                  // fcmpu cr6,f27,f0
            if (ctx.cr6.gt && !started) steps::Start(ctx, base, voice, kLayerStart);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + st::kScale);                // lwz r11,0(r30)
            ctx.f0 = UnsignedWordToSingleThrough(base, U32(ctx.r1) + kConversionSlot, ctx.r11);  // clrldi; std; lfd; fcfid; frsp
            ctx.f13 = LoadK(ctx, base, w::kSetVolume);                        // lfs f13,-32728(r11)
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                  // fmuls f0,f0,f13
            ctx.f0 = Fmuls(ctx.f0, ctx.f27);                                  // fmuls f0,f0,f27
            ctx.f0 = Fmuls(ctx.f0, ctx.f30);                                  // fmuls f0,f0,f30
            ctx.f0 = Fmuls(ctx.f0, ctx.f28);                                  // fmuls f0,f0,f28
            ctx.f13 = LoadK(ctx, base, w::kLayerFactor);                      // lfs f13,-32812(r11)
            steps::Volume(ctx, base, voice, Fmuls(ctx.f0, ctx.f13), kLayerVolume);  // fmuls f1,f0,f13; bl
            ctx.f3 = ctx.f29;                                                 // fmr f3,f29
            ctx.f1 = ctx.f26;                                                 // fmr f1,f26
            ctx.r6 = PPC_LOAD_U32(U32(ctx.r28) + st::kRate);                  // lwz r6,4(r28)
            ctx.r5 = 0;                                                       // li r5,0
            ctx.r4 = U32(ctx.r29);                                            // mr r4,r29
            ctx.r3 = U32(ctx.r31) + ly::kPool;                                // addi r3,r31,44
            Call(ctx, base, &sub_8210D080, kLayerPitch);                      // bl VoicePool::SetPitchScaled
            ctx.r11 = U32(ctx.r29) << 2;
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + U32(ctx.r11) + ly::kVoices); // lwz r3,48(r11+r31)
            steps::Outputs(ctx, base, U32(ctx.r3), U32(ctx.r1) + kLayerFrame + kOutputSetSlot, kLayerOutputs);
        }
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
        ctx.r28 = U32(ctx.r28 + st::kEntryBytes);                             // addi r28,r28,136
    }
    guest_frames::Close(ctx, base, kLayerFrame, kLayerSaved, kLayerFloats);
}

// sub_8210D718 EngineSound::UpdateUpperLayer(r3 engine sound, r4 the output
// set, f1 engine value x, f2 smoothed throttle, f3 pitch offset, f4 extra
// gain) (also named CarSoundEngine::UpdateSecondLayer): above the knee R+28
// the gain's value g = R+28 - R+36 x pow((min(x, R+0) - R+28) x the float at
// 0x82008030, the double at 0x820056D8), at most R+0; otherwise g = x. Layer
// 1 is driven with x and the gain (g x the float at 0x8200802C) x
// fma(throttle, the float at 0x82002A3C, R+20).
PPC_FUNC_IMPL(__imp__sub_8210D718) {
    guest_frames::Open(ctx, base, kUpperFrame, kUpperSaved, kUpperFloats);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.f30 = ctx.f2;                                                         // fmr f30,f2
    ctx.f29 = ctx.f3;                                                         // fmr f29,f3
    ctx.f28 = ctx.f4;                                                         // fmr f28,f4
    ctx.f13 = LoadK(ctx, base, w::kUpperKnee);                                // lfs f13,-32800(r11)
    Fcmpu(ctx.cr6, ctx.f31, ctx.f13);                                         // fcmpu cr6,f31,f13
    if (ctx.cr6.gt) {                                                         // ble cr6
        ctx.f0 = LoadK(ctx, base, w::kEngineTop);                             // lfs f0,-32828(r11)
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                      // fcmpu cr6,f31,f0
        ctx.f1 = ctx.cr6.gt ? ctx.f0 : ctx.f31;                               // fmr f1,f31; ble; fmr f1,f0
        ctx.f1 = Fsubs(ctx.f1, ctx.f13);                                      // fsubs f1,f1,f13
        ctx.f0 = LoadK(ctx, base, w::kUpperScale);                            // lfs f0,-32720(r11)
        ctx.f1 = Fmuls(ctx.f1, ctx.f0);                                       // fmuls f1,f1,f0
        ctx.f2 = Lfd(base, Join(Lis(w::kUpperExponent), Low(w::kUpperExponent)));  // lis r11; lfd f2,22232(r11)
        Call(ctx, base, &sub_825A8ED0, kUpperPow);                            // bl pow
        EnterScalar(ctx);
        ctx.f0 = LoadK(ctx, base, w::kUpperSpan);                             // lfs f0,-32792(r11)
        ctx.f13 = LoadK(ctx, base, w::kUpperKnee);                            // lfs f13,-32800(r11)
        ctx.f1 = Fnmsubs(ctx.f0, ctx.f1, ctx.f13);                            // fnmsubs f1,f0,f1,f13
        ctx.f0 = LoadK(ctx, base, w::kEngineTop);                             // lfs f0,-32828(r11)
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                       // fcmpu cr6,f1,f0
        if (ctx.cr6.gt) ctx.f1 = ctx.f0;                                      // ble cr6; fmr f1,f0
    } else {
        ctx.f1 = ctx.f31;                                                     // fmr f1,f31
    }
    ctx.f0 = LoadK(ctx, base, w::kUpperGain);                                 // lfs f0,-32724(r11)
    ctx.f1 = Fmuls(ctx.f1, ctx.f0);                                           // fmuls f1,f1,f0
    ctx.f13 = LoadK(ctx, base, w::kThrottleGain);                             // lfs f13,10812(r11)
    ctx.f12 = LoadK(ctx, base, w::kUpperBase);                                // lfs f12,-32808(r11)
    ctx.f0 = Fmadds(ctx.f30, ctx.f13, ctx.f12);                               // fmadds f0,f30,f13,f12
    ctx.f2 = Fmuls(ctx.f1, ctx.f0);                                           // fmuls f2,f1,f0
    ctx.f5 = ctx.f28;                                                         // fmr f5,f28
    ctx.f4 = ctx.f29;                                                         // fmr f4,f29
    ctx.f1 = ctx.f31;                                                         // fmr f1,f31
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r3 = U32(ctx.r31) + car_sounds::engine::kLayer1;                      // addi r3,r31,84
    Call(ctx, base, &sub_8210D478, kUpperVoices);                             // bl EngineLayer::Update
    guest_frames::Close(ctx, base, kUpperFrame, kUpperSaved, kUpperFloats);
}

// sub_8210E470 EngineSound::Update(r3 engine sound, r4 car, r5 the output
// set by value, f1 Doppler factor, f2 engine factor): e = (the car's engine
// speed / full scale) x the float at 0x82007FC4; the throttle target (Z at
// the limit or while the turbo holds it, the reverse throttle in reverse)
// smoothed by the float at 0x82002968; both layers driven; the smoothed
// throttle kept at +168.
PPC_FUNC_IMPL(__imp__sub_8210E470) {
    steps::OpenUnit(ctx, base, kEngineFrame, kEngineSaved, kEngineFloats);
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.f30 = ctx.f2;                                                         // fmr f30,f2
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_820C0140, kEngineSpeed);                             // bl Vehicle::Float2224
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kEngineData);                  // lwz r11,272(r30)
    ctx.f0 = Lfs(base, U32(ctx.r11) + car::kFullScale);                       // lfs f0,1280(r11)
    ctx.f0 = Fdivs(ctx.f1, ctx.f0);                                           // fdivs f0,f1,f0
    ctx.f13 = LoadK(ctx, base, w::kEngineTop);                                // lfs f13,-32828(r11)
    ctx.f29 = Fmuls(ctx.f0, ctx.f13);                                         // fmuls f29,f0,f13
    ctx.f12 = LoadK(ctx, base, w::kZero);                                     // lfs f12,2612(r11)
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + car::kAtLimit);                      // lbz r11,2248(r30)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        ctx.f0 = ctx.f12;                                                     // fmr f0,f12
    } else {
        ctx.f13 = Lfs(base, U32(ctx.r30) + car::kTurboValue);                 // lfs f13,2268(r30)
        Fcmpu(ctx.cr6, ctx.f13, ctx.f12);                                     // fcmpu cr6,f13,f12
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kTurboState);              // lwz r11,2256(r30)
        if (ctx.cr6.gt && U32(ctx.r11) != 0) {                                // ble cr6; cmpwi cr6,r11,0; beq cr6
            ctx.f0 = ctx.f12;                                                 // fmr f0,f12
        } else {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kGear);                // lwz r11,2252(r30)
            ctx.f0 = static_cast<int32_t>(U32(ctx.r11)) == -1                 // cmpwi cr6,r11,-1; bne cr6
                         ? Lfs(base, U32(ctx.r30) + car::kReverseThrottle)    // lfs f0,288(r30)
                         : Lfs(base, U32(ctx.r30) + car::kThrottle);          // lfs f0,284(r30)
        }
    }
    ctx.f13 = Lfs(base, U32(ctx.r31) + car_sounds::engine::kThrottle);       // lfs f13,168(r31)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                          // fsubs f0,f0,f13
    ctx.f11 = LoadK(ctx, base, w::kSmoothing);                                // lfs f11,10600(r11)
    ctx.f28 = Fmadds(ctx.f0, ctx.f11, ctx.f13);                               // fmadds f28,f0,f11,f13
    ctx.f0 = LoadK(ctx, base, w::kOne);                                       // lfs f0,-32824(r11)
    ctx.f2 = Fmadds(ctx.f28, ctx.f12, ctx.f0);                                // fmadds f2,f28,f12,f0
    ctx.f3 = LoadK(ctx, base, w::kLayerFactor);                               // lfs f3,-32812(r11)
    ctx.f5 = ctx.f30;                                                         // fmr f5,f30
    ctx.f4 = ctx.f31;                                                         // fmr f4,f31
    ctx.f1 = ctx.f29;                                                         // fmr f1,f29
    ctx.r4 = ctx.r29;                                                         // mr r4,r29
    ctx.r3 = U32(ctx.r31) + car_sounds::engine::kLayer0;                      // addi r3,r31,0
    Call(ctx, base, &sub_8210D478, kEngineLayer0);                            // bl EngineLayer::Update
    ctx.f4 = ctx.f30;                                                         // fmr f4,f30
    ctx.f3 = ctx.f31;                                                         // fmr f3,f31
    ctx.f2 = ctx.f28;                                                         // fmr f2,f28
    ctx.f1 = ctx.f29;                                                         // fmr f1,f29
    ctx.r4 = ctx.r29;                                                         // mr r4,r29
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8210D718, kEngineLayer1);                            // bl EngineSound::UpdateUpperLayer
    Stfs(base, U32(ctx.r31) + car_sounds::engine::kThrottle, ctx.f28);       // stfs f28,168(r31)
    guest_frames::Close(ctx, base, kEngineFrame, kEngineSaved, kEngineFloats);
}

// Translated function: a car's 3D placement for the tick. The listener sits
// at the race camera (pass 1 in a race of origin 4 with a third viewport,
// pass 0 otherwise), the emitter at the car, or at the camera for the car
// the player drives in the in-car view; both velocities come from the
// movement since the last tick. The platform's 3D calculation fills the
// results; the direct and reverb channel maps, scaled by the cars' master
// gain, and the output set are built from them; a car passing the camera
// raises the fly-by flag.
//
// The 3D calculation belongs to the platform and is reached by its address.
// Return addresses the title's layout does not fix are chosen inside the
// function.
#include <cstdint>

#include "car_sound_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "title_word_loads.h"

namespace cs = car_sounds;
namespace rec = car_sounds::record;
namespace pl = car_sounds::place;
namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

using namespace ppc_ops;
using car_sound_steps::CallAt;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kFrame = 176, kSaved = 6;
constexpr uint32_t kEmitterVelocity = 80, kListenerVelocity = 96;  // the vector products on the stack

// The three words at `from` to `to` and to `also` (lwz; stw; stw each).
void CopyPosition(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to, uint32_t also) {
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r11 = PPC_LOAD_U32(from + 4 * k);                                 // lwz r11,4k(from)
        PPC_STORE_U32(to + 4 * k, U32(ctx.r11));                              // stw r11,to+4k(r31)
        PPC_STORE_U32(also + 4 * k, U32(ctx.r11));                            // stw r11,also+4k(r31)
    }
}

// The velocity's last factor, lane by lane, from the stack into the record.
void ScaleLanes(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f13 = Lfs(base, from + 4 * k);                                    // lfs f13,from+4k(r1)
        ctx.f13 = Fmuls(ctx.f13, ctx.f0);                                     // fmuls f13,f13,f0
        Stfs(base, to + 4 * k, ctx.f13);                                      // stfs f13,to+4k(r31)
    }
}

// Channel map entry i of the map at `entries`: channel byte i and the gain f13.
void StoreEntries(PPCContext& ctx, uint8_t* base, uint32_t entries, const double* gains) {
    for (uint32_t i = 0; i < pl::kChannels; ++i) {
        ctx.r10 = i;                                                          // li r10,i
        PPC_STORE_U8(entries + 8 * i, U32(ctx.r10));                          // stb r10,8i(entries)
        Stfs(base, entries + 8 * i + 4, gains[i]);                            // stfs f13,8i+4(entries)
    }
}

// A map or an output entry's header: the count or index byte and the pointer.
void StoreHeader(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t byte, uint32_t pointer) {
    ctx.r10 = byte;                                                           // li r10,byte
    PPC_STORE_U8(at, U32(ctx.r10));                                           // stb r10,at(r31)
    ctx.r9 = pointer;                                                         // addi r9,r31,pointer
    PPC_STORE_U32(at + 4, U32(ctx.r9));                                       // stw r9,at+4(r31)
}

}  // namespace

// sub_8210F820 CarSound::Update3D(r3 record, r4 local flag, r5 car).
PPC_FUNC_IMPL(__imp__sub_8210F820) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    const uint32_t r = U32(ctx.r31);

    // The camera pass.
    ctx.r27 = LoadWord(ctx, base, pl::kRaceData);                             // lis r11; lwz r27,23340(r11)
    ctx.r26 = LoadWord(ctx, base, pl::kViewports);                            // lis r11; lwz r26,11496(r11)
    ctx.r28 = Join(Lis(pl::kPass0), Low(pl::kPass0));                         // lis r28; addi r28,r28,-21504
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + pl::kSetupOrigin);                  // addis r11,r27,10; lwz r11,15216(r11)
    if (U32(ctx.r11) == pl::kSecondPassOrigin) {                              // cmpwi cr6,r11,4; bne cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r26) + pl::kThirdViewport);            // lwz r10,8(r26)
        if (U32(ctx.r10) != 0) ctx.r28 = Join(Lis(pl::kPass1), Low(pl::kPass1));  // beq cr6; addi r28,r28,592
    }

    // The in-car view of the player's own car.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r26));                                     // lwz r11,0(r26)
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r11) + pl::kViewKind);                     // lwz r26,1860(r11): the view kind
    bool own = false;
    if (U32(ctx.r26) == pl::kInCarView && U32(ctx.r30) == 1) {                // cmpwi r26,1; bne; cmpwi r30,1; bne
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r27) + pl::kRaceMode);                 // addis r10,r27,10; lwz r10,15220(r10)
        if (U32(ctx.r10) != pl::kFlagTestMode) {                              // cmpwi cr6,r10,8; bne cr6
            own = true;
        } else {
            ctx.r9 = LoadWord(ctx, base, pl::kOnlineWord);                    // lis r11; lwz r9,30756(r11)
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r29) + pl::kVehicleFlags);          // lwz r8,6148(r29)
            ctx.r7 = U32(ctx.r9) != 0 ? 0x1u : 0x80u;                         // cmplwi r9,0; li r7,1 / li r7,128
            own = (U32(ctx.r8) & U32(ctx.r7)) != 0;                           // and. r8,r8,r7
        }
    }

    // The emitter's position.
    if (own) {
        ctx.r27 = U32(ctx.r28 + pl::kPassPosition);                           // addi r27,r28,400
    } else {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + pl::kVehicleBody);               // lwz r3,336(r29)
        Call(ctx, base, &sub_820B67D8, fn::kUpdate3D + 0xB0);                 // bl RigidBody::Position
        ctx.r27 = U32(ctx.r3);                                                // mr r27,r3
    }

    // The velocities: (position - previous) x F1 in the vector unit, x F2 per lane.
    EnterVector(ctx);
    ctx.r11 = Join(Lis(w::kVelocityScale), Low(w::kVelocityScale));           // lis r11; addi r11,r11,8152
    Lvewx(base, ctx.v[12], U32(ctx.r11));                                     // lvewx v12,0,r11
    Vspltw(ctx.v[12], ctx.v[12], static_cast<int>((U32(ctx.r11) >> 2) & 3u));  // vspltw v12,v12,2
    PPC_LOAD_V128(ctx.v[0], U32(ctx.r27));                                    // lvx v0,0,r27
    PPC_LOAD_V128(ctx.v[13], r + rec::kPreviousEmitter);                      // addi r10,r31,368; lvx v13,0,r10
    Vsubfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                    // vsubfp v0,v0,v13
    Vmulfp(ctx.v[0], ctx.v[0], ctx.v[12]);                                    // vmulfp128 v0,v0,v12
    PPC_STORE_V128(U32(ctx.r1) + kEmitterVelocity, ctx.v[0]);                 // addi r9,r1,80; stvx v0,0,r9
    PPC_LOAD_V128(ctx.v[11], U32(ctx.r28) + pl::kPassPosition);               // addi r10,r28,400; lvx v11,0,r10
    PPC_LOAD_V128(ctx.v[10], r + rec::kPreviousListener);                     // addi r10,r31,384; lvx v10,0,r10
    Vsubfp(ctx.v[11], ctx.v[11], ctx.v[10]);                                  // vsubfp v11,v11,v10
    Vmulfp(ctx.v[11], ctx.v[11], ctx.v[12]);                                  // vmulfp128 v11,v11,v12
    PPC_STORE_V128(U32(ctx.r1) + kListenerVelocity, ctx.v[11]);               // addi r9,r1,96; stvx v11,0,r9
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, w::kVelocityScale2);                            // lis r11; lfs f0,8676(r11)
    ScaleLanes(ctx, base, U32(ctx.r1) + kEmitterVelocity, r + rec::kEmitterVelocity);
    ScaleLanes(ctx, base, U32(ctx.r1) + kListenerVelocity, r + rec::kListenerVelocity);

    // The positions for the next tick and for the calculation; the
    // listener's front from the pass.
    CopyPosition(ctx, base, U32(ctx.r27), r + rec::kPreviousEmitter, r + rec::kEmitterPosition);
    CopyPosition(ctx, base, U32(ctx.r28) + pl::kPassPosition, r + rec::kPreviousListener, r + rec::kListenerPosition);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + pl::kPassFrontX);                   // lwz r11,464(r28)
    PPC_STORE_U32(r + rec::kListenerFront + 0, U32(ctx.r11));                 // stw r11,4(r31)
    ctx.r10 = LoadWord(ctx, base, w::kZero);                                  // lis r11; lwz r10,2612(r11)
    PPC_STORE_U32(r + rec::kListenerFront + 4, U32(ctx.r10));                 // stw r10,8(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + pl::kPassFrontZ);                   // lwz r11,472(r28)
    PPC_STORE_U32(r + rec::kListenerFront + 8, U32(ctx.r11));                 // stw r11,12(r31)

    ctx.r7 = U32(ctx.r31 + rec::kResults);                                    // addi r7,r31,176
    ctx.r6 = pl::kCalculateFlags;                                             // li r6,61
    ctx.r5 = U32(ctx.r31 + rec::kEmitter);                                    // addi r5,r31,52
    ctx.r4 = U32(ctx.r31 + rec::kListener);                                   // addi r4,r31,4
    ctx.r3 = Join(Lis(cs::k3DHandle), Low(cs::k3DHandle));                    // lis r3; addi r3,r3,23696
    CallAt(ctx, base, fn::kCalculate3D, fn::kUpdate3D + 0x1A8);               // bl the 3D calculation

    // The channel maps, scaled by the master gain.
    ctx.f0 = LoadK(ctx, base, cs::kMasterGain);                               // lis r11; lfs f0,27704(r11)
    double gains[pl::kChannels];
    if (own) {
        ctx.f13 = LoadK(ctx, base, w::kOwnViewGain);                          // lis r11; lfs f13,10768(r11)
        ctx.f13 = Fmuls(ctx.f13, ctx.f0);                                     // fmuls f13,f13,f0
        for (double& gain : gains) gain = ctx.f13;
    } else {
        ctx.r11 = PPC_LOAD_U32(r + rec::kMatrixPointer);                      // lwz r11,176(r31)
        for (uint32_t i = 0; i < pl::kChannels; ++i) {
            ctx.f13 = Lfs(base, U32(ctx.r11) + 4 * i);                        // lfs f13,4i(r11)
            gains[i] = ctx.f13 = Fmuls(ctx.f13, ctx.f0);                      // fmuls f13,f13,f0
        }
    }
    StoreEntries(ctx, base, r + rec::kDirectEntries, gains);
    ctx.f12 = Lfs(base, r + rec::kReverbLevel);                               // lfs f12,200(r31)
    ctx.f12 = Fmuls(ctx.f12, ctx.f0);                                         // fmuls f12,f12,f0
    for (double& gain : gains) gain = ctx.f12;
    StoreEntries(ctx, base, r + rec::kReverbEntries, gains);
    StoreHeader(ctx, base, r + rec::kDirectMap, pl::kChannels, r + rec::kDirectEntries);
    StoreHeader(ctx, base, r + rec::kReverbMap, pl::kChannels, r + rec::kReverbEntries);
    StoreHeader(ctx, base, r + rec::kOutputEntries + 0, 0, r + rec::kDirectMap);
    StoreHeader(ctx, base, r + rec::kOutputEntries + 8, 1, r + rec::kReverbMap);
    StoreHeader(ctx, base, r + rec::kOutputSet, 2, r + rec::kOutputEntries);
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(r + rec::kFlyByFlag, U32(ctx.r11));                         // stw r11,1260(r31)

    // The fly-by: a car of another player seen from the in-car view whose
    // Doppler factor falls through the one word, fast, close by.
    if (U32(ctx.r26) == pl::kInCarView && U32(ctx.r30) != 1) {               // cmpwi r26,1; bne; cmpwi r30,1; beq
        ctx.f0 = Lfs(base, r + rec::kListenerPosition + 4);                   // lfs f0,32(r31)
        ctx.f13 = Lfs(base, r + rec::kEmitterPosition + 4);                   // lfs f13,84(r31)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f0,f0,f13
        ctx.f12 = Fmuls(ctx.f0, ctx.f0);                                      // fmuls f12,f0,f0
        ctx.f0 = Lfs(base, r + rec::kListenerPosition + 0);                   // lfs f0,28(r31)
        ctx.f13 = Lfs(base, r + rec::kEmitterPosition + 0);                   // lfs f13,80(r31)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f0,f0,f13
        ctx.f12 = Fmadds(ctx.f0, ctx.f0, ctx.f12);                            // fmadds f12,f0,f0,f12
        ctx.f0 = Lfs(base, r + rec::kListenerPosition + 8);                   // lfs f0,36(r31)
        ctx.f13 = Lfs(base, r + rec::kEmitterPosition + 8);                   // lfs f13,88(r31)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f0,f0,f13
        ctx.f12 = Fmadds(ctx.f0, ctx.f0, ctx.f12);                            // fmadds f12,f0,f0,f12
        ctx.f11 = LoadK(ctx, base, w::kFlyByDistance);                        // lis r11; lfs f11,9576(r11)
        Fcmpu(ctx.cr6, ctx.f12, ctx.f11);                                     // fcmpu cr6,f12,f11
        if (ctx.cr6.lt) {                                                     // bnl cr6
            ctx.f10 = Lfs(base, r + rec::kDoppler);                           // lfs f10,204(r31)
            ctx.f9 = Lfs(base, r + rec::kPreviousDoppler);                    // lfs f9,1256(r31)
            ctx.f8 = Fsubs(ctx.f9, ctx.f10);                                  // fsubs f8,f9,f10
            ctx.f7 = LoadK(ctx, base, w::kFlyByDrop);                         // lis r11; lfs f7,-32660(r11)
            Fcmpu(ctx.cr6, ctx.f8, ctx.f7);                                   // fcmpu cr6,f8,f7
            if (ctx.cr6.gt) {                                                 // ble cr6
                ctx.f6 = LoadK(ctx, base, w::kOne);                           // lis r11; lfs f6,32712(r11)
                Fcmpu(ctx.cr6, ctx.f9, ctx.f6);                               // fcmpu cr6,f9,f6
                if (ctx.cr6.gt) {                                             // ble cr6
                    Fcmpu(ctx.cr6, ctx.f10, ctx.f6);                          // fcmpu cr6,f10,f6
                    if (ctx.cr6.lt) {                                         // bnl cr6
                        ctx.r11 = 1;                                          // li r11,1
                        PPC_STORE_U32(r + rec::kFlyByFlag, U32(ctx.r11));     // stw r11,1260(r31)
                    }
                }
            }
        }
    }
    ctx.r11 = PPC_LOAD_U32(r + rec::kDoppler);                                // lwz r11,204(r31)
    PPC_STORE_U32(r + rec::kPreviousDoppler, U32(ctx.r11));                   // stw r11,1260-4(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// Translated functions: a car's hits, scrapes and landings. While the unit's
// hold-off runs nothing new is examined; otherwise the hit flag plays a
// one-shot whose wave and loudness follow the collision contact's strength
// (a first hit needs more strength than one within 32 ticks of the last),
// the scraping flag feeds a loop at a moderate strength (stopped on the
// third examined tick without feeding) and the landing flag plays its
// one-shot. Each sets its own hold-off.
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

namespace car = car_sound_units::car;
namespace im = car_sound_units::impact;
namespace w = car_sound_units::words;
namespace fn = car_sound_units::fn;
namespace steps = car_sound_unit_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// r31 the unit, r30 the car, r29 the output set (Update) or the class k;
// f31 the strength; the conversion slot at +80.
constexpr uint32_t kFrame = 144, kSaved = 3, kFloats = 1, kConversionSlot = 80;

constexpr uint32_t kHitContact = fn::kHit + 0x40, kHitStrength = fn::kHit + 0x4C, kHitPlay = fn::kHit + 0x120;
constexpr uint32_t kScrapeContact = fn::kScrape + 0x44, kScrapeSpeed = fn::kScrape + 0x54;
constexpr uint32_t kScrapeStrength = fn::kScrape + 0x60, kScrapePlaying = fn::kScrape + 0xAC;
constexpr uint32_t kScrapeLoop = fn::kScrape + 0xE0, kScrapeVolume = fn::kScrape + 0x13C;
constexpr uint32_t kScrapeHit = fn::kScrape + 0x1A0, kScrapeAgePlaying = fn::kScrape + 0x1EC;
constexpr uint32_t kScrapeStop = fn::kScrape + 0x224, kLandingPlay = fn::kLanding + 0x3C;
constexpr uint32_t kUpdateHit = fn::kImpact + 0x3C, kUpdateScrape = fn::kImpact + 0x48;
constexpr uint32_t kUpdateLanding = fn::kImpact + 0x54, kUpdatePool = fn::kImpact + 0x7C;

// min(x x Ka, O) into f0.
double CappedStrength(PPCContext& ctx, uint8_t* base, double x) {
    ctx.f0 = LoadK(ctx, base, w::kHitKa);                                     // lfs f0,-32688(r11)
    ctx.f0 = Fmuls(x, ctx.f0);                                                // fmuls f0,f31,f0
    ctx.f13 = LoadK(ctx, base, w::kOne);                                      // lfs f13,-32824(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                          // fcmpu cr6,f0,f13
    if (ctx.cr6.gt) ctx.f0 = ctx.f13;                                         // ble cr6; fmr f0,f13
    return ctx.f0;
}

// The hit volume V(x) = fma(min(x Ka, O), Kb, Kc) x Kd x Ke.
double HitVolume(PPCContext& ctx, uint8_t* base, double x) {
    ctx.f0 = CappedStrength(ctx, base, x);
    ctx.f13 = LoadK(ctx, base, w::kHitKb);                                    // lfs f13,-32692(r11)
    ctx.f12 = LoadK(ctx, base, w::kHitKc);                                    // lfs f12,10700(r11)
    ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);                                // fmadds f0,f0,f13,f12
    ctx.f13 = LoadK(ctx, base, w::kSetVolume);                                // lfs f13,-32728(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.f13 = LoadK(ctx, base, w::kVolume);                                   // lfs f13,-32788(r11)
    return Fmuls(ctx.f0, ctx.f13);                                            // fmuls f1,f0,f13
}

// The hit class k(x): the truncation of min(x x the float at 0x82008054,
// the float at 0x820021E8), saturating.
uint32_t HitClass(PPCContext& ctx, uint8_t* base, double x) {
    ctx.f0 = LoadK(ctx, base, w::kHitClassScale);                             // lfs f0,-32684(r11)
    ctx.f0 = Fmuls(x, ctx.f0);                                                // fmuls f0,f31,f0
    ctx.f13 = LoadK(ctx, base, w::kHitClassTop);                              // lfs f13,8680(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                          // fcmpu cr6,f0,f13
    if (ctx.cr6.gt) ctx.f0 = ctx.f13;                                         // ble cr6; fmr f0,f13
    return steps::Truncate(ctx, base, ctx.f0, U32(ctx.r1) + kConversionSlot);  // fctiwz; stfiwx; lwz
}

// The hold-off after a hit of class k: the truncation of (k + 1) x the float
// at 0x82008000, stored at +48.
void HitHoldOff(PPCContext& ctx, uint8_t* base, uint32_t k) {
    ctx.r11 = U32(k + 1);                                                     // addi r11,r29,1
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kConversionSlot, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, w::kHoldOffPerClass);                          // lfs f13,-32768(r11)
    ctx.r11 = steps::Truncate(ctx, base, Fmuls(ctx.f0, ctx.f13), U32(ctx.r1) + kConversionSlot);
    PPC_STORE_U32(U32(ctx.r31) + im::kHoldOff, U32(ctx.r11));                // stw r11,48(r31)
}

// The first contact of the car's collision object whose word +4 shares a
// bit with `mask` (0 when the car has no object or it has no such contact).
uint32_t Contact(PPCContext& ctx, uint8_t* base, uint32_t mask, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + car::kCollisionObject);              // lwz r3,340(r30)
    if (U32(ctx.r3) == 0) return 0;                                           // cmplwi cr6,r3,0; beq cr6
    ctx.r4 = mask;                                                            // lis r4; ori r4
    Call(ctx, base, &sub_820B7C90, site);                                     // bl CollisionObject::FirstContact
    return U32(ctx.r3);
}

void Open(PPCContext& ctx, uint8_t* base) { steps::OpenUnit(ctx, base, kFrame, kSaved, kFloats); }
void Close(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, kFrame, kSaved, kFloats); }

}  // namespace

// sub_8210E778 ImpactSound::UpdateHit(r3 unit, r4 car): with the hit flag,
// the strength s of the first contact (Z without one); a first hit above
// the float at 0x82002A0C or one within 32 ticks above the float at
// 0x82001FC0 plays wave 7 + k(s) at V(s), sets the hold-off, the strength
// and the ticks since the hit; an unplayed s above the first bound restarts
// the ticks since the hit.
PPC_FUNC_IMPL(__imp__sub_8210E778) {
    Open(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kImpactFlags);                 // lwz r11,6152(r30)
    if ((U32(ctx.r11) & car::kHit) != 0) {                                    // clrlwi. r11,r11,31; beq
        ctx.f31 = LoadK(ctx, base, w::kZero);                                 // lfs f31,2612(r11)
        const uint32_t contact = Contact(ctx, base, im::kHitMask, kHitContact);
        if (contact != 0) {
            ctx.r3 = contact;
            Call(ctx, base, &sub_820B8D08, kHitStrength);                     // bl Contact::Strength
            ctx.f31 = ctx.f1;                                                 // fmr f31,f1
        }
        EnterScalar(ctx);
        // The class of Z where there is no contact (the title's register
        // holds no class then; no hit plays for it unless Z is above the
        // bounds).
        ctx.r29 = HitClass(ctx, base, ctx.f31);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + im::kSinceHit);                 // lwz r11,64(r31)
        const int32_t since = static_cast<int32_t>(U32(ctx.r11));
        ctx.f0 = LoadK(ctx, base, w::kFirstHit);                              // lfs f0,10764(r11)
        const bool above_first = ctx.f31 > ctx.f0;                            // fcmpu cr6,f31,f0
        ctx.f0 = LoadK(ctx, base, w::kNextHit);                               // lfs f0,8128(r11)
        const bool above_next = ctx.f31 > ctx.f0;
        if ((above_first && since == -1) || (above_next && since >= 0)) {
            steps::Play(ctx, base, U32(ctx.r31), im::kHitWave + U32(ctx.r29), 0, HitVolume(ctx, base, ctx.f31),
                        LoadK(ctx, base, w::kRatio), kHitPlay);
            HitHoldOff(ctx, base, U32(ctx.r29));
            ctx.r11 = steps::Truncate(ctx, base, ctx.f31, U32(ctx.r1) + kConversionSlot);
            PPC_STORE_U32(U32(ctx.r31) + im::kStrength, U32(ctx.r11));       // stw r11,60(r31)
            PPC_STORE_U32(U32(ctx.r31) + im::kSinceHit, 0);                   // li r11,0; stw r11,64(r31)
        } else if (above_first) {
            PPC_STORE_U32(U32(ctx.r31) + im::kSinceHit, 0);                   // stw r11,64(r31)
        }
    }
    Close(ctx, base);
}

// sub_8210E938 ImpactSound::UpdateScrape(r3 unit, r4 car): scraping contact
// without a hit gives g = (speed x the first scraping contact's strength) x
// the float at 0x8200805C; between the float at 0x82001FD8 and the float at
// 0x82001FC0 it feeds the loop (started at V(g), else its volume set), with
// the hold-off 4 and the age 0; above, it plays a hit of class k(g) and
// stops there. Otherwise the playing loop ages, and stops when its age
// passes 2.
PPC_FUNC_IMPL(__imp__sub_8210E938) {
    Open(ctx, base);
    const uint32_t pool = U32(ctx.r31);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kImpactFlags);                 // lwz r11,6152(r30)
    bool fed = false;
    if ((U32(ctx.r11) & car::kHit) == 0 && (U32(ctx.r11) & car::kScraping) != 0) {  // clrlwi.; bne; rlwinm.; beq
        ctx.f31 = LoadK(ctx, base, w::kZero);                                 // lfs f31,2612(r11)
        const uint32_t contact = Contact(ctx, base, im::kScrapeMask, kScrapeContact);
        if (contact != 0) {
            ctx.r29 = contact;                                                // mr r29,r3
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            Call(ctx, base, &sub_820C0128, kScrapeSpeed);                     // bl Vehicle::GetSpeedKmh
            ctx.f31 = ctx.f1;                                                 // fmr f31,f1
            ctx.r3 = U32(ctx.r29);                                            // mr r3,r29
            Call(ctx, base, &sub_820B8D08, kScrapeStrength);                  // bl Contact::Strength
            EnterScalar(ctx);
            ctx.f0 = Fmuls(ctx.f31, ctx.f1);                                  // fmuls f0,f31,f1
            ctx.f13 = LoadK(ctx, base, w::kScrapeScale);                      // lfs f13,-32676(r11)
            ctx.f31 = Fmuls(ctx.f0, ctx.f13);                                 // fmuls f31,f0,f13
        }
        EnterScalar(ctx);
        ctx.f0 = LoadK(ctx, base, w::kFadeShortest);                          // lfs f0,8152(r11)
        ctx.f13 = LoadK(ctx, base, w::kNextHit);                              // lfs f13,8128(r11)
        if (ctx.f0 < ctx.f31 && ctx.f31 < ctx.f13) {                          // fcmpu; bnl; fcmpu; bnl
            fed = true;
            const uint32_t slot = PPC_LOAD_U32(U32(ctx.r31) + im::kScrapeSlot);
            if (!steps::IsPlaying(ctx, base, pool, slot, kScrapePlaying)) {
                const uint32_t played = steps::Play(ctx, base, U32(ctx.r31), im::kScrapeWave, 1,
                                                    HitVolume(ctx, base, ctx.f31), LoadK(ctx, base, w::kRatio),
                                                    kScrapeLoop);
                PPC_STORE_U32(U32(ctx.r31) + im::kScrapeSlot, played);        // stw r3,56(r31)
            } else {
                ctx.f0 = CappedStrength(ctx, base, ctx.f31);
                ctx.f13 = LoadK(ctx, base, w::kHitClassTop);                  // lfs f13,8680(r11)
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);                              // fmuls f0,f0,f13
                ctx.f13 = LoadK(ctx, base, w::kHitKb);                        // lfs f13,-32692(r11)
                ctx.f12 = LoadK(ctx, base, w::kHitKc);                        // lfs f12,10700(r11)
                ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);                    // fmadds f0,f0,f13,f12
                ctx.f13 = LoadK(ctx, base, w::kScrapeVolume);                 // lfs f13,-32680(r11)
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);                              // fmuls f0,f0,f13
                ctx.f13 = LoadK(ctx, base, w::kVolume);                       // lfs f13,-32788(r11)
                const uint32_t voice = steps::SlotVoice(base, pool, slot);
                if (voice != 0) steps::Volume(ctx, base, voice, Fmuls(ctx.f0, ctx.f13), kScrapeVolume);
            }
            PPC_STORE_U32(U32(ctx.r31) + im::kHoldOff, static_cast<uint32_t>(im::kScrapeHoldOff));  // li r11,4
            PPC_STORE_U32(U32(ctx.r31) + im::kScrapeAge, 0);                  // li r11,0; stw r11,52(r31)
        } else if (ctx.f31 > ctx.f13) {                                       // fcmpu cr6,f31,f13; ble cr6
            ctx.r29 = HitClass(ctx, base, ctx.f31);
            steps::Play(ctx, base, U32(ctx.r31), im::kHitWave + U32(ctx.r29), 0, HitVolume(ctx, base, ctx.f31),
                        LoadK(ctx, base, w::kRatio), kScrapeHit);
            HitHoldOff(ctx, base, U32(ctx.r29));
            Close(ctx, base);
            return;
        }
    }
    // A fed loop does not age in its own tick: it stops on the third
    // examined tick without feeding.
    if (!fed && steps::IsPlaying(ctx, base, pool, PPC_LOAD_U32(U32(ctx.r31) + im::kScrapeSlot), kScrapeAgePlaying)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + im::kScrapeAge);                // lwz r11,52(r31)
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
        PPC_STORE_U32(U32(ctx.r31) + im::kScrapeAge, U32(ctx.r11));           // stw r11,52(r31)
        if (static_cast<int32_t>(U32(ctx.r11)) > im::kScrapeLastAge) {        // cmpwi cr6,r11,2; ble cr6
            const uint32_t voice = steps::SlotVoice(base, pool, PPC_LOAD_U32(U32(ctx.r31) + im::kScrapeSlot));
            if (voice != 0) steps::Stop(ctx, base, voice, kScrapeStop);
            PPC_STORE_U32(U32(ctx.r31) + im::kScrapeSlot, voice_pools::pool::kNoSlot);  // li r11,-1; stw r11,56(r31)
        }
    }
    Close(ctx, base);
}

// sub_8210EB90 ImpactSound::UpdateLanding(r3 unit, r4 car): the landing flag
// plays wave 9 at the float at 0x82007FEC and holds the unit off 32 ticks.
PPC_FUNC_IMPL(__imp__sub_8210EB90) {
    Open(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kImpactFlags);                 // lwz r11,6152(r30)
    if ((U32(ctx.r11) & car::kLanding) != 0) {                                // rlwinm. r11,r11,0,29,29; beq
        EnterScalar(ctx);
        steps::Play(ctx, base, U32(ctx.r31), im::kLandingWave, 0, LoadK(ctx, base, w::kVolume),
                    LoadK(ctx, base, w::kRatio), kLandingPlay);
        PPC_STORE_U32(U32(ctx.r31) + im::kHoldOff, static_cast<uint32_t>(im::kLandingHoldOff));  // li r11,32
    }
    Close(ctx, base);
}

// sub_8210FD78 ImpactSound::Update(r3 unit, r4 car, r5 the output set by
// value): the hold-off counted down, or the hit, scrape and landing
// examined in that order; the ticks since the last hit counted up to 32,
// then -1; the pool updated.
PPC_FUNC_IMPL(__imp__sub_8210FD78) {
    Open(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + im::kHoldOff);                      // lwz r11,48(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmpwi cr6,r11,0; beq cr6
        PPC_STORE_U32(U32(ctx.r31) + im::kHoldOff, U32(ctx.r11 - 1));         // addi r11,r11,-1; stw
    } else {
        const std::pair<PPCFunc*, uint32_t> parts[] = {
            {&sub_8210E778, kUpdateHit}, {&sub_8210E938, kUpdateScrape}, {&sub_8210EB90, kUpdateLanding}};
        for (const auto& [part, site] : parts) {
            ctx.r4 = U32(ctx.r30);                                            // mr r4,r30
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, part, site);                                      // bl UpdateHit / Scrape / Landing
        }
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + im::kSinceHit);                     // lwz r11,64(r31)
    if (static_cast<int32_t>(U32(ctx.r11)) >= 0) {                            // cmpwi cr6,r11,0; blt cr6
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
        if (static_cast<int32_t>(U32(ctx.r11)) > im::kRecent) ctx.r11 = voice_pools::pool::kNoSlot;  // cmpwi 32; li -1
        PPC_STORE_U32(U32(ctx.r31) + im::kSinceHit, U32(ctx.r11));           // stw r11,64(r31)
    }
    steps::UpdatePool(ctx, base, U32(ctx.r31), ctx.r29, kUpdatePool);         // bl VoicePool::Update
    Close(ctx, base);
}

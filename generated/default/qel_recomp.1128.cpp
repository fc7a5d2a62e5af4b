// Translated functions: four of the model sprite's animation steps, run once
// per logic tick by the sprite's update for its kind: the sparkle (three
// draws a tick), the pulse, and the bursts of four flying points every 30 and
// every 20 ticks with their level rising and falling. Each does nothing while
// the sprite is hidden; each first adds one to its counter, a sum that turns
// negative becoming 0.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/overlay_sprites.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace ms = overlay_sprites::model_sprite;
namespace words = overlay_sprites::model_sprite::words;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(os::fn::kRand == 0x82293568u && os::fn::kRandomRange == 0x8211F118u);

// lwz r11,counter(r3); addi r11,r11,1; cmpwi r11,0; bge; li r11,0;
// stw r11,counter(r3): r11 keeps the stored count.
void AdvanceCounter(PPCContext& ctx, uint8_t* base, uint32_t counter) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + counter);                            // lwz r11,counter(r3)
    ctx.r11 = SignWord(U32(ctx.r11 + 1));                                     // addi r11,r11,1
    if (S32(ctx.r11) < 0) ctx.r11 = 0;                                        // cmpwi r11,0; bge; li r11,0
    PPC_STORE_U32(U32(ctx.r3) + counter, U32(ctx.r11));                       // stw r11,counter(r3)
}

// r10 := r11 modulo n (li r10,n; divw r9,r11,r10; mullw r9,r9,r10;
// subf r10,r9,r11).
void Modulo(PPCContext& ctx, int32_t n) {
    ctx.r10 = SignWord(static_cast<uint32_t>(n));                             // li r10,n
    ctx.r9 = Divw(ctx.r11, ctx.r10);                                          // divw r9,r11,r10
    ctx.r9 = Mullw(ctx.r9, ctx.r10);                                          // mullw r9,r9,r10
    ctx.r10 = SignWord(U32(ctx.r11 - ctx.r9));                                // subf r10,r9,r11
}

// The alpha word from a float: fctiwz f0,f0; addi r11,r31,316; stfiwx f0,0,r11.
void StoreAlphaWord(PPCContext& ctx, uint8_t* base, uint32_t sprite) {
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    ctx.r11 = U32(sprite + ms::kAlpha);                                       // addi r11,rS,316
    Stfiwx(base, U32(ctx.r11), ctx.f0);                                       // stfiwx f0,0,r11
}

// What the two bursts differ by.
struct Burst {
    int32_t period;
    uint32_t level;       // the parameter record's float: the top level L
    uint32_t y_high;      // the y range's high end
    uint32_t speed;       // the velocities' factor
    uint32_t fall;        // the level's fall per tick, times L
    bool second_draw;     // one more draw after the mirroring, and texture 1
    ms::sites::BurstSites sites;
};

inline constexpr Burst kBurst30{ms::kBurst30Period, ms::params::kBurst30Level, words::kBurst30High,
                                words::kBurst30Speed, words::kLevelFall, false, ms::sites::kBurst30};
inline constexpr Burst kBurst20{ms::kBurst20Period, ms::params::kBurst20Level, words::kBurst20High,
                                words::kLevelFall, words::kLevelRise, true, ms::sites::kBurst20};

// One RandomRange(f1, f2) times the burst's factor into a velocity word.
void DrawVelocity(PPCContext& ctx, uint8_t* base, const Burst& b, uint32_t site, uint32_t lane) {
    Call(ctx, base, &sub_8211F118, site);                                     // bl RandomRange
    ctx.f0 = LoadK(ctx, base, b.speed);                                       // lis r11,speed@ha; lfs f0,speed@l(r11)
    ctx.f0 = Fmuls(ctx.f1, ctx.f0);                                           // fmuls f0,f1,f0
    Stfs(base, U32(ctx.r30) + os::kVecSize * ms::kBurstPoints + lane, ctx.f0);  // stfs f0,64+lane(r30)
}

void RunBurst(PPCContext& ctx, uint8_t* base, const Burst& b) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ms::kShown);                         // lwz r11,320(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    guest_frames::Open(ctx, base, ms::frames::kBurst, ms::frames::kBurstSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    AdvanceCounter(ctx, base, ms::kCounter);
    Modulo(ctx, b.period);
    ctx.r29 = U32(ctx.r10);                                                   // mr r29,r10
    ctx.r30 = U32(ctx.r31 + ms::kPoints);                                     // addi r30,r31,416
    for (uint32_t i = 0; i < ms::kBurstPoints; ++i) {
        if (S32(ctx.r29) == 0) {                                              // cmpwi cr6,r29,0; bne cr6
            ctx.f0 = LoadK(ctx, base, os::kZeroWord);                         // lis r11,-32256; lfs f0,2612(r11)
            ctx.f13 = LoadK(ctx, base, os::kOneWord);                         // lfs f13,2608(r11)
            Stfs(base, U32(ctx.r30) + 0, ctx.f0);                             // stfs f0,0(r30)
            Stfs(base, U32(ctx.r30) + 4, ctx.f0);                             // stfs f0,4(r30)
            Stfs(base, U32(ctx.r30) + 8, ctx.f0);                             // stfs f0,8(r30)
            Stfs(base, U32(ctx.r30) + os::kW, ctx.f13);                       // stfs f13,12(r30)
            ctx.f2 = LoadK(ctx, base, os::kOneWord);                          // lfs f2,2608(r11)
            ctx.f1 = LoadK(ctx, base, words::kLow);                           // lis r11,-32256; lfs f1,7136(r11)
            DrawVelocity(ctx, base, b, b.sites.x, 0);
            ctx.f2 = LoadK(ctx, base, b.y_high);                              // lis r11,high@ha; lfs f2,high@l(r11)
            ctx.f1 = LoadK(ctx, base, os::kZeroWord);                         // lis r11,-32256; lfs f1,2612(r11)
            DrawVelocity(ctx, base, b, b.sites.y, 4);
            ctx.f2 = LoadK(ctx, base, os::kOneWord);                          // lis r11,-32256; lfs f2,2608(r11)
            ctx.f1 = LoadK(ctx, base, words::kLow);                           // lfs f1,7136(r11)
            DrawVelocity(ctx, base, b, b.sites.z, 8);
            Call(ctx, base, &sub_82293568, b.sites.uv);                       // bl rand
            ctx.r11 = Rlwinm(ctx.r3, 0, 30, 31);                              // clrlwi r11,r3,30
            PPC_STORE_U32(U32(ctx.r31) + ms::kUvVariant, U32(ctx.r11));       // stw r11,340(r31)
            if (b.second_draw) {
                Call(ctx, base, &sub_82293568, b.sites.spare);                // bl rand (the value is dropped)
                ctx.r11 = ms::kBurst20Texture;                                // li r11,1
                PPC_STORE_U32(U32(ctx.r31) + ms::kTextureIndex, U32(ctx.r11));  // stw r11,348(r31)
            }
        }
        const uint32_t v = U32(ctx.r30) + os::kVecSize * ms::kBurstPoints;
        for (uint32_t lane = 0; lane < 12; lane += 4) {
            ctx.f0 = Lfs(base, U32(ctx.r30) + lane);                          // lfs f0,lane(r30)
            ctx.f13 = Lfs(base, v + lane);                                    // lfs f13,64+lane(r30)
            ctx.f0 = Fadds(ctx.f0, ctx.f13);                                  // fadds f0,f0,f13
            Stfs(base, U32(ctx.r30) + lane, ctx.f0);                          // stfs f0,lane(r30)
        }
        ctx.r30 = U32(ctx.r30 + os::kVecSize);                                // addi r30,r30,16
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kParams);                       // lwz r11,208(r31)
    ctx.f13 = Lfs(base, U32(ctx.r11) + b.level);                              // lfs f13,level(r11)
    ctx.f0 = Lfs(base, U32(ctx.r31) + ms::kLevel);                            // lfs f0,104(r31)
    if (S32(ctx.r29) < ms::kBurstRising) {                                    // cmpwi cr6,r29,10; bge cr6
        ctx.f12 = LoadK(ctx, base, words::kLevelRise);                        // lis r11,-32256; lfs f12,8124(r11)
        ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);                            // fmadds f0,f13,f12,f0
    } else {
        ctx.f12 = LoadK(ctx, base, b.fall);                                   // lis r11,fall@ha; lfs f12,fall@l(r11)
        ctx.f12 = Fmuls(ctx.f13, ctx.f12);                                    // fmuls f12,f13,f12
        ctx.f0 = Fsubs(ctx.f0, ctx.f12);                                      // fsubs f0,f0,f12
    }
    ctx.f12 = LoadK(ctx, base, os::kZeroWord);                                // lis r11,-32256; lfs f12,2612(r11)
    if (ctx.f0 < ctx.f12) ctx.f0 = ctx.f12;                                   // fcmpu cr6,f0,f12; bge cr6; fmr f0,f12
    if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;                                   // fcmpu cr6,f0,f13; ble cr6; fmr f0,f13
    Stfs(base, U32(ctx.r31) + ms::kLevel, ctx.f0);                            // stfs f0,104(r31)
    StoreAlphaWord(ctx, base, U32(ctx.r31));
    guest_frames::Close(ctx, base, ms::frames::kBurst, ms::frames::kBurstSaved);
}

}  // namespace

// sub_8211F1C8 ModelSprite::StepSparkle(r3 this): the sparkle counter, then
// three draws whatever they give: the mirroring (shown 1), one in seven
// keeping it shown, and the texture index 3 to 24.
PPC_FUNC_IMPL(__imp__sub_8211F1C8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ms::kShown);                         // lwz r11,320(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    guest_frames::Open(ctx, base, ms::frames::kSparkle, ms::frames::kSparkleSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    AdvanceCounter(ctx, base, ms::kSparkleCounter);
    Call(ctx, base, &sub_82293568, ms::sites::kSparkleVisible);               // bl rand
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(U32(ctx.r31) + ms::kSparkleShown, U32(ctx.r10));            // stw r10,352(r31)
    ctx.r11 = Rlwinm(ctx.r3, 0, 30, 31);                                      // clrlwi r11,r3,30
    PPC_STORE_U32(U32(ctx.r31) + ms::kSparkleUv, U32(ctx.r11));               // stw r11,360(r31)
    Call(ctx, base, &sub_82293568, ms::sites::kSparkleOdds);                  // bl rand
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    Modulo(ctx, ms::kSparkleOdds);
    if (S32(ctx.r10) != 0) {                                                  // cmpwi cr6,r10,0; beq cr6
        ctx.r9 = 0;                                                           // li r9,0
        PPC_STORE_U32(U32(ctx.r31) + ms::kSparkleShown, U32(ctx.r9));         // stw r9,352(r31)
    }
    Call(ctx, base, &sub_82293568, ms::sites::kSparkleTexture);               // bl rand
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    Modulo(ctx, ms::kSparkleTextures);
    ctx.r10 = U32(ctx.r10 + ms::kSparkleFirstTexture);                        // addi r10,r10,3
    PPC_STORE_U32(U32(ctx.r31) + ms::kSparkleTexture, U32(ctx.r10));          // stw r10,364(r31)
    guest_frames::Close(ctx, base, ms::frames::kSparkle, ms::frames::kSparkleSaved);
}

// sub_8211F278 ModelSprite::StepPulse(r3 this): over a 41-tick period the
// alpha float rises by F(0x82001BE0) for 20 ticks, holds one tick and moves
// by ONE for the other 20; the alpha word follows. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211F278) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ms::kShown);                         // lwz r11,320(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    AdvanceCounter(ctx, base, ms::kCounter);
    Modulo(ctx, ms::kPulsePeriod);
    if (S32(ctx.r10) < ms::kPulseFlat) {                                      // cmpwi cr6,r10,20; bge cr6
        ctx.f13 = LoadK(ctx, base, words::kLow);                              // lis r11,-32256; lfs f13,7136(r11)
    } else if (S32(ctx.r10) == ms::kPulseFlat) {                              // bne cr6
        ctx.f13 = LoadK(ctx, base, os::kZeroWord);                            // lis r11,-32256; lfs f13,2612(r11)
    } else {
        ctx.f13 = LoadK(ctx, base, os::kOneWord);                             // lis r11,-32256; lfs f13,2608(r11)
    }
    ctx.f0 = Lfs(base, U32(ctx.r3) + ms::kAlphaFloat);                        // lfs f0,328(r3)
    ctx.f0 = Fadds(ctx.f0, ctx.f13);                                          // fadds f0,f0,f13
    Stfs(base, U32(ctx.r3) + ms::kAlphaFloat, ctx.f0);                        // stfs f0,328(r3)
    StoreAlphaWord(ctx, base, U32(ctx.r3));
}

// sub_8211F530 ModelSprite::StepBurst30(r3 this): every 30 ticks the four
// points start again at the anchor with random velocities and a new
// mirroring; the points fly on every tick; the level rises for 10 ticks and
// falls for 20, held between ZERO and the record's float +16.
PPC_FUNC_IMPL(__imp__sub_8211F530) { RunBurst(ctx, base, kBurst30); }

// sub_8211F6F8 ModelSprite::StepBurst20(r3 this): the same over 20 ticks,
// with its own y range and velocity factor, one dropped draw after the
// mirroring and the texture index 1 on each start, and the level between
// ZERO and the record's float +24.
PPC_FUNC_IMPL(__imp__sub_8211F6F8) { RunBurst(ctx, base, kBurst20); }

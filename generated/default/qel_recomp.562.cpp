// Translated functions: the skill block's reset, clear, source and load
// (AiSkill::Reset, Clear, SetSource and Load). None has a guest address:
// they are host functions of the translated AI code, called directly by their
// translated callers. Integer code only: the starting bonus moves as a word.
#include "qel_pch.h"

#include "ai_drivers/skill.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The skill block's fields.
constexpr int32_t kSource = 0, kValues = 4, kBonus = 20, kTriggers = 24, kEnabled = 36;
// lis r11,-32256; lwz r11,10764(r11): the starting bonus word at 0x82002A0C.
constexpr int32_t kStartingBonus = 10764;
// lis r11,-32148; lwz r11,23340(r11): the race data at 0x826C5B2C, and its
// set-up origin word (addis r11,r11,10; lwz r11,15088(r11)).
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceData = 23340;
constexpr int32_t kSetUpOriginHigh = 10 << 16;
constexpr int32_t kSetUpOriginLow = 15088;

constexpr uint32_t kCallFrame = ai_drivers::skill_frames::kCall;

}  // namespace

namespace ai_guest {

// AiSkill::Reset(r3 skill): trigger states idle, values 500, 80, -100, 0, 0,
// 0, 0, the starting bonus word; a leaf, r3 kept.
void AiSkill_Reset(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = 0;                                      // li r11,0
    PPC_STORE_U16(ctx.r3 + kTriggers + 0, ctx.r11);   // sth r11,24(r3)
    PPC_STORE_U8(ctx.r3 + kTriggers + 2, ctx.r11);    // stb r11,26(r3)
    PPC_STORE_U16(ctx.r3 + kTriggers + 4, ctx.r11);
    PPC_STORE_U8(ctx.r3 + kTriggers + 6, ctx.r11);
    PPC_STORE_U16(ctx.r3 + kTriggers + 8, ctx.r11);
    PPC_STORE_U8(ctx.r3 + kTriggers + 10, ctx.r11);
    PPC_STORE_U16(ctx.r3 + kValues + 6, ctx.r11);     // values 3 to 6
    PPC_STORE_U16(ctx.r3 + kValues + 8, ctx.r11);
    PPC_STORE_U16(ctx.r3 + kValues + 10, ctx.r11);
    PPC_STORE_U16(ctx.r3 + kValues + 12, ctx.r11);
    ctx.r10 = 500;                                    // li r10,500
    PPC_STORE_U16(ctx.r3 + kValues + 0, ctx.r10);
    ctx.r9 = 80;                                      // li r9,80
    PPC_STORE_U16(ctx.r3 + kValues + 2, ctx.r9);
    ctx.r8 = static_cast<uint64_t>(int64_t{-100});    // li r8,-100
    PPC_STORE_U16(ctx.r3 + kValues + 4, ctx.r8);
    ctx.r11 = ppc_ops::kConstantsHigh;                // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kStartingBonus); // lwz r11,10764(r11)
    PPC_STORE_U32(ctx.r3 + kBonus, ctx.r11);          // stw r11,20(r3)
}

// AiSkill::Clear(r3 skill): Reset, then the source and the enabled word 0.
// These functions have no guest address, so no return address of theirs is
// put in LR for the leaf they call.
void AiSkill_Clear(PPCContext& __restrict ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kCallFrame, 1);
    ctx.r31 = ctx.r3;
    AiSkill_Reset(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kSource, ctx.r11);   // stw r11,0(r31)
    PPC_STORE_U32(ctx.r31 + kEnabled, ctx.r11);  // stw r11,36(r31)
    guest_frames::Close(ctx, base, kCallFrame, 1);
}

// AiSkill::SetSource(r3 skill, r4 source): Reset, the enabled word 0, then
// the source.
void AiSkill_SetSource(PPCContext& __restrict ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kCallFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    AiSkill_Reset(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kEnabled, ctx.r11);  // stw r11,36(r31)
    PPC_STORE_U32(ctx.r31 + kSource, ctx.r30);   // stw r30,0(r31)
    guest_frames::Close(ctx, base, kCallFrame, 2);
}

// AiSkill::Load(r3 skill): with a source its seven values and idle triggers;
// without one Reset, value 1 = 100 and, while the race data's set-up origin
// is 0, value 3 = -5. Then the starting bonus word; enabled stays.
void AiSkill_Load(PPCContext& __restrict ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kCallFrame, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kSource);  // lwz r11,0(r31)
    if (Low(ctx.r11) == 0) {
        AiSkill_Reset(ctx, base);
        ctx.r10 = 100;                                   // li r10,100
        PPC_STORE_U16(ctx.r31 + kValues + 2, ctx.r10);   // sth r10,6(r31)
        ctx.r11 = kGlobalsHigh;                          // lis r11,-32148
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceData);     // lwz r11,23340(r11)
        ctx.r11 = ctx.r11 + kSetUpOriginHigh;            // addis r11,r11,10
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSetUpOriginLow);
        if (Low(ctx.r11) == 0) {
            ctx.r10 = static_cast<uint64_t>(int64_t{-5});  // li r10,-5
            PPC_STORE_U16(ctx.r31 + kValues + 6, ctx.r10);
        }
    } else {
        for (int32_t k = 0; k < 14; k += 2) {
            ctx.r10 = PPC_LOAD_U16(ctx.r11 + k);          // lhz r10,k(r11)
            PPC_STORE_U16(ctx.r31 + kValues + k, ctx.r10);
        }
        ctx.r10 = 0;
        for (int32_t k = 0; k < 12; k += 4) {
            PPC_STORE_U16(ctx.r31 + kTriggers + k, ctx.r10);
            PPC_STORE_U8(ctx.r31 + kTriggers + k + 2, ctx.r10);
        }
    }
    ctx.r11 = ppc_ops::kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kStartingBonus);
    PPC_STORE_U32(ctx.r31 + kBonus, ctx.r11);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kCallFrame, 1);
}

}  // namespace ai_guest

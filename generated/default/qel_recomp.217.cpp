// Translated functions: the descriptors of a texture level and of a surface
// (sub_822A4B98, sub_822A4F60, sub_822A5B78, sub_822A5F50).
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Enter;
using resource_frames::Leave;
using resource_frames::Low;

// Texture::LevelLayout (0x822A4B98): r3 = texture, r4 = level, r5 and r6 =
// where the level's width and height go: max((base - 2b) >> level, 1) + 2b,
// 1 + 2b from level 32 on.
PPC_FUNC_IMPL(__imp__sub_822A4B98) {
    constexpr uint32_t kFrame = 160;
    Enter(ctx, base, kFrame, 28);
    ctx.r31 = ctx.r5;
    ctx.r30 = ctx.r6;
    ctx.r29 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 40);
    ctx.r28 = Rlwinm(ctx.r11, 1, 31, 31);
    ctx.r4 = Low(ctx.r1) + 0x60;
    ctx.r5 = Low(ctx.r1) + 0x64;
    ctx.r6 = Low(ctx.r1) + 0x68;
    ctx.lr = 0x822A4BD0;
    sub_822A4348(ctx, base);
    ctx.r10 = Rlwinm(ctx.r28, 1, 0, 30);
    for (uint32_t at = 0; at < 8; at += 4) {
        if (Low(ctx.r29) >= 32) {
            ctx.r11 = Low(ctx.r10) + 1;
        } else {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x60 + at);
            ctx.r11 = Low(ctx.r11) - Low(ctx.r10);
            ctx.r11 = Srw(ctx.r11, ctx.r29);
            if (Low(ctx.r11) < 1) ctx.r11 = 1;
            ctx.r11 = Low(ctx.r11) + Low(ctx.r10);
        }
        PPC_STORE_U32(Low(at == 0 ? ctx.r31 : ctx.r30), Low(ctx.r11));
    }
    Leave(ctx, base, kFrame, 28);
}

// Texture::LevelDesc (0x822A4F60): r3 = texture (or a surface header),
// r4 = level, r5 = the 32-byte descriptor. Format word, type, four zero
// words, width, height; r3 keeps the type.
PPC_FUNC_IMPL(__imp__sub_822A4F60) {
    constexpr uint32_t kFrame = 160;
    Enter(ctx, base, kFrame, 28);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 0);
    ctx.r11 = Rlwinm(ctx.r11, 0, 28, 31);
    if (Low(ctx.r11) == 4 || Low(ctx.r30) == 0) {
        ctx.r4 = Low(ctx.r1) + 0x60;
        ctx.r5 = Low(ctx.r1) + 0x64;
        ctx.r6 = Low(ctx.r1) + 0x68;
        ctx.lr = 0x822A4F98;
        sub_822A4348(ctx, base);
    } else {
        ctx.r4 = ctx.r30;
        ctx.r5 = Low(ctx.r1) + 0x60;
        ctx.r6 = Low(ctx.r1) + 0x64;
        ctx.lr = 0x822A4FA8;
        sub_822A4B98(ctx, base);
    }
    ctx.r3 = ctx.r31;
    ctx.lr = 0x822A4FB0;
    sub_822A44A8(ctx, base);
    ctx.r28 = ctx.r3;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x822A4FBC;
    sub_822A6180(ctx, base);
    PPC_STORE_U32(Low(ctx.r29) + 0, Low(ctx.r28));
    PPC_STORE_U32(Low(ctx.r29) + 4, Low(ctx.r3));
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r29) + 8, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r29) + 12, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r29) + 16, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r29) + 20, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x60);
    PPC_STORE_U32(Low(ctx.r29) + 24, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x64);
    PPC_STORE_U32(Low(ctx.r29) + 28, Low(ctx.r11));
    Leave(ctx, base, kFrame, 28);
}

// Texture::GetLevelDesc (0x822A5B78): continues into Texture::LevelDesc.
PPC_FUNC_IMPL(__imp__sub_822A5B78) { sub_822A4F60(ctx, base); }

// Surface::GetDesc (0x822A5F50): r3 = surface, r4 = descriptor. A level of
// a texture reports its parent's level; a surface in EDRAM its format word,
// multisample kind and size. The type word, 4, is written last.
PPC_FUNC_IMPL(__imp__sub_822A5F50) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 0);
    ctx.r10 = Rlwinm(ctx.r11, 0, 1, 1);
    if (Low(ctx.r10) != 0) {
        constexpr uint32_t kFrame = 96;
        Enter(ctx, base, kFrame, 31);
        ctx.r31 = ctx.r4;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 28);
        ctx.r5 = ctx.r4;
        ctx.r4 = Rlwinm(ctx.r11, 4, 28, 31);
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + 24);
        ctx.lr = 0x822A5F88;
        sub_822A4F60(ctx, base);
        ctx.r11 = 4;
        PPC_STORE_U32(Low(ctx.r31) + 4, Low(ctx.r11));
        Leave(ctx, base, kFrame, 31);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 40);
    PPC_STORE_U32(Low(ctx.r4) + 0, Low(ctx.r11));
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r4) + 8, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r4) + 12, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r4) + 20, Low(ctx.r10));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 24);
    ctx.r11 = Rlwinm(ctx.r11, 16, 30, 31);
    PPC_STORE_U32(Low(ctx.r4) + 16, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 36);
    ctx.r10 = Rlwinm(ctx.r11, 14, 18, 31);
    ctx.r10 = Low(ctx.r10) + 1;
    PPC_STORE_U32(Low(ctx.r4) + 24, Low(ctx.r10));
    ctx.r9 = Rlwinm(ctx.r11, 0, 14, 28);
    ctx.r9 = Rlwinm(ctx.r9, 29, 3, 31);
    ctx.r9 = Low(ctx.r9) + 1;
    PPC_STORE_U32(Low(ctx.r4) + 28, Low(ctx.r9));
    ctx.r11 = 4;
    PPC_STORE_U32(Low(ctx.r4) + 4, Low(ctx.r11));
}

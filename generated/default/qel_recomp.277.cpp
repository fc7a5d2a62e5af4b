// Translated functions: the debug text's set-up and teardown with its font
// package, its cursor and bucket accessors, and the two small base classes
// that keep their only functions beside it.
#include "base/log.h"
#include "qel_pch.h"
#include "records/debug_text.h"
#include "records/guest_call.h"

namespace dt = debug_text;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 112;
constexpr uint32_t kPackageHolderSize = 24;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 30, 16); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 30, 16); }

// A base class's deleting destructor: r3 = record, r4 = flags. The table word
// stored, the record freed with operator delete when bit 0 is set. r3 = record.
void DestroyBase(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t delete_return) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = table;
    PPC_STORE_U32(Low(ctx.r31), Low(ctx.r11));
    if ((Low(ctx.r4) & 1u) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A70E8, delete_return);
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

}  // namespace

// DebugText::Init (0x8258BD58): r3 = the font's package data. Printing is
// enabled, the cursor and the line start go to (32, 0), the colour to opaque
// white; a package holder from operator new loads the font; the atlas size is
// the title's constant.
PPC_FUNC_IMPL(__imp__sub_8258BD58) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = dt::kState;
    ctx.r11 = 1;
    PPC_STORE_U8(dt::kEnabled, Low(ctx.r11));
    ctx.r10 = static_cast<uint32_t>(dt::kInitialX);
    ctx.r9 = static_cast<uint32_t>(dt::kInitialY);
    PPC_STORE_U32(Low(ctx.r30) + dt::kCursorX, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r30) + dt::kCursorY, Low(ctx.r9));
    PPC_STORE_U32(Low(ctx.r30) + dt::kLineStartX, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r30) + dt::kLineStartY, Low(ctx.r9));
    ctx.r11 = 0xFF;
    PPC_STORE_U8(Low(ctx.r30) + dt::kRed, Low(ctx.r11));
    PPC_STORE_U8(Low(ctx.r30) + dt::kGreen, Low(ctx.r11));
    PPC_STORE_U8(Low(ctx.r30) + dt::kBlue, Low(ctx.r11));
    PPC_STORE_U8(Low(ctx.r30) + dt::kAlpha, Low(ctx.r11));

    ctx.r3 = kPackageHolderSize;
    Call(ctx, base, &sub_825A6880, 0x8258BDA0);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_82596E68, 0x8258BDB0);
    PPC_STORE_U32(Low(ctx.r30) + dt::kPackage, Low(ctx.r3));
    if (Low(ctx.r3) == 0) {
        // qel-fix: with no holder the title loads the font into a holder at
        // guest address 0; the text is left without a font instead.
        base::Log(base::LogLevel::kError, "DebugText::Init: no memory for the font's package; the text has no font");
    } else {
        ctx.r4 = ctx.r31;
        Call(ctx, base, &sub_82596F68, 0x8258BDC4);
    }
    ctx.r11 = PPC_LOAD_U32(dt::kAtlasSize);
    PPC_STORE_U32(Low(ctx.r30) + dt::kAtlasWidth, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r30) + dt::kAtlasHeight, Low(ctx.r11));
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// DebugText::SetPosition (0x8258BE08): r3 = x, r4 = y. The cursor and the
// line start both move there.
PPC_FUNC_IMPL(__imp__sub_8258BE08) {
    ctx.r11 = dt::kState;
    PPC_STORE_U32(Low(ctx.r11) + dt::kCursorX, Low(ctx.r3));
    PPC_STORE_U32(Low(ctx.r11) + dt::kCursorY, Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r11) + dt::kLineStartX, Low(ctx.r3));
    PPC_STORE_U32(Low(ctx.r11) + dt::kLineStartY, Low(ctx.r4));
}

// DebugText::GetPosition (0x8258BE28): r3, r4 = the out words. The line
// start (not the cursor) is written to them.
PPC_FUNC_IMPL(__imp__sub_8258BE28) {
    ctx.r11 = dt::kState;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + dt::kLineStartX);
    PPC_STORE_U32(Low(ctx.r3), Low(ctx.r10));
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + dt::kLineStartY);
    PPC_STORE_U32(Low(ctx.r4), Low(ctx.r10));
}

// DebugText::SetBucket (0x8258BE48): r3 = the bucket the texts go to.
PPC_FUNC_IMPL(__imp__sub_8258BE48) {
    ctx.r11 = dt::kState;
    PPC_STORE_U32(Low(ctx.r11) + dt::kBucket, Low(ctx.r3));
}

// DebugText::Release (0x8258C060): the font's package destroyed and its
// holder freed, when there is one. Printing stays enabled.
PPC_FUNC_IMPL(__imp__sub_8258C060) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = dt::kState;
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + dt::kPackage);
    if (Low(ctx.r30) != 0) {
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_82597148, 0x8258C084);
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_825A70E8, 0x8258C08C);
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r31) + dt::kPackage, Low(ctx.r11));
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PlayerBase::Destroy (0x8258C5B0): r3 = record, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_8258C5B0) { DestroyBase(ctx, base, dt::kPlayerBaseTable, 0x8258C5DC); }

// PlayerBase::StoreBaseVtable (0x8258C5F8): r3 = record; its table word.
PPC_FUNC_IMPL(__imp__sub_8258C5F8) {
    ctx.r11 = dt::kPlayerBaseTable;
    PPC_STORE_U32(Low(ctx.r3), Low(ctx.r11));
}

// InputObjectBase::Destroy (0x82591898): r3 = record, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82591898) { DestroyBase(ctx, base, dt::kInputObjectBaseTable, 0x825918C4); }

// The text item's constructor, destructor and copy as the title carries them
// inline in the movie's functions (the text items' creation and deletion,
// the release of a movie's buffers): made, an item has node 0, the identity
// matrix and the title's start value in its depth and colour; cleared, node
// 0, the identity and the start value in its depth only; a copy takes +0 and
// the words +16 to +112. Scratch registers r11, r10 and r9, as the title's.
// The *Translated forms are the title's; the plain ones run natively with
// native_ui_movies_game set.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movies/flags.h"
#include "ui_movies/game_text_items.h"

namespace ui_movie_text_items {

namespace ti = ui_movies::text_item;
using ppc_ops::U32;

inline constexpr uint32_t kOneBits = 0x3F800000u;  // 1.0, lis r10,16256
inline constexpr uint32_t kMatrixWords = 16;

// +0 := 0 and the identity matrix at +16 (1.0 on the diagonal, 0 elsewhere).
inline void NodeAndIdentity(PPCContext& ctx, uint8_t* base, uint32_t item) {
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = ppc_ops::Lis(kOneBits);                                         // lis r10,16256
    PPC_STORE_U32(item + ti::kNode, U32(ctx.r11));                            // stw r11,0(rI)
    for (uint32_t w = 0; w < kMatrixWords; ++w) {
        PPC_STORE_U32(item + ti::kMatrix + 4 * w, U32(w % 5 == 0 ? ctx.r10 : ctx.r11));  // stw r10/r11,16+4w(rI)
    }
}

// The start value (the title's float at 0x82000A34) into r9.
inline void LoadStartValue(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = ppc_ops::Lis(ti::kStartValue);                                   // lis r9,-32256
    ctx.r9 = PPC_LOAD_U32(U32(ppc_ops::Join(ctx.r9, ppc_ops::Low(ti::kStartValue))));  // lwz r9,2612(r9)
}

// TextItem::TextItem, inline: the five words +80 to +96 take the start value.
inline void MakeTranslated(PPCContext& ctx, uint8_t* base, uint32_t item) {
    NodeAndIdentity(ctx, base, item);
    LoadStartValue(ctx, base);
    for (uint32_t w = 0; w < 5; ++w) PPC_STORE_U32(item + ti::kDepth + 4 * w, U32(ctx.r9));  // stw r9,80+4w(rI)
}

// TextItem::~TextItem, inline: the depth takes the start value; the colour
// and the clip stay.
inline void ClearTranslated(PPCContext& ctx, uint8_t* base, uint32_t item) {
    NodeAndIdentity(ctx, base, item);
    LoadStartValue(ctx, base);
    PPC_STORE_U32(item + ti::kDepth, U32(ctx.r9));                            // stw r9,80(rI)
}

// TextItem::Copy, inline: +0, then the words +16 to +112 in order; +4 to
// +15 of the destination stay.
inline void CopyTranslated(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    ctx.r11 = PPC_LOAD_U32(from + ti::kNode);                                 // lwz r11,0(rS)
    PPC_STORE_U32(to + ti::kNode, U32(ctx.r11));                              // stw r11,0(rD)
    for (uint32_t at = ti::kMatrix; at < ti::kCopyEnd; at += 4) {
        ctx.r11 = PPC_LOAD_U32(from + at);                                    // lwz r11,at(rS)
        PPC_STORE_U32(to + at, U32(ctx.r11));                                 // stw r11,at(rD)
    }
}

// The forms the translated callers carry: natively with
// native_ui_movies_game set (a copy the native declines stays translated).
inline void Make(PPCContext& ctx, uint8_t* base, uint32_t item) {
    if (FLAGS_native_ui_movies_game_storage_().get()) {
        ui_movies::MakeTextItem(base, item);
        return;
    }
    MakeTranslated(ctx, base, item);
}

inline void Clear(PPCContext& ctx, uint8_t* base, uint32_t item) {
    if (FLAGS_native_ui_movies_game_storage_().get()) {
        ui_movies::ClearTextItem(base, item);
        return;
    }
    ClearTranslated(ctx, base, item);
}

inline void Copy(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    if (FLAGS_native_ui_movies_game_storage_().get() && ui_movies::CopyTextItem(base, to, from)) return;
    CopyTranslated(ctx, base, to, from);
}

}  // namespace ui_movie_text_items

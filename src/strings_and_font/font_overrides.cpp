// The font's overrides behind native_strings_and_font: each reads the switch
// on every call and runs the native or the translated function. An adapter
// with a float answer clears the flush bits first.
#include "command_list/slot_diagnostics.h"
#include "font_steps.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "guest/trampoline.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/font_draw.h"
#include "strings_and_font/flags.h"
#include "strings_and_font/font.h"
#include "strings_and_font/font_draw.h"

// Font::TextWidth(r3 font, r4 params, r5 text) -> f1.
QEL_OVERRIDE(sub_82108B30, native_strings_and_font, (guest::Adapt<&strings_and_font::FontTextWidth>))

// The font's draw: Font::DrawPass for pass 0, Font::Draw and Text::Draw, each
// native while the switch is on and the command list's slot diagnostics
// (log_overlay_uploads, log_slot_callers, log_recording_by_pass) are off, a
// Draw only for a text without a second pass; the three clear the flush bits
// themselves (their arguments are integers). A pass the native declines is
// drawn by the translated Font::DrawPass in the same frame.

namespace strings_and_font {
namespace {

namespace fd = font_draw;
namespace fo = strings_font::font;
namespace sy = strings_font::style;
using guest::load_be;
using guest::Low;

// The hand-over's frame below the pass's caller, as the translated pass's.
constexpr uint32_t kPassFrame = fd::frames::kDrawPass;
constexpr uint32_t kDrawFrame = strings_font::frames::kFontDraw;
static_assert(kPassFrame == 192 && kDrawFrame == 112);

// The first pass natively, then the head slot to the renderer (its table's
// slot 4 with r3 the renderer, r4 the head, r5 the layer word + 1 as a
// 64-bit value, f1 the float at 0x82000A34) on the pass's frame from its
// return point 0x8210A3F0, and 0x826C5BFC cleared. False when declined.
bool DrawPass(PPCContext& ctx, uint8_t* base, uint32_t font, uint32_t text) {
    const uint64_t answer = FontDrawPass(base, font, text);
    if (StatusOf(answer) == kDrawDeclined) return false;
    if (StatusOf(answer) == kDrawNothing) {
        if (text != 0) ctx.r3 = font;  // as the pass leaves it after the count
        return true;
    }
    if (const uint32_t head = HeadOf(answer); head != 0) {
        const uint32_t renderer = load_be<uint32_t>(base, font + fo::kRenderer);
        const uint32_t style = load_be<uint32_t>(base, font + fo::kParams);
        const int64_t layer = static_cast<int32_t>(load_be<uint32_t>(base, style + sy::kLayer));
        const uint32_t operation = load_be<uint32_t>(base, load_be<uint32_t>(base, renderer) + 4 * fd::kRendererSlot);
        const uint32_t frame = Low(ctx.r1) - kPassFrame;
        guest::store_be<uint32_t>(base, frame, Low(ctx.r1));
        ctx.f1 = ppc_ops::Lfs(base, fd::data::kZero);
        guest::CallGuestWide({&ctx, base}, operation, frame, fd::sites::kPassHandOver,
                             {renderer, head, static_cast<uint64_t>(layer + 1)});
    }
    guest::store_be<uint32_t>(base, fd::state::kHead, 0);
    return true;
}

bool DrawsNatively() { return !command_list::SlotDiagnosticsOn(); }

// Font::DrawPass(r3 font, r4 text, r5 pass).
void AdaptDrawPass(PPCContext& ctx, uint8_t* base) {
    if (Low(ctx.r5) != 0 || !DrawsNatively()) return __imp__sub_82109EF0(ctx, base);
    guest::ClearFlushMode(ctx);
    const uint64_t lr = ctx.lr;
    const bool drawn = DrawPass(ctx, base, Low(ctx.r3), Low(ctx.r4));
    ctx.lr = lr;
    if (!drawn) __imp__sub_82109EF0(ctx, base);
}

// The first pass of Font::Draw whose set-up has run: in Font::Draw's frame,
// from its return point 0x8210A444, natively or, declined, translated. A
// face that is not there draws nothing, as the translated Font::Draw.
void DrawFirstPass(PPCContext& ctx, uint8_t* base, uint32_t font, uint32_t params, uint32_t text) {
    const uint32_t part = load_be<uint32_t>(base, font + fo::kCurrentPart);
    if (!font_steps::FaceLoaded(base, part)) {
        font_steps::ReportMissingFace(text, load_be<uint32_t>(base, params + sy::kPart), part);
        return;
    }
    const uint64_t r1 = ctx.r1, lr = ctx.lr;
    ctx.r1 = Low(r1) - kDrawFrame;
    guest::store_be<uint32_t>(base, Low(ctx.r1), Low(r1));
    ctx.lr = strings_font::sites::kDrawFirstPass;
    ctx.r3 = font;
    ctx.r4 = text;
    ctx.r5 = 0;
    if (!DrawPass(ctx, base, font, text)) __imp__sub_82109EF0(ctx, base);
    ctx.r1 = r1;
    ctx.lr = lr;
}

bool DrawsWholeText(const uint8_t* base, uint32_t params) {
    return load_be<uint32_t>(base, params + sy::kSecondPass) == 0 && DrawsNatively();
}

// Font::Draw(r3 font, r4 params, r5 text).
void AdaptFontDraw(PPCContext& ctx, uint8_t* base) {
    const uint32_t font = Low(ctx.r3), params = Low(ctx.r4), text = Low(ctx.r5);
    if (!DrawsWholeText(base, params)) return __imp__sub_8210A400(ctx, base);
    guest::ClearFlushMode(ctx);
    FontDrawSetUp(base, font, params);
    DrawFirstPass(ctx, base, font, params, text);
}

// Text::Draw(r3 not read, r4 params, r5 text); the fall-back is Font::Draw
// with the font at 0x826C5C00, through its override.
void AdaptTextDraw(PPCContext& ctx, uint8_t* base) {
    const uint32_t params = Low(ctx.r4), text = Low(ctx.r5);
    if (!DrawsWholeText(base, params)) {
        ctx.r3 = load_be<uint32_t>(base, strings_font::kFontWord);
        return sub_8210A400(ctx, base);
    }
    guest::ClearFlushMode(ctx);
    const uint32_t font = TextDrawSetUp(base, params);
    DrawFirstPass(ctx, base, font, params, text);
}

}  // namespace
}  // namespace strings_and_font

//   X(address, "Name", adapter)
#define SF_FONT_DRAW_ROWS(X)                      \
    X(82109EF0, "Font::DrawPass", AdaptDrawPass)  \
    X(8210A400, "Font::Draw", AdaptFontDraw)      \
    X(8210A758, "Text::Draw", AdaptTextDraw)

#define SF_DEFINE_DRAW_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_strings_and_font, (&::strings_and_font::adapter))
SF_FONT_DRAW_ROWS(SF_DEFINE_DRAW_OVERRIDE)
#undef SF_DEFINE_DRAW_OVERRIDE

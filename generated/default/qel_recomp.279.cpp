// Translated function: the debug text's print. It formats a line, records it
// through Begin, DrawGlyph and End, and moves the text cursor as it goes, all
// under the text's critical section.
#include <bit>
#include <string>

#include "c_runtime/format_bounded.h"
#include "ppc_float_ops.h"
#include "ppc_double_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/debug_text.h"
#include "records/guest_call.h"

namespace dt = debug_text;

using game_core::Call;
using ppc_ops::Rlwinm;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: r27 to r31 and the return address kept on the guest stack below
// the caller's r1, as the title keeps them.
void Prologue(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.r1);
    ctx.r12 = Low(ctx.lr);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    PPC_STORE_U64(caller - 48, ctx.r27);
    PPC_STORE_U64(caller - 40, ctx.r28);
    PPC_STORE_U64(caller - 32, ctx.r29);
    PPC_STORE_U64(caller - 24, ctx.r30);
    PPC_STORE_U64(caller - 16, ctx.r31);
    const uint64_t arguments[dt::kPrintArgumentCount] = {ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
    for (uint32_t i = 0; i < dt::kPrintArgumentCount; ++i)
        PPC_STORE_U64(caller + dt::kPrintArgumentHome + 8 * i, arguments[i]);
    const uint32_t frame = caller - dt::kPrintFrameSize;
    PPC_STORE_U32(frame, caller);
    ctx.r1 = frame;
}
void Epilogue(PPCContext& ctx, uint8_t* base) {
    ctx.r1 = Low(ctx.r1) + dt::kPrintFrameSize;
    const uint32_t caller = Low(ctx.r1);
    ctx.r12 = PPC_LOAD_U32(caller - 8);
    ctx.lr = ctx.r12;
    ctx.r27 = PPC_LOAD_U64(caller - 48);
    ctx.r28 = PPC_LOAD_U64(caller - 40);
    ctx.r29 = PPC_LOAD_U64(caller - 32);
    ctx.r30 = PPC_LOAD_U64(caller - 24);
    ctx.r31 = PPC_LOAD_U64(caller - 16);
}

// A colour digit: (code x 32) mod 256 below the digit 8, else 255.
uint32_t ColourByte(uint32_t code) { return code < dt::kColourDigitEnd ? Low(Rlwinm(code, 5, 24, 26)) : 0xFFu; }

// The cursor word as the single-precision float a glyph is drawn at.
double CursorFloat(uint32_t word) {
    return ppc_ops::Frsp(ppc_ops::Fcfid(std::bit_cast<double>(static_cast<int64_t>(static_cast<int32_t>(word)))));
}

}  // namespace

// DebugText::Print (0x8258C3A8): r3 = command list, r4 = render buckets, r5 =
// format, r6 onwards the format's arguments. Nothing while printing is
// disabled. The text is formatted into a 2,048-byte buffer in the frame, its
// glyphs recorded from the cursor, and the cursor, line and colour left where
// the text ends, so that the next print continues there.
PPC_FUNC_IMPL(__imp__sub_8258C3A8) {
    Prologue(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    const uint32_t format = Low(ctx.r5);
    ctx.r11 = PPC_LOAD_U8(dt::kEnabled);
    if (Low(ctx.r11) == 0) {
        Epilogue(ctx, base);
        return;
    }
    ctx.r28 = dt::kState;
    ctx.r3 = Low(ctx.r28) + dt::kSection;
    Call(ctx, base, &sub_825A6D28, 0x8258C3F4);

    const uint32_t caller = Low(ctx.r1) + dt::kPrintFrameSize;
    const uint32_t buffer = Low(ctx.r1) + dt::kPrintBuffer;
    // qel-fix: the title's formatter (sub_825A71B0) has no bound, and a text
    // longer than the buffer runs over the saved registers and the return
    // address; the text is cut to the buffer here.
    const std::string text =
        c_runtime::FormatGuestText(base, format, caller + dt::kPrintArgumentHome, dt::kPrintBufferSize - 1);
    ctx.r3 = c_runtime::StoreGuestText(base, buffer, dt::kPrintBufferSize, text);

    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = buffer;
    Call(ctx, base, &sub_8258C0B8, 0x8258C41C);
    ctx.r27 = ctx.r3;

    ctx.r29 = buffer;
    ctx.r11 = PPC_LOAD_U8(Low(ctx.r29));
    if (Low(ctx.r11) != 0) {
        for (;;) {
            ctx.r11 = PPC_LOAD_U8(Low(ctx.r29));
            if (Low(ctx.r11) == 0) break;
            if (Low(ctx.r11) == dt::kNewline) {
                ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + dt::kLineStartX);
                PPC_STORE_U32(Low(ctx.r28) + dt::kCursorX, Low(ctx.r10));
                ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + dt::kCursorY) + dt::kLineHeight;
                PPC_STORE_U32(Low(ctx.r28) + dt::kCursorY, Low(ctx.r10));
                ctx.r29 = Low(ctx.r29 + 1);
                continue;
            }
            if (Low(ctx.r11) == dt::kSpace) {
                ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + dt::kCursorX) + dt::kAdvance;
                PPC_STORE_U32(Low(ctx.r28) + dt::kCursorX, Low(ctx.r10));
                ctx.r29 = Low(ctx.r29 + 1);
                continue;
            }
            if (Low(ctx.r11) == dt::kTilde) {
                ctx.r10 = PPC_LOAD_U8(Low(ctx.r29) + 1);
                if (Low(ctx.r10) == 0) break;
                if (Low(ctx.r10) == dt::kColourUpper || Low(ctx.r10) == dt::kColourLower) {
                    ctx.r9 = PPC_LOAD_U8(Low(ctx.r29) + 2);
                    ctx.r8 = PPC_LOAD_U8(Low(ctx.r29) + 3);
                    ctx.r7 = PPC_LOAD_U8(Low(ctx.r29) + 4);
                    if (Low(ctx.r9) == 0 || Low(ctx.r8) == 0 || Low(ctx.r7) == 0) break;
                    PPC_STORE_U8(Low(ctx.r28) + dt::kRed, ColourByte(Low(ctx.r9)));
                    PPC_STORE_U8(Low(ctx.r28) + dt::kGreen, ColourByte(Low(ctx.r8)));
                    PPC_STORE_U8(Low(ctx.r28) + dt::kBlue, ColourByte(Low(ctx.r7)));
                    ctx.r29 = Low(ctx.r29 + 5);
                    continue;
                }
                ctx.r29 = Low(ctx.r29 + 2);
                continue;
            }
            ppc_ops::EnterScalar(ctx);
            ctx.r7 = ctx.r11;
            ctx.f1 = CursorFloat(PPC_LOAD_U32(Low(ctx.r28) + dt::kCursorX));
            ctx.f2 = CursorFloat(PPC_LOAD_U32(Low(ctx.r28) + dt::kCursorY));
            Call(ctx, base, &sub_8258BE58, 0x8258C52C);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + dt::kCursorX) + dt::kAdvance;
            PPC_STORE_U32(Low(ctx.r28) + dt::kCursorX, Low(ctx.r10));
            ctx.r29 = Low(ctx.r29 + 1);
        }
    }

    if (Low(ctx.r27) == 1) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        Call(ctx, base, &sub_8258BFA0, 0x8258C590);
    }
    ctx.r3 = Low(ctx.r28) + dt::kSection;
    Call(ctx, base, &sub_8258E578, 0x8258C59C);
    Epilogue(ctx, base);
}

// Translated functions: the debug text's recording. Begin opens a chunk with
// the text's fixed state commands and room for two triangles a glyph,
// DrawGlyph writes one glyph's six vertices, and End closes the node and
// hands it to the render buckets.
#include "command_list/checked_slots.h"
#include "command_list/render_commands.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/debug_text.h"
#include "records/guest_call.h"

namespace cl = command_list;
namespace dt = debug_text;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using ppc_ops::Rlwinm;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 28, 16); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 28, 16); }

// The words of one item or header slot; a word given as kUnwritten is left.
constexpr uint64_t kUnwritten = ~0ull;
struct SlotWords {
    uint64_t w0, w1, w2;
};

// One slot of the list in r31, reserved through the checked reservation with
// the return address of its call; a refused slot is not written.
uint32_t WriteSlot(PPCContext& ctx, uint8_t* base, const SlotWords& words, uint32_t return_address) {
    ctx.r11 = cl::ReserveSlots(ctx, base, Low(ctx.r31), 1, return_address);
    if (Low(ctx.r11) == 0) return 0;
    if (words.w0 != kUnwritten) PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, static_cast<uint32_t>(words.w0));
    if (words.w1 != kUnwritten) PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, static_cast<uint32_t>(words.w1));
    if (words.w2 != kUnwritten) PPC_STORE_U32(Low(ctx.r11) + cl::kWord2, static_cast<uint32_t>(words.w2));
    return Low(ctx.r11);
}

// The fixed state commands after the texture: render states, sampler states
// of stage 0 and the drawer's shaders, each header followed by its items.
struct FixedSlot {
    SlotWords words;
    uint32_t return_address;
};
constexpr FixedSlot kStateSlots[] = {
    {{static_cast<uint32_t>(cl::CommandId::kRenderStates), 4, 0}, 0x8258C218},
    {{60, 1, kUnwritten}, 0x8258C230},
    {{72, 6, kUnwritten}, 0x8258C248},
    {{76, 7, kUnwritten}, 0x8258C260},
    {{56, 0, kUnwritten}, 0x8258C278},
    {{static_cast<uint32_t>(cl::CommandId::kSamplerStates), 3, 0}, 0x8258C290},
    {{0, 20, 0}, 0x8258C2A8},
    {{0, 16, 0}, 0x8258C2C0},
    {{0, 24, 2}, 0x8258C2D8},
    {{static_cast<uint32_t>(cl::CommandId::kDrawerShaders), 1, 0}, 0x8258C2F0},
    {{4, 1, 2}, 0x8258C308},
};

// One glyph vertex at `at`: position, the z word, the colour word, u, v.
void StoreVertex(uint8_t* base, uint32_t at, double x, double y, uint32_t z, uint32_t colour, double u, double v) {
    ppc_ops::Stfs(base, at + dt::kVertexX, x);
    ppc_ops::Stfs(base, at + dt::kVertexY, y);
    PPC_STORE_U32(at + dt::kVertexZ, z);
    PPC_STORE_U32(at + dt::kVertexColour, colour);
    ppc_ops::Stfs(base, at + dt::kVertexU, u);
    ppc_ops::Stfs(base, at + dt::kVertexV, v);
}

}  // namespace

// DebugText::Begin (0x8258C0B8): r3 = command list, r4 not read, r5 = text.
// The glyphs of the text are counted by the text's grammar; with none, r3 = 0
// and nothing is recorded. Otherwise a chunk opens with a node of kind 5 (kept
// at +24), the glyph texture and the fixed states, and command 5 with six
// vertices a glyph, whose room becomes the vertex write pointer; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8258C0B8) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = dt::kState;
    ctx.r29 = 0;  // the glyph count
    ctx.r11 = Low(ctx.r5);
    for (;;) {
        ctx.r10 = PPC_LOAD_U8(Low(ctx.r11));
        if (Low(ctx.r10) == 0) break;
        if (Low(ctx.r10) == dt::kNewline || Low(ctx.r10) == dt::kSpace) {
            ctx.r11 = Low(ctx.r11 + 1);
            continue;
        }
        if (Low(ctx.r10) == dt::kTilde) {
            ctx.r10 = PPC_LOAD_U8(Low(ctx.r11) + 1);
            if (Low(ctx.r10) == 0) break;
            if (Low(ctx.r10) == dt::kColourUpper || Low(ctx.r10) == dt::kColourLower) {
                if (PPC_LOAD_U8(Low(ctx.r11) + 2) == 0 || PPC_LOAD_U8(Low(ctx.r11) + 3) == 0 ||
                    PPC_LOAD_U8(Low(ctx.r11) + 4) == 0)
                    break;
                ctx.r11 = Low(ctx.r11 + 5);
                continue;
            }
            ctx.r11 = Low(ctx.r11 + 2);
            continue;
        }
        ctx.r29 = Low(ctx.r29 + 1);
        ctx.r11 = Low(ctx.r11 + 1);
    }
    if (Low(ctx.r29) == 0) {
        ctx.r3 = 0;
        PopWholeSaved(ctx, saved);
        RestoreNonVolatile(ctx, base);
        return;
    }

    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8258C9D0, 0x8258C1A4);
    // qel-fix: the title writes every slot the list answers, a refused one
    // (0) at guest address 0; the slots are reserved through the checked
    // reservation and a refused one is left unwritten.
    ctx.r28 = cl::ReserveSlots(ctx, base, Low(ctx.r31), 1, 0x8258C1B4);
    if (Low(ctx.r28) != 0) {
        PPC_STORE_U16(Low(ctx.r28) + cl::kNodeKind, static_cast<uint16_t>(cl::NodeKind::kInlineLast));
        PPC_STORE_U32(Low(ctx.r28) + cl::kNodeLink, 0);
    }
    PPC_STORE_U32(Low(ctx.r30) + dt::kNode, Low(ctx.r28));
    WriteSlot(ctx, base, {static_cast<uint32_t>(cl::CommandId::kTexture), 1, 0}, 0x8258C1D4);
    ctx.r28 = cl::ReserveSlots(ctx, base, Low(ctx.r31), 1, 0x8258C1EC);
    // The glyph texture from the font package; with no package (released,
    // or never loaded) the glyphs have no texture.
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r30) + dt::kPackage);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = dt::kTextureName;
        Call(ctx, base, &sub_82596E88, 0x8258C200);
    }
    if (Low(ctx.r28) != 0) {
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r28) + cl::kWord0, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r28) + cl::kWord1, Low(ctx.r3));
    }
    for (const FixedSlot& slot : kStateSlots) WriteSlot(ctx, base, slot.words, slot.return_address);
    ctx.r28 = Low(ctx.r29 * dt::kVerticesPerGlyph);
    WriteSlot(ctx, base, {static_cast<uint32_t>(cl::CommandId::kVertexData), Low(ctx.r28), 0}, 0x8258C320);

    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r28;
    ctx.r5 = 0;
    Call(ctx, base, &sub_8258CB08, 0x8258C334);
    PPC_STORE_U32(Low(ctx.r30) + dt::kVertexPointer, Low(ctx.r3));
    ctx.r3 = 1;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// DebugText::DrawGlyph (0x8258BE58): r7 = character code, f1 = x, f2 = y.
// Six vertices of the glyph's atlas cell at the vertex write pointer, in the
// current colour, which then moves on by 144 bytes; nothing without one.
PPC_FUNC_IMPL(__imp__sub_8258BE58) {
    ctx.r11 = dt::kState;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + dt::kVertexPointer);
    if (Low(ctx.r10) == 0) return;
    ppc_ops::EnterScalar(ctx);
    // The cell: column c & 15, row (c >> 4) & 15.
    ctx.r9 = Rlwinm(ctx.r7, 0, 28, 31);
    ctx.r8 = Rlwinm(ctx.r7, 28, 28, 31);
    const double gw = ppc_ops::Lfs(base, dt::kGlyphWidth);
    const double gh = ppc_ops::Lfs(base, dt::kGlyphHeight);
    const double k = ppc_ops::Lfs(base, dt::kOne);
    const double width = ppc_ops::Lfs(base, Low(ctx.r11) + dt::kAtlasWidth);
    const double height = ppc_ops::Lfs(base, Low(ctx.r11) + dt::kAtlasHeight);
    const double x = ctx.f1, y = ctx.f2;
    const double x1 = ppc_ops::Fadds(x, gw);
    const double y1 = ppc_ops::Fadds(y, gh);
    const double u_scale = ppc_ops::Fdivs(k, width);
    const double v_scale = ppc_ops::Fdivs(k, height);
    const double column = static_cast<double>(static_cast<int32_t>(Low(ctx.r9)));
    const double row = static_cast<double>(static_cast<int32_t>(Low(ctx.r8)));
    const double u_left = ppc_ops::Fmuls(ppc_ops::Fmuls(column, gw), u_scale);
    const double v_top = ppc_ops::Fmuls(ppc_ops::Fmuls(row, gh), v_scale);
    const double u_right = ppc_ops::Fadds(u_left, ppc_ops::Fmuls(gw, u_scale));
    const double v_bottom = ppc_ops::Fadds(v_top, ppc_ops::Fmuls(gh, v_scale));

    // The colour word: alpha in the top byte, then red, green, blue.
    ctx.r6 = (static_cast<uint32_t>(PPC_LOAD_U8(Low(ctx.r11) + dt::kAlpha)) << 24) |
             (static_cast<uint32_t>(PPC_LOAD_U8(Low(ctx.r11) + dt::kRed)) << 16) |
             (static_cast<uint32_t>(PPC_LOAD_U8(Low(ctx.r11) + dt::kGreen)) << 8) |
             static_cast<uint32_t>(PPC_LOAD_U8(Low(ctx.r11) + dt::kBlue));
    ctx.r5 = PPC_LOAD_U32(dt::kOne);  // z
    const uint32_t p = Low(ctx.r10);
    const uint32_t z = Low(ctx.r5), colour = Low(ctx.r6);
    // Top-left, top-right, bottom-left; bottom-left, top-right, bottom-right.
    StoreVertex(base, p + 0 * dt::kVertexSize, x, y, z, colour, u_left, v_top);
    StoreVertex(base, p + 1 * dt::kVertexSize, x1, y, z, colour, u_right, v_top);
    StoreVertex(base, p + 2 * dt::kVertexSize, x, y1, z, colour, u_left, v_bottom);
    StoreVertex(base, p + 3 * dt::kVertexSize, x, y1, z, colour, u_left, v_bottom);
    StoreVertex(base, p + 4 * dt::kVertexSize, x1, y, z, colour, u_right, v_top);
    StoreVertex(base, p + 5 * dt::kVertexSize, x1, y1, z, colour, u_right, v_bottom);
    ctx.r10 = Low(ctx.r10 + dt::kGlyphBytes);
    PPC_STORE_U32(Low(ctx.r11) + dt::kVertexPointer, Low(ctx.r10));
}

// DebugText::End (0x8258BFA0): r3 = command list, r4 = render buckets. With a
// vertex write pointer: command 15 with the one slot it steps over and the
// end of the node, the chunk closed, the node submitted to the text's bucket
// at the title's depth, and the node and pointer cleared. Without one (the
// vertices were refused) nothing is done and the text is dropped.
PPC_FUNC_IMPL(__imp__sub_8258BFA0) {
    ctx.r11 = dt::kState;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + dt::kVertexPointer);
    if (Low(ctx.r10) == 0) return;
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = Low(ctx.r4);
    ctx.r30 = dt::kState;
    // qel-fix: a node whose closing slots were refused has no end command and
    // would be walked past its end by the replay; it is not submitted.
    bool complete = true;
    complete = WriteSlot(ctx, base, {static_cast<uint32_t>(cl::CommandId::kDrawerDraw), 1, 0}, 0x8258BFD8) != 0 &&
               complete;
    complete = WriteSlot(ctx, base, {kUnwritten, kUnwritten, kUnwritten}, 0x8258BFE8) != 0 && complete;
    complete = WriteSlot(ctx, base, {cl::kEndCommand, 0, 0}, 0x8258C000) != 0 && complete;
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8258CA50, 0x8258C00C);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + dt::kNode);
    if (Low(ctx.r4) != 0 && complete) {
        ctx.r3 = ctx.r29;
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r30) + dt::kBucket);
        ctx.f1 = ppc_ops::Lfs(base, dt::kDepth);
        Call(ctx, base, &sub_8258EDC8, 0x8258C034);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r30) + dt::kNode, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r30) + dt::kVertexPointer, Low(ctx.r11));
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

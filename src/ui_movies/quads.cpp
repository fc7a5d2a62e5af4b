// The quads' chunks natively, the recorders' overrides (the recorder entry)
// and UiMovie::SubmitQuad's override (UI_MOVIE_QUAD_ROWS of override_table.h).
#include "ui_movies/quads.h"

#include <array>

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "guest/trampoline.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "ui_movies/flags.h"
#include "ui_movies/override_table.h"

namespace ui_movies {
namespace {

namespace qc = quad_chunk;
namespace cl = command_list;
using guest::load_be;
using guest::store_be;

// One slot taken; its first words written, the rest left as they were.
uint32_t Slot(uint8_t* base, uint32_t list, std::initializer_list<uint32_t> words) {
    const uint32_t slot = cl::TakeSlots(base, list, 1);
    uint32_t at = slot;
    for (uint32_t word : words) {
        store_be<uint32_t>(base, at, word);
        at += 4;
    }
    return slot;
}

// Vertex i of the quad into the 24 bytes at `to`: x, y, z as their words
// (a load and store of a single in scalar mode keep every bit), the colour's
// alpha and the low bytes of red, green and blue, and when textured u, v.
void WriteVertex(uint8_t* base, uint32_t quad, uint32_t i, uint32_t to, bool textured) {
    const uint32_t entry = quad::kEntryBytes * i;
    const uint32_t position = load_be<uint32_t>(base, quad + quad::kPositions) + entry;
    const uint32_t colour = load_be<uint32_t>(base, quad + quad::kColours) + entry;
    store_be<uint32_t>(base, to + qc::kVertexX, load_be<uint32_t>(base, position + 0));
    store_be<uint32_t>(base, to + qc::kVertexY, load_be<uint32_t>(base, position + 4));
    store_be<uint32_t>(base, to + qc::kVertexZ, load_be<uint32_t>(base, position + 8));
    const uint32_t red = load_be<uint32_t>(base, colour + 0), green = load_be<uint32_t>(base, colour + 4),
                   blue = load_be<uint32_t>(base, colour + 8), alpha = load_be<uint32_t>(base, colour + 12);
    store_be<uint32_t>(base, to + qc::kVertexColour,
                       alpha << 24 | (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu));
    if (!textured) return;
    const uint32_t coords = load_be<uint32_t>(base, quad + quad::kCoords) + entry;
    store_be<uint32_t>(base, to + qc::kVertexU, load_be<uint32_t>(base, coords + 0));
    store_be<uint32_t>(base, to + qc::kVertexV, load_be<uint32_t>(base, coords + 4));
}

}  // namespace

std::optional<uint32_t> RecordQuad(uint8_t* base, uint32_t list, uint32_t quad, bool textured) {
    const bool open = load_be<uint8_t>(base, list + cl::kOpenFlag) != 0;
    if (!open && load_be<uint32_t>(base, cl::kOpenChunkCount) != 0) return std::nullopt;
    const uint32_t mode = load_be<uint32_t>(base, quad + quad::kMode);
    const uint32_t vertices = load_be<uint32_t>(base, quad + quad::kVertexCount);
    const uint64_t wanted = qc::ChunkSlots(textured, mode, vertices);
    if (uint64_t{load_be<uint32_t>(base, list + cl::kUsed)} + wanted >= load_be<uint32_t>(base, list + cl::kCapacity))
        return std::nullopt;

    if (!open) cl::OpenChunk(base, list);
    const uint32_t head = cl::TakeSlots(base, list, 1);
    store_be<uint16_t>(base, head + qc::kHeadKind, qc::kHeadKindValue);
    store_be<uint32_t>(base, head + qc::kHeadLink, 0);

    if (load_be<uint32_t>(base, quad + quad::kClipped) != 0) {
        Slot(base, list, {qc::kClip, 1});
        const uint32_t rectangle = cl::TakeSlots(base, list, 1);
        for (uint32_t k = 0; k < 4; ++k)
            store_be<uint16_t>(base, rectangle + 2 * k, load_be<uint16_t>(base, quad + quad::kClipX0 + 2 * k));
    } else {
        Slot(base, list, {qc::kNoClip, 1, 0});
        Slot(base, list, {qc::kNoClipItem, 0});
    }
    if (textured) {
        Slot(base, list, {qc::kTextures, 1, 0});
        Slot(base, list, {0, load_be<uint32_t>(base, quad + quad::kTexture)});
    }
    if (mode < qc::kModes) {
        Slot(base, list, {qc::kRenderStates, qc::kItemCounts[mode], 0});
        for (uint32_t k = 0; k < qc::kItemCounts[mode]; ++k)
            Slot(base, list, {qc::kStates[mode][k].setter, qc::kStates[mode][k].value, 0});
    }
    const uint32_t filter = load_be<uint32_t>(base, quad + quad::kScaled) != 0 ? 1 : 0;
    Slot(base, list, {qc::kSamplerStates, 2, 0});
    Slot(base, list, {0, qc::kMinFilter, filter});
    Slot(base, list, {0, qc::kMagFilter, filter});
    Slot(base, list, {qc::kShader, 1, 0});
    Slot(base, list, {qc::kShaderItem, 1, textured ? qc::kTexturedShader : qc::kPlainShader});

    Slot(base, list, {qc::kVertices, vertices, 0});
    const uint32_t data = cl::TakeSlots(base, list, static_cast<uint32_t>(qc::VertexSlots(vertices)));
    for (uint32_t i = 0; i < vertices; ++i) WriteVertex(base, quad, i, data + qc::kVertexBytes * i, textured);

    Slot(base, list, {qc::kDraw, 1, 0});
    cl::TakeSlots(base, list, 1);
    Slot(base, list, {qc::kEnd, 0, 0});
    cl::CloseChunk(base, list);
    return head;
}

uint32_t PictureTextureOf(uint8_t* base, uint32_t context, uint32_t node) {
    const uint32_t count = load_be<uint32_t>(base, node + picture::kFrameCount);
    const uint32_t current = load_be<uint32_t>(base, node + picture::kCurrentFrame);
    // qel-fix: the title reads the image and the slot without a bound; an
    // index past either count gives no record, and the quad is drawn
    // untextured by the translated draw.
    if (count == 0 || current >= count) return 0;
    const uint32_t slot = load_be<uint32_t>(base, node + picture::kFrames + picture::kFrameBytes * current);
    const uint32_t slots = load_be<uint32_t>(base, context + draw_context::kSlots);
    if (slot >= load_be<uint32_t>(base, slots + slot_array::kCount)) return 0;
    return load_be<uint32_t>(base, load_be<uint32_t>(base, slots + slot_array::kArray) + 4 * slot);
}

namespace {

// The recorder entry (r3 quad, r4 layer word): the chunk recorded natively
// and handed to the renderer from the translated recorder's frame and return
// address, so that the renderer sees the same r1, LR and arguments. Declines,
// before writing anything, while the switch is off or a slot diagnostic
// watches each request, when there is no renderer (the translation reports
// it) or when RecordQuad declines; the caller then runs the translation.
bool RecordQuad(PPCContext& ctx, uint8_t* base, bool textured, uint32_t return_address) {
    if (!FLAGS_native_ui_movies_storage_().get() || cl::SlotDiagnosticsOn()) return false;
    const uint32_t renderer = load_be<uint32_t>(base, table::kRendererWord);
    if (renderer == 0) return false;
    const uint32_t layer = guest::Low(ctx.r4);
    const std::optional<uint32_t> head =
        ui_movies::RecordQuad(base, load_be<uint32_t>(base, table::kListWord), guest::Low(ctx.r3), textured);
    if (!head) return false;
    guest::ClearFlushMode(ctx);
    const uint64_t lr = ctx.lr;
    const uint32_t operation =
        load_be<uint32_t>(base, load_be<uint32_t>(base, renderer) + 4 * qc::kRendererSlot);
    guest::CallGuestInFrame({&ctx, base}, operation, frames::kRecord, return_address, {renderer, *head, layer},
                            ppc_ops::SingleBitsToDouble(load_be<uint32_t>(base, quad_words::kZero)));
    ctx.lr = lr;
    return true;
}

void AdaptRecordTexturedQuad(PPCContext& ctx, uint8_t* base) {
    if (!RecordQuad(ctx, base, true, sites::kTexturedHandOver)) __imp__sub_8259DAD0(ctx, base);
}

void AdaptRecordUntexturedQuad(PPCContext& ctx, uint8_t* base) {
    if (!RecordQuad(ctx, base, false, sites::kUntexturedHandOver)) __imp__sub_8259E098(ctx, base);
}

// r1 lowered by SubmitQuad's frame, its back chain stored, LR the call's site.
void EnterSubmitFrame(PPCContext& ctx, uint8_t* base, uint32_t caller_r1, uint32_t site) {
    ctx.r1 = caller_r1 - frames::kSubmit;
    store_be<uint32_t>(base, guest::Low(ctx.r1), caller_r1);
    ctx.lr = site;
}

// sub_8259EBE8 (r3 quad, r4 layer word, f1 depth): the recorder entry the
// texture word chooses (the translated recorder when it declines), then for
// a clipped quad RecordResets(layer + 1) with the depth, each called from
// the translation's frame and return address.
void AdaptSubmitQuad(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t quad = guest::Low(ctx.r3), layer = guest::Low(ctx.r4);
    const double depth = ctx.f1;
    const uint64_t lr = ctx.lr, caller_r1 = ctx.r1;
    const bool textured = load_be<uint32_t>(base, quad + quad::kTexture) != 0;
    EnterSubmitFrame(ctx, base, guest::Low(caller_r1), textured ? sites::kSubmitTextured : sites::kSubmitUntextured);
    ctx.r3 = quad;
    ctx.r4 = layer;
    if (textured) {
        if (!RecordQuad(ctx, base, true, sites::kTexturedHandOver)) __imp__sub_8259DAD0(ctx, base);
    } else {
        if (!RecordQuad(ctx, base, false, sites::kUntexturedHandOver)) __imp__sub_8259E098(ctx, base);
    }
    if (load_be<uint32_t>(base, quad + quad::kClipped) != 0) {
        EnterSubmitFrame(ctx, base, guest::Low(caller_r1), sites::kSubmitResets);
        ctx.r3 = static_cast<uint32_t>(layer + 1);
        ctx.f1 = depth;
        sub_8259D7B0(ctx, base);
    }
    ctx.r1 = caller_r1;
    ctx.lr = lr;
}

#define UM_QUAD_ROW(address, name, adapter)                                                         \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter, \
                       &FLAGS_native_ui_movies_storage_},
constexpr std::array<guest::OverrideRow, kQuadOverrideCount> kRows = {{UI_MOVIE_QUAD_ROWS(UM_QUAD_ROW)}};
#undef UM_QUAD_ROW
static_assert(guest::AddressesUnique(kRows));

}  // namespace

const std::array<guest::OverrideRow, kQuadOverrideCount> kQuadOverrides = kRows;

}  // namespace ui_movies

#define UM_QUAD_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_ui_movies, (&::ui_movies::adapter))
UI_MOVIE_QUAD_ROWS(UM_QUAD_OVERRIDE)
#undef UM_QUAD_OVERRIDE

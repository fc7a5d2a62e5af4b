// The quads' chunks natively, the recorders' overrides (the recorder entry)
// and UiMovie::SubmitQuad's override (UI_MOVIE_QUAD_ROWS of override_table.h).
#include "ui_movies/quads.h"

#include <array>
#include <bit>
#include <cstddef>
#include <initializer_list>

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"
#include "debug/draw_steps.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "records/ui_movie_recorders.h"
#include "ui_movies/flags.h"
#include "ui_movies/frame_words.h"
#include "ui_movies/override_table.h"
#include "ui_movies/recorders.h"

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

// The slots a recorded chunk leaves in the translated recorder's r28, r25
// and r27: the head, the first vertex slot and the end slot.
struct Recorded {
    uint32_t head, data, end;
};

std::optional<Recorded> Record(uint8_t* base, uint32_t list, uint32_t quad, bool textured) {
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
    const uint32_t end = Slot(base, list, {qc::kEnd, 0, 0});
    cl::CloseChunk(base, list);
    return Recorded{head, data, end};
}

}  // namespace

std::optional<uint32_t> RecordQuad(uint8_t* base, uint32_t list, uint32_t quad, bool textured) {
    const std::optional<Recorded> recorded = Record(base, list, quad, textured);
    if (!recorded) return std::nullopt;
    return recorded->head;
}

namespace {

// The texture record of a node's current image (the words at `count`,
// `current` and `images` of the node), 0 for none.
uint32_t ImageRecordOf(uint8_t* base, uint32_t context, uint32_t node, uint32_t count_at, uint32_t current_at,
                       uint32_t images_at) {
    const uint32_t count = load_be<uint32_t>(base, node + count_at);
    const uint32_t current = load_be<uint32_t>(base, node + current_at);
    // qel-fix: the title reads the image and the slot without a bound; an
    // index past either count gives no record, and the quad is drawn
    // untextured (by the translated draw for a picture).
    if (count == 0 || current >= count) return 0;
    const uint32_t slot = load_be<uint32_t>(base, node + images_at + 16 * current);
    const uint32_t slots = load_be<uint32_t>(base, context + draw_context::kSlots);
    if (slot >= load_be<uint32_t>(base, slots + slot_array::kCount)) return 0;
    return load_be<uint32_t>(base, load_be<uint32_t>(base, slots + slot_array::kArray) + 4 * slot);
}

}  // namespace

uint32_t PictureTextureOf(uint8_t* base, uint32_t context, uint32_t node) {
    return ImageRecordOf(base, context, node, picture::kFrameCount, picture::kCurrentFrame, picture::kFrames);
}

namespace {

namespace dc = draw_context;
using ppc_ops::Lfs;
using ppc_ops::Stfs;

QEL_ONCE_LABEL(kDrawPictureLabel, "sub_8259ED40 UiMovie::DrawPicture")
QEL_ONCE_LABEL(kDrawPrimitiveLabel, "sub_8259F348 UiMovie::DrawPrimitive")

double K(uint8_t* base, uint32_t word) { return Lfs(base, word); }

// Quad::Quad: the identity, +64 and +68 zero, +72 two.
void ConstructQuad(uint8_t* base, uint32_t quad) {
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            store_be<uint32_t>(base, quad + quad::kMatrix + 16 * row + 4 * column, row == column ? quad::kOneBits : 0);
    store_be<uint32_t>(base, quad + quad::kUnused, 0);
    store_be<uint32_t>(base, quad + quad::kMode, 0);
    store_be<uint32_t>(base, quad + quad::kKind, quad::kConstructedKind);
}

// The low word of x truncated toward zero to 64 bits.
uint32_t LowWordOf(double x) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctidz(x))); }
double Signed(uint32_t word) {
    return ppc_ops::Fcfid(std::bit_cast<double>(static_cast<int64_t>(static_cast<int32_t>(word))));
}
double Unsigned(uint32_t word) { return ppc_ops::Fcfid(std::bit_cast<double>(uint64_t{word})); }

void SwapEntries(uint8_t* base, uint32_t a, uint32_t b) {
    for (uint32_t k = 0; k < quad::kEntryBytes; k += 4) {
        const uint32_t word = load_be<uint32_t>(base, a + k);
        store_be<uint32_t>(base, a + k, load_be<uint32_t>(base, b + k));
        store_be<uint32_t>(base, b + k, word);
    }
}

// The context's clip into the quad: none when +64, +68 and +76 are all 0,
// else the low halves, each pair in increasing order as signed halves.
void StoreClip(uint8_t* base, uint32_t quad, uint32_t context) {
    const uint32_t x0 = load_be<uint32_t>(base, context + dc::kClip + 0);
    const uint32_t y0 = load_be<uint32_t>(base, context + dc::kClip + 4);
    const uint32_t x1 = load_be<uint32_t>(base, context + dc::kClip + 8);
    const uint32_t y1 = load_be<uint32_t>(base, context + dc::kClip + 12);
    const bool clipped = (x0 | y0 | y1) != 0;
    store_be<uint32_t>(base, quad + quad::kClipped, clipped ? 1 : 0);
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    if (clipped) {
        left = static_cast<int16_t>(x0), right = static_cast<int16_t>(x1);
        top = static_cast<int16_t>(y0), bottom = static_cast<int16_t>(y1);
        if (right < left) std::swap(left, right);
        if (bottom < top) std::swap(top, bottom);
    }
    store_be<uint16_t>(base, quad + quad::kClipX0, static_cast<uint16_t>(left));
    store_be<uint16_t>(base, quad + quad::kClipY0, static_cast<uint16_t>(top));
    store_be<uint16_t>(base, quad + quad::kClipX1, static_cast<uint16_t>(right));
    store_be<uint16_t>(base, quad + quad::kClipY1, static_cast<uint16_t>(bottom));
}

// A translated function called as the translated draw calls it: r1 the
// draw's frame, LR its return address, r3 on the arguments; r1 put back.
void CallOnFrame(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t frame, uint32_t site,
                 std::initializer_list<uint32_t> args) {
    const uint64_t caller_r1 = ctx.r1;
    ctx.r1 = frame;
    unsigned reg = 3;
    for (uint32_t value : args) ctx.gpr(reg++) = value;
    ctx.lr = site;
    function(ctx, base);
    ctx.r1 = caller_r1;
}

// The words both draws end with: the clip, the three arrays, the mode,
// kind 0, the scaled flag; the layer word and float(sum) x the depth scale.
struct Arrays {
    uint32_t positions, colours, coords;
};
BuiltQuad FinishQuad(uint8_t* base, uint32_t quad, const Arrays& arrays, uint32_t mode, uint32_t context,
                     uint32_t node, uint32_t sum) {
    StoreClip(base, quad, context);
    store_be<uint32_t>(base, quad + quad::kPositions, arrays.positions);
    store_be<uint32_t>(base, quad + quad::kColours, arrays.colours);
    store_be<uint32_t>(base, quad + quad::kCoords, arrays.coords);
    store_be<uint32_t>(base, quad + quad::kMode, mode);
    store_be<uint32_t>(base, quad + quad::kKind, 0);
    store_be<uint32_t>(base, quad + quad::kScaled, load_be<uint32_t>(base, context + dc::kScaled));
    return {quad, load_be<uint32_t>(base, node + node::kLayer),
            ppc_ops::Fmuls(Unsigned(sum), K(base, quad_words::kDepthScale))};
}

}  // namespace

BuiltQuad BuildPicture(guest::GuestEnv env, uint32_t context, uint32_t node, uint32_t sum, uint32_t frame) {
    uint8_t* const base = env.base;
    const uint32_t quad = frame + frames::kPictureQuad, positions = frame + frames::kPicturePositions,
                   colours = frame + frames::kPictureColours, coords = frame + frames::kPictureCoords;
    ConstructQuad(base, quad);
    CallOnFrame(*env.ctx, base, &sub_8259E6C8, frame, sites::kPictureTransform, {context, node});

    const uint32_t record = PictureTextureOf(base, context, node);
    env.ctx->r31 = record;
    store_be<uint32_t>(base, quad + quad::kTexture, load_be<uint32_t>(base, record + texture_record::kTexture));

    const double channel_scale = K(base, quad_words::kChannelScale);
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t word = LowWordOf(ppc_ops::Fmuls(Lfs(base, context + dc::kColour + 4 * c), channel_scale));
        for (uint32_t v = 0; v < 4; ++v) store_be<uint32_t>(base, colours + quad::kEntryBytes * v + 4 * c, word);
    }

    const uint32_t one = load_be<uint32_t>(base, quad_words::kOne);
    for (uint32_t e = 0; e < quad::kEntries; ++e) store_be<uint32_t>(base, positions + quad::kEntryBytes * e + 12, one);
    const double zero = K(base, quad_words::kZero);
    const double width = Lfs(base, node + picture::kWidth), height = Lfs(base, node + picture::kHeight);
    const double xs[4] = {zero, width, zero, width}, ys[4] = {zero, zero, height, height};
    for (uint32_t v = 0; v < 4; ++v) {
        Stfs(base, positions + quad::kEntryBytes * v + 0, xs[v]);
        Stfs(base, positions + quad::kEntryBytes * v + 4, ys[v]);
        Stfs(base, positions + quad::kEntryBytes * v + 8, zero);
    }
    for (uint32_t v = 0; v < 4; ++v) {
        const uint32_t at = positions + quad::kEntryBytes * v;
        debug::RunDrawStep(base, fn::kVec4Transform, [&] {
            CallOnFrame(*env.ctx, base, &sub_820AB560, frame, sites::kPictureCorner + 0x10 * v,
                        {at, context + dc::kMatrix, at});
        });
    }

    const uint32_t texture_width = load_be<uint32_t>(base, record + texture_record::kWidth);
    const uint32_t texture_height = load_be<uint32_t>(base, record + texture_record::kHeight);
    double u[2], v[2];
    if (texture_width == 0 || texture_height == 0) {
        u[0] = v[0] = K(base, quad_words::kZero);
        u[1] = v[1] = K(base, quad_words::kOne);
    } else {
        const double w = Unsigned(texture_width), h = Unsigned(texture_height);
        u[0] = ppc_ops::Fdivs(Signed(load_be<uint32_t>(base, node + picture::kSourceLeft)), w);
        u[1] = ppc_ops::Fdivs(Signed(load_be<uint32_t>(base, node + picture::kSourceRight)), w);
        v[0] = ppc_ops::Fdivs(Signed(load_be<uint32_t>(base, node + picture::kSourceTop)), h);
        v[1] = ppc_ops::Fdivs(Signed(load_be<uint32_t>(base, node + picture::kSourceBottom)), h);
    }
    for (uint32_t corner = 0; corner < 4; ++corner) {
        Stfs(base, coords + quad::kEntryBytes * corner + 0, u[corner & 1]);
        Stfs(base, coords + quad::kEntryBytes * corner + 4, v[corner >> 1]);
    }
    if (load_be<uint32_t>(base, node + picture::kMirrorU) != 0) {
        SwapEntries(base, coords, coords + quad::kEntryBytes);
        SwapEntries(base, coords + 2 * quad::kEntryBytes, coords + 3 * quad::kEntryBytes);
    }
    if (load_be<uint32_t>(base, node + picture::kMirrorV) != 0) {
        SwapEntries(base, coords, coords + 2 * quad::kEntryBytes);
        SwapEntries(base, coords + quad::kEntryBytes, coords + 3 * quad::kEntryBytes);
    }

    store_be<uint32_t>(base, quad + quad::kVertexCount, 4);
    return FinishQuad(base, quad, {positions, colours, coords}, 0, context, node, sum);
}

BuiltQuad BuildPrimitive(guest::GuestEnv env, uint32_t context, uint32_t node, uint32_t sum, uint32_t frame) {
    namespace prm = ui_movies::primitive;
    uint8_t* const base = env.base;
    const uint32_t quad = frame + frames::kPrimitiveQuad, positions = frame + frames::kPrimitivePositions,
                   colours = frame + frames::kPrimitiveColours, coords = frame + frames::kPrimitiveCoords;
    ConstructQuad(base, quad);
    CallOnFrame(*env.ctx, base, &sub_8259E6C8, frame, sites::kPrimitiveTransform, {context, node});

    const uint32_t record =
        ImageRecordOf(base, context, node, prm::kTextureCount, prm::kCurrentTexture, prm::kTextures);
    env.ctx->r31 = record;
    store_be<uint32_t>(base, quad + quad::kTexture,
                       record != 0 ? load_be<uint32_t>(base, record + texture_record::kTexture) : 0);
    const uint32_t one = load_be<uint32_t>(base, quad_words::kOne);
    for (uint32_t e = 0; e < quad::kEntries; ++e) store_be<uint32_t>(base, positions + quad::kEntryBytes * e + 12, one);

    const uint32_t vertices = load_be<uint32_t>(base, node + prm::kVertexCount);
    store_be<uint32_t>(base, quad + quad::kVertexCount, vertices);
    const uint32_t mode = load_be<uint32_t>(base, node + prm::kMode);
    uint32_t vertex = node + prm::kTextures + 16 * load_be<uint32_t>(base, node + prm::kTextureCount);
    // r25 the count, r24 the mode, r27 and r26 the vertex and its record, as
    // the translation keeps them across its calls.
    PPCContext& ctx = *env.ctx;
    ctx.r25 = vertices;
    ctx.r24 = mode;
    for (uint32_t i = 0; i < vertices; ++i, vertex += prm::kVertexBytes) {
        const uint32_t entry = quad::kEntryBytes * i;
        ctx.r27 = i;
        ctx.r26 = vertex;
        const double zero = K(base, quad_words::kZero);
        Stfs(base, positions + entry + 0, Lfs(base, vertex + primitive::kX));
        Stfs(base, positions + entry + 4, Lfs(base, vertex + primitive::kY));
        Stfs(base, positions + entry + 8, zero);
        debug::RunDrawStep(base, fn::kVec4Transform, [&] {
            CallOnFrame(*env.ctx, base, &sub_820AB560, frame, sites::kPrimitiveVertex,
                        {positions + entry, context + dc::kMatrix, positions + entry});
        });
        if (record == 0) {
            Stfs(base, coords + entry + 0, K(base, quad_words::kZero));
            Stfs(base, coords + entry + 4, K(base, quad_words::kZero));
        } else {
            const double w = Unsigned(load_be<uint32_t>(base, record + texture_record::kWidth));
            const double h = Unsigned(load_be<uint32_t>(base, record + texture_record::kHeight));
            Stfs(base, coords + entry + 0,
                 ppc_ops::Fdivs(Signed(load_be<uint32_t>(base, vertex + primitive::kU)), w));
            Stfs(base, coords + entry + 4,
                 ppc_ops::Fdivs(Signed(load_be<uint32_t>(base, vertex + primitive::kV)), h));
        }
        const double channel_scale = K(base, quad_words::kChannelScale);
        const double factor = K(base, quad_words::kColourFactor);
        for (uint32_t c = 0; c < 3; ++c) {
            double k = ppc_ops::Fmuls(Signed(load_be<uint32_t>(base, vertex + primitive::kRed + 4 * c)),
                                      factor);
            k = ppc_ops::Fmuls(k, Lfs(base, context + dc::kColour + 4 * c));
            if (mode != 0) k = ppc_ops::Fmuls(k, k);
            store_be<uint32_t>(base, colours + entry + 4 * c, LowWordOf(ppc_ops::Fmuls(k, channel_scale)));
        }
        const double alpha = ppc_ops::Fmuls(Lfs(base, vertex + primitive::kAlpha),
                                            Lfs(base, context + dc::kColour + 12));
        store_be<uint32_t>(base, colours + entry + 12, LowWordOf(ppc_ops::Fmuls(alpha, channel_scale)));
    }
    ctx.r27 = vertices;
    ctx.r26 = vertex;

    return FinishQuad(base, quad, {positions, colours, coords}, mode, context, node, sum);
}

namespace {

// r31 down to r(32 - N) as the caller left them: the registers a translated
// prologue saves and its epilogue puts back.
template <size_t N>
std::array<uint64_t, N> Kept(const PPCContext& ctx) {
    std::array<uint64_t, N> kept;
    for (size_t k = 0; k < N; ++k) kept[k] = ctx.gpr(static_cast<unsigned>(31 - k));
    return kept;
}
template <size_t N>
void PutBack(PPCContext& ctx, const std::array<uint64_t, N>& kept) {
    for (size_t k = 0; k < N; ++k) ctx.gpr(static_cast<unsigned>(31 - k)) = kept[k];
}

// The recorder entry (r3 quad, r4 layer word): the chunk recorded natively
// and handed to the renderer from the translated recorder's frame and return
// address, the translated recorder's frame words stored and its registers
// set, so that the renderer sees the same r1, LR, arguments, registers and
// stack. Declines,
// before writing anything, while the switch is off or a slot diagnostic
// watches each request, when there is no renderer (the translation reports
// it) or when RecordQuad declines; the caller then runs the translation.
bool RecordQuad(PPCContext& ctx, uint8_t* base, bool textured, uint32_t return_address) {
    if (!FLAGS_native_ui_movies_storage_().get() || cl::SlotDiagnosticsOn()) return false;
    const uint32_t renderer = load_be<uint32_t>(base, table::kRendererWord);
    if (renderer == 0) return false;
    const uint32_t quad = guest::Low(ctx.r3), layer = guest::Low(ctx.r4);
    const uint32_t list = load_be<uint32_t>(base, table::kListWord);
    const std::optional<Recorded> recorded = Record(base, list, quad, textured);
    if (!recorded) return false;
    guest::ClearFlushMode(ctx);
    const uint64_t lr = ctx.lr;
    const auto kept = Kept<frames::kRecordSaved>(ctx);
    OpenFrameWords(base, guest::Low(ctx.r1), frames::kRecord, guest::Low(lr), kept.data(), kept.size());
    ctx.r31 = quad;
    ctx.r30 = layer;
    ctx.r29 = list;
    ctx.r28 = recorded->head;
    ctx.r27 = recorded->end;
    ctx.r26 = renderer;
    ctx.r25 = recorded->data;
    static_assert(qc::kRendererSlot == ui_movies::recorders::kHandOverSlot);
    ui_movies::HandOverToRenderer(ctx, base, renderer, recorded->head, layer, quad_words::kZero, frames::kRecord,
                                  return_address);
    PutBack(ctx, kept);
    ctx.lr = lr;
    return true;
}

void AdaptRecordTexturedQuad(PPCContext& ctx, uint8_t* base) {
    if (!RecordQuad(ctx, base, true, sites::kTexturedHandOver)) __imp__sub_8259DAD0(ctx, base);
}

void AdaptRecordUntexturedQuad(PPCContext& ctx, uint8_t* base) {
    if (!RecordQuad(ctx, base, false, sites::kUntexturedHandOver)) __imp__sub_8259E098(ctx, base);
}

// sub_8259EBE8 (r3 quad, r4 layer word, f1 depth): the recorder entry the
// texture word chooses (the translated recorder when it declines), then for
// a clipped quad RecordResets(layer + 1) with the depth, each called from
// the translation's frame (its saves of r29 to r31 and f31 stored) and
// return address, with r31 the quad, r30 the layer and f31 the depth.
void AdaptSubmitQuad(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t quad = guest::Low(ctx.r3), layer = guest::Low(ctx.r4);
    const double depth = ctx.f1, kept_f31 = ctx.f31;
    const uint64_t lr = ctx.lr, caller_r1 = ctx.r1;
    const auto kept = Kept<frames::kSubmitSaved>(ctx);
    static_assert(frames::kSubmitSaved == 3 && frames::kSubmitSavedFloats == 1);
    const uint64_t saves[] = {kept[0], kept[1], kept[2], std::bit_cast<uint64_t>(kept_f31)};
    const uint32_t frame = OpenFrameWords(base, guest::Low(caller_r1), frames::kSubmit, guest::Low(lr), saves, 4);
    const bool textured = load_be<uint32_t>(base, quad + quad::kTexture) != 0;
    ctx.r1 = frame;
    ctx.lr = textured ? sites::kSubmitTextured : sites::kSubmitUntextured;
    ctx.r31 = quad;
    ctx.r30 = layer;
    ctx.f31 = depth;
    ctx.r3 = quad;
    ctx.r4 = layer;
    if (textured) {
        if (!RecordQuad(ctx, base, true, sites::kTexturedHandOver)) __imp__sub_8259DAD0(ctx, base);
    } else {
        if (!RecordQuad(ctx, base, false, sites::kUntexturedHandOver)) __imp__sub_8259E098(ctx, base);
    }
    if (load_be<uint32_t>(base, quad + quad::kClipped) != 0) {
        ctx.r1 = frame;
        ctx.lr = sites::kSubmitResets;
        ctx.r3 = static_cast<uint32_t>(layer + 1);
        ctx.f1 = depth;
        sub_8259D7B0(ctx, base);
    }
    ctx.r1 = caller_r1;
    ctx.lr = lr;
    PutBack(ctx, kept);
    ctx.f31 = kept_f31;
}

// A draw's quad built in the frame `size` bytes below r1 (the translation's
// prologue words stored: LR, the `saved` registers from r31 down, the back
// chain) and handed to SubmitQuad's override from the translation's frame
// and return address, with r30 the context, r29 the node and r28 the sum as
// the translation keeps them; r1, LR and the saved registers put back.
template <BuiltQuad (*Build)(guest::GuestEnv, uint32_t, uint32_t, uint32_t, uint32_t), size_t saved>
void DrawNatively(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t site, guest::OnceLabel& label) {
    guest::ClearFlushMode(ctx);
    const uint64_t caller_r1 = ctx.r1, lr = ctx.lr;
    const auto kept = Kept<saved>(ctx);
    const uint32_t frame = OpenFrameWords(base, guest::Low(caller_r1), size, guest::Low(lr), kept.data(), saved);
    const uint32_t context = guest::Low(ctx.r3), node = guest::Low(ctx.r5);
    ctx.r30 = context;
    ctx.r29 = node;
    ctx.r28 = ctx.r6;
    const BuiltQuad built = Build({&ctx, base}, context, node, guest::Low(ctx.r28), frame);
    // The frame's conversion doubleword keeps the draw's last conversion: the sum's.
    store_be<uint64_t>(base, frame + frames::kConvert, guest::Low(ctx.r28));
    ctx.r1 = frame;
    ctx.lr = site;
    ctx.r3 = built.quad;
    ctx.r4 = built.layer;
    ctx.f1 = built.depth;
    sub_8259EBE8(ctx, base);
    ctx.r1 = caller_r1;
    ctx.lr = lr;
    PutBack(ctx, kept);
    guest::LogRunning(label);
}

// sub_8259ED40 (r3 context, r5 node, r6 depth sum): a picture without a
// texture record runs the translation.
void AdaptDrawPicture(PPCContext& ctx, uint8_t* base) {
    if (PictureTextureOf(base, guest::Low(ctx.r3), guest::Low(ctx.r5)) == 0) {
        __imp__sub_8259ED40(ctx, base);
        return;
    }
    DrawNatively<&BuildPicture, frames::kPictureSaved>(ctx, base, frames::kPicture, sites::kPictureSubmit, kDrawPictureLabel);
}

// sub_8259F348 (r3 context, r5 node, r6 depth sum): a primitive of more
// vertices than the quad's arrays hold runs the translation, which draws
// the first 16 and reports it.
void AdaptDrawPrimitive(PPCContext& ctx, uint8_t* base) {
    if (load_be<uint32_t>(base, guest::Low(ctx.r5) + primitive::kVertexCount) > quad::kEntries) {
        __imp__sub_8259F348(ctx, base);
        return;
    }
    DrawNatively<&BuildPrimitive, frames::kPrimitiveSaved>(ctx, base, frames::kPrimitive, sites::kPrimitiveSubmit, kDrawPrimitiveLabel);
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

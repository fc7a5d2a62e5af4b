// Translated functions: the screen quads. Each recorder writes one chunk on
// the primitive list (the word 0x826D83D4): an InlineLast node, the quad's
// render states and drawer choices, its vertices inline in the list, the
// drawer's draw and the end slot; then it hands the node to the primitive
// buckets (the word 0x826D83D0) at the title's submission depth.
#include <array>
#include <span>

#include "command_list/render_commands.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/primitive_quads.h"
#include "records/primitive_recording.h"

namespace cl = command_list;
namespace pq = primitive_quads;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: the parameter area, then the doubleword the corner conversions
// pass through.
constexpr uint32_t kFrame = 128;
constexpr uint32_t kConversionSlot = 80;
constexpr uint32_t kSaveArea = 40;
static_assert(kConversionSlot + 8 <= kFrame - kSaveArea);

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 27); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 27); }

// Render states {state, value}.
struct StateItem {
    uint32_t state;
    uint32_t value;
};
// Alpha above 0 (filled) or a state selector not 0 (textured).
constexpr std::array<StateItem, 5> kTranslucentStates = {{{56, 6}, {96, 0}, {60, 1}, {72, 6}, {76, 7}}};
constexpr std::array<StateItem, 3> kSolidFilledStates = {{{56, 6}, {96, 0}, {60, 0}}};
constexpr std::array<StateItem, 2> kOutlineStates = {{{96, 0}, {60, 0}}};
constexpr std::array<StateItem, 5> kSolidTexturedStates = {{{56, 6}, {96, 0}, {60, 0}, {72, 1}, {76, 0}}};

// Sampler 0's states the textured quad sets: {sampler, state, value}.
constexpr std::array<std::array<uint32_t, 3>, 2> kTexturedSamplerStates = {{{0, 20, 1}, {0, 16, 1}}};

// Corners of the quad in vertex order: right (x1, else x0), bottom (y1, else y0).
struct Corner {
    bool right;
    bool bottom;
};
constexpr std::array<Corner, 4> kStripCorners = {{{false, false}, {true, false}, {false, true}, {true, true}}};
constexpr std::array<Corner, 5> kOutlineCorners = {
    {{false, false}, {false, true}, {true, true}, {true, false}, {false, false}}};

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Registers while a quad is recorded: r31 the batch, r30 the bucket number,
// r29 the list, r28 the node, r27 the vertices; f13, f12, f11, f10 the
// corners x0, x1, y0, y1.

// r3 = batch, r5 = bucket, kept in r31 and r30; the list, the chunk opened
// and the node {kind 5, link 0} taken.
pq::Recording BeginQuad(PPCContext& ctx, uint8_t* base, pq::CallSites& sites) {
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r5);
    ctx.r29 = PPC_LOAD_U32(pq::kList);
    ctx.r3 = ctx.r29;
    Call(ctx, base, &sub_8258C9D0, sites.Next());
    pq::Recording recording{Low(ctx.r29)};
    ctx.r28 = pq::TakeSlot(ctx, base, recording, sites);
    if (Low(ctx.r28) != 0) {
        ctx.r11 = static_cast<uint32_t>(cl::NodeKind::kInlineLast);
        ctx.r10 = 0;
        PPC_STORE_U16(Low(ctx.r28) + cl::kNodeKind, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r28) + cl::kNodeLink, Low(ctx.r10));
    }
    return recording;
}

void RecordRenderStates(PPCContext& ctx, uint8_t* base, pq::Recording& recording, pq::CallSites& sites,
                        std::span<const StateItem> items) {
    pq::WriteSlot(ctx, base, recording, sites,
                  {static_cast<uint32_t>(cl::CommandId::kRenderStates), static_cast<uint32_t>(items.size()), 0});
    for (const StateItem& item : items) pq::WriteSlot(ctx, base, recording, sites, {item.state, item.value});
}

void RecordDrawerShaders(PPCContext& ctx, uint8_t* base, pq::Recording& recording, pq::CallSites& sites,
                         const pq::DrawerChoice& choice) {
    pq::WriteSlot(ctx, base, recording, sites, {static_cast<uint32_t>(cl::CommandId::kDrawerShaders), 1, 0});
    pq::WriteSlot(ctx, base, recording, sites, {choice.type, choice.vertex_shader, choice.pixel_shader});
}

// The VertexData header {5, count, 0}, then the vertices reserved without a
// header into r27.
void ReserveQuadVertices(PPCContext& ctx, uint8_t* base, pq::Recording& recording, pq::CallSites& sites,
                         uint32_t count) {
    pq::WriteSlot(ctx, base, recording, sites, {static_cast<uint32_t>(cl::CommandId::kVertexData), count, 0});
    ctx.r27 = pq::TakeVertices(ctx, base, recording, count, false, sites);
}

// The corners from the batch at r31: x0 = X, x1 = X + W, y0 = Y, y1 = Y + H,
// the sums wrapping in 32 bits, into f13, f12, f11, f10.
void ConvertCorners(PPCContext& ctx, uint8_t* base) {
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadX);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadWidth);
    ctx.r6 = Low(ctx.r7 + ctx.r6);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadY);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadHeight);
    ctx.r4 = Low(ctx.r5 + ctx.r4);
    ctx.f13 = pq::WordToSingle(ctx, base, Low(ctx.r7), kConversionSlot);
    ctx.f12 = pq::WordToSingle(ctx, base, Low(ctx.r6), kConversionSlot);
    ctx.f11 = pq::WordToSingle(ctx, base, Low(ctx.r5), kConversionSlot);
    ctx.f10 = pq::WordToSingle(ctx, base, Low(ctx.r4), kConversionSlot);
}

// x, y of a corner and z = the title's quad depth word (r9) into the vertex at `at`.
void StoreCorner(PPCContext& ctx, uint8_t* base, uint32_t at, const Corner& corner) {
    Stfs(base, at + pq::kVertexX, corner.right ? ctx.f12 : ctx.f13);
    Stfs(base, at + pq::kVertexY, corner.bottom ? ctx.f10 : ctx.f11);
    PPC_STORE_U32(at + pq::kVertexZ, Low(ctx.r9));
}

// Vertices of one colour at r27, one per corner; u and v are not written.
void StoreColouredVertices(PPCContext& ctx, uint8_t* base, std::span<const Corner> corners) {
    if (Low(ctx.r27) == 0) return;
    ctx.r8 = pq::PackColour(ctx, base, Low(ctx.r31) + pq::kQuadRed, Low(ctx.r31) + pq::kQuadGreen,
                            Low(ctx.r31) + pq::kQuadBlue, Low(ctx.r31) + pq::kQuadAlpha);
    ConvertCorners(ctx, base);
    ctx.r9 = PPC_LOAD_U32(pq::kQuadDepthWord);
    for (size_t i = 0; i < corners.size(); ++i) {
        const uint32_t at = Low(ctx.r27) + static_cast<uint32_t>(i) * pq::kVertexSize;
        StoreCorner(ctx, base, at, corners[i]);
        PPC_STORE_U32(at + pq::kVertexColour, Low(ctx.r8));
    }
}

// The DrawerDraw header {15, 1, 0} and its one slot (not written), the end
// slot {36, 0, 0}, the chunk closed, and the node submitted when it is whole.
void EndQuad(PPCContext& ctx, uint8_t* base, pq::Recording& recording, pq::CallSites& sites) {
    pq::WriteSlot(ctx, base, recording, sites, {static_cast<uint32_t>(cl::CommandId::kDrawerDraw), 1, 0});
    pq::TakeSlot(ctx, base, recording, sites);
    pq::WriteSlot(ctx, base, recording, sites, {cl::kEndCommand, 0, 0});
    ctx.r3 = ctx.r29;
    Call(ctx, base, &sub_8258CA50, sites.Next());
    if (!recording.complete) return;
    ctx.r3 = PPC_LOAD_U32(pq::kBuckets);
    pq::Submit(ctx, base, Low(ctx.r3), Low(ctx.r28), Low(ctx.r30), sites);
}

}  // namespace

// PrimitiveQuads::RecordFilled (0x8217A370): r3 = batch (screen quad), r4 not
// read, r5 = bucket. Four vertices of the quad's colour as a strip, with the
// translucent states when alpha (signed) is above 0.
PPC_FUNC_IMPL(__imp__sub_8217A370) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    EnterScalar(ctx);
    pq::CallSites sites(0x8217A3A0);
    pq::Recording recording = BeginQuad(ctx, base, sites);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadAlpha);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        RecordRenderStates(ctx, base, recording, sites, kTranslucentStates);
    } else {
        RecordRenderStates(ctx, base, recording, sites, kSolidFilledStates);
    }
    RecordDrawerShaders(ctx, base, recording, sites, pq::kFilledDrawer);
    ReserveQuadVertices(ctx, base, recording, sites, kStripCorners.size());
    StoreColouredVertices(ctx, base, kStripCorners);
    EndQuad(ctx, base, recording, sites);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveQuads::RecordOutline (0x8217A758): r3 = batch (screen quad), r4
// not read, r5 = bucket. Five vertices round the quad's edge, the first again
// at the end.
PPC_FUNC_IMPL(__imp__sub_8217A758) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    EnterScalar(ctx);
    pq::CallSites sites(0x8217A788);
    pq::Recording recording = BeginQuad(ctx, base, sites);
    RecordRenderStates(ctx, base, recording, sites, kOutlineStates);
    RecordDrawerShaders(ctx, base, recording, sites, pq::kOutlineDrawer);
    ReserveQuadVertices(ctx, base, recording, sites, kOutlineCorners.size());
    StoreColouredVertices(ctx, base, kOutlineCorners);
    EndQuad(ctx, base, recording, sites);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveQuads::BuildTextured (0x8217AA98): r3 = batch (screen quad), r4 not
// read, r5 = bucket. The texture on sampler 0, four white vertices as a strip
// with the batch's texture coordinates, translucent when the selector is not 0.
PPC_FUNC_IMPL(__imp__sub_8217AA98) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    EnterScalar(ctx);
    pq::CallSites sites(0x8217AAC8);
    pq::Recording recording = BeginQuad(ctx, base, sites);
    pq::WriteSlot(ctx, base, recording, sites, {static_cast<uint32_t>(cl::CommandId::kTexture), 1, 0});
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadTexture);
    pq::WriteSlot(ctx, base, recording, sites, {0, Low(ctx.r10)});
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadStateSelector);
    if (Low(ctx.r11) != 0) {
        RecordRenderStates(ctx, base, recording, sites, kTranslucentStates);
    } else {
        RecordRenderStates(ctx, base, recording, sites, kSolidTexturedStates);
    }
    pq::WriteSlot(ctx, base, recording, sites,
                  {static_cast<uint32_t>(cl::CommandId::kSamplerStates), kTexturedSamplerStates.size(), 0});
    for (const auto& item : kTexturedSamplerStates) {
        pq::WriteSlot(ctx, base, recording, sites, {item[0], item[1], item[2]});
    }
    RecordDrawerShaders(ctx, base, recording, sites, pq::kTexturedDrawer);
    ReserveQuadVertices(ctx, base, recording, sites, kStripCorners.size());
    if (Low(ctx.r27) != 0) {
        ConvertCorners(ctx, base);
        ctx.r9 = PPC_LOAD_U32(pq::kQuadDepthWord);
        ctx.r8 = kWhite;
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadU0);
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadV0);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadU1);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + pq::kQuadV1);
        for (size_t i = 0; i < kStripCorners.size(); ++i) {
            const Corner& corner = kStripCorners[i];
            const uint32_t at = Low(ctx.r27) + static_cast<uint32_t>(i) * pq::kVertexSize;
            StoreCorner(ctx, base, at, corner);
            PPC_STORE_U32(at + pq::kVertexColour, Low(ctx.r8));
            PPC_STORE_U32(at + pq::kVertexU, Low(corner.right ? ctx.r5 : ctx.r7));
            PPC_STORE_U32(at + pq::kVertexV, Low(corner.bottom ? ctx.r4 : ctx.r6));
        }
    }
    EndQuad(ctx, base, recording, sites);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveQuads::Record (0x8217C348): r3 = batch (screen quad), r5 = bucket.
// Kind 0 branches to RecordFilled, kind 1 to RecordOutline; any other kind
// returns with nothing recorded.
PPC_FUNC_IMPL(__imp__sub_8217C348) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + pq::kKind);
    if (Low(ctx.r11) == 0) {
        sub_8217A370(ctx, base);
        return;
    }
    if (Low(ctx.r11) == 1) sub_8217A758(ctx, base);
}

// 0x8217C360: returns at once.
PPC_FUNC_IMPL(__imp__sub_8217C360) {}

// PrimitiveQuads::RecordTextured (0x8217C368): a branch to BuildTextured with
// the same registers, whatever the kind.
PPC_FUNC_IMPL(__imp__sub_8217C368) { sub_8217AA98(ctx, base); }

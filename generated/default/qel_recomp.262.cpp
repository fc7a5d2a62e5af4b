// Translated functions: the primitive batches' triangles, triangle outlines
// and lines. Each records one Counted chunk: a node written once the chunk
// is closed (its slot count from the list's chunk words), the batch's
// transform, the drawer's choices, the vertices behind their {5, count}
// header and the drawer's draw, all in the slot form; then it hands the node
// to the render buckets at the title's submission depth.
#include <array>
#include <span>

#include "command_list/list_record.h"
#include "command_list/render_commands.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/primitive_quads.h"
#include "records/primitive_recording.h"

namespace cl = command_list;
namespace pq = primitive_quads;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 26); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 26); }

// The vertices each form draws, by point (and colour) number.
constexpr std::array<uint32_t, 3> kTriangleVertices = {0, 1, 2};
constexpr std::array<uint32_t, 4> kTriangleOutlineVertices = {0, 1, 2, 0};
constexpr std::array<uint32_t, 2> kLineVertices = {0, 1};

// Where a form keeps its points and colours in the batch.
struct BatchForm {
    uint32_t points;
    uint32_t colours;
};
constexpr BatchForm kTriangleForm = {pq::kTrianglePoints, pq::kTriangleColours};
constexpr BatchForm kLineForm = {pq::kLinePoints, pq::kLineColours};

// Registers while a batch is recorded: r31 the batch, r30 the camera pass,
// r29 the bucket number, r28 the list, r27 the node, r26 the vertices.

// The chunk on the list in r28, from the open to the submission to the
// buckets whose word is `buckets_word`.
void RecordBatch(PPCContext& ctx, uint8_t* base, pq::CallSites& sites, uint32_t buckets_word,
                 const pq::DrawerChoice& choice, const BatchForm& form, std::span<const uint32_t> vertices) {
    ctx.r3 = ctx.r28;
    Call(ctx, base, &sub_8258C9D0, sites.Next());
    pq::Recording recording{Low(ctx.r28)};
    ctx.r27 = pq::TakeSlot(ctx, base, recording, sites);
    ctx.r3 = ctx.r30;
    ctx.r4 = ctx.r31;
    Call(ctx, base, &sub_8217AEA8, sites.Next());
    recording.complete = recording.complete && Low(ctx.r3) != 0;
    pq::WriteSlot(
        ctx, base, recording, sites,
        {static_cast<uint32_t>(cl::CommandId::kDrawerShaders), choice.type, choice.vertex_shader, choice.pixel_shader});
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    ctx.r26 = pq::TakeVertices(ctx, base, recording, count, true, sites);
    if (Low(ctx.r26) != 0) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = Low(ctx.r26) + i * pq::kVertexSize;
            const uint32_t point = Low(ctx.r31) + form.points + vertices[i] * pq::kPointSize;
            const uint32_t colour = Low(ctx.r31) + form.colours + vertices[i] * pq::kColourSize;
            ctx.r10 = PPC_LOAD_U32(point + 0);
            PPC_STORE_U32(at + pq::kVertexX, Low(ctx.r10));
            ctx.r10 = PPC_LOAD_U32(point + 4);
            PPC_STORE_U32(at + pq::kVertexY, Low(ctx.r10));
            ctx.r10 = PPC_LOAD_U32(point + 8);
            PPC_STORE_U32(at + pq::kVertexZ, Low(ctx.r10));
            ctx.r10 = pq::PackColour(ctx, base, colour + pq::kColourRed, colour + pq::kColourGreen,
                                     colour + pq::kColourBlue, colour + pq::kColourAlpha);
            PPC_STORE_U32(at + pq::kVertexColour, Low(ctx.r10));
        }
    }
    pq::WriteSlot(ctx, base, recording, sites, {static_cast<uint32_t>(cl::CommandId::kDrawerDraw)});
    ctx.r3 = ctx.r28;
    Call(ctx, base, &sub_8258CA50, sites.Next());
    if (Low(ctx.r27) != 0) {
        // The slots after the node: (chunk end - chunk start) / 16 - 1.
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r28) + cl::kChunkEnd);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + cl::kChunkStart);
        ctx.r11 = Low(ctx.r11 - ctx.r10);
        ctx.r11 = static_cast<uint32_t>(static_cast<int32_t>(Low(ctx.r11)) >> 4);  // srawi r11,r11,4
        ctx.r11 = Low(ctx.r11 - 1);
        ctx.r10 = 0;
        PPC_STORE_U16(Low(ctx.r27) + 0, Low(ctx.r10));
        ctx.r9 = static_cast<uint32_t>(cl::NodeKind::kCounted);
        PPC_STORE_U16(Low(ctx.r27) + cl::kNodeKind, Low(ctx.r9));
        PPC_STORE_U32(Low(ctx.r27) + cl::kNodeLink, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r27) + cl::kNodeSlotCount, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r27) + cl::kWord3, Low(ctx.r10));
    }
    if (!recording.complete) return;
    ctx.r3 = PPC_LOAD_U32(buckets_word);
    pq::Submit(ctx, base, Low(ctx.r3), Low(ctx.r27), Low(ctx.r29), sites);
}

// r3 = batch, r4 = camera pass, r5 = bucket, on the primitive list and buckets.
void RecordTriangleForm(PPCContext& ctx, uint8_t* base, uint32_t first_site, const pq::DrawerChoice& choice,
                        std::span<const uint32_t> vertices) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    pq::CallSites sites(first_site);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r28 = PPC_LOAD_U32(pq::kList);
    RecordBatch(ctx, base, sites, pq::kBuckets, choice, kTriangleForm, vertices);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

}  // namespace

// PrimitiveBatch::RecordTriangle (0x8217C370): r3 = batch (triangle form), r4
// = camera pass, r5 = bucket. Points 0, 1, 2; drawer {4, 0, 0}.
PPC_FUNC_IMPL(__imp__sub_8217C370) {
    RecordTriangleForm(ctx, base, 0x8217C3A0, pq::kTriangleDrawer, kTriangleVertices);
}

// PrimitiveBatch::RecordTriangleOutline (0x8217C4C0): the same with points 0,
// 1, 2, 0 and drawer {3, 0, 0}.
PPC_FUNC_IMPL(__imp__sub_8217C4C0) {
    RecordTriangleForm(ctx, base, 0x8217C4F0, pq::kTriangleOutlineDrawer, kTriangleOutlineVertices);
}

// PrimitiveBatch::RecordLine (0x8217B508): r3 not read, r4 = batch (line
// form), r5 = camera pass, r6 = bucket. The list and the buckets come from
// the render owner (its slot 8, the render queue; the queue's slot 1 and,
// asked again, slot 2) and are kept in the words 0x826D83DC and 0x826D83D8;
// points 0, 1; drawer {2, 1, 0}. The transform still goes to the primitive
// list's word.
PPC_FUNC_IMPL(__imp__sub_8217B508) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    pq::CallSites sites(0x8217B538);
    ctx.r31 = Low(ctx.r4);
    ctx.r30 = Low(ctx.r5);
    ctx.r29 = Low(ctx.r6);
    ctx.r11 = PPC_LOAD_U32(pq::kRenderOwner);
    CallSlot(ctx, base, Low(ctx.r11), pq::kOwnerQueueSlot, sites.Next());
    CallSlot(ctx, base, Low(ctx.r3), pq::kQueueListSlot, sites.Next());
    ctx.r28 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(pq::kRenderOwner);
    CallSlot(ctx, base, Low(ctx.r11), pq::kOwnerQueueSlot, sites.Next());
    CallSlot(ctx, base, Low(ctx.r3), pq::kQueueBucketsSlot, sites.Next());
    PPC_STORE_U32(pq::kLineBuckets, Low(ctx.r3));
    PPC_STORE_U32(pq::kLineList, Low(ctx.r28));
    RecordBatch(ctx, base, sites, pq::kLineBuckets, pq::kLineDrawer, kLineForm, kLineVertices);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveBatch::Record (0x8217DAA0): r3 = batch (triangle form), r4 = camera
// pass, r5 = bucket. Kind 0 branches to RecordTriangle, kind 1 to
// RecordTriangleOutline; any other kind returns with nothing recorded.
PPC_FUNC_IMPL(__imp__sub_8217DAA0) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + pq::kKind);
    if (Low(ctx.r11) == 0) {
        sub_8217C370(ctx, base);
        return;
    }
    if (Low(ctx.r11) == 1) sub_8217C4C0(ctx, base);
}

// 0x8217DAB8: returns at once.
PPC_FUNC_IMPL(__imp__sub_8217DAB8) {}

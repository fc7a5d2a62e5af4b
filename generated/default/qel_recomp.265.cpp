// Translated function: the full-screen pass that frames the 3D view's drawing
// with the resolve targets. By the record's pass mode it records the clear
// group, the view group (binding target set A, optionally resolving the view
// into the screen texture first and drawing that texture back), the screen
// group (resolving into the screen texture and drawing it over the screen),
// or the predicated tiling groups. Each group is one InlineLast node in a
// chunk of its own, submitted through the render owner at depth c0.
#include <atomic>
#include <initializer_list>

#include "base/log.h"
#include "command_list/checked_slots.h"
#include "command_list/render_commands.h"
#include "command_list/reports.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_targets.h"

namespace rt = render_targets;
namespace cl = command_list;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: the parameter area, the screen quad's PrimitiveBatch at
// r1 + 0x50, the saved registers in the top 48 bytes.
constexpr uint32_t kFrame = 256;
constexpr uint32_t kBatch = 0x50;
static_assert(kBatch + rt::kBatchSize <= kFrame - 48);

constexpr uint32_t kOneWord = 0x3F800000u;  // 1.0f, the identity's diagonal

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 26); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 26); }

// Records one group's slots on the list in r30, every one through the
// checked reservation, each request returning `kStep` bytes past the one
// before it. A refused slot is left unwritten and marks the group
// incomplete.
//
// qel-fix: the title writes through whatever the list answers, so a refused
// slot, clear block or resolve block had its words written at guest address
// 0; here nothing is written through a refusal and a group missing any of its
// slots is not submitted.
class Group {
public:
    Group(PPCContext& ctx, uint8_t* base, uint32_t first_return) : ctx_(ctx), base_(base), next_(first_return) {}

    bool complete() const { return complete_; }
    uint32_t node() const { return node_; }
    void Missed() { complete_ = false; }

    // The InlineLast node: kind 5 at +2, link 0 at +4.
    void Node() {
        uint8_t* base = base_;
        node_ = Slot();
        if (node_ == 0) return;
        PPC_STORE_U16(node_ + cl::kNodeKind, static_cast<uint16_t>(cl::NodeKind::kInlineLast));
        PPC_STORE_U32(node_ + cl::kNodeLink, 0);
    }
    // A header {id, count, 0}; word 3 is not written.
    void Header(cl::CommandId id, uint32_t count) { Words({static_cast<uint32_t>(id), count, 0}); }
    // An item slot of which only the given leading words are written.
    void Words(std::initializer_list<uint32_t> words) {
        uint8_t* base = base_;
        const uint32_t slot = Slot();
        if (slot == 0) return;
        uint32_t offset = 0;
        for (uint32_t word : words) {
            PPC_STORE_U32(slot + offset, word);
            offset += 4;
        }
    }
    void End() { Words({cl::kEndCommand, 0, 0}); }

    // {26, 1, 0} and the 280-byte clear block: no rectangles, flags 0x31,
    // black, depth c0, stencil 0.
    void Clear() {
        Header(cl::CommandId::kClear, 1);
        uint8_t* base = base_;
        ctx_.r11 = cl::ReserveBytes(ctx_, base, List(), cl::kClearBlockBytes, false, Return());
        const uint32_t block = Low(ctx_.r11);
        if (block == 0) {
            complete_ = false;
            return;
        }
        ctx_.r10 = 0;
        PPC_STORE_U32(block + 0, Low(ctx_.r10));
        PPC_STORE_U32(block + rt::kClearRectangleCount, Low(ctx_.r10));
        PPC_STORE_U32(block + rt::kClearFlags, rt::kClearAllFlags);
        PPC_STORE_U32(block + rt::kClearColour, rt::kClearBlack);
        PPC_STORE_U32(block + rt::kClearDepth, PPC_LOAD_U32(rt::kC0));
        PPC_STORE_U32(block + rt::kClearStencil, Low(ctx_.r10));
    }

    // {25, 1, 0} and a resolve block into the screen texture of the record
    // in r31; the source rectangle {0, 0, 1024, 576} only when asked.
    void Resolve(uint32_t presence, bool with_source) {
        Header(cl::CommandId::kResolve, 1);
        uint8_t* base = base_;
        ctx_.r11 = cl::ReserveResolve(ctx_, base, List(), false, Return());
        const uint32_t block = Low(ctx_.r11);
        if (block == 0) {
            complete_ = false;
            return;
        }
        ctx_.r10 = 0;
        PPC_STORE_U32(block + rt::kResolvePresence, presence);
        PPC_STORE_U32(block + rt::kResolveFlags, Low(ctx_.r10));
        if (with_source) {
            PPC_STORE_U32(block + rt::kResolveSource + 0, Low(ctx_.r10));
            PPC_STORE_U32(block + rt::kResolveSource + 4, Low(ctx_.r10));
            PPC_STORE_U32(block + rt::kResolveSource + 8, rt::kViewWidthPixels);
            PPC_STORE_U32(block + rt::kResolveSource + 12, rt::kViewHeightPixels);
        }
        PPC_STORE_U32(block + rt::kResolveTexture, PPC_LOAD_U32(Low(ctx_.r31) + rt::kScreenTexture));
        PPC_STORE_U32(block + rt::kResolveLevel, Low(ctx_.r10));
        PPC_STORE_U32(block + rt::kResolveSlice, Low(ctx_.r10));
        PPC_STORE_U8(block + rt::kResolveClearColour + 0, 0);
        PPC_STORE_U8(block + rt::kResolveClearColour + 1, 0);
        PPC_STORE_U8(block + rt::kResolveClearColour + 2, 0);
        PPC_STORE_U8(block + rt::kResolveClearColour + 3, 255);
        PPC_STORE_U32(block + rt::kResolveClearDepth, PPC_LOAD_U32(rt::kC0));
        PPC_STORE_U32(block + rt::kResolveClearStencil, Low(ctx_.r10));
        for (uint32_t i = 0; i < 3; ++i) {
            PPC_STORE_U32(block + rt::kResolveParameters + 4 * i, rt::kResolveParameterWords[i]);
        }
    }

    uint32_t Return() {
        const uint32_t at = next_;
        next_ += kStep;
        return at;
    }

private:
    static constexpr uint32_t kStep = 0x1C;

    uint32_t List() const { return Low(ctx_.r30); }
    uint32_t Slot() {
        const uint32_t slot = cl::ReserveSlots(ctx_, base_, List(), 1, Return());
        if (slot == 0) complete_ = false;
        return slot;
    }

    PPCContext& ctx_;
    uint8_t* base_;
    uint32_t next_;
    uint32_t node_ = 0;
    bool complete_ = true;
};

void OpenChunk(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_8258C9D0, return_address);
}
void CloseChunk(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_8258CA50, return_address);
}

// The node handed to RenderBuckets::Add with the bucket at depth c0: the
// render owner's slot 8 (the RenderQueue), its slot 2 (the buckets), their
// slot 4.
void Submit(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t bucket, uint32_t first_return) {
    ctx.r3 = PPC_LOAD_U32(rt::kRenderOwner);
    CallSlot(ctx, base, Low(ctx.r3), rt::kOwnerQueueSlot, first_return);
    CallSlot(ctx, base, Low(ctx.r3), rt::kQueueBucketsSlot, first_return + 16);
    ctx.r4 = node;
    ctx.r5 = bucket;
    ctx.f1 = static_cast<double>(PPC_LOAD_F32(rt::kC0));
    CallSlot(ctx, base, Low(ctx.r3), rt::kBucketsAddSlot, first_return + 40);
}

// The record's screen texture drawn as a textured screen quad of w x h
// pixels at (0, 0) in `bucket`, texture coordinates (c0, c0) to (second,
// second): a PrimitiveBatch on the guest stack for PrimitiveQuads::RecordTextured.
void TexturedQuad(PPCContext& ctx, uint8_t* base, uint32_t bucket, uint32_t width, uint32_t height,
                  uint32_t second_coordinate, uint32_t site) {
    const uint32_t batch = Low(ctx.r1) + kBatch;
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            PPC_STORE_U32(batch + rt::kBatchMatrix + 16 * row + 4 * column, row == column ? kOneWord : 0u);
        }
    }
    ctx.r11 = 0;
    PPC_STORE_U32(batch + rt::kBatchKind, Low(ctx.r11));
    PPC_STORE_U32(batch + rt::kBatchUnread68, Low(ctx.r11));
    PPC_STORE_U32(batch + rt::kBatchUnread72, 2);
    PPC_STORE_U32(batch + rt::kBatchX, Low(ctx.r11));
    PPC_STORE_U32(batch + rt::kBatchY, Low(ctx.r11));
    PPC_STORE_U32(batch + rt::kBatchW, width);
    PPC_STORE_U32(batch + rt::kBatchH, height);
    ctx.r10 = PPC_LOAD_U32(rt::kC0);
    ctx.r9 = PPC_LOAD_U32(second_coordinate);
    PPC_STORE_U32(batch + rt::kBatchU0, Low(ctx.r10));
    PPC_STORE_U32(batch + rt::kBatchV0, Low(ctx.r10));
    PPC_STORE_U32(batch + rt::kBatchU1, Low(ctx.r9));
    PPC_STORE_U32(batch + rt::kBatchV1, Low(ctx.r9));
    PPC_STORE_U32(batch + rt::kBatchTexture, PPC_LOAD_U32(Low(ctx.r31) + rt::kScreenTexture));
    PPC_STORE_U32(batch + rt::kBatchSelector, Low(ctx.r11));
    ctx.r3 = batch;
    ctx.r4 = 0;
    ctx.r5 = bucket;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, rt::kRecordTexturedQuad);
}

// The tiling groups: target set B, begin tiling over the layout's tiles and
// clear into bucket 108; end tiling into the screen texture and restore the
// targets into bucket 594; then the screen texture over the screen there.
void TilingGroups(PPCContext& ctx, uint8_t* base) {
    OpenChunk(ctx, base, 0x8209B4B0);
    Group begin(ctx, base, 0x8209B4C4);
    begin.Node();
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_8209AF40, 0x8209B4F8);
    if (Low(ctx.r3) == 0) begin.Missed();
    begin.Header(cl::CommandId::kBeginTiling, 1);
    ctx.r10 = PPC_LOAD_U32(rt::kTilingLayoutWord);
    begin.Words({0, PPC_LOAD_U32(Low(ctx.r10) + rt::kLayoutTileCount), Low(ctx.r10) + rt::kLayoutTiles});
    begin.Clear();
    begin.End();

    Group end(ctx, base, 0x8209B5F0);
    end.Node();
    end.Header(cl::CommandId::kEndTiling, 1);
    end.Words({rt::kEndTilingFlags, PPC_LOAD_U32(Low(ctx.r31) + rt::kScreenTexture)});
    end.Header(cl::CommandId::kTargets, 1);
    end.Words({rt::kRestoreAllTargets});
    end.End();
    CloseChunk(ctx, base, 0x8209B6A8);
    // The two halves of the tiling pass go in together or not at all.
    if (begin.complete() && end.complete()) {
        Submit(ctx, base, begin.node(), rt::kTilingBeginBucket, 0x8209B6C0);
        Submit(ctx, base, end.node(), rt::kTilingEndBucket, 0x8209B6F8);
    }
    TexturedQuad(ctx, base, rt::kTilingEndBucket, rt::kScreenWidthPixels, rt::kScreenHeightPixels, rt::kC1, 0x8209B7A0);
}

// The clear group: restore the targets and clear them, into the clear bucket (r27).
void ClearGroup(PPCContext& ctx, uint8_t* base) {
    OpenChunk(ctx, base, 0x8209B7B8);
    Group group(ctx, base, 0x8209B7CC);
    group.Node();
    group.Header(cl::CommandId::kTargets, 1);
    group.Words({rt::kRestoreAllTargets});
    group.Clear();
    group.End();
    CloseChunk(ctx, base, 0x8209B88C);
    if (group.complete()) Submit(ctx, base, group.node(), Low(ctx.r27), 0x8209B8A4);
}

// The view group into the view bucket (r29): with `resolve`, the view
// resolved into the screen texture first; target set A bound and cleared,
// render state 40 set to 0. With `resolve`, the texture is then drawn back
// over the view.
void ViewGroup(PPCContext& ctx, uint8_t* base, bool resolve) {
    OpenChunk(ctx, base, 0x8209B8E0);
    Group group(ctx, base, 0x8209B8F4);
    group.Node();
    if (resolve) group.Resolve(rt::kViewResolvePresence, false);
    ctx.r3 = Low(ctx.r31) + rt::kSetA;
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_8209AE48, 0x8209BA0C);
    if (Low(ctx.r3) == 0) group.Missed();
    group.Clear();
    group.Header(cl::CommandId::kRenderStates, 1);
    group.Words({rt::kViewportStateOffset, 0});
    group.End();
    CloseChunk(ctx, base, 0x8209BAD8);
    if (group.complete()) Submit(ctx, base, group.node(), Low(ctx.r29), 0x8209BAF0);
    if (resolve) {
        TexturedQuad(ctx, base, Low(ctx.r29), rt::kViewWidthPixels, rt::kViewHeightPixels, rt::kC1, 0x8209BB90);
    }
}

// The screen group into the screen bucket (r28): the view's 1024 x 576
// resolved into the screen texture, the targets restored, render state 40
// set to 0; then the texture drawn over the whole screen.
void ScreenGroup(PPCContext& ctx, uint8_t* base) {
    OpenChunk(ctx, base, 0x8209BBA8);
    Group group(ctx, base, 0x8209BBBC);
    group.Node();
    group.Resolve(rt::kScreenResolvePresence, true);
    group.Header(cl::CommandId::kTargets, 1);
    group.Words({rt::kRestoreAllTargets});
    group.Header(cl::CommandId::kRenderStates, 1);
    group.Words({rt::kViewportStateOffset, 0});
    group.End();
    CloseChunk(ctx, base, 0x8209BC50);
    if (group.complete()) Submit(ctx, base, group.node(), Low(ctx.r28), 0x8209BC68);
    TexturedQuad(ctx, base, Low(ctx.r28), rt::kScreenWidthPixels, rt::kScreenHeightPixels, rt::kC2, 0x8209BC9C);
}

std::atomic<uint32_t> g_missing_record_reports{0};

}  // namespace

// RenderTargets::RecordFullScreenPass (0x8209B3D0): r3 = ResolveTargets, r4 =
// list, r5 = view bucket, r6 = screen bucket, r7 = clear bucket. The groups
// of the record's pass mode: 0 clear, view with resolve and quad, screen; 1
// view without resolve and quad, screen; 3 clear; 4 tiling; 2 and from 5 on
// nothing.
PPC_FUNC_IMPL(__imp__sub_8209B3D0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r28 = Low(ctx.r6);
    ctx.r27 = Low(ctx.r7);
    if (Low(ctx.r31) == 0) {
        // qel-fix: the caller passes the word 0x8266D08C as it stands; without
        // resolve targets the title would read the pass mode and the
        // surfaces from guest address 0. Nothing is recorded instead.
        if (cl::AdmitReport(g_missing_record_reports, "full-screen passes without resolve targets")) {
            base::Log(base::LogLevel::kError,
                      "RenderTargets::RecordFullScreenPass: no resolve targets; nothing recorded");
        }
    } else {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rt::kPassMode);
        ctx.r26 = Low(ctx.r11) < rt::kPassModes ? rt::kPassModeGroups[Low(ctx.r11)] : 0u;
        if ((Low(ctx.r26) & rt::kGroupTiling) != 0) TilingGroups(ctx, base);
        if ((Low(ctx.r26) & rt::kGroupClear) != 0) ClearGroup(ctx, base);
        if ((Low(ctx.r26) & (rt::kGroupViewResolve | rt::kGroupScreen)) != 0) {
            ViewGroup(ctx, base, (Low(ctx.r26) & rt::kGroupViewResolve) != 0);
        }
        if ((Low(ctx.r26) & rt::kGroupScreen) != 0) ScreenGroup(ctx, base);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

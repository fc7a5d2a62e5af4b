// Translated functions: the tiling layout's largest tile, and the recorders
// that bind a set of targets: the four render targets to the set's colour
// surface (command 23) and its depth surface (command 24), into the chunk the
// caller has open.
#include <atomic>

#include "base/log.h"
#include "command_list/checked_slots.h"
#include "command_list/render_commands.h"
#include "command_list/reports.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_targets.h"

namespace rt = render_targets;
namespace cl = command_list;

using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 28); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 28); }

void Header(uint8_t* base, uint32_t slot, cl::CommandId id, uint32_t count) {
    PPC_STORE_U32(slot + cl::kWord0, static_cast<uint32_t>(id));
    PPC_STORE_U32(slot + cl::kWord1, count);
    PPC_STORE_U32(slot + cl::kWord2, 0);
}

// The return addresses of a set recorder's seven slot requests: the command
// 23 header, its four items, the command 24 header and its item.
using SetReturns = uint32_t[7];

// On the list in r31, the depth surface in r30 and the colour surface in r29:
// {23, 4, 0} with the items {i, colour} for i = 0..3, then {24, 1, 0} with
// the item {depth}. Every slot goes through the checked reservation; whether
// all seven were had.
//
// qel-fix: the title writes through whatever the list answers, so a refused
// slot had its words written at guest address 0; a refused slot is left
// unwritten here, and the caller is told (r3 = 0) so that it does not submit
// the half-written group.
bool RecordTargets(PPCContext& ctx, uint8_t* base, const SetReturns& returns) {
    const uint32_t list = Low(ctx.r31);
    bool complete = true;
    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, returns[0]);
    complete = complete && Low(ctx.r11) != 0;
    if (Low(ctx.r11) != 0) Header(base, Low(ctx.r11), cl::CommandId::kRenderTarget, rt::kRenderTargetIndexes);
    for (uint32_t i = 0; i < rt::kRenderTargetIndexes; ++i) {
        ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, returns[1 + i]);
        complete = complete && Low(ctx.r11) != 0;
        if (Low(ctx.r11) == 0) continue;
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, i);
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, Low(ctx.r29));
    }
    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, returns[5]);
    complete = complete && Low(ctx.r11) != 0;
    if (Low(ctx.r11) != 0) Header(base, Low(ctx.r11), cl::CommandId::kDepthStencil, 1);
    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, returns[6]);
    complete = complete && Low(ctx.r11) != 0;
    if (Low(ctx.r11) != 0) PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, Low(ctx.r30));
    return complete;
}

std::atomic<uint32_t> g_missing_record_reports{0};

}  // namespace

// TilingLayout::MaxTileSize (0x8209ADD8): r3 = layout, r4 = out. out[0] and
// out[1] = the largest x1 - x0 and y1 - y0 over the tiles, each difference
// 32-bit wrapping and compared unsigned; 0 and 0 without tiles.
PPC_FUNC_IMPL(__imp__sub_8209ADD8) {
    const uint32_t out = Low(ctx.r4);
    ctx.r11 = 0;
    PPC_STORE_U32(out + 0, Low(ctx.r11));
    PPC_STORE_U32(out + 4, Low(ctx.r11));
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + rt::kLayoutTileCount);
    ctx.r10 = Low(ctx.r3) + rt::kLayoutTiles;
    for (; Low(ctx.r9) != 0; ctx.r9 = Low(ctx.r9 - 1), ctx.r10 = Low(ctx.r10 + rt::kTileSize)) {
        const uint32_t tile = Low(ctx.r10);
        ctx.r8 = PPC_LOAD_U32(tile + rt::kTileX1) - PPC_LOAD_U32(tile + rt::kTileX0);
        ctx.r7 = PPC_LOAD_U32(tile + rt::kTileY1) - PPC_LOAD_U32(tile + rt::kTileY0);
        ctx.r11 = PPC_LOAD_U32(out + 0);
        if (Low(ctx.r8) > Low(ctx.r11)) PPC_STORE_U32(out + 0, Low(ctx.r8));
        ctx.r11 = PPC_LOAD_U32(out + 4);
        if (Low(ctx.r7) > Low(ctx.r11)) PPC_STORE_U32(out + 4, Low(ctx.r7));
    }
}

// RenderTargets::RecordSet (0x8209AE48): r3 = set {depth, colour}, r4 =
// list. Records the set's commands 23 and 24 into the open chunk. This build
// answers r3 = 1 when every slot was had and 0 when one was refused.
PPC_FUNC_IMPL(__imp__sub_8209AE48) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r4);
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r3) + rt::kSetDepth);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r3) + rt::kSetColour);
    static constexpr SetReturns kReturns = {0x8209AE7C, 0x8209AEA0, 0x8209AEB8, 0x8209AED0,
                                            0x8209AEE8, 0x8209AF04, 0x8209AF1C};
    ctx.r3 = RecordTargets(ctx, base, kReturns) ? 1 : 0;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// RenderTargets::RecordSetTiled (0x8209AF40): r3 = ResolveTargets, r4 =
// list. The same for target set B (colour +12, depth +8); r3 as RecordSet's.
PPC_FUNC_IMPL(__imp__sub_8209AF40) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r4);
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r3) + rt::kDepthB);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r3) + rt::kColourB);
    static constexpr SetReturns kReturns = {0x8209AF74, 0x8209AF98, 0x8209AFB0, 0x8209AFC8,
                                            0x8209AFE0, 0x8209AFFC, 0x8209B014};
    ctx.r3 = RecordTargets(ctx, base, kReturns) ? 1 : 0;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// RenderTargets::RecordSetMain (0x8209B058): r3 = list. RecordSet with the
// resolve targets' set A (the record at 0x8266D08C).
PPC_FUNC_IMPL(__imp__sub_8209B058) {
    ctx.r4 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(rt::kResolveTargets);
    if (Low(ctx.r3) == 0) {
        // qel-fix: without resolve targets (their allocation answered 0) the
        // title binds whatever guest words 0 and 4 hold as surfaces; nothing
        // is recorded instead.
        if (cl::AdmitReport(g_missing_record_reports, "target sets recorded without resolve targets")) {
            base::Log(base::LogLevel::kError,
                      "RenderTargets::RecordSetMain: no resolve targets (word 0x{:08X} is 0); nothing recorded",
                      rt::kResolveTargets);
        }
        return;
    }
    ctx.r3 = Low(ctx.r3) + rt::kSetA;
    sub_8209AE48(ctx, base);
}

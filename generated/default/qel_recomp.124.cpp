// Translated functions: the engine library's diagnostic print, the replay
// control accessors and the primitive quads' targets.
#include <atomic>
#include <string>
#include <string_view>

#include "qel_pch.h"

#include "base/log.h"
#include "c_runtime/format_bounded.h"
#include "command_list/reports.h"
#include "ppc_float_ops.h"
#include "records/engine_debug.h"
#include "records/guest_call.h"

namespace {

namespace ed = engine_debug;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The guest words the primitive quads record through.
constexpr uint32_t kPrimitiveBuckets = 0x826D83D0u;
constexpr uint32_t kPrimitiveList = 0x826D83D4u;

std::atomic<uint32_t> g_print_reports{0};

// Each print is a line at debug level, the first few only (the engine prints
// the same complaint for every draw it drops).
void LogPrint(std::string_view text) {
    if (!base::LevelEnabled(base::LogLevel::kDebug)) return;
    if (!command_list::AdmitReport(g_print_reports, "engine diagnostic prints")) return;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    base::Log(base::LogLevel::kDebug, "EngineDebug::Print: {}", text);
}

}  // namespace

namespace engine_debug {
void RestartPrintReports() { g_print_reports.store(0, std::memory_order_relaxed); }
}  // namespace engine_debug

// EngineDebug::Print (0x825A1318): r3 = format, r4 to r10 = word arguments.
// The arguments go to the caller's parameter area as the argument list and
// the message is formatted into a 4,096-byte buffer in the frame.
PPC_FUNC_IMPL(__imp__sub_825A1318) {
    const uint32_t caller = Low(ctx.r1);
    ctx.r12 = Low(ctx.lr);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    const uint64_t arguments[ed::kArgumentCount] = {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
    for (uint32_t i = 0; i < ed::kArgumentCount; ++i) PPC_STORE_U64(caller + ed::kArgumentHome + 8 * i, arguments[i]);
    const uint32_t frame = caller - ed::kFrameSize;
    PPC_STORE_U32(frame, caller);
    ctx.r1 = frame;

    const uint32_t format = Low(ctx.r3);
    const uint32_t buffer = frame + ed::kBufferOffset;
    const uint32_t argument_list = caller + ed::kArgumentHome;
    // qel-fix: the title's formatter (sub_825A71B0) has no bound, and a long
    // message runs past the buffer into the caller's frame; the text is cut
    // to the buffer here, and logged, since the title shows it nowhere.
    const std::string text = c_runtime::FormatGuestText(base, format, argument_list, ed::kBufferSize - 1);
    ctx.r3 = c_runtime::StoreGuestText(base, buffer, ed::kBufferSize, text);
    LogPrint(text);

    ctx.r1 = Low(ctx.r1) + ed::kFrameSize;
    ctx.r12 = PPC_LOAD_U32(Low(ctx.r1) - 8);
    ctx.lr = ctx.r12;
}

// ReplayControl::SortKey (0x8258E5C0): r3 = record. f1 = the float at +8.
// Scalar code: the flush bits are cleared first; the load keeps a NaN's bits.
PPC_FUNC_IMPL(__imp__sub_8258E5C0) {
    ppc_ops::EnterScalar(ctx);
    ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r3) + 8);
}

// ReplayControl::ForwardCall (0x8258E5C8): r3 = record. A tail call of slot 1
// of the object at (word +4) + 4, with that object in r3: its result is this
// function's, and the caller's return address stands.
PPC_FUNC_IMPL(__imp__sub_8258E5C8) {
    const uint32_t object = PPC_LOAD_U32(Low(ctx.r3) + 4) + 4;
    ctx.r3 = object;
    const uint32_t target = game_core::SlotTarget(base, object, 1);
    ctx.ctr = target;
    guest::CallIndirect(ctx, base, target);
}

// ReplayControl::ToggleFlag (0x8258E5E0): r3 = record. The word its +4 points
// at becomes 1 when it was 0, else 0.
PPC_FUNC_IMPL(__imp__sub_8258E5E0) {
    const uint32_t flag = PPC_LOAD_U32(Low(ctx.r3) + 4);
    PPC_STORE_U32(flag, PPC_LOAD_U32(flag) == 0 ? 1u : 0u);
}

// ReplayControl::SkipIf (0x8258E5F8): r3 = record. The word at +8 when the
// word its +4 points at is not 0, else the word at +12.
PPC_FUNC_IMPL(__imp__sub_8258E5F8) {
    const uint32_t record = Low(ctx.r3);
    const uint32_t condition = PPC_LOAD_U32(PPC_LOAD_U32(record + 4));
    ctx.r3 = PPC_LOAD_U32(record + (condition != 0 ? 8 : 12));
}

// PrimitiveQuads::SetTargets (0x82178B28): r3 = render buckets, r4 = command
// list, kept for the quad recorders.
PPC_FUNC_IMPL(__imp__sub_82178B28) {
    PPC_STORE_U32(kPrimitiveBuckets, Low(ctx.r3));
    PPC_STORE_U32(kPrimitiveList, Low(ctx.r4));
}

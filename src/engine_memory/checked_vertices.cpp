#include "engine_memory/checked_vertices.h"

#include <atomic>

#include "base/log.h"
#include "command_list/reports.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/frame_memory.h"

namespace engine_memory {
namespace {

std::atomic<uint32_t> g_refusals{0};

uint32_t HeadersUsed(const uint8_t* base) {
    const uint32_t half = guest::load_be<uint32_t>(base, frame_memory::kFrameIndex);
    return guest::load_be<uint32_t>(base, frame_memory::kHeadersUsed + 4 * half);
}

}  // namespace

VertexReservation ReserveVertexBuffer(PPCContext& ctx, uint8_t* base, uint32_t header_word, uint32_t bytes,
                                      uint32_t caller) {
    const uint32_t headers_before = HeadersUsed(base);
    ctx.r3 = header_word;
    ctx.r4 = bytes;
    ctx.lr = caller;
    sub_8258A9E8(ctx, base);
    // qel-fix: a refusal takes no header and answers the start of the half,
    // which holds the vertices of the frame's earlier draws; the count of
    // headers tells the two apart, and the recorder gets 0 and drops its draw.
    if (HeadersUsed(base) == headers_before) {
        if (command_list::AdmitReport(g_refusals, "refused vertex buffers")) {
            base::Log(base::LogLevel::kWarning,
                      "FrameMemory::AllocVertexBuffer refused {} byte(s) to the recorder returning to 0x{:08X}; its "
                      "draw is dropped",
                      bytes, caller);
        }
        return {};
    }
    return {static_cast<uint32_t>(ctx.r3), guest::load_be<uint32_t>(base, header_word)};
}

void ResetVertexReportsForTest() { g_refusals.store(0, std::memory_order_relaxed); }

}  // namespace engine_memory

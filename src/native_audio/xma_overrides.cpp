// The XMA stream objects' guest functions, always replaced by their host
// forms (xma_streams.cpp): arguments in r3 to r6 as 32-bit values, the answer
// in r3; the error lines name the caller by LR. The last group stands for
// functions whose console forms touched the XMA hardware directly: they
// answer fixed values.
#include "base/log.h"
#include "guest/byte_order.h"
#include "native_audio/xma_streams.h"
#include "native_audio/xma_walk.h"
#include "qel_pch.h"
#include "records/xma_streams.h"

namespace {

uint32_t R(uint64_t reg) { return static_cast<uint32_t>(reg); }
uint32_t Lr(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.lr); }

void NotHandled(const char* name, const PPCContext& ctx) {
    base::Log(base::LogLevel::kError, "xma: {} called (from {:08X}), not handled", name, Lr(ctx));
}

}  // namespace

namespace xma = native_audio::xma;

// XmaStreams::Create (r3 stream count, r4 descriptors, r5 flags, r6 out address)
PPC_FUNC_IMPL(sub_8245C650) { ctx.r3 = xma::Create(base, R(ctx.r3), R(ctx.r4), R(ctx.r5), R(ctx.r6)); }
// XmaStreams::Destroy (r3 handle)
extern "C" void sub_8245C880(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::Destroy(R(ctx.r3)); }
// XmaStreams::Enable (r3 handle)
extern "C" void sub_8245D138(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::Enable(R(ctx.r3)); }
// XmaStreams::Disable (r3 handle)
extern "C" void sub_8245C8D0(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::Disable(R(ctx.r3)); }
// XmaStreams::IsEnabled (r3 handle)
extern "C" void sub_8245C948(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::IsEnabled(R(ctx.r3)); }
// XmaStreams::SubmitData (r3 handle, r4 stream, r5 data, r6 size in bytes)
PPC_FUNC_IMPL(sub_8245C958) {
    ctx.r3 = xma::SubmitData(base, R(ctx.r3), R(ctx.r4), R(ctx.r5), R(ctx.r6), Lr(ctx));
}
// XmaStreams::IsDataInUse (r3 handle, r4 stream, r5 data)
extern "C" void sub_8245CA30(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::IsDataInUse(R(ctx.r3), R(ctx.r4), R(ctx.r5), Lr(ctx)); }
// XmaStreams::CanTakeData (r3 handle, r4 stream)
extern "C" void sub_8245CA90(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::CanTakeData(R(ctx.r3), R(ctx.r4), Lr(ctx)); }
// XmaStreams::IsIdle (r3 handle, r4 stream)
extern "C" void sub_8245CAE0(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::IsIdle(R(ctx.r3), R(ctx.r4), Lr(ctx)); }
// XmaStreams::AvailableSamples (r3 handle, r4 stream)
extern "C" void sub_8245CB38(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::AvailableSamples(R(ctx.r3), R(ctx.r4), Lr(ctx)); }
// XmaStreams::ReadPointer (r3 handle, r4 stream, r5 out address)
PPC_FUNC_IMPL(sub_8245CD68) { ctx.r3 = xma::ReadPointer(base, R(ctx.r3), R(ctx.r4), R(ctx.r5), Lr(ctx)); }
// XmaStreams::Consume (r3 handle, r4 stream, r5 count, r6 out address)
PPC_FUNC_IMPL(sub_8245CBB0) {
    ctx.r3 = xma::Consume(base, R(ctx.r3), R(ctx.r4), R(ctx.r5), R(ctx.r6), Lr(ctx));
}
// XmaStreams::ConsumedSamples (r3 handle, r4 stream)
extern "C" void sub_8245D050(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::ConsumedSamples(R(ctx.r3), R(ctx.r4), Lr(ctx)); }
// XmaStreams::ResetStream (r3 handle, r4 stream)
extern "C" void sub_8245CE98(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::ResetStream(R(ctx.r3), R(ctx.r4), Lr(ctx)); }
// XmaStreams::StatusField (r3 handle, r4 stream)
extern "C" void sub_8245CF60(PPCContext& ctx, uint8_t*) { ctx.r3 = xma::StatusField(R(ctx.r3), R(ctx.r4), Lr(ctx)); }
// XmaStreams::SetLoopData (r3 handle, r4 stream, r5 loop record)
PPC_FUNC_IMPL(sub_8245CF98) { ctx.r3 = xma::SetLoopData(base, R(ctx.r3), R(ctx.r4), R(ctx.r5), Lr(ctx)); }
// XmaStreams::SetPlayPosition (r3 handle, r4 stream, r5 bit offset, r6 subframe)
extern "C" void sub_8245D0E0(PPCContext& ctx, uint8_t*) {
    ctx.r3 = xma::SetPlayPosition(R(ctx.r3), R(ctx.r4), R(ctx.r5), R(ctx.r6), Lr(ctx));
}
// XmaStreams::Update (r3 handle)
PPC_FUNC_IMPL(sub_8245D4D0) { ctx.r3 = xma::Update(base, R(ctx.r3)); }

// XmaHardware::ReadStatus: the XMA block's register; nothing here.
extern "C" void sub_8245C638(PPCContext&, uint8_t*) {}
// XmaStreams::KickContexts
extern "C" void sub_8245D208(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }
// XmaStreams::PollContexts
extern "C" void sub_8245D350(PPCContext& ctx, uint8_t*) { ctx.r3 = 1; }
// XmaStreams::WaitContexts
extern "C" void sub_8245D288(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }
// XmaStreams::AdjustContext
extern "C" void sub_8245CE10(PPCContext& ctx, uint8_t*) {
    NotHandled("sub_8245CE10", ctx);
    ctx.r3 = 1;
}
// XmaStreams::ContextByte
extern "C" void sub_8245D010(PPCContext& ctx, uint8_t*) {
    NotHandled("sub_8245D010", ctx);
    ctx.r3 = 0;
}
// XmaStreams::GetLoopData (r3 handle, r4 stream, r5 out record): three zero words.
PPC_FUNC_IMPL(sub_8245D070) {
    NotHandled("sub_8245D070", ctx);
    for (uint32_t k = 0; k < xma_streams::kLoopDataWords; ++k) PPC_STORE_U32(R(ctx.r5) + 4 * k, 0);
    ctx.r3 = 0;
}

// FindXmaFrameBitOffset (r3 data, r4 size, r5 first packet, r6 sample)
PPC_FUNC_IMPL(sub_8246A5F8) {
    const uint32_t data = R(ctx.r3);
    ctx.r3 = native_audio::FindXmaFrameBitOffset(xma::DataBytes(base, data), xma::BytesInWindow(data, R(ctx.r4)),
                                                 R(ctx.r5), R(ctx.r6));
}

// Translated functions: the engine's video output (construction and
// destruction, the device lock, the front buffers, the vertical-blank count
// and wait, the frame begin, resolve, unbinding and present, and the device's
// teardown).
#include "qel_pch.h"

#include "graphics/video_output.h"
#include "graphics/video_output/record.h"
#include "records/video_output_frames.h"

namespace gvo = graphics::video_output;
namespace rec = graphics::video_output::record;

using video_output_frames::Enter;
using video_output_frames::Leave;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kInfiniteTimeout = 0xFFFFFFFFu;
constexpr uint64_t kFirstDirtyBit = 0x8000000000000000ull;
// The fetch-constant dirty bits: sampler s's bit is kFirstDirtyBit >> (s + 20).
constexpr uint32_t kFetchDirtyShift = 20;
constexpr uint32_t kSamplers = 16;
constexpr uint32_t kStreams = 4;
constexpr uint32_t kLastVertexFetch = 95;
constexpr uint32_t kRenderTargets = 4;

}  // namespace

// VideoOutput::VideoOutput (0x8258DB18): r3 = vo. The device lock built at
// +224, the words and bytes of the record cleared, the frame's vertical-blank
// count cleared; r3 = vo.
PPC_FUNC_IMPL(__imp__sub_8258DB18) {
    Enter(ctx, base, 96, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = rec::kClassTable;
    PPC_STORE_U32(ctx.r31 + rec::kTable, ctx.r11);
    ctx.r3 = Low(ctx.r31 + rec::kDeviceLock);
    ctx.lr = 0x8258DB3C;
    sub_825925F0(ctx, base);
    ctx.r11 = 0;
    ctx.r10 = rec::kLastFlagByte;
    PPC_STORE_U32(ctx.r31 + rec::kDevice, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kCleared144, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kCleared148, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kFrontIndex, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kFrontBuffers, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kFrontBuffers + 4, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kCleared280, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kCleared280 + 4, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kCleared280 + 8, ctx.r11);
    PPC_STORE_U8(ctx.r31 + rec::kFlagBytes, ctx.r11);
    PPC_STORE_U8(ctx.r31 + rec::kFlagBytes + 1, ctx.r11);
    PPC_STORE_U8(ctx.r31 + rec::kFlagBytes + 2, ctx.r11);
    PPC_STORE_U8(ctx.r31 + rec::kFlagBytes + 3, ctx.r10);
    PPC_STORE_U32(ctx.r31 + rec::kWidth, ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kHeight, ctx.r11);
    ctx.r9 = gvo::kFrameVerticalBlanks;
    PPC_STORE_U32(ctx.r9, ctx.r11);
    PPC_STORE_U8(ctx.r31 + rec::kClearedByte292, ctx.r11);
    ctx.r3 = ctx.r31;
    Leave(ctx, base, 96, 1);
}

// VideoOutput::~VideoOutput (0x8258D490): r3 = vo. The class's table, then
// the device lock destroyed.
PPC_FUNC_IMPL(__imp__sub_8258D490) {
    ctx.r11 = rec::kClassTable;
    PPC_STORE_U32(ctx.r3 + rec::kTable, ctx.r11);
    ctx.r3 = Low(ctx.r3 + rec::kDeviceLock);
    sub_82592638(ctx, base);
}

// VideoOutput::Destroy (0x8258D508): r3 = vo, r4 = flags. As the destructor;
// bit 0 of the flags frees the record with the title's free.
PPC_FUNC_IMPL(__imp__sub_8258D508) {
    Enter(ctx, base, 112, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.lr = 0x8258D528;
    __imp__sub_8258D490(ctx, base);
    if ((ctx.r30 & 1) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8258D538;
        sub_825A9B58(ctx, base);
    }
    ctx.r3 = ctx.r31;
    Leave(ctx, base, 112, 2);
}

// VideoOutput::LockDevice (0x8258D8C8): r3 = vo. The device lock taken, the
// device owned by this thread; r3 = the device word read afterwards.
PPC_FUNC_IMPL(__imp__sub_8258D8C8) {
    Enter(ctx, base, 96, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = Low(ctx.r31 + rec::kDeviceLock);
    ctx.lr = 0x8258D8E0;
    sub_82592670(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.lr = 0x8258D8E8;
    sub_8229D9D0(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    Leave(ctx, base, 96, 1);
}

// VideoOutput::UnlockDevice (0x8258D908): r3 = vo, r4 = the caller's device
// word. The ownership given up, the word cleared, the lock given back.
PPC_FUNC_IMPL(__imp__sub_8258D908) {
    Enter(ctx, base, 96, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r3 = PPC_LOAD_U32(ctx.r30);
    ctx.lr = 0x8258D928;
    sub_8229DA10(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r30, ctx.r11);
    ctx.r3 = Low(ctx.r31 + rec::kDeviceLock);
    ctx.lr = 0x8258D938;
    sub_825926E8(ctx, base);
    Leave(ctx, base, 96, 2);
}

// VideoOutput::FrontBuffer (0x8258D4A8): r3 = front buffer [front index].
PPC_FUNC_IMPL(__imp__sub_8258D4A8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kFrontIndex);
    ctx.r11 = Low(ctx.r11 << 2);
    ctx.r11 = Low(ctx.r11 + ctx.r3);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + rec::kFrontBuffers);
}

// VideoOutput::FlipFrontBuffer (0x8258D4C0): the front index 1 when it was
// 0, else 0.
PPC_FUNC_IMPL(__imp__sub_8258D4C0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kFrontIndex);
    ctx.r11 = Low(ctx.r11) == 0 ? 1 : 0;
    PPC_STORE_U32(ctx.r3 + rec::kFrontIndex, ctx.r11);
}

// VideoOutput::OnVerticalBlank (0x8258D4D8): both vertical-blank counts up
// by one, the vertical-blank event set. The interrupt's arguments are not read.
PPC_FUNC_IMPL(__imp__sub_8258D4D8) {
    ctx.r11 = gvo::kVerticalBlankTotal;
    ctx.r10 = PPC_LOAD_U32(ctx.r11);
    ctx.r10 = Low(ctx.r10 + 1);
    PPC_STORE_U32(ctx.r11, ctx.r10);
    ctx.r11 = gvo::kFrameVerticalBlanks;
    ctx.r10 = PPC_LOAD_U32(ctx.r11);
    ctx.r10 = Low(ctx.r10 + 1);
    PPC_STORE_U32(ctx.r11, ctx.r10);
    ctx.r3 = gvo::kVerticalBlankEvent;
    sub_8258DD78(ctx, base);
}

// VideoOutput::BeginFrame (0x8258D958): 32 vertex and 96 pixel shader
// registers; the frame's vertical-blank count back to 0.
PPC_FUNC_IMPL(__imp__sub_8258D958) {
    Enter(ctx, base, 96, 0);
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + rec::kDevice);
    ctx.r4 = 0;
    ctx.r5 = 32;
    ctx.r6 = 96;
    ctx.lr = 0x8258D978;
    sub_822A8A60(ctx, base);
    ctx.r11 = gvo::kFrameVerticalBlanks;
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r11, ctx.r10);
    Leave(ctx, base, 96, 0);
}

// VideoOutput::WaitForVerticalBlanks (0x8258DAA8): after the device call at
// 0x822A0718, waits on the vertical-blank event until at least one vertical
// blank came since the call and the frame's count reached the swap interval;
// nothing to wait for with an interval of 0.
PPC_FUNC_IMPL(__imp__sub_8258DAA8) {
    const uint32_t frame = Enter(ctx, base, 112, 4);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = gvo::kFrameVerticalBlanks;
    ctx.r29 = PPC_LOAD_U32(ctx.r30);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.lr = 0x8258DAD0;
    sub_822A0718(ctx, base);
    ctx.r28 = PPC_LOAD_U32(ctx.r31 + rec::kSwapInterval);
    if (Low(ctx.r28) != 0) {
        for (;;) {
            ctx.r11 = PPC_LOAD_U32(ctx.r30);
            if (Low(ctx.r11) >= Low(ctx.r28) && Low(ctx.r11) != Low(ctx.r29)) break;
            ctx.r10 = kInfiniteTimeout;
            PPC_STORE_U32(frame + 80, ctx.r10);
            ctx.r3 = gvo::kVerticalBlankEvent;
            ctx.r4 = frame + 80;
            ctx.lr = 0x8258DB00;
            sub_8258DD90(ctx, base);
        }
    }
    Leave(ctx, base, 112, 4);
}

// VideoOutput::ResolveFrontBuffer (0x8258D998): the frame in EDRAM copied
// into front buffer [front index], nothing cleared; the clear depth is the
// float constant at 0x82000A34.
PPC_FUNC_IMPL(__imp__sub_8258D998) {
    const uint32_t frame = Enter(ctx, base, 128, 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kFrontIndex);
    ctx.r11 = Low(ctx.r11 << 2);
    ctx.r11 = Low(ctx.r11 + ctx.r3);
    ctx.r6 = PPC_LOAD_U32(ctx.r11 + rec::kFrontBuffers);
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + rec::kDevice);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r7 = 0;
    ctx.r8 = 0;
    ctx.r9 = 0;
    ctx.r10 = 0;
    ctx.r11 = 0x82000000u;
    ctx.f1 = static_cast<double>(PPC_LOAD_F32(ctx.r11 + 0x0A34));
    ctx.r12 = 0;
    PPC_STORE_U32(frame + 84, ctx.r12);  // clear stencil
    PPC_STORE_U32(frame + 92, ctx.r12);  // parameters
    ctx.lr = 0x8258D9E0;
    sub_822AFA58(ctx, base);
    Leave(ctx, base, 128, 0);
}

// VideoOutput::UnbindAll (0x8258D9F8): every sampler's texture, the first
// four streams, the indices and both shaders unbound, each with its dirty bit.
PPC_FUNC_IMPL(__imp__sub_8258D9F8) {
    Enter(ctx, base, 112, 2);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r30 = 0; Low(ctx.r30) < kSamplers; ctx.r30 = Low(ctx.r30 + 1)) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
        ctx.r4 = ctx.r30;
        ctx.r5 = 0;
        ctx.r6 = kFirstDirtyBit >> (Low(ctx.r30) + kFetchDirtyShift);
        ctx.lr = 0x8258DA2C;
        sub_822A6008(ctx, base);
    }
    for (ctx.r30 = 0; Low(ctx.r30) < kStreams; ctx.r30 = Low(ctx.r30 + 1)) {
        ctx.r11 = Low(kLastVertexFetch - ctx.r30);
        ctx.r11 = Low(ctx.r11) / 3;
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
        ctx.r4 = ctx.r30;
        ctx.r5 = 0;
        ctx.r6 = 0;
        ctx.r7 = 0;
        ctx.r8 = kFirstDirtyBit >> (Low(ctx.r11) + kFetchDirtyShift);
        ctx.lr = 0x8258DA68;
        sub_822A3758(ctx, base);
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.r4 = 0;
    ctx.lr = 0x8258DA7C;
    sub_822A3908(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.r4 = 0;
    ctx.lr = 0x8258DA88;
    sub_822A8618(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.r4 = 0;
    ctx.lr = 0x8258DA94;
    sub_822A8958(ctx, base);
    Leave(ctx, base, 112, 2);
}

// VideoOutput::Present (0x8258DC58): the default shader register split, the
// device call at 0x822A0718, the swap of front buffer [front index], then
// the other front buffer for the next frame.
PPC_FUNC_IMPL(__imp__sub_8258DC58) {
    Enter(ctx, base, 96, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.lr = 0x8258DC80;
    sub_822A8A60(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.lr = 0x8258DC88;
    sub_822A0718(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kFrontIndex);
    ctx.r11 = Low(ctx.r11 << 2);
    ctx.r11 = Low(ctx.r11 + ctx.r31);
    ctx.r4 = PPC_LOAD_U32(ctx.r11 + rec::kFrontBuffers);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.r5 = 0;
    ctx.lr = 0x8258DCA4;
    sub_822A08A0(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kFrontIndex);
    ctx.r11 = Low(1 - ctx.r11);
    PPC_STORE_U32(ctx.r31 + rec::kFrontIndex, ctx.r11);
    Leave(ctx, base, 96, 1);
}

// VideoOutput::DestroyDevice (0x8258DBA8): the device lock taken for good,
// the device owned by this thread, every binding and target cleared, both
// front buffers released and the device released. The lock is not given
// back and the device word is not cleared: the video output goes next.
PPC_FUNC_IMPL(__imp__sub_8258DBA8) {
    Enter(ctx, base, 112, 2);
    ctx.r31 = Low(ctx.r3);
    if (gvo::NativeVideoOutput()) {
        // qel-fix: the native constructor builds no semaphore at +224, so
        // acquiring it would wait on bytes that were never a semaphore and
        // shutdown would not end; the native lock is the one in use, and
        // taking it takes the device's ownership as well.
        gvo::LockDevice(base, Low(ctx.r31));
    } else {
        ctx.r3 = Low(ctx.r31 + rec::kDeviceLock);
        ctx.lr = 0x8258DBC4;
        sub_82592670(ctx, base);
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
        ctx.lr = 0x8258DBCC;
        sub_8229D9D0(ctx, base);
    }
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8258DBD4;
    sub_8258D9F8(ctx, base);
    for (ctx.r30 = 0; Low(ctx.r30) < kRenderTargets; ctx.r30 = Low(ctx.r30 + 1)) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
        ctx.r4 = ctx.r30;
        ctx.r5 = 0;
        ctx.lr = 0x8258DBEC;
        sub_822A3D30(ctx, base);
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.r4 = 0;
    ctx.lr = 0x8258DC04;
    sub_822A4060(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kFrontBuffers);
    ctx.lr = 0x8258DC10;
    PPC_CALL_UNBUILT(0x8258DC0C, 0x822A67B0);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kFrontBuffers + 4);
    ctx.lr = 0x8258DC1C;
    PPC_CALL_UNBUILT(0x8258DC18, 0x822A67B0);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kDevice);
    ctx.lr = 0x8258DC28;
    sub_8229D978(ctx, base);
    Leave(ctx, base, 112, 2);
}

// Translated functions: the disc error path. DirtyDisc::ShowError starts the
// error screen's thread and hands over to the platform's damaged-disc screen
// and a relaunch; the thread (DiscErrorScreen::Run) takes the device for good
// and clears and presents black frames for ever. In the program
// DirtyDisc::ShowError has an override that ends it (src/game_data/
// dirty_disc.cpp); these are the title's forms.
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/disc_error.h"
#include "records/guest_call.h"
#include "records/video_output_frames.h"

namespace de = disc_error;

using game_core::CallSlot;
using video_output_frames::Enter;
using video_output_frames::Leave;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kRunFrame = 112;
constexpr unsigned kRunSaved = 2;

}  // namespace

// DirtyDisc::ShowError (0x8209AC78): an engine thread on the frame runs the
// error screen object's slot 1 on hardware thread 0 at priority index 0;
// then the platform's damaged-disc screen for user 0 and the relaunch of
// the title (no path, flags 0).
PPC_FUNC_IMPL(__imp__sub_8209AC78) {
    Enter(ctx, base, de::kShowErrorFrame, 0);
    ctx.r3 = Low(ctx.r1) + de::kThreadRecord;
    ctx.lr = 0x8209AC8C;
    sub_8258DE88(ctx, base);  // Thread::Thread
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r1) + de::kHardwareThreadWord, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r1) + de::kPriorityWord, Low(ctx.r11));
    ctx.r3 = Low(ctx.r1) + de::kThreadRecord;
    ctx.r4 = de::kScreen;
    ctx.r5 = Low(ctx.r1) + de::kHardwareThreadWord;
    ctx.r6 = Low(ctx.r1) + de::kPriorityWord;
    ctx.lr = 0x8209ACA4;
    sub_8258DF18(ctx, base);  // Thread::Start
    ctx.r3 = 0;
    ctx.lr = 0x8209ACAC;
    PPC_CALL_UNBUILT(0x8209ACA8, de::kShowDirtyDiscErrorUi);
    ctx.r3 = 0;
    ctx.r4 = 0;
    ctx.lr = 0x8209ACB4;
    PPC_CALL_UNBUILT(0x8209ACB0, de::kLoaderLaunchTitle);
    Leave(ctx, base, de::kShowErrorFrame, 0);
}

// DiscErrorScreen::Run (0x8209ACB8): r3 = the error screen object. The video
// output through the object's component, its device lock taken and never
// given back, a present interval of 1; then for ever: clear to opaque black,
// resolve into the front buffer, the device call before a present, swap
// that front buffer and flip to the other.
PPC_FUNC_IMPL(__imp__sub_8209ACB8) {
    Enter(ctx, base, kRunFrame, kRunSaved);
    EnterScalar(ctx);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + de::kScreenComponent);
    CallSlot(ctx, base, Low(ctx.r3), de::kComponentSlotVideo, 0x8209ACD4);
    CallSlot(ctx, base, Low(ctx.r3), de::kVideoSlotOutput, 0x8209ACE4);
    ctx.r30 = Low(ctx.r3);
    ctx.lr = 0x8209ACEC;
    sub_8258D8C8(ctx, base);  // VideoOutput::LockDevice
    ctx.r31 = Low(ctx.r3);
    ctx.r4 = de::kPresentInterval;
    ctx.lr = 0x8209ACF8;
    sub_822A2A40(ctx, base);  // Device::SetRenderState_PresentInterval
    for (;;) {
        ctx.r3 = ctx.r31;
        ctx.r4 = 0;
        ctx.r5 = 0;
        ctx.r6 = de::kClearFlags;
        ctx.r7 = de::kClearColour;
        ctx.f1 = Lfs(base, de::kClearDepth);
        // qel-fix: the title passes whatever r9 holds as the stencil value;
        // the clear is given 0.
        ctx.r9 = 0;
        ctx.r10 = 0;
        ctx.lr = 0x8209AD20;
        PPC_CALL_UNBUILT(0x8209AD1C, de::kDeviceClear);
        ctx.r3 = ctx.r30;
        ctx.lr = 0x8209AD28;
        sub_8258D998(ctx, base);  // VideoOutput::ResolveFrontBuffer
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8209AD30;
        sub_822A0718(ctx, base);
        ctx.r3 = ctx.r30;
        ctx.lr = 0x8209AD38;
        sub_8258D4A8(ctx, base);  // VideoOutput::FrontBuffer
        ctx.r4 = ctx.r3;
        ctx.r3 = ctx.r31;
        ctx.r5 = 0;
        ctx.lr = 0x8209AD48;
        sub_822A08A0(ctx, base);  // Device::Swap
        ctx.r3 = ctx.r30;
        ctx.lr = 0x8209AD50;
        sub_8258D4C0(ctx, base);  // VideoOutput::FlipFrontBuffer
    }
}

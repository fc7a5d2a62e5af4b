// Translated functions: the video output component, its render thread's loop
// and render frame, the frame hand-off with the main thread (ticks 2 and 16)
// and the render-handler registry.
#include "qel_pch.h"

#include <tuple>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/handler_map_ops.h"
#include "records/scheduler.h"
#include "records/video_output_component.h"

using namespace game_core;
namespace vo = game_core::video_output_component;

namespace {

// The video output's construction and device lock run natively while
// native_video_output is set. The flag keeps its launch value: a video output
// built by one side is locked and unlocked by the same side.
bool NativeVideoOutput() { return FLAGS_native_video_output_storage_().get(); }

// The render-handler map: the guest library's ordered map
// (records/handler_map_ops.h), as the scheduler's maps are.

// The engine's event operations on an event word of the component.
void EventCall(PPCContext& ctx, uint8_t* base, PPCFunc* operation, uint32_t event, uint32_t site) {
    ctx.r3 = event;
    ctx.lr = site + 4;
    operation(ctx, base);
}

// Event::Wait with no time-out; the time-out word lives in a frame of its own.
void WaitForEvent(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t site) {
    const uint32_t frame = PushFrame(ctx, base, 96);
    PPC_STORE_U32(frame + 80, vo::kNoTimeout);
    ctx.r3 = event;
    ctx.r4 = frame + 80;
    ctx.lr = site + 4;
    sub_8258DD90(ctx, base);
    PopFrame(ctx, base);
}

// A 16-byte delegate binding the component to one of its functions, built at
// the given address.
void BuildDelegate(uint8_t* base, uint32_t at, uint32_t object, uint32_t function) {
    PPC_STORE_U32(at + delegate::kTable, delegate::kWideClassTable);
    PPC_STORE_U32(at + delegate::kObject, object);
    PPC_STORE_U32(at + delegate::kFunction, function);
    PPC_STORE_U32(at + delegate::kAdjustment, 0);
}

// One scheduler registration or removal through the given slot.
void SchedulerCall(PPCContext& ctx, uint8_t* base, uint32_t scheduler_object, uint32_t slot, uint32_t key,
                   uint32_t delegate_object, uint32_t site) {
    const uint32_t frame = PushFrame(ctx, base, 96);
    PPC_STORE_U32(frame + 80, key);
    ctx.r4 = frame + 80;
    ctx.r5 = delegate_object;
    CallSlot(ctx, base, scheduler_object, slot, site + 4);
    PopFrame(ctx, base);
}

}  // namespace

// VideoOutputComponent::Create (0x820925A0): r3 = address of {scheduler,
// application interface}; 400 bytes constructed when the allocation
// succeeds; returns the registry interface (component + 20) or 0.
PPC_FUNC_IMPL(__imp__sub_820925A0) {
    const uint32_t record = R3(ctx);
    PushFrame(ctx, base, 96);
    const uint32_t object = Allocate(ctx, base, vo::kSize, 0x820925B8);
    uint32_t result = 0;
    if (object != 0) {
        ctx.r3 = object;
        ctx.r4 = record;
        ctx.lr = 0x820925D4;
        sub_82092358(ctx, base);
        result = object + vo::kRegistry;
    }
    PopFrame(ctx, base);
    ctx.r3 = result;
}

// VideoOutputComponent::VideoOutputComponent (0x82092358): r3 = component,
// r4 = {scheduler, application interface}. Builds the thread record, the
// registry, the video output with its device and the two events, registers
// ticks 2 and 16, listener 6 and render handlers 3 and 5, then starts the
// render thread.
PPC_FUNC_IMPL(__imp__sub_82092358) {
    const uint32_t object = R3(ctx);
    const uint32_t record = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 144);
    const uint32_t scheduler_object = PPC_LOAD_U32(record);

    ctx.r3 = object + vo::kThread;
    ctx.lr = 0x82092378;
    sub_8258DE88(ctx, base);
    PPC_STORE_U32(object + vo::kRegistry, vo::kRegistryBaseTable);
    PPC_STORE_U32(object + vo::kThread, vo::kClassTable);
    PPC_STORE_U32(object + vo::kRegistry, vo::kRegistryTable);

    MakeEmptyMap(ctx, base, object + vo::kRenderHandlers, 0x82092394);
    PPC_STORE_U32(object + vo::kRequestsFirst, 0);
    PPC_STORE_U32(object + vo::kRequestsEnd, 0);
    PPC_STORE_U32(object + vo::kRequestsEndOfStorage, 0);

    // The engine's constructor, or its native form.
    if (NativeVideoOutput()) {
        graphics::video_output::Construct(base, object + vo::kVideoOutput);
    } else {
        ctx.r3 = object + vo::kVideoOutput;
        ctx.lr = 0x820923C0;
        sub_8258DB18(ctx, base);
    }

    EventCall(ctx, base, &sub_8258DCC8, object + vo::kStartFrameEvent, 0x820923C8);
    EventCall(ctx, base, &sub_8258DCC8, object + vo::kFrameDoneEvent, 0x820923D0);
    PPC_STORE_U32(object + vo::kApplication, PPC_LOAD_U32(record + 4));
    PPC_STORE_U8(object + vo::kRunning, 1);

    ctx.r3 = object + vo::kVideoOutput;
    ctx.r4 = 1;
    ctx.r5 = 0;
    ctx.r6 = 2;
    ctx.lr = 0x820923F4;
    sub_8258D568(ctx, base);
    const uint32_t device = R3(ctx);
    // The device is handed to the render thread: this thread gives up its
    // ownership, natively with the native video output. qel-fix: a device
    // that could not be created (0) is not written through; the error is the
    // device creation's to report.
    if (device != 0) {
        if (NativeVideoOutput()) {
            graphics::video_output::ReleaseThreadOwnership(base, device);
        } else {
            PPC_STORE_U32(device + vo::kDeviceOwnerThread, 0);
        }
    }

    const uint32_t delegate_record = frame + 96;
    BuildDelegate(base, delegate_record, object, vo::kStartFrame);
    SchedulerCall(ctx, base, scheduler_object, scheduler::kSlotAddTickHandler, vo::kStartFrameTick, delegate_record,
                  0x82092430);
    BuildDelegate(base, delegate_record, object, vo::kWaitForFrame);
    SchedulerCall(ctx, base, scheduler_object, scheduler::kSlotAddTickHandler, vo::kWaitForFrameTick,
                  delegate_record, 0x82092468);
    BuildDelegate(base, delegate_record, object, vo::kOnMessage);
    SchedulerCall(ctx, base, scheduler_object, scheduler::kSlotAddListener, vo::kListenerKey, delegate_record,
                  0x820924A0);

    const uint32_t key_word = frame + 80;
    for (const auto& [key, function, site] : {std::tuple{vo::kResolveKey, vo::kResolveFrontBufferHandler, 0x820924E0u},
                                              std::tuple{vo::kPresentKey, vo::kPresentHandler, 0x82092520u}}) {
        BuildDelegate(base, delegate_record, object, function);
        PPC_STORE_U32(key_word, key);
        ctx.r3 = object + vo::kRegistry;
        ctx.r4 = key_word;
        ctx.r5 = delegate_record;
        ctx.lr = site + 4;
        sub_820922B8(ctx, base);
    }

    // qel-fix: with an event that could not be created the render thread
    // would never wake and the frame wait would never block, so the main
    // loop would spin without frames; the component stays without a render
    // thread and says so.
    if (PPC_LOAD_U32(object + vo::kStartFrameEvent) == vo::kNoHandle ||
        PPC_LOAD_U32(object + vo::kFrameDoneEvent) == vo::kNoHandle) {
        base::Log(base::LogLevel::kError,
                  "Start-up error: the video output's frame events could not be created; the render thread is not "
                  "started and no frame is shown");
        PPC_STORE_U8(object + vo::kRunning, 0);
        PopFrame(ctx, base);
        ctx.r3 = object;
        return;
    }

    PPC_STORE_U32(frame + 88, vo::kThreadProcessor);
    PPC_STORE_U32(frame + 92, vo::kThreadPriority);
    ctx.r3 = object + vo::kThread;
    ctx.r4 = object;
    ctx.r5 = frame + 88;
    ctx.r6 = frame + 92;
    ctx.lr = 0x82092560;
    sub_8258DF18(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// VideoOutputComponent::~VideoOutputComponent (0x820921A8): stops the render
// thread (it finishes the frame it is woken for), takes the device back on
// this thread and releases the events, the video output, the queue and the
// map (delegates still in the map are not released).
PPC_FUNC_IMPL(__imp__sub_820921A8) {
    const uint32_t object = R3(ctx);
    const uint32_t frame = PushFrame(ctx, base, 112);
    PPC_STORE_U32(object + vo::kThread, vo::kClassTable);
    PPC_STORE_U32(object + vo::kRegistry, vo::kRegistryTable);
    PPC_STORE_U8(object + vo::kRunning, 0);
    EventCall(ctx, base, &sub_8258DD78, object + vo::kStartFrameEvent, 0x820921CC);

    PPC_STORE_U32(frame + 80, vo::kNoTimeout);
    ctx.r3 = object + vo::kThread;
    ctx.r4 = frame + 80;
    ctx.lr = 0x820921E0;
    sub_8258DDE0(ctx, base);

    ctx.r3 = object + vo::kVideoOutput;
    ctx.lr = 0x820921EC;
    sub_8258DBA8(ctx, base);

    EventCall(ctx, base, &sub_8258DD60, object + vo::kFrameDoneEvent, 0x820921F4);
    EventCall(ctx, base, &sub_8258DD60, object + vo::kStartFrameEvent, 0x820921FC);
    ctx.r3 = object + vo::kVideoOutput;
    ctx.lr = 0x82092208;
    sub_8258D490(ctx, base);

    const uint32_t storage = PPC_LOAD_U32(object + vo::kRequestsFirst);
    if (storage != 0) Free(ctx, base, storage, 0x82092218);
    PPC_STORE_U32(object + vo::kRequestsFirst, 0);
    PPC_STORE_U32(object + vo::kRequestsEnd, 0);
    PPC_STORE_U32(object + vo::kRequestsEndOfStorage, 0);
    FreeNodes(ctx, base, object + vo::kRenderHandlers, false, 0x82092234);
    PPC_STORE_U32(object + vo::kRegistry, vo::kRegistryBaseTable);
    ctx.r3 = object + vo::kThread;
    ctx.lr = 0x82092248;
    sub_8258DDD0(ctx, base);
    PopFrame(ctx, base);
}

// VideoOutputComponent::DeletingDestructor (0x82092268), slot 0.
PPC_FUNC_IMPL(__imp__sub_82092268) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.r3 = object;
    ctx.lr = 0x82092280;
    sub_820921A8(ctx, base);
    if (flags & 1) Free(ctx, base, object, 0x8209228C);
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// VideoOutputComponent::AddRenderHandler (0x820922B8): r3 = registry
// interface, r4 = address of the key, r5 = delegate: queues {0, key, clone}.
PPC_FUNC_IMPL(__imp__sub_820922B8) {
    const uint32_t object = R3(ctx) - vo::kRegistry;
    const uint32_t key = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    const uint32_t delegate_object = static_cast<uint32_t>(ctx.r5);
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t request_record = frame + 80;
    PPC_STORE_U32(request_record + request::kKind, request::kAddFirst);
    PPC_STORE_U32(request_record + request::kKey, key);
    CallSlot(ctx, base, delegate_object, delegate::kSlotClone, 0x820922E0);
    PPC_STORE_U32(request_record + request::kDelegate, R3(ctx));
    ctx.r3 = object + vo::kRequests;
    ctx.r4 = request_record;
    ctx.lr = 0x820922F4;
    sub_8209A930(ctx, base);
    PopFrame(ctx, base);
}

// VideoOutputComponent::RemoveRenderHandler (0x82092318): queues {1, key}.
PPC_FUNC_IMPL(__imp__sub_82092318) {
    const uint32_t object = R3(ctx) - vo::kRegistry;
    const uint32_t key = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t request_record = frame + 80;
    PPC_STORE_U32(request_record + request::kKind, request::kRemoveFirst);
    PPC_STORE_U32(request_record + request::kKey, key);
    ctx.r3 = object + vo::kRequests;
    ctx.r4 = request_record;
    ctx.lr = 0x82092340;
    sub_8209A930(ctx, base);
    PopFrame(ctx, base);
}

// VideoOutputComponent::StartFrame (0x82091A58), tick 2: wakes the render thread.
PPC_FUNC_IMPL(__imp__sub_82091A58) {
    ctx.r3 = R3(ctx) + vo::kStartFrameEvent;
    sub_8258DD78(ctx, base);
}

// VideoOutputComponent::WaitForFrame (0x820920D8), tick 16: waits for the
// render thread's frame, then applies the queued render-handler requests
// while the render thread is idle, and empties the queue.
PPC_FUNC_IMPL(__imp__sub_820920D8) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    WaitForEvent(ctx, base, object + vo::kFrameDoneEvent, 0x820920F0);
    // qel-fix: the queue is walked by index with its first and end words read
    // again for every request, so that a request queued while the walk runs
    // (by a delegate's release, say) is applied from the storage it is in,
    // not read from storage that its growth has freed.
    for (uint32_t i = 0;; ++i) {
        const uint32_t first = PPC_LOAD_U32(object + vo::kRequestsFirst);
        const uint32_t end = PPC_LOAD_U32(object + vo::kRequestsEnd);
        const uint32_t at = first + i * request::kSize;
        if (first == 0 || at >= end) break;
        ctx.r3 = object;
        ctx.r4 = (uint64_t{PPC_LOAD_U32(at + request::kKind)} << 32) | PPC_LOAD_U32(at + request::kKey);
        ctx.r5 = PPC_LOAD_U32(at + request::kDelegate);
        ctx.lr = 0x82092130;
        sub_82091FF0(ctx, base);
    }
    PPC_STORE_U32(object + vo::kRequestsEnd, PPC_LOAD_U32(object + vo::kRequestsFirst));
    PopFrame(ctx, base);
}

// VideoOutputComponent::ApplyRequest (0x82091FF0): r4 = kind (high word) and
// key (low word), r5 = delegate. Kind 0 inserts, kind 1 releases and erases;
// other kinds do nothing.
PPC_FUNC_IMPL(__imp__sub_82091FF0) {
    const uint32_t object = R3(ctx);
    const uint32_t kind = static_cast<uint32_t>(ctx.r4 >> 32);
    const uint32_t key = static_cast<uint32_t>(ctx.r4);
    const uint32_t delegate_object = static_cast<uint32_t>(ctx.r5);
    if (kind > request::kRemoveFirst) return;
    const uint32_t map = object + vo::kRenderHandlers;
    ApplyMapRequest(ctx, base, map, kind == request::kAddFirst, key, delegate_object,
                    {0x82092030, 0x82092048, 0x820920A0, 0x820920B8}, "render handlers");
}

// VideoOutputComponent::RenderLoop (0x82091EF8), the render thread: one
// render frame per start-frame event, the frame-done event after each, until
// the running flag is found cleared after a frame.
PPC_FUNC_IMPL(__imp__sub_82091EF8) {
    const uint32_t object = R3(ctx);
    // qel-fix: the title reads the running flag before its first wait and
    // after each frame-done event, both unordered with the destructor, which
    // clears the flag on the main thread as soon as the frame wait returns:
    // a data race, and a last frame that runs or not depending on timing.
    // Here the flag is read only after a start-frame wake-up and before the
    // frame-done event is set, which orders every read with the main
    // thread's write. The destructor clears the flag and then sets the
    // start-frame event, so the thread always renders exactly one more
    // frame, sees the flag cleared and ends.
    PushFrame(ctx, base, 96);
    bool running;
    do {
        WaitForEvent(ctx, base, object + vo::kStartFrameEvent, 0x82091F30);
        ctx.r3 = object;
        ctx.lr = 0x82091F3C;
        sub_82091E58(ctx, base);
        running = PPC_LOAD_U8(object + vo::kRunning) != 0;
        EventCall(ctx, base, &sub_8258DD78, object + vo::kFrameDoneEvent, 0x82091F44);
    } while (running);
    PopFrame(ctx, base);
}

// VideoOutputComponent::RenderFrame (0x82091E58): the device locked, every
// render handler in key order, the device unlocked; the lock is the native
// one with the native video output.
PPC_FUNC_IMPL(__imp__sub_82091E58) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    const bool native = NativeVideoOutput();  // one side locks and unlocks
    if (native) {
        ctx.r3 = graphics::video_output::LockDevice(base, object + vo::kVideoOutput);
    } else {
        ctx.r3 = object + vo::kVideoOutput;
        ctx.lr = 0x82091E74;
        sub_8258D8C8(ctx, base);
    }
    PPC_STORE_U32(object + vo::kDevice, R3(ctx));
    WalkMap(ctx, base, object + vo::kRenderHandlers, object, &sub_82091A98, 0x82091E98);
    if (native) {
        graphics::video_output::UnlockDevice(base, object + vo::kVideoOutput, object + vo::kDevice);
    } else {
        ctx.r3 = object + vo::kVideoOutput;
        ctx.r4 = object + vo::kDevice;
        ctx.lr = 0x82091EB4;
        sub_8258D908(ctx, base);
    }
    PopFrame(ctx, base);
}

// VideoOutputComponent::OnMessage (0x82091DC0), listener 6: on message 1 the
// render handlers are released at once and ticks 2 and 16 and listener 6
// queued for removal.
PPC_FUNC_IMPL(__imp__sub_82091DC0) {
    const uint32_t object = R3(ctx);
    const uint32_t scheduler_object = static_cast<uint32_t>(ctx.r4);
    if (PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5)) != scheduler::kMessageShutDown) return;
    PushFrame(ctx, base, 96);
    ctx.r3 = object;
    ctx.lr = 0x82091DF0;
    sub_82091D28(ctx, base);
    SchedulerCall(ctx, base, scheduler_object, scheduler::kSlotRemoveTickHandler, vo::kStartFrameTick, 0, 0x82091E0C);
    SchedulerCall(ctx, base, scheduler_object, scheduler::kSlotRemoveTickHandler, vo::kWaitForFrameTick, 0,
                  0x82091E24);
    SchedulerCall(ctx, base, scheduler_object, scheduler::kSlotRemoveListener, vo::kListenerKey, 0, 0x82091E3C);
    PopFrame(ctx, base);
}

// VideoOutputComponent::ReleaseRenderHandlers (0x82091D28): every render
// handler's delegate deleted, then the map emptied.
PPC_FUNC_IMPL(__imp__sub_82091D28) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    WalkMap(ctx, base, object + vo::kRenderHandlers, object, &sub_82091B98, 0x82091D50);
    FreeNodes(ctx, base, object + vo::kRenderHandlers, true, 0x82091D7C);
    PopFrame(ctx, base);
}

// VideoOutputComponent::ResolveFrontBufferHandler (0x82091BC0), render
// handler 3: r3 = component, r5 = device. The resolve into the front buffer,
// then the device call that follows it.
PPC_FUNC_IMPL(__imp__sub_82091BC0) {
    const uint32_t object = R3(ctx);
    const uint32_t device = static_cast<uint32_t>(ctx.r5);
    PushFrame(ctx, base, 96);
    ctx.r3 = object + vo::kVideoOutput;
    ctx.lr = 0x82091BE0;
    sub_8258D998(ctx, base);
    ctx.r3 = device;
    ctx.lr = 0x82091BEC;
    sub_8229F1B0(ctx, base);
    PopFrame(ctx, base);
}

// VideoOutputComponent::PresentHandler (0x82091A60), render handler 5.
PPC_FUNC_IMPL(__imp__sub_82091A60) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    ctx.r3 = object + vo::kVideoOutput;
    ctx.lr = 0x82091A7C;
    sub_8258DC58(ctx, base);
    ctx.r3 = object + vo::kVideoOutput;
    ctx.lr = 0x82091A88;
    sub_8258D9F8(ctx, base);
    PopFrame(ctx, base);
}

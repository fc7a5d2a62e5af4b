// Translated functions: the 44-byte handler component. Its constructor runs
// the component's slot 0 once on a job pool and registers tick handlers 3 and
// 20 and message listener 8; its methods remove them again on shut-down, set
// up the post-effect chain under the device lock and flip the engine's frame
// words.
#include "qel_pch.h"

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

using namespace game_core;

namespace {

// The component's record.
constexpr uint32_t kTable = 0;
constexpr uint32_t kOwner = 4;  // the application interface given at creation
constexpr uint32_t kDeferredCall = 8;
constexpr uint32_t kClassTable = 0x82000F20u;

// Its deferred call at +8, offsets from the component.
constexpr uint32_t kJobTable = 8;
constexpr uint32_t kSecondTable = 12;
constexpr uint32_t kBeginWord = 16;
constexpr uint32_t kJobState = 20;
constexpr uint32_t kCancelled = 24;  // byte
constexpr uint32_t kSubmitFlag = 25;  // byte
constexpr uint32_t kPending = 26;     // byte
constexpr uint32_t kDelegate = 32;    // 12-byte HandlerDelegate naming the work
constexpr uint32_t kJobClassTable = 0x820066DCu;
constexpr uint32_t kJobBaseTable = 0x82000EB8u;
constexpr uint32_t kSecondClassTable = 0x82002908u;
constexpr uint32_t kSecondBaseTable = 0x82000AB4u;
constexpr uint32_t kSecondMiddleTable = 0x82000BA8u;

// The argument record.
constexpr uint32_t kArgScheduler = 0;
constexpr uint32_t kArgInterface = 4;

// Slots called.
constexpr uint32_t kInterfaceSlotJobPool = 1;   // r5 = 1: a job pool
constexpr uint32_t kPoolSlotSubmit = 1;         // r4 = the deferred call, r5 = 1
constexpr uint32_t kInterfaceSlotServices = 2;  // an object whose slot 3 is the video output
constexpr uint32_t kServicesSlotVideoOutput = 3;

// The virtual-call thunks the delegates name, and the keys they go under.
constexpr uint32_t kVirtualCallSlot0 = 0x82096330u;
constexpr uint32_t kVirtualCallSlot1 = 0x82096340u;
constexpr uint32_t kVirtualCallSlot2 = 0x82096350u;
constexpr uint32_t kVirtualCallSlot3 = 0x82096320u;
constexpr uint32_t kFirstTickKey = 3;
constexpr uint32_t kSecondTickKey = 20;
constexpr uint32_t kListenerKey = 8;

// Functions of other parts of the title.
constexpr uint32_t kDeferredCallRun = 0x82094B10u;
constexpr uint32_t kLockDevice = 0x8258D8C8u;
constexpr uint32_t kUnlockDevice = 0x8258D908u;
constexpr uint32_t kSetUpPostEffectChain = 0x82138C38u;
constexpr uint32_t kFlipFrameWords = 0x82589A78u;

void StoreWord(uint8_t* base, uint32_t address, uint32_t value) { PPC_STORE_U32(address, value); }

}  // namespace

// HandlerComponent::HandlerComponent (0x82098630): r3 = the 44 bytes, r4 =
// {scheduler, application interface}. Returns the component.
PPC_FUNC_IMPL(__imp__sub_82098630) {
    const uint32_t object = R3(ctx);
    const uint32_t arguments = static_cast<uint32_t>(ctx.r4);
    const SavedFrame saved = PushSaved(ctx, base, 128);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);

    // 1: the record, the deferred call (its state words twice, as the base and
    // the final constructor each write them) and its delegate.
    PPC_STORE_U32(object + kTable, kClassTable);
    const uint32_t interface = PPC_LOAD_U32(arguments + kArgInterface);
    PPC_STORE_U32(object + kOwner, interface);
    PPC_STORE_U32(object + kJobTable, kJobClassTable);
    PPC_STORE_U32(object + kSecondTable, kSecondBaseTable);
    for (int pass = 0; pass < 2; ++pass) {
        PPC_STORE_U32(object + kBeginWord, 0);
        PPC_STORE_U32(object + kJobState, 0);
        PPC_STORE_U8(object + kCancelled, 0);
        PPC_STORE_U8(object + kSubmitFlag, 1);
        PPC_STORE_U8(object + kPending, 0);
        if (pass == 0) PPC_STORE_U32(object + kSecondTable, kSecondClassTable);
    }
    PPC_STORE_U32(object + kDelegate + delegate::kTable, delegate::kNarrowClassTable);
    PPC_STORE_U32(object + kDelegate + delegate::kObject, object);
    PPC_STORE_U32(object + kDelegate + delegate::kFunction, kVirtualCallSlot0);

    // 2 and 3: slot 0 of the component run once on a job pool, waited for.
    ctx.r5 = 1;
    CallSlot(ctx, base, interface, kInterfaceSlotJobPool, 0x820986C4);
    const uint32_t pool = R3(ctx);
    if (pool != 0) {
        ctx.r4 = object + kDeferredCall;
        ctx.r5 = 1;
        CallSlot(ctx, base, pool, kPoolSlotSubmit, 0x820986DC);
    } else {
        // qel-fix: the title submits through the answer unchecked, a call
        // through a null table; without a pool the work is not run and the
        // deferred call stays not pending, so the wait below returns at once.
        base::Log(base::LogLevel::kError,
                  "HandlerComponent::HandlerComponent: the application has no job pool; its set-up is not run");
    }
    ctx.r3 = object + kDeferredCall;
    ctx.lr = 0x820986E8;
    PPC_CALL_UNBUILT(0x820986E4, kDeferredCallRun);

    // 4: the handlers, each through a delegate on the stack whose table is
    // set back to the base table after the call.
    const uint32_t scheduler_object = PPC_LOAD_U32(arguments + kArgScheduler);
    const uint32_t delegate_record = frame + 80;
    const uint32_t key_word = frame + 96;
    struct Registration {
        uint32_t slot, key, thunk, return_address;
    };
    const Registration registrations[] = {
        {scheduler::kSlotAddTickHandler, kFirstTickKey, kVirtualCallSlot1, 0x8209872C},
        {scheduler::kSlotAddTickHandler, kSecondTickKey, kVirtualCallSlot2, 0x82098768},
        {scheduler::kSlotAddListener, kListenerKey, kVirtualCallSlot3, 0x820987A4},
    };
    for (const Registration& r : registrations) {
        StoreWord(base, delegate_record + delegate::kTable, delegate::kNarrowClassTable);
        StoreWord(base, delegate_record + delegate::kObject, object);
        StoreWord(base, delegate_record + delegate::kFunction, r.thunk);
        StoreWord(base, key_word, r.key);
        ctx.r4 = key_word;
        ctx.r5 = delegate_record;
        CallSlot(ctx, base, scheduler_object, r.slot, r.return_address);
        StoreWord(base, delegate_record + delegate::kTable, kDelegateBaseTable);
    }

    PopSaved(ctx, saved);
    ctx.r3 = object;
}

// HandlerComponent::DeletingDestructor (0x820987E8), slot 4: r3 = component,
// r4 = flags. The base tables back; the 44 bytes freed when bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_820987E8) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    const SavedFrame saved = PushSaved(ctx, base, 96);
    PPC_STORE_U32(object + kTable, kClassTable);
    PPC_STORE_U32(object + kDelegate + delegate::kTable, kDelegateBaseTable);
    PPC_STORE_U32(object + kSecondTable, kSecondMiddleTable);
    PPC_STORE_U32(object + kSecondTable, kSecondBaseTable);
    PPC_STORE_U32(object + kJobTable, kJobBaseTable);
    if (flags & 1) {
        ctx.r3 = object;
        ctx.lr = 0x82098830;
        PPC_CALL_UNBUILT(0x8209882C, kFree);
    }
    PopSaved(ctx, saved);
    ctx.r3 = object;
}

// HandlerComponent::OnMessage (0x82096220), slot 3: r4 = scheduler, r5 =
// address of the message. On shut-down the tick handlers 3 and 20 and the
// listener 8 are removed, in this order.
PPC_FUNC_IMPL(__imp__sub_82096220) {
    const uint32_t scheduler_object = static_cast<uint32_t>(ctx.r4);
    if (PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5)) != scheduler::kMessageShutDown) return;
    const SavedFrame saved = PushSaved(ctx, base, 112);
    const uint32_t key_word = static_cast<uint32_t>(ctx.r1) + 80;
    const struct {
        uint32_t slot, key, return_address;
    } removals[] = {
        {scheduler::kSlotRemoveTickHandler, kFirstTickKey, 0x82096260},
        {scheduler::kSlotRemoveTickHandler, kSecondTickKey, 0x8209627C},
        {scheduler::kSlotRemoveListener, kListenerKey, 0x82096298},
    };
    for (const auto& removal : removals) {
        StoreWord(base, key_word, removal.key);
        ctx.r4 = key_word;
        CallSlot(ctx, base, scheduler_object, removal.slot, removal.return_address);
    }
    PopSaved(ctx, saved);
}

// HandlerComponent::SetUpPostEffects (0x820962B8): the post-effect chain set
// up with the device, under the video output's device lock (the native lock
// while native_video_output is set).
PPC_FUNC_IMPL(__imp__sub_820962B8) {
    const uint32_t object = R3(ctx);
    const SavedFrame saved = PushSaved(ctx, base, 112);
    const uint32_t device_word = static_cast<uint32_t>(ctx.r1) + 80;
    CallSlot(ctx, base, PPC_LOAD_U32(object + kOwner), kInterfaceSlotServices, 0x820962D8);
    CallSlot(ctx, base, R3(ctx), kServicesSlotVideoOutput, 0x820962E8);
    const uint32_t video_output = R3(ctx);
    const bool native = FLAGS_native_video_output_storage_().get();  // one side locks and unlocks
    if (native) {
        ctx.r3 = graphics::video_output::LockDevice(base, video_output);
    } else {
        ctx.lr = 0x820962F4;
        PPC_CALL_UNBUILT(0x820962F0, kLockDevice);
    }
    PPC_STORE_U32(device_word, R3(ctx));
    ctx.lr = 0x82096300;
    sub_82138C38(ctx, base);  // PostEffects::CreateShared (r3 = the device)
    static_assert(kSetUpPostEffectChain == 0x82138C38u);
    if (native) {
        graphics::video_output::UnlockDevice(base, video_output, device_word);
    } else {
        ctx.r3 = video_output;
        ctx.r4 = device_word;
        ctx.lr = 0x82096310;
        PPC_CALL_UNBUILT(0x8209630C, kUnlockDevice);
    }
    PopSaved(ctx, saved);
}

// HandlerComponent::Flip (0x82096218): a tail call of the engine's frame flip.
PPC_FUNC_IMPL(__imp__sub_82096218) { PPC_CALL_UNBUILT(0x82096218, kFlipFrameWords); }

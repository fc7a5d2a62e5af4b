// Translated functions: the input manager's creation, slot accessors and
// listener lists.
#include "qel_pch.h"

#include "guest/trap.h"
#include "records/guest_call.h"

namespace {

using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::SlotTarget;
using game_core::WholeSavedFrame;

// Guest words of the manager's layout.
constexpr uint32_t kManagerSize = 3984;
constexpr uint32_t kManagerTable = 0x82000F48;
constexpr uint32_t kLogicalPads = 8;
constexpr uint32_t kLogicalPadSize = 196;
constexpr uint32_t kPhysicalPads = 988;
constexpr uint32_t kPhysicalPadSize = 212;
constexpr uint32_t kProcessors = 1840;
constexpr uint32_t kProcessorSize = 416;
constexpr uint32_t kListeners = 3920;
constexpr uint32_t kListenerListSize = 12;
constexpr uint32_t kCallbackTable = 0x82002850;
constexpr uint32_t kCallbackTableGone = 0x82000ABC;

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// Registers the callback {callback table, object, handler} at `callback`
// under the id at `id_word` through the registry's slot (r3 = registry, r4 =
// the id's address, r5 = the callback), then marks the callback gone.
void RegisterCallback(PPCContext& ctx, uint8_t* base, uint32_t registry, uint32_t slot, uint32_t id, uint32_t id_word,
                      uint32_t callback, uint32_t object, uint32_t handler, uint32_t return_address) {
    PPC_STORE_U32(id_word, id);
    PPC_STORE_U32(callback, kCallbackTable);
    PPC_STORE_U32(callback + 4, object);
    PPC_STORE_U32(callback + 8, handler);
    ctx.r3 = registry;
    ctx.r4 = id_word;
    ctx.r5 = callback;
    ctx.lr = return_address;
    PPC_CALL_INDIRECT_FUNC(SlotTarget(base, registry, slot));
    PPC_STORE_U32(callback, kCallbackTableGone);
}

// The constructor's loop over one array: r3 = each of `count` elements
// `stride` bytes apart, every call returning to the same address.
void ConstructEach(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t stride, uint32_t count, PPCFunc* construct,
                   uint32_t return_address) {
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r3 = first + stride * k;
        ctx.lr = return_address;
        construct(ctx, base);
    }
}

}  // namespace

// Input::Create (0x820993E8): r3 = the creator's record -> r3 = a new manager or 0.
PPC_FUNC_IMPL(__imp__sub_820993E8) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t record = Low(ctx.r3);
    ctx.r3 = kManagerSize;
    ctx.lr = 0x82099400;
    sub_825A6880(ctx, base);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = record;
        ctx.lr = 0x82099410;
        sub_820991E0(ctx, base);
    } else {
        ctx.r3 = 0;
    }
    PopWholeSaved(ctx, saved);
}

// InputManager::InputManager (0x820991E0): r3 = 3,984 bytes, r4 = the creator's record.
PPC_FUNC_IMPL(__imp__sub_820991E0) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 192);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t manager = Low(ctx.r3);
    const uint32_t record = Low(ctx.r4);

    PPC_STORE_U32(manager, kManagerTable);
    ConstructEach(ctx, base, manager + kLogicalPads, kLogicalPadSize, 5, &sub_82591B38, 0x82099210);
    ConstructEach(ctx, base, manager + kPhysicalPads, kPhysicalPadSize, 4, &sub_82591B68, 0x82099234);
    ConstructEach(ctx, base, manager + kProcessors, kProcessorSize, 5, &sub_8258CE60, 0x82099258);
    ConstructEach(ctx, base, manager + kListeners, kListenerListSize, 5, &sub_820AD058, 0x8209927C);
    PPC_STORE_U32(manager + 4, PPC_LOAD_U32(record + 4));

    // The per-update handler (id 5) and the message handler (id 7).
    const uint32_t registry = PPC_LOAD_U32(record);
    RegisterCallback(ctx, base, registry, 2, 5, frame + 80, frame + 88, manager, 0x820990F0, 0x820992C0);
    RegisterCallback(ctx, base, registry, 1, 7, frame + 80, frame + 104, manager, 0x82098CE8, 0x8209930C);

    // Logical pad i takes physical pad i; logical pad 4 takes logical pads 0 to 3.
    for (uint32_t i = 0; i < 4; ++i) {
        PPC_STORE_U32(frame + 80, 0);
        ctx.r3 = manager + kLogicalPads + kLogicalPadSize * i;
        ctx.r4 = frame + 80;
        ctx.r5 = manager + kPhysicalPads + kPhysicalPadSize * i;
        ctx.lr = 0x82099348;
        sub_825918F0(ctx, base);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        PPC_STORE_U32(frame + 80, i);
        ctx.r3 = manager + kLogicalPads + kLogicalPadSize * 4;
        ctx.r4 = frame + 80;
        ctx.r5 = manager + kLogicalPads + kLogicalPadSize * i;
        ctx.lr = 0x82099398;
        sub_825918F0(ctx, base);
    }
    ctx.r3 = manager;
    PopWholeSaved(ctx, saved);
}

// InputManager::GetProcessor (0x82098CB8): r3 = manager, r4 = &index.
PPC_FUNC_IMPL(__imp__sub_82098CB8) {
    ctx.r3 = Low(Low(ctx.r3) + kProcessors + kProcessorSize * PPC_LOAD_U32(ctx.r4));
}

// InputManager::GetLogicalPad (0x82098CD0): r3 = manager, r4 = &index.
PPC_FUNC_IMPL(__imp__sub_82098CD0) {
    ctx.r3 = Low(Low(ctx.r3) + kLogicalPads + kLogicalPadSize * PPC_LOAD_U32(ctx.r4));
}

// InputManager::GetPhysicalPad (0x82098FE0): r3 = manager, r4 = &index.
PPC_FUNC_IMPL(__imp__sub_82098FE0) {
    ctx.r3 = Low(Low(ctx.r3) + kPhysicalPads + kPhysicalPadSize * PPC_LOAD_U32(ctx.r4));
}

// InputManager::AddListener (0x82099430): r3 = manager, r4 = &slot, r5 = listener.
PPC_FUNC_IMPL(__imp__sub_82099430) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 128);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t manager = Low(ctx.r3);
    const uint32_t slot = PPC_LOAD_U32(ctx.r4);
    const uint32_t listener = Low(ctx.r5);
    const uint32_t list = manager + kListeners + kListenerListSize * slot;

    if (PPC_LOAD_U32(list + 8) != 0) {
        const uint32_t head = PPC_LOAD_U32(list + 4);
        const uint32_t last = PPC_LOAD_U32(head + 4);
        if (last == head) {
            ppc_trap(ctx, base, 22);
        } else {
            ctx.r3 = PPC_LOAD_U32(last + 8);
            ctx.lr = 0x82099488;
            sub_82592400(ctx, base);
        }
    }
    PPC_STORE_U32(frame + 80, listener);
    ctx.r3 = list;
    ctx.r4 = PPC_LOAD_U32(list + 4);
    ctx.r5 = frame + 80;
    ctx.lr = 0x820994A4;
    sub_82095958(ctx, base);

    ctx.r3 = listener;
    ctx.r4 = manager + kProcessors + kProcessorSize * slot;
    ctx.lr = 0x820994B8;
    sub_82098D60(ctx, base);
    PopWholeSaved(ctx, saved);
}

// InputManager::RemoveListener (0x82099048): r3 = manager, r4 = &slot, r5 = listener.
PPC_FUNC_IMPL(__imp__sub_82099048) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 128);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t manager = Low(ctx.r3);
    const uint32_t slot = PPC_LOAD_U32(ctx.r4);
    const uint32_t listener = Low(ctx.r5);
    const uint32_t list = manager + kListeners + kListenerListSize * slot;

    ctx.r3 = listener;
    ctx.lr = 0x82099078;
    sub_82592400(ctx, base);

    PPC_STORE_U32(frame + 80, listener);
    ctx.r3 = list;
    ctx.r4 = frame + 80;
    ctx.lr = 0x8209908C;
    PPC_CALL_UNBUILT(0x82099088, 0x82118790);

    if (PPC_LOAD_U32(list + 8) != 0) {
        const uint32_t head = PPC_LOAD_U32(list + 4);
        const uint32_t last = PPC_LOAD_U32(head + 4);
        if (last == head) {
            ppc_trap(ctx, base, 22);
        } else {
            ctx.r3 = PPC_LOAD_U32(last + 8);
            ctx.r4 = manager + kProcessors + kProcessorSize * slot;
            ctx.lr = 0x820990D0;
            sub_82098D60(ctx, base);
        }
    }
    PopWholeSaved(ctx, saved);
}

// InputManager::Unregister (0x82098CE8): r3 = manager, r4 = registry, r5 = &value.
PPC_FUNC_IMPL(__imp__sub_82098CE8) {
    if (PPC_LOAD_U32(ctx.r5) != 1) return;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t registry = Low(ctx.r4);
    PPC_STORE_U32(frame + 80, 5);
    ctx.r3 = registry;
    ctx.r4 = frame + 80;
    ctx.lr = 0x82098D24;
    PPC_CALL_INDIRECT_FUNC(SlotTarget(base, registry, 4));
    PPC_STORE_U32(frame + 84, 7);
    ctx.r3 = registry;
    ctx.r4 = frame + 84;
    ctx.lr = 0x82098D44;
    PPC_CALL_INDIRECT_FUNC(SlotTarget(base, registry, 3));
    PopWholeSaved(ctx, saved);
}

// Translated functions: the render list component, which owns the title's
// render-command list and its command-buffer object.
#include "qel_pch.h"

#include "records/guest_call.h"

namespace {

using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::SlotTarget;
using game_core::WholeSavedFrame;

constexpr uint32_t kComponentSize = 80;
constexpr uint32_t kComponentTable = 0x82000F3C;
constexpr uint32_t kGoneTable = 0x82000ABC;
constexpr uint32_t kCommandListTable = 0x8206C080;
constexpr uint32_t kCallbackTable = 0x82002850;
constexpr uint32_t kList = 8;      // the render-command list in the component
constexpr uint32_t kBuffers = 64;  // the command-buffer object

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// r3 = object, r4 = argument; a virtual call answering r3. Unlike
// game_core::CallSlot it leaves ctr as it was.
inline uint32_t CallSlot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint32_t return_address) {
    ctx.r3 = object;
    ctx.lr = return_address;
    PPC_CALL_INDIRECT_FUNC(SlotTarget(base, object, slot));
    return Low(ctx.r3);
}

// Registers {0x82002850, component, handler} under `id` with the object's slot.
inline void Register(PPCContext& ctx, uint8_t* base, uint32_t frame, uint32_t object, uint32_t slot, uint32_t id,
                     uint32_t component, uint32_t handler, uint32_t return_address) {
    PPC_STORE_U32(frame + 80, id);
    PPC_STORE_U32(frame + 96, kCallbackTable);
    PPC_STORE_U32(frame + 100, component);
    PPC_STORE_U32(frame + 104, handler);
    ctx.r4 = frame + 80;
    ctx.r5 = frame + 96;
    CallSlot(ctx, base, object, slot, return_address);
    PPC_STORE_U32(frame + 96, kGoneTable);
}

}  // namespace

// RenderList::Create (0x82098C70): r3 = the creator's record -> r3 = the component or 0.
PPC_FUNC_IMPL(__imp__sub_82098C70) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t record = Low(ctx.r3);
    ctx.r3 = kComponentSize;
    ctx.lr = 0x82098C88;
    sub_825A6880(ctx, base);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = record;
        ctx.lr = 0x82098C98;
        sub_82098A98(ctx, base);
    } else {
        ctx.r3 = 0;
    }
    PopWholeSaved(ctx, saved);
}

// RenderList::RenderList (0x82098A98): r3 = memory, r4 = the creator's record.
PPC_FUNC_IMPL(__imp__sub_82098A98) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 144);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t component = Low(ctx.r3);
    const uint32_t record = Low(ctx.r4);
    const uint32_t list = component + kList;
    const uint32_t buffers = component + kBuffers;

    PPC_STORE_U32(component, kComponentTable);
    PPC_STORE_U32(list, kCommandListTable);
    for (uint32_t offset : {4u, 8u, 12u, 20u, 24u, 28u, 32u}) PPC_STORE_U32(list + offset, 0);
    PPC_STORE_U8(list + 52, 0);
    ctx.r3 = buffers;
    ctx.lr = 0x82098AE0;
    PPC_CALL_UNBUILT(0x82098ADC, 0x825915E0);

    const uint32_t graphics = PPC_LOAD_U32(record + 4);
    PPC_STORE_U32(component + 4, graphics);
    const uint32_t video = CallSlot(ctx, base, graphics, 1, 0x82098AF8);
    const uint32_t output = CallSlot(ctx, base, video, 3, 0x82098B08);

    ctx.r3 = output;
    ctx.lr = 0x82098B14;
    sub_8258D8C8(ctx, base);
    const uint32_t device = Low(ctx.r3);
    PPC_STORE_U32(frame + 84, device);

    ctx.r3 = list;
    ctx.r4 = 512000;
    ctx.lr = 0x82098B28;
    sub_8258CD28(ctx, base);

    ctx.r3 = buffers;
    ctx.r4 = list;
    ctx.lr = 0x82098B4C;
    sub_82178B28(ctx, base);

    ctx.r3 = device;
    ctx.r4 = 0x200000;
    ctx.r5 = 0x4000;
    ctx.lr = 0x82098B60;
    PPC_CALL_UNBUILT(0x82098B5C, 0x82589E78);

    PPC_STORE_U32(0x8296B918, list);
    PPC_STORE_U32(0x8296B91C, buffers);
    ctx.r3 = device;
    ctx.lr = 0x82098B78;
    PPC_CALL_UNBUILT(0x82098B74, 0x82591858);
    PPC_STORE_U32(0x82970BD8, list);
    PPC_STORE_U32(0x82970BD4, buffers);

    ctx.r3 = output;
    ctx.r4 = frame + 84;
    ctx.lr = 0x82098B94;
    sub_8258D908(ctx, base);

    const uint32_t video_again = CallSlot(ctx, base, graphics, 1, 0x82098BA4);
    Register(ctx, base, frame, video_again, 1, 1, component, 0x82098940, 0x82098BD0);
    const uint32_t registry = PPC_LOAD_U32(record);
    Register(ctx, base, frame, registry, 2, 18, component, 0x820988C8, 0x82098C04);
    Register(ctx, base, frame, registry, 1, 5, component, 0x820989A8, 0x82098C38);

    ctx.r3 = component;
    PopWholeSaved(ctx, saved);
}

// RenderQueue::RenderFrame (0x82098940), the render thread's frame: r3 = the
// component, r4 = the sender, whose slot 3 answers the video output, r5 = the
// device. The video output begins its frame, the buckets capture the targets
// (slot 5) and then replay the frame's buckets onto the device, keeping the
// video output in their replay block. The buckets' table slot of the replay
// is not known, so the replay is called by its address.
PPC_FUNC_IMPL(__imp__sub_82098940) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t component = Low(ctx.r3);
    const uint32_t device = Low(ctx.r5);
    const uint32_t output = CallSlot(ctx, base, Low(ctx.r4), 3, 0x82098964);
    ctx.r3 = output;
    ctx.lr = 0x82098970;
    PPC_CALL_UNBUILT(0x8209896C, 0x8258D958);
    ctx.r4 = device;
    ctx.r5 = output;
    CallSlot(ctx, base, component + kBuffers, 5, 0x82098994);
    ctx.r3 = component + kBuffers;
    ctx.r4 = device;
    ctx.r5 = output;
    ctx.lr = 0x820989A0;
    sub_82591238(ctx, base);
    PopWholeSaved(ctx, saved);
}

// RenderList::Unregister (0x820989A8): r3 = the component, r4 = the registry, r5 = &value.
PPC_FUNC_IMPL(__imp__sub_820989A8) {
    if (PPC_LOAD_U32(ctx.r5) != 1) return;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t component = Low(ctx.r3);
    const uint32_t registry = Low(ctx.r4);
    const uint32_t video = CallSlot(ctx, base, PPC_LOAD_U32(component + 4), 1, 0x820989D8);
    PPC_STORE_U32(frame + 80, 1);
    ctx.r4 = frame + 80;
    CallSlot(ctx, base, video, 2, 0x820989F0);
    PPC_STORE_U32(frame + 84, 18);
    ctx.r4 = frame + 84;
    CallSlot(ctx, base, registry, 4, 0x82098A10);
    PPC_STORE_U32(frame + 88, 5);
    ctx.r4 = frame + 88;
    CallSlot(ctx, base, registry, 3, 0x82098A2C);
    PopWholeSaved(ctx, saved);
}

// RenderList::~RenderList (0x82098860): r3 = the component.
PPC_FUNC_IMPL(__imp__sub_82098860) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t component = Low(ctx.r3);
    PPC_STORE_U32(component, kComponentTable);
    ctx.r3 = component;
    ctx.lr = 0x82098880;
    PPC_CALL_UNBUILT(0x8209887C, 0x82589650);
    ctx.r3 = component + kBuffers;
    ctx.lr = 0x8209888C;
    PPC_CALL_UNBUILT(0x82098888, 0x82590DE0);
    ctx.r3 = component + kList;
    ctx.lr = 0x82098898;
    PPC_CALL_UNBUILT(0x82098894, 0x8258CCC8);
    PPC_STORE_U32(component, kGoneTable);
    ctx.r3 = component;
    PopWholeSaved(ctx, saved);
}

// RenderList::Destroy (0x82098A48): r3 = the component, r4 = flags (bit 0: free).
PPC_FUNC_IMPL(__imp__sub_82098A48) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t component = Low(ctx.r3);
    const uint32_t flags = Low(ctx.r4);
    ctx.lr = 0x82098A64;
    sub_82098860(ctx, base);
    if ((flags & 1) != 0) {
        ctx.r3 = component;
        ctx.lr = 0x82098A74;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = component;
    PopWholeSaved(ctx, saved);
}

// RenderList::BeginUpdate (0x820988C8): r3 = the component. Its override is the boot-mode log's.
PPC_FUNC_IMPL(__imp__sub_820988C8) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t component = Low(ctx.r3);
    const uint32_t list = component + kList;
    const uint32_t index = PPC_LOAD_U32(list + 4) == 0 ? 1 : 0;
    PPC_STORE_U32(list + 4, index);
    PPC_STORE_U32(list + 32, PPC_LOAD_U32(list + 24 + 4 * index));
    PPC_STORE_U32(list + 16, PPC_LOAD_U32(list + 12));
    PPC_STORE_U32(list + 12, 0);
    ctx.lr = 0x82098908;
    PPC_CALL_UNBUILT(0x82098904, 0x82591838);
    const uint32_t buffers = component + kBuffers;
    CallSlot(ctx, base, buffers, 6, 0x82098920);
    CallSlot(ctx, base, buffers, 2, 0x82098930);
    PopWholeSaved(ctx, saved);
}

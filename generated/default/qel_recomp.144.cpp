// Translated functions: the destructors of the input manager, its pads and
// input processors, their deleting forms, and the processor's 16-byte entry
// copy.
#include "qel_pch.h"

#include "records/guest_call.h"

namespace {

using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// Tables the destructors leave behind them.
constexpr uint32_t kManagerTable = 0x82000F48;
constexpr uint32_t kManagerBaseTable = 0x82000A38;
constexpr uint32_t kPadBaseTable = 0x8206CBE4;
constexpr uint32_t kPhysicalPadTable = 0x8206CBF4;
constexpr uint32_t kProcessorBaseTable = 0x8206CC00;
constexpr uint32_t kProcessorTable = 0x8206C0C4;

// The manager's arrays, walked from the last element down.
constexpr uint32_t kLastLogicalPad = 8 + 196 * 4;
constexpr uint32_t kLastPhysicalPad = 988 + 212 * 3;
constexpr uint32_t kLastProcessor = 1840 + 416 * 4;
constexpr uint32_t kLastListenerList = 3920 + 12 * 4;

// The deleting destructor's shape: r3 = the object, r4 = flags. Runs the
// destructor, frees the object with operator delete when bit 0 of the
// flags is set, and returns the object.
inline void DestroyThrough(PPCContext& ctx, uint8_t* base, PPCFunc* destructor, uint32_t destructor_return,
                           uint32_t delete_return) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t object = Low(ctx.r3);
    const uint32_t flags = Low(ctx.r4);
    ctx.lr = destructor_return;
    destructor(ctx, base);
    if ((flags & 1) != 0) {
        ctx.r3 = object;
        ctx.lr = delete_return;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = object;
    PopWholeSaved(ctx, saved);
}

}  // namespace

// PadBase::~PadBase (0x825918E0): r3 = the pad; logical pads end here directly.
PPC_FUNC_IMPL(__imp__sub_825918E0) { PPC_STORE_U32(ctx.r3, kPadBaseTable); }

// PhysicalPad::~PhysicalPad (0x82591BB8): r3 = the pad. The two motor records'
// destructors (+180, then +168) are empty; the pad ends as its base.
PPC_FUNC_IMPL(__imp__sub_82591BB8) {
    PPC_STORE_U32(ctx.r3, kPhysicalPadTable);
    sub_825918E0(ctx, base);
}

// PhysicalPad::Destroy (0x82592058): r3 = the pad, r4 = flags (bit 0: free).
PPC_FUNC_IMPL(__imp__sub_82592058) { DestroyThrough(ctx, base, &sub_82591BB8, 0x82592078, 0x82592088); }

// InputValues::CopyEntry (0x825920A8): r3 = 16 bytes, r4 = the processor, r5 =
// &k. The 16 bytes at processor + 64 + 16k (k = 0, 1: the dead-zoned values;
// 2, 3: the stick directions) go to r3, which is returned.
PPC_FUNC_IMPL(__imp__sub_825920A8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);
    ctx.r11 = Low(ctx.r11 << 4);
    ctx.r11 = ctx.r11 + ctx.r4;
    ctx.r10 = PPC_LOAD_U64(ctx.r11 + 64);
    ctx.r9 = PPC_LOAD_U64(ctx.r11 + 72);
    PPC_STORE_U64(ctx.r3 + 0, ctx.r10);
    PPC_STORE_U64(ctx.r3 + 8, ctx.r9);
}

// InputProcessorBase::~InputProcessorBase (0x82592178): r3 = the processor.
PPC_FUNC_IMPL(__imp__sub_82592178) { PPC_STORE_U32(ctx.r3, kProcessorBaseTable); }

// InputProcessorBase::Destroy (0x825925A8): r3 = the processor, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_825925A8) { DestroyThrough(ctx, base, &sub_82592178, 0x825925C8, 0x825925D8); }

// InputProcessor::~InputProcessor (0x8258CEA0): r3 = the processor; its own
// table, then a branch to the base's destructor.
PPC_FUNC_IMPL(__imp__sub_8258CEA0) {
    PPC_STORE_U32(ctx.r3, kProcessorTable);
    sub_82592178(ctx, base);
}

// InputProcessor::Destroy (0x8258CF40): r3 = the processor, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_8258CF40) { DestroyThrough(ctx, base, &sub_8258CEA0, 0x8258CF60, 0x8258CF70); }

// InputManager::~InputManager (0x82098F30): r3 = the manager. Lists 4 down to
// 0 cleared, their head nodes freed and unlinked; then processors 4 to 0,
// physical pads 3 to 0 and logical pads 4 to 0 destroyed, each loop with one
// return address; the base's table last.
PPC_FUNC_IMPL(__imp__sub_82098F30) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 128);
    const uint32_t manager = Low(ctx.r3);
    PPC_STORE_U32(manager, kManagerTable);
    for (uint32_t list = manager + kLastListenerList, n = 0; n < 5; ++n, list -= 12) {
        ctx.r3 = list;
        ctx.lr = 0x82098F5C;
        PPC_CALL_UNBUILT(0x82098F58, 0x820ACF88);  // PtrList::Clear
        ctx.r3 = PPC_LOAD_U32(list + 4);
        ctx.lr = 0x82098F64;
        sub_825A70E8(ctx, base);
        PPC_STORE_U32(list + 4, 0);
    }
    for (uint32_t processor = manager + kLastProcessor, n = 0; n < 5; ++n, processor -= 416) {
        ctx.r3 = processor;
        ctx.lr = 0x82098F88;
        sub_8258CEA0(ctx, base);
    }
    for (uint32_t pad = manager + kLastPhysicalPad, n = 0; n < 4; ++n, pad -= 212) {
        ctx.r3 = pad;
        ctx.lr = 0x82098FA4;
        sub_82591BB8(ctx, base);
    }
    for (uint32_t pad = manager + kLastLogicalPad, n = 0; n < 5; ++n, pad -= 196) {
        ctx.r3 = pad;
        ctx.lr = 0x82098FC0;
        sub_825918E0(ctx, base);
    }
    PPC_STORE_U32(manager, kManagerBaseTable);
    PopWholeSaved(ctx, saved);
}

// InputManager::Destroy (0x82098FF8): r3 = the manager, r4 = flags (bit 0: free).
PPC_FUNC_IMPL(__imp__sub_82098FF8) { DestroyThrough(ctx, base, &sub_82098F30, 0x82099018, 0x82099028); }

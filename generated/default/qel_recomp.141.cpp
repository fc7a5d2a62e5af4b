// Translated functions: the engine library's pads and the input processor's
// construction, reset, copy and button tests.
#include "qel_pch.h"

namespace {

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// Guest constants the constructors and the reset copy.
constexpr uint32_t kHalfWord = 0x82001BE4;
constexpr uint32_t kZeroWord = 0x82000A34;
constexpr uint32_t kOneWord = 0x82000A30;

}  // namespace

// LogicalPad::LogicalPad (0x82591B38): r3 = memory.
PPC_FUNC_IMPL(__imp__sub_82591B38) {
    const uint32_t pad = Low(ctx.r3);
    PPC_STORE_U32(pad, 0x8206CBEC);
    for (uint32_t offset = 4; offset < 36; offset += 4) PPC_STORE_U32(pad + offset, 0);
}

// PhysicalPad::PhysicalPad (0x82591B68): r3 = memory.
PPC_FUNC_IMPL(__imp__sub_82591B68) {
    const uint64_t saved_lr = ctx.lr;
    const uint32_t old_r1 = Low(ctx.r1);
    ctx.r1 = old_r1 - 112;
    PPC_STORE_U32(ctx.r1, old_r1);
    const uint32_t pad = Low(ctx.r3);
    PPC_STORE_U32(pad, 0x8206CBF4);
    PPC_STORE_U32(pad + 4, 0);
    ctx.r3 = pad + 168;
    ctx.lr = 0x82591B8C;
    PPC_CALL_UNBUILT(0x82591B88, 0x825A18D8);
    ctx.r3 = pad + 180;
    ctx.lr = 0x82591B94;
    PPC_CALL_UNBUILT(0x82591B90, 0x825A18D8);
    ctx.r3 = pad;
    ctx.r1 = old_r1;
    ctx.lr = saved_lr;
}

// LogicalPad::Bind (0x825918F0): r3 = pad, r4 = &slot, r5 = source.
PPC_FUNC_IMPL(__imp__sub_825918F0) {
    const uint32_t slot = PPC_LOAD_U32(ctx.r4);
    const uint32_t pad = Low(ctx.r3);
    PPC_STORE_U8(pad + 4 + 8 * slot, 1);
    PPC_STORE_U32(pad + 8 + 8 * slot, Low(ctx.r5));
}

// LogicalPad::Values (0x82591B30) and PhysicalPad::Values (0x820988B8).
PPC_FUNC_IMPL(__imp__sub_82591B30) { ctx.r3 = Low(Low(ctx.r3) + 36); }
PPC_FUNC_IMPL(__imp__sub_820988B8) { ctx.r3 = Low(Low(ctx.r3) + 8); }

// PhysicalPad::Status (0x82591C08): r3 = &result, r4 = pad.
PPC_FUNC_IMPL(__imp__sub_82591C08) { PPC_STORE_U32(ctx.r3, PPC_LOAD_U32(Low(ctx.r4) + 4)); }

// InputProcessorBase::InputProcessorBase (0x825920D0): r3 = memory.
PPC_FUNC_IMPL(__imp__sub_825920D0) {
    const uint32_t processor = Low(ctx.r3);
    PPC_STORE_U32(processor, 0x8206CC00);
    const uint32_t half = PPC_LOAD_U32(kHalfWord);
    const uint32_t zero = PPC_LOAD_U32(kZeroWord);
    PPC_STORE_U32(processor + 16, half);
    PPC_STORE_U32(processor + 20, half);
    PPC_STORE_U32(processor + 24, zero);
    PPC_STORE_U32(processor + 28, zero);
    const uint32_t one = PPC_LOAD_U32(kOneWord);
    for (uint32_t offset = 44; offset <= 124; offset += 16) PPC_STORE_U32(processor + offset, one);
    PPC_STORE_U32(processor + 264, 0);
    PPC_STORE_U32(processor + 268, 0);
    PPC_STORE_U32(processor + 272, 0);
    PPC_STORE_U32(processor + 276, 20);
    PPC_STORE_U32(processor + 280, 4);
    for (uint32_t offset = 284; offset < 412; offset += 4) PPC_STORE_U32(processor + offset, 0);
}

// InputProcessor::InputProcessor (0x8258CE60): r3 = memory.
PPC_FUNC_IMPL(__imp__sub_8258CE60) {
    const uint64_t saved_lr = ctx.lr;
    const uint32_t old_r1 = Low(ctx.r1);
    ctx.r1 = old_r1 - 112;
    PPC_STORE_U32(ctx.r1, old_r1);
    const uint32_t processor = Low(ctx.r3);
    ctx.lr = 0x8258CE78;
    sub_825920D0(ctx, base);
    PPC_STORE_U32(processor, 0x8206C0C4);
    ctx.r3 = processor;
    ctx.r1 = old_r1;
    ctx.lr = saved_lr;
}

// InputProcessorBase::Reset (0x82592400): r3 = processor.
PPC_FUNC_IMPL(__imp__sub_82592400) {
    const uint32_t processor = Low(ctx.r3);
    const uint32_t zero = PPC_LOAD_U32(kZeroWord);
    for (uint32_t offset = 32; offset < 136; offset += 4) PPC_STORE_U32(processor + offset, zero);
    PPC_STORE_U32(processor + 272, 0);
    PPC_STORE_U32(processor + 264, 0);
    PPC_STORE_U32(processor + 268, 0);
    for (uint32_t offset = 284; offset < 412; offset += 4) PPC_STORE_U32(processor + offset, 0);
}

// InputProcessor::Assign (0x82098D60): r3 = destination, r4 = source.
PPC_FUNC_IMPL(__imp__sub_82098D60) {
    const uint32_t destination = Low(ctx.r3);
    const uint32_t source = Low(ctx.r4);
    for (uint32_t offset = 16; offset < 412; offset += 4)
        PPC_STORE_U32(destination + offset, PPC_LOAD_U32(source + offset));
}

// InputProcessor::AnyPressed (0x82592500): r3 = processor, r4 = &mask.
PPC_FUNC_IMPL(__imp__sub_82592500) {
    ctx.r3 = (PPC_LOAD_U32(Low(ctx.r3) + 264) & PPC_LOAD_U32(ctx.r4)) != 0 ? 1 : 0;
}

// InputProcessor::PressedOrRepeat (0x82592520): r3 = processor, r4 = &mask.
PPC_FUNC_IMPL(__imp__sub_82592520) {
    const uint32_t processor = Low(ctx.r3);
    const uint32_t mask = PPC_LOAD_U32(ctx.r4);
    ctx.r3 = 0;
    if (mask == 0) return;
    uint32_t bit = 0;
    while (((mask >> bit) & 1) == 0) ++bit;
    if (((PPC_LOAD_U32(processor + 272) >> bit) & 1) == 0) return;
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(processor + 284 + 4 * bit));
    const int32_t delay = static_cast<int32_t>(PPC_LOAD_U32(processor + 276));
    if (count < delay) {
        ctx.r3 = count == 1 ? 1 : 0;
    } else {
        ctx.r3 = count == delay ? 1 : 0;
    }
}

namespace {

// The two wrappers: the mask copied into their own frame, the inner test
// called with the copy's address.
inline void TestThroughCopy(PPCContext& ctx, uint8_t* base, PPCFunc* inner, uint32_t return_address) {
    const uint64_t saved_lr = ctx.lr;
    const uint32_t old_r1 = Low(ctx.r1);
    ctx.r1 = old_r1 - 96;
    PPC_STORE_U32(ctx.r1, old_r1);
    const uint32_t copy = Low(ctx.r1) + 80;
    PPC_STORE_U32(copy, PPC_LOAD_U32(ctx.r4));
    ctx.r4 = copy;
    ctx.lr = return_address;
    inner(ctx, base);
    ctx.r3 = Low(ctx.r3) & 0xFF;
    ctx.r1 = old_r1;
    ctx.lr = saved_lr;
}

}  // namespace

// InputProcessor::TestPressed (0x8258CEB0) and TestRepeat (0x8258CEE0): r3 = processor, r4 = &mask.
PPC_FUNC_IMPL(__imp__sub_8258CEB0) { TestThroughCopy(ctx, base, &sub_82592500, 0x8258CED0); }
PPC_FUNC_IMPL(__imp__sub_8258CEE0) { TestThroughCopy(ctx, base, &sub_82592520, 0x8258CF00); }

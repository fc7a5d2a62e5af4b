// Translated function: the input processor's per-update computation.
#include <cmath>

#include "qel_pch.h"

namespace {

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

float DeadZone(float value, float zone) {
    if (value > 0.0f) {
        const float r = (value - zone) / (1.0f - zone);
        return r < 0.0f ? 0.0f : r;
    }
    const float r = (value + zone) / (1.0f - zone);
    return r > 0.0f ? 0.0f : r;
}

// The length at +128/+132 and the direction at +96/+112 of one stick.
void Stick(uint8_t* base, uint32_t processor, float x, float y, uint32_t direction, uint32_t length) {
    const float xx = x * x;
    PPC_STORE_F32(processor + length, std::sqrt(std::fmaf(y, y, xx)));
    const float q = y * y + xx;
    if (q == 0.0f) {
        for (uint32_t i = 0; i < 4; ++i) PPC_STORE_F32(processor + direction + 4 * i, 0.0f);
        return;
    }
    const float r = 1.0f / std::sqrt(q);
    const float rr = r * r;
    const float half_q = 0.5f * q;
    const float step = (rr * half_q - 0.5f) * r;
    const float refined = r - step;
    PPC_STORE_F32(processor + direction, x * refined);
    PPC_STORE_F32(processor + direction + 4, y * refined);
    PPC_STORE_F32(processor + direction + 8, 0.0f * refined);
    PPC_STORE_F32(processor + direction + 12, 0.0f * refined);
}

}  // namespace

// InputProcessor::Update (0x82592188): r3 = processor, r4 = pad -> r3 = the pad's values.
PPC_FUNC_IMPL(__imp__sub_82592188) {
    const uint64_t saved_lr = ctx.lr;
    const uint32_t old_r1 = Low(ctx.r1);
    ctx.r1 = old_r1 - 128;
    PPC_STORE_U32(ctx.r1, old_r1);
    const uint32_t processor = Low(ctx.r3);
    const uint32_t pad = Low(ctx.r4);

    ctx.r3 = pad;
    ctx.lr = 0x825921B4;
    PPC_CALL_INDIRECT_FUNC(PPC_LOAD_U32(PPC_LOAD_U32(pad) + 4));
    const uint32_t values = Low(ctx.r3);

    for (uint32_t i = 0; i < 8; ++i) PPC_STORE_U32(processor + 32 + 4 * i, PPC_LOAD_U32(values + 4 * i));
    for (uint32_t k = 0; k < 4; ++k) {
        const float zone = PPC_LOAD_F32(processor + 16 + 4 * k);
        PPC_STORE_F32(processor + 64 + 4 * k, DeadZone(PPC_LOAD_F32(values + 4 * k), zone));
        PPC_STORE_F32(processor + 80 + 4 * k, DeadZone(PPC_LOAD_F32(values + 16 + 4 * k), zone));
    }
    Stick(base, processor, PPC_LOAD_F32(processor + 64), PPC_LOAD_F32(processor + 68), 96, 128);
    Stick(base, processor, PPC_LOAD_F32(processor + 80), PPC_LOAD_F32(processor + 84), 112, 132);

    const float threshold = PPC_LOAD_F32(0x82001BE4);
    const uint32_t old_held = PPC_LOAD_U32(processor + 272);
    uint32_t held = 0;
    const int32_t delay = static_cast<int32_t>(PPC_LOAD_U32(processor + 276));
    const int32_t rate = static_cast<int32_t>(PPC_LOAD_U32(processor + 280));
    for (uint32_t i = 0; i < 32; ++i) {
        const float value = PPC_LOAD_F32(values + 32 + 4 * i);
        PPC_STORE_F32(processor + 136 + 4 * i, value);
        const uint32_t counter = processor + 284 + 4 * i;
        if (value > threshold) {
            held |= 1u << i;
            int32_t count = static_cast<int32_t>(PPC_LOAD_U32(counter) + 1);
            if (count > static_cast<int32_t>(static_cast<uint32_t>(delay) + static_cast<uint32_t>(rate))) count = delay;
            PPC_STORE_U32(counter, count);
        } else {
            PPC_STORE_U32(counter, 0);
        }
    }
    PPC_STORE_U32(processor + 272, held);
    PPC_STORE_U32(processor + 264, held & ~old_held);
    PPC_STORE_U32(processor + 268, old_held & ~held);

    ctx.r3 = values;
    ctx.r1 = old_r1;
    ctx.lr = saved_lr;
}

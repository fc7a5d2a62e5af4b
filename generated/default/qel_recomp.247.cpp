// Translated code shared by the command replay's executors: their frame and
// the item loops of the state commands, which the list form and the slot form
// run alike (items of 16 bytes from r31, r30 of them).
#include "qel_pch.h"

#include "records/command_replay.h"
#include "records/guest_call.h"

namespace command_replay {
namespace {

// Replays recorded state changes by walking guest items and calling a device setter for each.
// EnterItemLoop has to run first: it saves r28 to r31, then puts the item cursor in r31, the
// remaining count in r30 and a kept copy of the count in r29. One of the item loops then runs
// until r30 is 0, and LeaveItemLoop returns the kept count and restores the registers.
// ShaderConstantCall stands outside this protocol and makes at most one call, from argument
// registers its caller has filled.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// In the slot form an item fills exactly one slot, so the item count doubles as the number of
// slots to skip.
constexpr uint32_t kItem = 16;

// r3 carries both the first argument and the result of a guest call, so the device is loaded again
// for every item.
void LoadDevice(PPCContext& ctx, uint8_t* base) { ctx.r3 = PPC_LOAD_U32(kReplayDevice); }

void NextItem(PPCContext& ctx) {
    ctx.r31 = Low(ctx.r31 + kItem);
    ctx.r30 = Low(ctx.r30 - 1);
}

// 0x8000000000000000 >> (slot AND 127) as srd forms it: 0 once bit 6 is set.
uint64_t FetchDirtyBit(uint64_t slot) {
    // C++ leaves shifts of 64 or more undefined, hence the separate test and the mask. Slot 20
    // gives 0x80000000000; slot 64 gives 0.
    return (slot & 0x40) != 0 ? 0 : 0x8000000000000000ull >> (slot & 63);
}

void CallThrough(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.ctr = target;
    ctx.lr = site;
    guest::CallIndirect(ctx, base, target);
}

}  // namespace

game_core::WholeSavedFrame EnterItemLoop(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U64(caller - 32, ctx.r28);
    PPC_STORE_U64(caller - 24, ctx.r29);
    PPC_STORE_U64(caller - 16, ctx.r30);
    PPC_STORE_U64(caller - 8, ctx.r31);
    // The saves above use offsets from the caller's r1, so they come before the push moves it.
    const auto frame = game_core::PushWholeSaved(ctx, base, kItemLoopFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r4);
    return frame;
}

void LeaveItemLoop(PPCContext& ctx, uint8_t* base, const game_core::WholeSavedFrame& frame) {
    // Must precede the restore of r29 below, which overwrites the count.
    ctx.r3 = Low(ctx.r29);
    game_core::PopWholeSaved(ctx, frame);
    // Read after the pop, when r1 is the caller's again and the save offsets match those of
    // EnterItemLoop.
    const uint32_t caller = Low(ctx.r1);
    ctx.r28 = PPC_LOAD_U64(caller - 32);
    ctx.r29 = PPC_LOAD_U64(caller - 24);
    ctx.r30 = PPC_LOAD_U64(caller - 16);
    ctx.r31 = PPC_LOAD_U64(caller - 8);
}

void RenderStateItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 0);  // state
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 4);   // value
        // The state is added unscaled, as a byte offset into the device's table of setters; the
        // setter itself receives only the device and the value.
        ctx.r11 = Low(ctx.r11 + ctx.r3);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + 0x38);
        CallThrough(ctx, base, Low(ctx.r10), site);
        NextItem(ctx);
    }
}

void SamplerStateItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);   // sampler
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 4);  // state
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + 8);   // value
        ctx.r11 = Low(ctx.r11 + ctx.r3);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + 0x1B8);
        CallThrough(ctx, base, Low(ctx.r10), site);
        NextItem(ctx);
    }
}

void BlendControlItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        game_core::Call(ctx, base, &sub_822A3B30, site);
        NextItem(ctx);
    }
}

void TextureItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);  // stage
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + 4);  // texture
        ctx.r11 = Low(ctx.r4 + 20);               // the stage's fetch constant
        ctx.r6 = FetchDirtyBit(ctx.r11);
        game_core::Call(ctx, base, &sub_822A6008, site);
        NextItem(ctx);
    }
}

void StreamSourceItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);   // stream
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + 4);   // buffer
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + 8);   // offset
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + 12);  // stride
        // Three neighbouring streams share one bit. Streams 0 to 2 give 95, 94 and 93, all 31
        // after the division, so slot 51 and mask 0x1000; stream 3 gives 30, slot 50 and 0x2000.
        ctx.r11 = Low(95 - ctx.r4);                // subfic
        ctx.r11 = static_cast<uint32_t>(static_cast<int32_t>(Low(ctx.r11)) / 3);  // divw
        ctx.r11 = Low(ctx.r11 + 20);
        ctx.r8 = FetchDirtyBit(ctx.r11);
        game_core::Call(ctx, base, &sub_822A3758, site);
        NextItem(ctx);
    }
}

void OneWordItems(PPCContext& ctx, uint8_t* base, PPCFunc* setter, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        game_core::Call(ctx, base, setter, site);
        NextItem(ctx);
    }
}

void ReleaseItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        // A null resource is skipped but still counts as an item, so the returned count is
        // unaffected.
        if (Low(ctx.r3) != 0) game_core::Call(ctx, base, &sub_822A67B0, site);
        NextItem(ctx);
    }
}

void RenderTargetItems(PPCContext& ctx, uint8_t* base, uint32_t index_at, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + index_at);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + index_at + 4);
        game_core::Call(ctx, base, &sub_822A3D30, site);
        NextItem(ctx);
    }
}

// Expects the first register in r4, the data in r5 and the count in r6. r3 is overwritten even
// when the type selects no call.
void ShaderConstantCall(PPCContext& ctx, uint8_t* base, bool pixel, uint32_t type, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(kReplayDevice);
    switch (type) {
        case 0:
            game_core::Call(ctx, base, pixel ? &sub_822A8518 : &sub_822A84C8, site);
            return;
        case 1: {
            // One bit per block of four registers, bit 63 for block 0: the top
            // bit shifted right arithmetically by the blocks spanned less one
            // (at most 63), then logically by the first block.
            ctx.r11 = Low(ctx.r4) >> 2;                              // b0
            // First register 6 with count 7 ends at register 12: b0 is 1, the last block 3 and w
            // 2. The shifts give 0xE000000000000000, then 0x7000000000000000, which marks blocks 1
            // to 3.
            ctx.r10 = Low(Low(ctx.r4 + ctx.r6) - 1) >> 2;            // the last block
            ctx.r10 = Low(ctx.r10 - ctx.r11) & 0x7Fu;                // w
            if (ctx.r10 > 63) ctx.r10 = 63;
            ctx.r7 = static_cast<uint64_t>(static_cast<int64_t>(0x8000000000000000ull) >> ctx.r10);  // srad
            ctx.r7 = ctx.r7 >> (ctx.r11 & 63);                                                       // srd
            if ((ctx.r11 & 0x40) != 0) ctx.r7 = 0;
            game_core::Call(ctx, base, pixel ? &sub_822A8308 : &sub_822A81F8, site);
            return;
        }
        case 2:
            game_core::Call(ctx, base, pixel ? &sub_822A8470 : &sub_822A8418, site);
            return;
        default:
            return;
    }
}

void DepthStencilItems(PPCContext& ctx, uint8_t* base, uint32_t surface_at, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + surface_at);
        game_core::Call(ctx, base, &sub_822A4060, site);
        NextItem(ctx);
    }
}

}  // namespace command_replay

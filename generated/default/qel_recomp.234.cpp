// Translated function: Resource::Destroy (sub_822A6210), by the resource's
// kind (Common bits 0-3): its data freed with XMemFree, an EDRAM surface's
// tiles given back with Edram::Free and the hierarchical-depth area marked
// free, then the header freed.
#include "qel_pch.h"

#include "ppc_int_ops.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Divwu;
using resource_frames::Enter;
using resource_frames::Leave;
using resource_frames::Low;

namespace {

constexpr uint32_t kDataFree = 0xB1800000u;

void FreeData(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = kDataFree;
    ctx.lr = return_address;
    sub_82297790(ctx, base);                        // XMemFree
}

}  // namespace

// Resource::Destroy (0x822A6210): r3 = resource. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_822A6210) {
    constexpr uint32_t kFrame = 0x70;
    Enter(ctx, base, kFrame, 30);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + 0);
    ctx.r11 = Rlwinm(ctx.r30, 0, 28, 31);
    switch (Low(ctx.r11)) {
        case 1:
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 24);
            ctx.r3 = Rlwinm(ctx.r3, 0, 0, 29);
            FreeData(ctx, base, 0x822A6258);
            break;
        case 2:
        case 7:
        case 8:
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 24);
            FreeData(ctx, base, 0x822A6268);
            break;
        case 3:
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 32);
            ctx.r3 = Rlwinm(ctx.r3, 0, 0, 19);
            FreeData(ctx, base, 0x822A627C);
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 48);
            ctx.r3 = Rlwinm(ctx.r3, 0, 0, 19);
            FreeData(ctx, base, 0x822A628C);
            break;
        case 4:
            if (Rlwinm(ctx.r30, 0, 1, 1) != 0) break;  // a level of a texture
            if (Rlwinm(ctx.r30, 0, 0, 0) != 0) {        // EDRAM from the allocator
                ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 28);
                ctx.r3 = Rlwinm(ctx.r3, 0, 20, 31);
                ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 44);
                ctx.r4 = Divwu(ctx.r11, 5120);
                ctx.lr = 0x822A62B8;
                sub_822B5EA8(ctx, base);            // Edram::Free
            }
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 32);
            if ((Low(ctx.r11) & 1) != 0) {
                ctx.r11 = 0;
                PPC_STORE_U32(0x829537C4u, Low(ctx.r11));
            }
            break;
        case 6:
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 48);
            FreeData(ctx, base, 0x822A62D8);
            break;
        default:
            break;
    }
    ctx.r3 = ctx.r31;
    ctx.r4 = 0x24800000u;
    ctx.lr = 0x822A62E4;
    sub_82297790(ctx, base);
    ctx.r3 = 0;
    Leave(ctx, base, kFrame, 30);
}

// Translated function: Device::SetGammaRamp (sub_822A3A20), the display gamma
// ramp of the device through the display's gamma curve, and the ramp's packet
// writer after a change.
#include "qel_pch.h"

#include "device_state_code.h"
#include "display/gamma.h"
#include "graphics/device_state/gamma.h"
#include "graphics/device_state/register_shadow.h"

using namespace ppc_ops;

namespace {

using namespace device_state_code;

constexpr uint32_t kRampPacketsReturn = 0x822A3A94u;
constexpr uint32_t kStoredRamp = graphics::device_state::kGammaRamp;  // 768 big-endian u16 in the device
constexpr uint32_t kRampBytes = graphics::device_state::kGammaRampBytes;
constexpr uint32_t kConverted = 0x60;  // the frame's 768 converted entries
constexpr uint32_t kFrame = kConverted + kRampBytes + 0x30;

}  // namespace

// Device::SetGammaRamp (0x822A3A20): r3 = device, r4 = 0 (not read), r5 = the
// ramp, 768 big-endian u16 (red, green, blue). Each entry becomes
// curve[entry >> 6] << 6, kept in the frame; when all 768 equal the device's
// ramp at +0x3528 nothing is written, otherwise they are copied there and the
// ramp's packet writer runs.
PPC_FUNC_IMPL(__imp__sub_822A3A20) {
    Enter(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r5);
    ctx.r29 = 0;                                        // set when an entry differs
    const display::GammaCurve& curve = display::DisplayGammaCurve();  // indexed by an entry's top ten bits
    for (ctx.r10 = 0; Low(ctx.r10) < kRampBytes; ctx.r10 = Low(ctx.r10 + 2)) {
        ctx.r9 = PPC_LOAD_U16(Low(ctx.r30 + ctx.r10));
        ctx.r9 = Rlwinm(ctx.r9, 26, 22, 31);            // the top ten bits
        ctx.r9 = curve[Low(ctx.r9)];
        ctx.r9 = Rlwinm(ctx.r9, 6, 16, 25);             // back to sixteen bits
        PPC_STORE_U16(Low(ctx.r1 + kConverted + ctx.r10), Low(ctx.r9));
        ctx.r8 = PPC_LOAD_U16(Low(ctx.r31 + kStoredRamp + ctx.r10));
        if (Low(ctx.r8) != Low(ctx.r9)) ctx.r29 = 1;
    }
    if (Low(ctx.r29) != 0) {
        for (ctx.r10 = 0; Low(ctx.r10) < kRampBytes; ctx.r10 = Low(ctx.r10 + 2)) {
            ctx.r9 = PPC_LOAD_U16(Low(ctx.r1 + kConverted + ctx.r10));
            PPC_STORE_U16(Low(ctx.r31 + kStoredRamp + ctx.r10), Low(ctx.r9));
        }
        ctx.r3 = ctx.r31;
        ctx.lr = kRampPacketsReturn;
        sub_822B0C38(ctx, base);
    }
    ctx.r3 = ctx.r31;
    Leave(ctx, base, kFrame);
}

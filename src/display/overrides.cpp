#include "display/overrides.h"

#include "display/gamma.h"
#include "guest/byte_order.h"
#include "helpers/registers.h"
#include "qel_pch.h"

using helpers::Arg32;

namespace {

// r3 = the output ramp, r4 = the input ramp, r5 = the curve's flag.
void GammaRamp(PPCContext& ctx, uint8_t* base) {
    const uint32_t out = Arg32(ctx, 3), in = Arg32(ctx, 4);
    std::array<uint16_t, display::kRampSize> ramp{};
    for (uint32_t i = 0; i < display::kRampSize; ++i) ramp[i] = guest::load_be<uint16_t>(base, in + 2 * i);
    const display::GammaCurve curve = display::MakeGammaCurve(display::kDisplayGamma, Arg32(ctx, 5) != 0);
    for (uint32_t i = 0; i < display::kRampSize; ++i) {
        const auto entry = static_cast<uint16_t>(curve[ramp[i] >> display::kRampShift] << display::kRampShift);
        guest::store_be<uint16_t>(base, out + 2 * i, entry);
    }
}

}  // namespace

// The gamma ramp for the display (two copies); the display's own gamma type is not read.
extern "C" void sub_822B0910(PPCContext& ctx, uint8_t* base) { GammaRamp(ctx, base); }
extern "C" void sub_822B0AB0(PPCContext& ctx, uint8_t* base) { GammaRamp(ctx, base); }

// BOOL the EDRAM retraining: always succeeded.
extern "C" void sub_822B2388(PPCContext& ctx, uint8_t*) { ctx.r3 = 1; }

// The scaler command buffer: nothing to set up.
extern "C" void sub_822B3FE0(PPCContext&, uint8_t*) {}

// The graphics notification routines: none registered, answers 0.
extern "C" void sub_822B2610(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }

namespace display {
namespace {
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x822B0910, "sub_822B0910 SetGammaRamp", nullptr, &sub_822B0910, nullptr},
    {0x822B0AB0, "sub_822B0AB0 SetGammaRamp", nullptr, &sub_822B0AB0, nullptr},
    {0x822B2388, "sub_822B2388 RetrainEDRAM", nullptr, &sub_822B2388, nullptr},
    {0x822B3FE0, "sub_822B3FE0 InitializeScalerCommandBuffer", nullptr, &sub_822B3FE0, nullptr},
    {0x822B2610, "sub_822B2610 CallGraphicsNotificationRoutines", nullptr, &sub_822B2610, nullptr},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace display

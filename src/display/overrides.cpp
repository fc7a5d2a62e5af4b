#include "display/overrides.h"

#include "display/gamma.h"
#include "display/guest_ramps.h"
#include "helpers/registers.h"
#include "qel_pch.h"

using helpers::Arg32;

namespace {

// The platform's conversions of a gamma ramp between sRGB and the display's
// encoding, for the program's fixed display gamma; the display's own gamma
// kind is not read. Both read the whole input before writing, so the output
// may be the input.
display::GammaCurve DisplayCurve(PPCContext& ctx) {
    return display::MakeGammaCurve(display::kDisplayGamma, Arg32(ctx, 5) != 0);
}

}  // namespace

// void (u16 out[3][256], const u16 in[3][256], BOOL to_srgb): r3, r4, r5.
extern "C" void sub_822B0910(PPCContext& ctx, uint8_t* base) {
    const display::GammaRamp in = display::LoadGammaRamp(base, Arg32(ctx, 4));
    display::StoreGammaRamp(base, Arg32(ctx, 3), display::ApplyGammaCurve(DisplayCurve(ctx), in));
}

// void (PwlEntry out[3][128], const PwlEntry in[3][128], BOOL to_srgb): r3, r4, r5.
// qel-fix: this conversion is the piecewise-linear one. Taken as a second
// copy of the 256-entry form it would pass each segment's rise through the
// curve as if it were a level, giving a wrong ramp for every segment.
extern "C" void sub_822B0AB0(PPCContext& ctx, uint8_t* base) {
    const display::PwlRamp in = display::LoadPwlRamp(base, Arg32(ctx, 4));
    display::StorePwlRamp(base, Arg32(ctx, 3), display::ApplyGammaCurve(DisplayCurve(ctx), in));
}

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

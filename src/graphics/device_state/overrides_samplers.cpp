// The overrides of the sampler-state setters: each reads native_device_state
// on every call and runs the native (r3 device, r4 sampler, r5 value) or the
// translated body. The two bias setters compute with floats and clear the
// flush bits first; the others leave the mode alone.
#include <array>

#include "graphics/device_state/samplers.h"
#include "graphics/flags.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace graphics::device_state {
namespace {

using Setter = void (*)(uint8_t*, uint32_t, uint32_t, uint32_t);

template <Setter Native>
void AdaptInteger(PPCContext& ctx, uint8_t* base) {
    Native(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
}

template <Setter Native>
void AdaptFloat(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    AdaptInteger<Native>(ctx, base);
}

}  // namespace
}  // namespace graphics::device_state

#define QEL_SAMPLER_OVERRIDE(address, name, kind) \
    QEL_OVERRIDE(sub_##address, native_device_state, (&graphics::device_state::Adapt##kind<&graphics::device_state::Set##name>))
QEL_SAMPLER_STATE_SETTERS(QEL_SAMPLER_OVERRIDE)
#undef QEL_SAMPLER_OVERRIDE

namespace graphics::device_state {

#define QEL_SAMPLER_ROW(address, name, kind)                                                      \
    {0x##address##u, "sub_" #address " Device::SetSamplerState_" #name, &__imp__sub_##address, \
     &sub_##address, &FLAGS_native_device_state_storage_},
constexpr std::array<guest::OverrideRow, 20> kSamplerOverrides = {{QEL_SAMPLER_STATE_SETTERS(QEL_SAMPLER_ROW)}};
#undef QEL_SAMPLER_ROW
static_assert(guest::AddressesUnique(kSamplerOverrides));

}  // namespace graphics::device_state

#include "post_effects/glow_parameters.h"

#include <array>
#include <utility>

#include "guest/byte_order.h"
#include "ppc_float_ops.h"
#include "records/glow.h"

namespace post_effects {

namespace {

namespace glow_rec = post_effects::glow;

template <size_t... K>
constexpr std::array<guest::OnceLabel, sizeof...(K)> SetterOnceLabels(std::index_sequence<K...>) {
    return {{guest::OnceLabel{{0}, glow_rec::kSetterLabels[K]}...}};
}

}  // namespace

// One once-flag per parameter offset, each with its setter's label.
constinit std::array<guest::OnceLabel, glow_rec::kParameterCount> g_glow_setter_once =
    SetterOnceLabels(std::make_index_sequence<glow_rec::kParameterCount>{});

void GlowSet(uint8_t* base, uint32_t object, uint32_t offset, double value) {
    const uint32_t k = (offset - glow_rec::kParameters) / 4;
    if (offset % 4 == 0 && offset >= glow_rec::kParameters && k < glow_rec::kParameterCount)
        guest::LogRunning(g_glow_setter_once[k]);
    // stfs: the single's word, a signalling NaN kept signalling.
    guest::store_be<uint32_t>(base, object + offset, ppc_ops::DoubleToSingleBits(value));
}

}  // namespace post_effects

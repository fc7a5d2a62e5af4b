#include "post_effects/glow_parameters.h"

#include <array>
#include <bit>
#include <utility>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "records/glow.h"
#include "vector_library/float_rules.h"

namespace post_effects {

namespace {

namespace glow_rec = post_effects::glow;
namespace speed = post_effects::glow::speed;
using vector_library::FmaF;
using vector_library::MulF;
using vector_library::NegF;
using vector_library::ToFloat;

// One once-flag per parameter offset, each with its setter's label.
template <size_t... K>
constexpr std::array<guest::OnceLabel, sizeof...(K)> SetterOnceLabels(std::index_sequence<K...>) {
    return {{guest::OnceLabel{{0}, glow_rec::kSetterLabels[K]}...}};
}
constinit std::array<guest::OnceLabel, glow_rec::kParameterCount> g_setter_once =
    SetterOnceLabels(std::make_index_sequence<glow_rec::kParameterCount>{});

QEL_ONCE_LABEL(kSetFromSpeedOnce, "sub_82133878 Glow::SetFromSpeed")

// A title float as lfs reads it (its word's bits as a single).
float TitleFloat(const uint8_t* base, uint32_t address) {
    return std::bit_cast<float>(guest::load_be<uint32_t>(base, address));
}

}  // namespace

void GlowSet(uint8_t* base, uint32_t object, uint32_t offset, double value) {
    const uint32_t k = (offset - glow_rec::kParameters) / 4;
    if (offset % 4 == 0 && offset >= glow_rec::kParameters && k < glow_rec::kParameterCount)
        guest::LogRunning(g_setter_once[k]);
    // stfs: the single's word, a signalling NaN kept signalling.
    guest::store_be<uint32_t>(base, object + offset, ppc_ops::DoubleToSingleBits(value));
}

SpeedValues SpeedMapping(const uint8_t* base, double speed_kmh) {
    const float floor = TitleFloat(base, speed::kSpeedFloor);
    // fsubs: the double difference rounded to single, then fmuls.
    float t = ToFloat(ppc_ops::Fsub(speed_kmh, static_cast<double>(floor)));
    t = MulF(t, TitleFloat(base, speed::kSpeedScale));
    const float zero = TitleFloat(base, speed::kZero);
    const float one = TitleFloat(base, speed::kOne);
    if (t < zero) {
        t = zero;
    } else if (t > one) {
        t = one;
    }
    SpeedValues v;
    v.t = t;
    // -(t x fade - ONE): the fused step with the addend negated, rounded, then negated.
    v.fade = NegF(FmaF(t, TitleFloat(base, speed::kFadeScale), NegF(one)));
    v.strength = FmaF(t, TitleFloat(base, speed::kStrengthScale), TitleFloat(base, speed::kStrengthBase));
    v.history_weight = FmaF(t, TitleFloat(base, speed::kHistoryScale), TitleFloat(base, speed::kHistoryBase));
    return v;
}

void GlowSetFromSpeed(uint8_t* base, uint32_t object, double speed_kmh,
                      const std::function<void(uint32_t function, double value)>& call) {
    guest::LogRunning(kSetFromSpeedOnce);
    const SpeedValues v = SpeedMapping(base, speed_kmh);
    const float values[3] = {v.fade, v.strength, v.history_weight};
    for (uint32_t i = 0; i < 3; ++i) {
        // The table and its slot afresh for each call: a setter may replace either.
        const uint32_t table = guest::load_be<uint32_t>(base, object);
        const uint32_t function = guest::load_be<uint32_t>(base, table + 4 * speed::kCallSlots[i]);
        call(function, static_cast<double>(values[i]));
    }
}

}  // namespace post_effects

// The natives SetDefaultState runs in place of the guest setters its default
// tables name, found by the setter's guest address: every setter with a
// native lies 8-aligned between 0x822A1260 and 0x822A3D20, so a table indexed
// by the address answers in one load.
#include <array>

#include "graphics/device_state/bindings.h"
#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/default_state.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/samplers.h"

namespace graphics::device_state {
namespace {

constexpr uint32_t kFirstSetter = 0x822A1260u;
constexpr uint32_t kLastSetter = 0x822A3D20u;
constexpr uint32_t kSlots = (kLastSetter - kFirstSetter) / 8 + 1;

template <class Setter>
struct NativeOf {
    uint32_t guest;
    Setter native;
};

template <class Setter, size_t N>
constexpr std::array<Setter, kSlots> ByAddress(const std::array<NativeOf<Setter>, N>& rows) {
    std::array<Setter, kSlots> table{};
    for (const auto& row : rows) {
        // A setter outside the span, misaligned or named twice fails the build.
        if (row.guest < kFirstSetter || row.guest > kLastSetter || row.guest % 8 != 0) throw "setter outside the table";
        if (table[(row.guest - kFirstSetter) / 8] != nullptr) throw "setter named twice";
        table[(row.guest - kFirstSetter) / 8] = row.native;
    }
    return table;
}

template <class Setter>
Setter Find(const std::array<Setter, kSlots>& table, uint32_t guest) {
    const uint32_t offset = guest - kFirstSetter;  // wraps for addresses below the span
    if (offset % 8 != 0 || offset / 8 >= kSlots) return nullptr;
    return table[offset / 8];
}

#define QEL_STATE_ROW(address, name, kind) NativeOf<StateSetter>{0x##address##u, &Set##name},
constexpr auto kRenderStateNatives = ByAddress(std::array{
    QEL_RENDER_STATE_SETTERS(QEL_STATE_ROW)
    QEL_BLEND_STATE_SETTERS(QEL_STATE_ROW)
    NativeOf<StateSetter>{0x822A3D20u, &SetScissorTestEnable},
});
#undef QEL_STATE_ROW

#define QEL_SAMPLER_ROW(address, name, kind) NativeOf<SamplerSetter>{0x##address##u, &Set##name},
constexpr auto kSamplerStateNatives = ByAddress(std::array{QEL_SAMPLER_STATE_SETTERS(QEL_SAMPLER_ROW)});
#undef QEL_SAMPLER_ROW

}  // namespace

StateSetter FindRenderStateNative(uint32_t setter) { return Find(kRenderStateNatives, setter); }

SamplerSetter FindSamplerStateNative(uint32_t setter) { return Find(kSamplerStateNatives, setter); }

}  // namespace graphics::device_state

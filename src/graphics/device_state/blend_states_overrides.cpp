// The overrides of the blend and colour-write setters at their guest
// addresses, as for the other render states.
#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/render_states_adapters.h"
#include "graphics/flags.h"
#include "qel_pch.h"

QEL_BLEND_STATE_SETTERS(QEL_STATE_OVERRIDE)

namespace graphics::device_state {
namespace {
constexpr std::array<guest::OverrideRow, kBlendStateOverrideCount> kRows = {
    QEL_BLEND_STATE_SETTERS(QEL_STATE_OVERRIDE_ROW)};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kBlendStateOverrideCount> kBlendStateOverrides = kRows;

}  // namespace graphics::device_state

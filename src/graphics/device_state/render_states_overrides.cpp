// The overrides of the render-state setters at their guest addresses: each
// reads native_device_state on every call and runs the native setter or the
// translated body.
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/render_states_adapters.h"
#include "graphics/flags.h"
#include "qel_pch.h"

QEL_RENDER_STATE_SETTERS(QEL_STATE_OVERRIDE)

namespace graphics::device_state {
namespace {
constexpr std::array<guest::OverrideRow, kRenderStateOverrideCount> kRows = {
    QEL_RENDER_STATE_SETTERS(QEL_STATE_OVERRIDE_ROW)};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kRenderStateOverrideCount> kRenderStateOverrides = kRows;

}  // namespace graphics::device_state

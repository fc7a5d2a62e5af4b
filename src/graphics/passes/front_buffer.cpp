// The front-buffer resolve: nothing is copied when the title resolves its
// frame into the front buffer; the passes note which host target holds the
// frame (render target 0 of the device then) and the front buffer's size, and
// the frame end shows that target.
#include "graphics/renderer_layout/front_buffer.h"

#include "base/log.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/render_target.h"
#include "guest/byte_order.h"

namespace native {

void Passes::FrontBufferResolve(VkCommandBuffer cmd, uint8_t* base, uint32_t device, uint32_t texture) {
    State& s = *state_;
    const uint32_t surface = guest::load_be<uint32_t>(base, device + graphics::device_state::kRenderTargets);
    Target* target = surface != 0 ? s.GetTarget(cmd, base, surface, false) : nullptr;
    const Extent size = FrontBufferSize(base, texture);
    s.front_buffer_size = size;
    s.front_buffer_target = target;

    if (s.front_buffer_logged) return;
    // Set before the level is asked: a line filtered out now is never written.
    s.front_buffer_logged = true;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    const SurfaceWords words = surface != 0 ? ReadSurfaceWords(base, surface) : SurfaceWords{};
    base::Log(base::LogLevel::kInfo,
              "native renderer: front buffer resolve: device {:08X} (ours {:08X}), render target 0 {:08X} (pitch {}, "
              "MSAA {}, format {}, EDRAM base {}), into {:08X}: {}x{} format {}",
              device, guest::load_be<uint32_t>(base, kTitleDevice), surface, words.info & 0x3FFF, words.info >> 16 & 3,
              words.format >> 16 & 0xF, words.format & 0xFFF, texture, size.width, size.height,
              FrontBufferFormat(base, texture));
}

}  // namespace native

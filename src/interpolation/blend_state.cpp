#include "interpolation/blend_state.h"

#include <thread>

#include "interpolation/draw_state.h"

namespace interpolation {

void BlendState_SetHandler(uint32_t handler) { DrawState::Get().SetHandler(handler); }

void BlendState_BeforeDraw(uint8_t*, bool) { DrawState::Get().HoldThread(std::this_thread::get_id()); }

}  // namespace interpolation

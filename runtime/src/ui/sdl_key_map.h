// The keys the key binds know, from SDL's physical key codes.
#pragma once

#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/ui_event.h"

namespace kivo::ui {

// By position, not by layout: the console key is the one left of 1 on every keyboard.
VirtualKey VirtualKeyFromScancode(SDL_Scancode scancode);

}  // namespace kivo::ui

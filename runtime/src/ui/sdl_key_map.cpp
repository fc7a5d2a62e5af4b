/*
 * Turns SDL's physical key codes into the key binds' keys by a linear search of one fixed table,
 * with separate answers for no key and for a key the table lacks.
 */
#include "sdl_key_map.h"

namespace kivo::ui {
namespace {

constexpr struct {
    SDL_Scancode scancode;
    VirtualKey key;
} kKeys[] = {
    {SDL_SCANCODE_F1, VirtualKey::kF1},   {SDL_SCANCODE_F2, VirtualKey::kF2},
    {SDL_SCANCODE_F3, VirtualKey::kF3},   {SDL_SCANCODE_F4, VirtualKey::kF4},
    {SDL_SCANCODE_F5, VirtualKey::kF5},   {SDL_SCANCODE_F6, VirtualKey::kF6},
    {SDL_SCANCODE_F7, VirtualKey::kF7},   {SDL_SCANCODE_F8, VirtualKey::kF8},
    {SDL_SCANCODE_F9, VirtualKey::kF9},   {SDL_SCANCODE_F10, VirtualKey::kF10},
    {SDL_SCANCODE_F11, VirtualKey::kF11}, {SDL_SCANCODE_F12, VirtualKey::kF12},
    {SDL_SCANCODE_GRAVE, VirtualKey::kBacktick},
    {SDL_SCANCODE_ESCAPE, VirtualKey::kEscape},
    {SDL_SCANCODE_RETURN, VirtualKey::kReturn},
};

}  // namespace

VirtualKey VirtualKeyFromScancode(SDL_Scancode scancode) {
    // SDL_SCANCODE_UNKNOWN gives kNone, while a real key without a row, SDL_SCANCODE_A for
    // instance, falls through the loop to kOther.
    if (scancode == SDL_SCANCODE_UNKNOWN) return VirtualKey::kNone;
    for (const auto& entry : kKeys) {
        if (entry.scancode == scancode) return entry.key;
    }
    return VirtualKey::kOther;
}

}  // namespace kivo::ui

// SDL's Vulkan calls under SDL3's names and forms (see sdl3_api.h): the
// instance extensions without a window, and a surface made with an optional
// allocator. Include Vulkan's header (with or without prototypes) first.
#pragma once

#include "kivo/sdl/sdl3_api.h"

#if defined(QEL_HAVE_SDL3)

#include <SDL3/SDL_vulkan.h>

#else  // SDL2

#include <SDL2/SDL_vulkan.h>

#include <vector>

namespace kivo::sdl::sdl2 {

// The names stay valid for the process, as SDL3's answer does.
inline const char* const* VulkanInstanceExtensions(Uint32* count) {
    static std::vector<const char*> names;
    unsigned n = 0;
    if (!(SDL_Vulkan_GetInstanceExtensions)(nullptr, &n, nullptr)) return nullptr;
    names.assign(n, nullptr);
    if (!(SDL_Vulkan_GetInstanceExtensions)(nullptr, &n, names.data())) return nullptr;
    names.resize(n);
    if (count) *count = n;
    return names.data();
}

inline bool VulkanCreateSurface(SDL_Window* window, VkInstance instance, const void* /*allocator*/,
                                VkSurfaceKHR* surface) {
    return (SDL_Vulkan_CreateSurface)(window, instance, surface) == SDL_TRUE;
}

}  // namespace kivo::sdl::sdl2

#define SDL_Vulkan_GetInstanceExtensions(count) ::kivo::sdl::sdl2::VulkanInstanceExtensions(count)
#define SDL_Vulkan_CreateSurface(window, instance, allocator, surface) \
    ::kivo::sdl::sdl2::VulkanCreateSurface(window, instance, allocator, surface)

#endif  // SDL2

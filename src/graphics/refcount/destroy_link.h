// How Release reaches the native resource destruction. The native
// destruction is built elsewhere and links itself in with UseNativeDestroy;
// until it does, a release that would destroy natively ends the process with
// "[FATAL] Unbuilt native: graphics::DestroyResource (in place of sub_822A6210)".
#pragma once

#include <cstdint>

namespace refcount {

using NativeDestroy = void (*)(uint8_t* base, uint32_t resource);

// Sets the native destruction (nullptr: none); answers the one set before.
NativeDestroy UseNativeDestroy(NativeDestroy destroy);

// Destroys the resource natively, or ends the process when nothing is linked.
void DestroyNatively(uint8_t* base, uint32_t resource);

}  // namespace refcount

// With the validation layer on, its messages reach the log through a debug
// messenger, and its errors and all its messages are counted, so that a run
// can be failed on any.
#pragma once

#include <cstdint>

#include "graphics/renderer/vulkan.h"

namespace native {

// Creates the messenger on an instance made with the layer and
// VK_EXT_debug_utils; false (after a warning) when it cannot.
bool InstallValidationMessenger(VkInstance instance);

// Whether a messenger is installed; the validation errors reported so far,
// and the messages of every severity it receives (errors and warnings).
bool ValidationMessengerInstalled();
uint64_t ValidationErrorCount();
uint64_t ValidationMessageCount();

}  // namespace native

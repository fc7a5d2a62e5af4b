// Vulkan's types and prototypes' pointer types, without the prototypes: the
// renderer links no Vulkan library and calls every function through the
// entry-point table (vulkan_table.h).
#pragma once

#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

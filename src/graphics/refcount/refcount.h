// Reference counts of the graphics library's resources: Resource::AddRef and
// Resource::Release without a lock (a compare-and-swap loop on the
// big-endian count in the resource header), and the override of
// Device::SetVertexShader that keeps a rebind of the bound shader from
// touching its count.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace refcount {

// The resource header words these functions read (the common header's
// layout: graphics/resources/resource_header.h).
inline constexpr uint32_t kParent = 24;  // a texture level's parent texture
// Common & kParentMask == kHoldsParent: a resource that holds its parent.
inline constexpr uint32_t kParentMask = 0x4000000Fu;
inline constexpr uint32_t kHoldsParent = 0x40000004u;
// Kind 9 is always destroyed by the title's own Resource::Destroy.
inline constexpr uint32_t kKindDestroyedByTitle = 9;

// Return addresses of Release's two calls at zero.
inline constexpr uint32_t kReleaseParentReturn = 0x822A6810u;
inline constexpr uint32_t kDestroyReturn = 0x822A6818u;
// Resource::Destroy, the title's.
inline constexpr uint32_t kResourceDestroy = 0x822A6210u;

// Resource::AddRef (0x822A6738): the new count. A resource taken from 0 to 1
// that holds a parent adds a reference to the parent too.
uint32_t AddRef(uint8_t* base, uint32_t resource);

// Resource::Release (0x822A67B0), on the register context: r3 = resource in,
// the new count out. At zero it releases the parent, then destroys the
// resource (r3 = resource, LR = kDestroyReturn) and answers 0.
void Release(PPCContext& ctx, uint8_t* base);

// Device::SetVertexShader (0x822A8808): r3 = device, r4 = shader. Runs the
// translated body; a shader that is already bound keeps its count.
void SetVertexShader(PPCContext& ctx, uint8_t* base);

}  // namespace refcount

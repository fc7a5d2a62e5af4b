// The overrides of Resource::AddRef, Resource::Release and
// Device::SetVertexShader. refcount_global_lock is fixed for the run
// (refcount_switch.h): set, each runs its translated body and nothing else;
// clear, AddRef and Release change the count without a lock and
// SetVertexShader keeps a rebind from touching the shader's count.
#include <array>

#include "graphics/flags.h"
#include "graphics/refcount/refcount.h"
#include "graphics/refcount/refcount_switch.h"
#include "guest/override.h"
#include "qel_pch.h"

extern "C" void sub_822A6738(PPCContext& ctx, uint8_t* base) {
    if (refcount::GlobalLockChosen()) {
        __imp__sub_822A6738(ctx, base);
        return;
    }
    ctx.r3 = refcount::AddRef(base, static_cast<uint32_t>(ctx.r3));
}

extern "C" void sub_822A67B0(PPCContext& ctx, uint8_t* base) {
    if (refcount::GlobalLockChosen()) {
        __imp__sub_822A67B0(ctx, base);
        return;
    }
    refcount::Release(ctx, base);
}

extern "C" void sub_822A8808(PPCContext& ctx, uint8_t* base) {
    if (refcount::GlobalLockChosen()) {
        __imp__sub_822A8808(ctx, base);
        return;
    }
    refcount::SetVertexShader(ctx, base);
}

namespace refcount {

// The switch reads the other way round: set, the translated bodies run.
constexpr std::array<guest::OverrideRow, 3> kOverrides = {{
    {0x822A6738u, "sub_822A6738 Resource::AddRef", &__imp__sub_822A6738, &sub_822A6738,
     &FLAGS_refcount_global_lock_storage_},
    {0x822A67B0u, "sub_822A67B0 Resource::Release", &__imp__sub_822A67B0, &sub_822A67B0,
     &FLAGS_refcount_global_lock_storage_},
    {0x822A8808u, "sub_822A8808 Device::SetVertexShader", &__imp__sub_822A8808, &sub_822A8808,
     &FLAGS_refcount_global_lock_storage_},
}};
static_assert(guest::AddressesUnique(kOverrides));

}  // namespace refcount

// The override of the title's memcpy (sub_825A7410), switched by native_memcpy.
#include "c_runtime/flags.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_overrides.h"
#include "qel_pch.h"

namespace c_runtime {

// The renderer's memory mirrors have no recorder yet: a copy is noted nowhere.
void RecordGuestCopy(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace c_runtime

// void* memcpy(void* destination, const void* source, size_t count)
extern "C" void sub_825A7410(PPCContext& ctx, uint8_t* base) {
    const auto destination = static_cast<uint32_t>(ctx.r3);
    const auto source = static_cast<uint32_t>(ctx.r4);
    const auto count = static_cast<uint32_t>(ctx.r5);
    const auto return_address = static_cast<uint32_t>(ctx.lr);
    const bool native = FLAGS_native_memcpy_storage_().get() && count != 0 &&
                        c_runtime::Memcpy(base, destination, source, count);
    if (!native) __imp__sub_825A7410(ctx, base);
    c_runtime::RecordGuestCopy(destination, source, count, return_address);
}

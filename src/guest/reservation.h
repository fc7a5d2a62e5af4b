// lwarx/ldarx and stwcx./stdcx.: the reserving load keeps the word in memory
// byte order; the conditional store is one compare-and-exchange against it.
#pragma once

#include <atomic>
#include <cstdint>

#include "guest/byte_order.h"
#include "kivo/ppc_context.h"

namespace guest {

template <class T>
inline T LoadReserved(PPCContext& ctx, uint8_t* base, uint32_t address) {
    T raw = std::atomic_ref<T>(*reinterpret_cast<T*>(base + address)).load(std::memory_order_acquire);
    ctx.reserve = raw;
    return byteswap(raw);
}

template <class T>
inline bool StoreConditional(PPCContext& ctx, uint8_t* base, uint32_t address, T value) {
    T expected = static_cast<T>(ctx.reserve);
    bool stored = std::atomic_ref<T>(*reinterpret_cast<T*>(base + address))
                      .compare_exchange_strong(expected, byteswap(value), std::memory_order_acq_rel);
    ctx.cr0.lt = 0;
    ctx.cr0.gt = 0;
    ctx.cr0.eq = stored ? 1 : 0;
    ctx.cr0.so = ctx.xer_so;
    return stored;
}

}  // namespace guest

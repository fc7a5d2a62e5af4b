// AddRef and Release without a lock: the count is the big-endian word at +4
// of the resource header, changed only by a compare-and-swap loop on its
// memory image, so any guest thread may add or drop references at any time.
#include "graphics/refcount/refcount.h"

#include <atomic>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/refcount/destroy_link.h"
#include "graphics/refcount/refcount_testing.h"
#include "graphics/refcount/thread_state.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/resources_switch.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace refcount {
namespace {

namespace header = graphics::resource_header;

constinit std::atomic<uint8_t> wrap_warned{0};

std::atomic_ref<uint32_t> CountWord(uint8_t* base, uint32_t resource) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + static_cast<uint32_t>(resource + header::kReferenceCount)));
}

uint32_t CurrentCount(uint8_t* base, uint32_t resource) {
    return guest::load_be<uint32_t>(base, resource + header::kReferenceCount);
}

// Adds delta to the count; answers the count before.
uint32_t Change(uint8_t* base, uint32_t resource, uint32_t delta) {
    auto word = CountWord(base, resource);
    uint32_t raw = word.load(std::memory_order_relaxed);
    while (!word.compare_exchange_weak(raw, guest::byteswap(guest::byteswap(raw) + delta), std::memory_order_acq_rel,
                                       std::memory_order_relaxed)) {
    }
    return guest::byteswap(raw);
}

bool HoldsParent(const uint8_t* base, uint32_t resource) {
    return (guest::load_be<uint32_t>(base, resource + header::kCommon) & kParentMask) == kHoldsParent;
}

uint32_t Kind(const uint8_t* base, uint32_t resource) {
    return guest::load_be<uint32_t>(base, resource + header::kCommon) & graphics::kKindMask;
}

bool DestroysNatively(const uint8_t* base, uint32_t resource) {
    return graphics::ResourcesNative() && memory::NativeHeapActive() && Kind(base, resource) != kKindDestroyedByTitle;
}

}  // namespace

uint32_t AddRef(uint8_t* base, uint32_t resource) {
    QEL_LOG_ONCE("sub_822A6738 Resource::AddRef");
    if (resource == ThisThread().skip_marker) return CurrentCount(base, resource);
    const uint32_t before = Change(base, resource, 1);
    if (before == 0 && HoldsParent(base, resource)) {
        AddRef(base, guest::load_be<uint32_t>(base, resource + kParent));
    }
    return before + 1;
}

void Release(PPCContext& ctx, uint8_t* base) {
    const uint32_t resource = static_cast<uint32_t>(ctx.r3);
    if (resource == ThisThread().skip_marker) {
        ctx.r3 = CurrentCount(base, resource);
        return;
    }
    const uint32_t before = Change(base, resource, 0xFFFFFFFFu);
    const uint32_t after = before - 1;
    // qel-fix: a release of a resource whose count is already 0 is a fault of
    // the caller's; the count still wraps as the title's does, but the
    // first such release of the run is named on the log.
    if (before == 0 && wrap_warned.exchange(1, std::memory_order_relaxed) == 0) {
        base::Log(base::LogLevel::kWarning,
                  "refcount: Release of resource 0x{:08X} with a count of 0 (the count wraps to 0xFFFFFFFF, "
                  "nothing is destroyed)",
                  resource);
    }
    if (after != 0) {
        ctx.r3 = after;
        return;
    }
    if (HoldsParent(base, resource)) {
        ctx.r3 = guest::load_be<uint32_t>(base, resource + kParent);
        ctx.lr = kReleaseParentReturn;
        sub_822A67B0(ctx, base);
    }
    ctx.r3 = resource;
    ctx.lr = kDestroyReturn;
    if (DestroysNatively(base, resource)) {
        DestroyNatively(base, resource);
    } else {
        sub_822A6210(ctx, base);
    }
    ctx.r3 = 0;
}

namespace testing {
void ForgetWrapWarning() { wrap_warned.store(0, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace refcount

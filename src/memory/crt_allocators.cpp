#include "memory/crt_allocators.h"

#include <algorithm>
#include <cstring>

#include "guest/once_log.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"

namespace memory::crt {
namespace {

constexpr uint32_t kLargestRequest = 0xFFFFF000;

}  // namespace

uint32_t GetProcessHeap(uint8_t* base) {
    QEL_LOG_ONCE("sub_8229B670 GetProcessHeap");
    return ProcessHeap(base);
}

std::optional<uint32_t> Malloc(uint8_t* base, uint32_t size) {
    QEL_LOG_ONCE("sub_825A9A90 malloc");
    if (size > kLargestRequest) return std::nullopt;
    if (GetProcessHeap(base) == 0) return std::nullopt;  // the title has not made its heap yet
    const uint32_t address = memory::Alloc(std::max(size, 1u), 0);
    if (address == 0) return std::nullopt;
    return address;
}

bool Free(uint32_t address) {
    QEL_LOG_ONCE("sub_825A9B58 free");
    if (address == 0) return true;
    // qel-fix: a block outside the native range is the title's heap's: it is
    // left to the title's free without an error line (see OwnedByNativeHeap).
    if (!OwnedByNativeHeap(address)) return false;
    // qel-fix: every address inside the native range is the native heap's to
    // answer, a live block or not. One that is no block (freed already, or a
    // place inside a block) gets the heap's report line and is handled here:
    // handing it on would give the title's free an address of a heap it
    // never made.
    memory::Free(address);
    return true;
}

std::optional<uint32_t> CallocImpl(uint32_t count, uint32_t size) {
    QEL_LOG_ONCE("sub_825AC248 _calloc_impl");
    if (count != 0 && kLargestRequest / count < size) return std::nullopt;
    const uint32_t total = std::max(count * size, 1u);
    const uint32_t address = memory::Alloc(total, kHeapZeroMemory);
    if (address == 0) return std::nullopt;
    return address;
}

std::optional<uint32_t> Calloc(uint32_t count, uint32_t size) {
    QEL_LOG_ONCE("sub_825AC320 calloc");
    return CallocImpl(count, size);
}

std::optional<uint32_t> Realloc(uint8_t* base, uint32_t address, uint32_t size) {
    QEL_LOG_ONCE("sub_825AEBC8 realloc");
    if (address == 0) return Malloc(base, size);
    // qel-fix: the title's own blocks go to the title's realloc unreported.
    if (!OwnedByNativeHeap(address)) return std::nullopt;
    if (size == 0) {
        if (!Free(address)) return std::nullopt;
        return 0u;
    }
    if (size > kLargestRequest) return std::nullopt;
    const uint32_t moved = memory::Realloc(address, size, 0);
    if (moved == 0) return std::nullopt;
    return moved;
}

std::optional<uint32_t> Msize(uint32_t address) {
    QEL_LOG_ONCE("sub_825AED30 _msize");
    if (address == 0) return std::nullopt;
    // qel-fix: the title's own blocks go to the title's _msize unreported.
    if (!OwnedByNativeHeap(address)) return std::nullopt;
    return memory::Size(address);
}

uint32_t LocalFree(uint32_t address) {
    QEL_LOG_ONCE("sub_82297F90 LocalFree");
    return memory::Free(address) ? 0 : address;
}

uint32_t XMemAlloc(uint8_t* base, uint32_t size, uint32_t attributes) {
    QEL_LOG_ONCE("sub_822976F8 XMemAlloc");
    if ((attributes & kXMemPhysical) == 0) {
        QEL_LOG_ONCE("sub_82297F48 LocalAlloc");
        return memory::Alloc(size, (attributes & kXMemZero) ? kHeapZeroMemory : 0);
    }
    uint32_t alignment_shift = (attributes >> 24) & 0xF;
    if (alignment_shift == 0) alignment_shift = 12;
    const uint32_t alignment = 1u << alignment_shift;
    const uint32_t table_index = (attributes >> 28) & 0x3;
    const uint32_t protection = AdjustPhysicalProtection(
        base, guest::load_be<uint32_t>(base, kPhysicalProtectionTable + 4 * table_index));
    const uint32_t address = memory::AllocPhysical(size, 0, 0xFFFFFFFF, alignment, protection);
    if ((attributes & kXMemZero) && address != 0) std::memset(base + address, 0, size);
    return address;
}

uint32_t XMemFree(uint32_t address, uint32_t attributes) {
    QEL_LOG_ONCE("sub_82297790 XMemFree");
    if ((attributes & kXMemPhysical) == 0) return LocalFree(address);
    if (address == 0) return 0;
    memory::FreePhysical(address);
    return address;
}

std::optional<uint32_t> OperatorNew(uint8_t* base, uint32_t size) {
    QEL_LOG_ONCE("sub_825A6880 operator new");
    return Malloc(base, size);
}

std::optional<uint32_t> OperatorNewArray(uint8_t* base, uint32_t size) {
    QEL_LOG_ONCE("sub_825A6940 operator new[]");
    return OperatorNew(base, size);
}

bool OperatorDelete(uint32_t address) {
    QEL_LOG_ONCE("sub_825A70E8 operator delete");
    return Free(address);
}

bool OperatorDeleteArray(uint32_t address) {
    QEL_LOG_ONCE("sub_825A71C0 operator delete[]");
    return OperatorDelete(address);
}

}  // namespace memory::crt

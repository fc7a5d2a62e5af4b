/*
 * Ties the guest address of each overridden function to its translated body, its native adapter
 * and its switch, as constant data without logic. The rows are built and checked at compile time
 * in kRows, and kOverrides is the copy that other files link to. A row holds the address of its
 * switch's storage accessor, not a value, so building the table reads no switch.
 */
#include "memory/override_table.h"

#include "memory/adapters.h"
#include "memory/flags.h"
#include "qel_pch.h"

namespace memory {
namespace {

// The body and the adapter share one signature, so the compiler does not notice when those of two
// functions are mixed up: address, label, body and adapter must be changed together. Adding or
// removing a row means changing kOverrideCount too; with too many rows the build stops.
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows{{
    {0x82299D60, "sub_82299D60 HeapAlloc", &__imp__sub_82299D60, &AdaptHeapAlloc, &FLAGS_native_heap_storage_},
    {0x8229A648, "sub_8229A648 HeapFree", &__imp__sub_8229A648, &AdaptHeapFree, &FLAGS_native_heap_storage_},
    {0x8229A930, "sub_8229A930 HeapReAlloc", &__imp__sub_8229A930, &AdaptHeapReAlloc, &FLAGS_native_heap_storage_},
    {0x82298FF8, "sub_82298FF8 HeapSize", &__imp__sub_82298FF8, &AdaptHeapSize, &FLAGS_native_heap_storage_},
    {0x82295398, "sub_82295398 VirtualAlloc", &__imp__sub_82295398, &AdaptVirtualAlloc, &FLAGS_native_heap_storage_},
    {0x82295330, "sub_82295330 VirtualFree", &__imp__sub_82295330, &AdaptVirtualFree, &FLAGS_native_heap_storage_},
    {0x822964C8, "sub_822964C8 XPhysicalAlloc", &__imp__sub_822964C8, &AdaptXPhysicalAlloc,
     &FLAGS_native_heap_storage_},
    {0x82296550, "sub_82296550 XPhysicalAllocEx", &__imp__sub_82296550, &AdaptXPhysicalAllocEx,
     &FLAGS_native_heap_storage_},
    {0x822965C8, "sub_822965C8 XPhysicalFree", &__imp__sub_822965C8, &AdaptXPhysicalFree,
     &FLAGS_native_heap_storage_},
    {0x8229B670, "sub_8229B670 GetProcessHeap", &__imp__sub_8229B670, &AdaptGetProcessHeap,
     &FLAGS_native_c_runtime_heap_storage_},
    {0x825A9A90, "sub_825A9A90 malloc", &__imp__sub_825A9A90, &AdaptMalloc, &FLAGS_native_c_runtime_heap_storage_},
    {0x825A9B58, "sub_825A9B58 free", &__imp__sub_825A9B58, &AdaptFree, &FLAGS_native_c_runtime_heap_storage_},
    {0x825AC320, "sub_825AC320 calloc", &__imp__sub_825AC320, &AdaptCalloc, &FLAGS_native_c_runtime_heap_storage_},
    {0x825AEBC8, "sub_825AEBC8 realloc", &__imp__sub_825AEBC8, &AdaptRealloc, &FLAGS_native_c_runtime_heap_storage_},
    {0x825AED30, "sub_825AED30 _msize", &__imp__sub_825AED30, &AdaptMsize, &FLAGS_native_c_runtime_heap_storage_},
    {0x822976F8, "sub_822976F8 XMemAlloc", &__imp__sub_822976F8, &AdaptXMemAlloc,
     &FLAGS_native_c_runtime_heap_storage_},
    {0x82297790, "sub_82297790 XMemFree", &__imp__sub_82297790, &AdaptXMemFree, &FLAGS_native_c_runtime_heap_storage_},
    {0x825A6880, "sub_825A6880 operator new", &__imp__sub_825A6880, &AdaptOperatorNew,
     &FLAGS_native_c_runtime_heap_storage_},
    {0x825A6940, "sub_825A6940 operator new[]", &__imp__sub_825A6940, &AdaptOperatorNewArray,
     &FLAGS_native_c_runtime_heap_storage_},
    {0x825A70E8, "sub_825A70E8 operator delete", &__imp__sub_825A70E8, &AdaptOperatorDelete,
     &FLAGS_native_c_runtime_heap_storage_},
    {0x825A71C0, "sub_825A71C0 operator delete[]", &__imp__sub_825A71C0, &AdaptOperatorDeleteArray,
     &FLAGS_native_c_runtime_heap_storage_},
}};
// Needs kRows to be constexpr; a row copied without changing its address stops the build here.
static_assert(guest::AddressesUnique(kRows));

}  // namespace

// The extern declaration in the header gives this const array external linkage; a namespace-scope
// const is otherwise private to its file.
const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace memory

// _Tidy and _Grow (with _Copy and the allocation): how a string's buffer is
// released and grown.
#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "std_string/range_checks.h"
#include "std_string/string_natives.h"
#include "std_string/string_object.h"

namespace std_string {
namespace {

// The title's allocator takes no request whose block would pass this.
constexpr uint64_t kLargestAllocation = 0xFFFFF000;
// The native heap places no block of this size or more.
constexpr uint64_t kLargestHeapBlock = 0x80000000;
// _Tidy keeps at most this many characters when it moves them inline.
constexpr uint32_t kLargestKept = 16;

// A heap buffer the native functions may free: none, or a live native block.
bool FreeableBuffer(uint32_t buffer) { return buffer == 0 || memory::IsHeapBlock(buffer); }

// The capacity _Copy picks for a string growing to new_size: new_size rounded
// up to 16n - 1, or half as much again as the old capacity when that is more.
uint32_t GrownCapacity(uint32_t capacity, uint32_t new_size) {
    uint32_t grown = new_size | kInlineCapacity;
    if (grown == 0xFFFFFFFF) return new_size;
    if (grown / 3 < capacity / 2 && capacity <= 0xFFFFFFFE - capacity / 2) grown = capacity + capacity / 2;
    return grown;
}

}  // namespace

bool Tidy(uint8_t* base, uint32_t str, bool built, uint32_t new_size) {
    QEL_LOG_ONCE("sub_82091328 std::string::_Tidy");
    const uint32_t inline_buffer = str + kBufferOffset;
    if (built && OnHeap(CapacityOf(base, str))) {
        const uint32_t buffer = HeapBufferOf(base, str);
        if (!FreeableBuffer(buffer)) return false;
        if (new_size != 0) {
            if (buffer == 0 || new_size > kLargestKept || inline_buffer >= kPhysicalViews ||
                !c_runtime::InOneView(inline_buffer, new_size) || !c_runtime::InOneView(buffer, new_size) ||
                c_runtime::MayShare(inline_buffer, new_size, buffer, new_size)) {
                return false;
            }
            c_runtime::Memcpy(base, inline_buffer, buffer, new_size);
        }
        memory::crt::OperatorDelete(buffer);
    }
    // The title's own behaviour, kept: with new_size 16 the sixteen characters
    // fill the inline buffer and the terminator falls on the first byte of the
    // size field, which holds 0 for the size 16; the object is left with size
    // 16 and capacity 15.
    SetSize(base, str, new_size);
    SetCapacity(base, str, kInlineCapacity);
    guest::store_be<uint8_t>(base, inline_buffer + new_size, 0);
    return true;
}

std::optional<bool> Grow(uint8_t* base, uint32_t str, uint32_t new_size, bool /*trim*/) {
    QEL_LOG_ONCE("sub_82091540 std::string::_Grow");
    if (new_size == kTooLong) return std::nullopt;
    const uint32_t capacity = CapacityOf(base, str);
    if (capacity >= new_size) {
        if (new_size == 0) {
            SetSize(base, str, 0);
            guest::store_be<uint8_t>(base, DataOf(base, str), 0);
        }
        return new_size > 0;
    }

    QEL_LOG_ONCE("sub_82091458 std::string::_Copy");
    const uint32_t grown = GrownCapacity(capacity, new_size);
    const uint64_t block_size = uint64_t{grown} + 1;
    if (block_size > kLargestAllocation) return std::nullopt;
    // qel-fix: the native heap gives no block of 2 GiB or more; such a
    // request goes to the title's own functions, whose allocation failure
    // path then applies, instead of ending the process here.
    if (block_size >= kLargestHeapBlock) return std::nullopt;
    if (memory::crt::GetProcessHeap(base) == 0) return std::nullopt;
    const uint32_t size = SizeOf(base, str);
    const uint32_t data = DataOf(base, str);
    if (size != 0 && (data == 0 || size > block_size || !c_runtime::InOneView(data, size))) return std::nullopt;
    if (OnHeap(capacity) && !FreeableBuffer(HeapBufferOf(base, str))) return std::nullopt;

    QEL_LOG_ONCE("sub_820912B0 std::allocator<char>::allocate");
    const std::optional<uint32_t> block = memory::crt::OperatorNew(base, static_cast<uint32_t>(block_size));
    if (!block) RefusedAfterChecks("_Copy's allocate");
    CopyChecked(base, *block, static_cast<uint32_t>(block_size), data, size, "_Copy");
    if (!Tidy(base, str, true, 0)) RefusedAfterChecks("_Copy's _Tidy");
    SetCapacity(base, str, grown);
    guest::store_be<uint32_t>(base, str + kBufferOffset, *block);
    SetSize(base, str, size);
    guest::store_be<uint8_t>(base, *block + size, 0);
    return true;
}

}  // namespace std_string

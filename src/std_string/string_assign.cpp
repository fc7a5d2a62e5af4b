// assign and append: the checks that make the copy after a growth certain,
// then the growth, then one copy.
#include <algorithm>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "std_string/range_checks.h"
#include "std_string/string_natives.h"
#include "std_string/string_object.h"

namespace std_string {
namespace {

// True when the text lies among the string's own characters (the title's
// aliasing path, which the translated function handles).
bool InsideOwnCharacters(const uint8_t* base, uint32_t str, uint32_t text) {
    const uint32_t data = DataOf(base, str);
    return data <= text && text - data < SizeOf(base, str);
}

// Whether count characters from source can replace the string's contents: a
// growth allocates a fresh destination, which the copy checks itself;
// otherwise the existing destination is checked now.
bool CanReplaceWith(const uint8_t* base, uint32_t str, uint32_t source, uint32_t count) {
    if (count == 0) return true;
    if (CapacityOf(base, str) < count) return AcceptableSource(source, count);
    return AcceptableCopy(DataOf(base, str), source, count);
}

// The contents become count characters from source; the checks were made.
bool ReplaceContents(uint8_t* base, uint32_t str, uint32_t source, uint32_t count) {
    if (!Grow(base, str, count, false)) return false;
    if (count == 0) return true;  // the growth emptied the string
    const uint32_t data = DataOf(base, str);
    CopyChecked(base, data, CapacityOf(base, str), source, count, "assign");
    SetSize(base, str, count);
    guest::store_be<uint8_t>(base, data + count, 0);
    return true;
}

}  // namespace

bool AssignFrom(uint8_t* base, uint32_t str, uint32_t other, uint32_t offset, uint32_t count) {
    QEL_LOG_ONCE("sub_82091720 std::string::assign(const string&, size_t, size_t)");
    if (other == str) return false;  // the title's substring path
    const uint32_t other_size = SizeOf(base, other);
    if (other_size < offset) return false;  // the title's range error
    const uint32_t n = std::min(other_size - offset, count);
    const uint32_t source = DataOf(base, other) + offset;
    if (!CanReplaceWith(base, str, source, n)) return false;
    return ReplaceContents(base, str, source, n);
}

bool AssignText(uint8_t* base, uint32_t str, uint32_t text, uint32_t count) {
    QEL_LOG_ONCE("sub_82091808 std::string::assign(const char*, size_t)");
    if (InsideOwnCharacters(base, str, text)) return false;
    if (!CanReplaceWith(base, str, text, count)) return false;
    return ReplaceContents(base, str, text, count);
}

bool Append(uint8_t* base, uint32_t str, uint32_t text, uint32_t count) {
    QEL_LOG_ONCE("sub_820A6F60 std::string::append(const char*, size_t)");
    if (InsideOwnCharacters(base, str, text)) return false;
    const uint32_t size = SizeOf(base, str);
    if (count >= kTooLong - size) return false;  // the title's length error
    if (count == 0) return true;
    const uint32_t new_size = size + count;
    const uint32_t capacity = CapacityOf(base, str);
    if (capacity < new_size) {
        if (!AcceptableSource(text, count)) return false;
    } else if (count > capacity - size || !AcceptableCopy(DataOf(base, str) + size, text, count)) {
        return false;
    }
    if (!Grow(base, str, new_size, false)) return false;
    const uint32_t data = DataOf(base, str);
    CopyChecked(base, data + size, CapacityOf(base, str) - size, text, count, "append");
    SetSize(base, str, new_size);
    guest::store_be<uint8_t>(base, data + new_size, 0);
    return true;
}

}  // namespace std_string

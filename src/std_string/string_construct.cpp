// The constructors: an empty inline string, then an assignment.
#include <optional>

#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "std_string/range_checks.h"
#include "std_string/string_natives.h"

namespace std_string {
namespace {

void MakeEmpty(uint8_t* base, uint32_t str, const char* label) {
    if (!Tidy(base, str, false, 0)) RefusedAfterChecks(label);
}

// The bytes before the text's zero byte, looked for within the text's view
// (a text that passes its view is refused by the assignment's checks anyway).
std::optional<uint32_t> TextLength(const uint8_t* base, uint32_t text) {
    const uint64_t view_end = c_runtime::ViewEnd(c_runtime::ViewOf(text));
    for (uint64_t at = text; at < view_end; ++at) {
        if (base[at] == 0) return static_cast<uint32_t>(at - text);
    }
    return std::nullopt;
}

}  // namespace

void Construct(uint8_t* base, uint32_t str) {
    QEL_LOG_ONCE("sub_825929E8 std::string::string");
    MakeEmpty(base, str, "string()'s _Tidy");
}

bool ConstructFromText(uint8_t* base, uint32_t str, uint32_t text) {
    QEL_LOG_ONCE("sub_825931D0 std::string::string(const char*)");
    MakeEmpty(base, str, "string(const char*)'s _Tidy");
    const std::optional<uint32_t> count = TextLength(base, text);
    return count && AssignText(base, str, text, *count);
}

bool ConstructFromTextWithAllocator(uint8_t* base, uint32_t str, uint32_t text) {
    QEL_LOG_ONCE("sub_82593248 std::string::string(const char*, const allocator&)");
    return ConstructFromText(base, str, text);
}

bool ConstructFrom(uint8_t* base, uint32_t str, uint32_t other, uint32_t offset, uint32_t count) {
    QEL_LOG_ONCE("sub_82593040 std::string::string(const string&, size_t, size_t)");
    MakeEmpty(base, str, "string(const string&, ...)'s _Tidy");
    return AssignFrom(base, str, other, offset, count);
}

}  // namespace std_string

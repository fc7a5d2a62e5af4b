// The checks both forms of XACTGlobalSettings::Load make on a settings file
// before they store or allocate anything, and their error line. After a
// file passed them, the readers and the walks over categories, names and
// RPC records may trust it.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "guest/byte_order.h"
#include "records/xact.h"

namespace xact_settings_checks {

inline constexpr uint32_t kOutOfMemory = 0x8007000Eu;

// qel-fix: the file comes from the disc and Load and the readers after it
// follow its counts, offsets, name chains and parent links unchecked. The
// first check the file of `size` bytes at `buffer` fails, or nullptr.
inline const char* FirstFailedCheck(const uint8_t* base, uint32_t buffer, uint32_t size) {
    namespace f = ::xact::file;
    const auto u8 = [&](uint64_t at) { return static_cast<uint32_t>(base[static_cast<uint32_t>(buffer + at)]); };
    const auto u16 = [&](uint64_t at) { return (u8(at) << 8) | u8(at + 1); };
    const auto u32 = [&](uint64_t at) { return (u16(at) << 16) | u16(at + 2); };
    const auto inside = [&](uint64_t offset, uint64_t length) { return offset + length <= size; };
    if (!inside(0, f::kHeaderSize)) return "the header runs past the file";
    const uint32_t categories = u16(f::kCategoryCount);
    const uint32_t variables = u16(f::kVariableCount);
    const uint32_t buckets = u16(f::kBucketCount);
    const uint32_t category_table = u32(f::kCategories);
    if (!inside(category_table, uint64_t{f::kCategorySize} * categories)) return "the category records run past the file";
    if (!inside(u32(f::kVariables), uint64_t{f::kVariableSize} * variables)) return "the variable records run past the file";
    const uint32_t bucket_table = u32(f::kBuckets);
    if (!inside(bucket_table, uint64_t{f::kBucketSize} * buckets)) return "the name buckets run past the file";
    // The name entries: every entry a bucket's chain reaches, its name
    // zero-terminated inside the file, each chain ending within the entries
    // the file can hold.
    const uint32_t names = u32(f::kNames);
    const uint64_t most_entries = names <= size ? (size - uint64_t{names}) / f::kNameEntrySize : 0;
    for (uint32_t b = 0; b < buckets; ++b) {
        uint64_t steps = 0;
        for (uint32_t e = u16(bucket_table + uint64_t{2} * b); e != 0xFFFFu; e = u16(names + uint64_t{6} * e + 4)) {
            if (++steps > most_entries || !inside(names + uint64_t{6} * e, f::kNameEntrySize)) {
                return "a name entry lies outside the file";
            }
            uint64_t at = u32(names + uint64_t{6} * e);
            for (;; ++at) {
                if (!inside(at, 1)) return "a name runs past the file";
                if (u8(at) == 0) break;
            }
        }
    }
    for (uint32_t c = 0; c < categories; ++c) {
        uint32_t parent = u16(category_table + uint64_t{10} * c + 6);
        for (uint32_t steps = 0; parent != 0xFFFFu; ++steps) {
            if (parent >= categories) return "a category's parent is not a category";
            if (steps >= categories) return "a category's parents form a cycle";
            parent = u16(category_table + uint64_t{10} * parent + 6);
        }
    }
    uint64_t rpc = u32(f::kRpcs);
    for (uint32_t r = 0, count = u16(f::kRpcCount); r < count; ++r) {
        if (!inside(rpc, 5)) return "an RPC record lies outside the file";
        const uint64_t length = 5 + uint64_t{9} * u8(rpc + 2);
        if (!inside(rpc, length)) return "an RPC record runs past the file";
        rpc += length;
    }
    return nullptr;
}

inline void Report(uint32_t buffer, uint32_t size, const char* check) {
    base::Log(base::LogLevel::kError, "XACTGlobalSettings::Load: the settings file at 0x{:08X} ({} bytes) is refused: {}",
              buffer, size, check);
}

}  // namespace xact_settings_checks

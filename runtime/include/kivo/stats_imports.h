// The platform's statistics reads the title imports, in the translated-
// function form: arguments in r3 onward, result in r3. This machine has no
// network: an enumerator is made locally, and every enumeration ends failed
// with no views in its buffer.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo/local_user.h"
#include "kivo/overlapped.h"
#include "kivo/ppc_context.h"

namespace kivo::kernel::stats {

// The creation's kinds: around a player's XUID, or from a first rank.
inline constexpr uint32_t kAroundXuid = 0, kByRank = 1;
// The most rows an enumerator reads, stats specs one creation takes and
// column ids one stats spec holds.
inline constexpr uint32_t kMostRows = 100, kMostSpecs = 64, kMostColumns = 64;
// A stats spec: u32 view id, u32 column count, then kMostColumns u16
// column ids; stats specs follow each other at kSpecBytes.
inline constexpr uint32_t kSpecColumnCount = 4, kSpecBytes = 8 + 2 * kMostColumns;
// The results the buffer is sized for: a u32 view count and the view array's
// address, per view 16 bytes, per row 48 bytes and 24 per column.
inline constexpr uint32_t kResultsBytes = 8, kViewBytes = 16, kRowBytes = 48, kColumnBytes = 24;
inline constexpr uint32_t kResultsViewCount = 0, kResultsViews = 4;
// The overlapped block's words the enumeration completes.
inline constexpr uint32_t kBlockStatus = overlapped::kStatus, kBlockExtendedError = overlapped::kExtendedError;

// The answers.
inline constexpr uint32_t kSuccess = user::kSuccess, kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorInvalidParameter = user::kErrorInvalidParameter;
inline constexpr uint32_t kErrorInsufficientBuffer = user::kErrorInsufficientBuffer;
inline constexpr uint32_t kErrorIoPending = user::kErrorIoPending, kErrorFunctionFailed = user::kErrorFunctionFailed;
// The failed enumeration's extended error (1627 as a result word).
inline constexpr uint32_t kResultFunctionFailed = overlapped::kFailedExtended;

// What an enumerator was made for: the kind, the pivot (the XUID, or the
// first rank), the rows and the buffer size one read needs.
struct Enumerator {
    uint32_t kind;
    uint64_t pivot;
    uint32_t rows, size;
};
// The enumerator of a handle the creation answered; nullopt for any other.
std::optional<Enumerator> FindEnumerator(uint32_t handle);

}  // namespace kivo::kernel::stats

extern "C" {
// XamUserCreateStatsEnumerator(title, kind, pivot, rows, specs, stats spec,
// size word, handle word): the buffer size one read needs, and a handle.
void __imp__XamUserCreateStatsEnumerator(PPCContext& ctx, uint8_t* base);
// XamEnumerate(handle, flags, buffer, size, item count word, block): offline,
// the read of an enumerator's rows ends failed.
void __imp__XamEnumerate(PPCContext& ctx, uint8_t* base);
// statistics read(title, XUID count, XUIDs, specs, stats spec, size word,
// buffer, block): the size its results take; offline, the read is refused.
void __imp__StatsRead(PPCContext& ctx, uint8_t* base);
}

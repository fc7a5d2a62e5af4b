// The platform's storage service calls the title imports (the path of a
// player's stored item, its upload and download) and the gamer card UI, in
// the translated-function form: arguments in r3 onward, result in r3. This
// machine has no network: no path is known, every transfer fails through its
// overlapped block, and no card is shown.
#pragma once

#include <cstdint>

#include "kivo/local_user.h"
#include "kivo/ppc_context.h"

namespace kivo::kernel::storage {

// The storage facility the title asks paths of.
inline constexpr uint32_t kFacility = 1;

inline constexpr uint32_t kSuccess = user::kSuccess;
inline constexpr uint32_t kErrorInvalidParameter = user::kErrorInvalidParameter;
inline constexpr uint32_t kErrorFunctionFailed = user::kErrorFunctionFailed;

}  // namespace kivo::kernel::storage

extern "C" {
// path for a user(user index, facility, view id*, 4, item name*, buffer,
// length word*): 87 for bad arguments, else 1627 with nothing written.
void __imp__StoragePathForUser(PPCContext& ctx, uint8_t* base);
// path for a XUID(XUID, facility, view id*, 4, item name* (0), buffer,
// length word*): as the path for a user.
void __imp__StoragePathForXuid(PPCContext& ctx, uint8_t* base);
// upload(user index, path, size, data, overlapped): refused (1627), the block
// finished failed.
void __imp__StorageUpload(PPCContext& ctx, uint8_t* base);
// download(user index, path, buffer size, buffer, results size, results,
// overlapped): refused (1627), the block finished failed, buffer and results
// untouched.
void __imp__StorageDownload(PPCContext& ctx, uint8_t* base);
// gamer card UI(user index, XUID): 87 for a user index above 3; otherwise no
// card is shown, one line is logged and the answer is 0.
void __imp__ShowGamerCard(PPCContext& ctx, uint8_t* base);
}

// A platform request with no online service behind it, answered as a console
// with no network answers it: a request given an overlapped block finishes at
// once, failed (the block's status 1627 and its extended error the matching
// negative code), so that a caller polling the block sees the failure rather
// than a zeroed block it would take for success; the call answers 1627 (the
// request did not start). No caller word but the block is written.
#pragma once

#include <cstdint>

#include "kernel/safe_point.h"
#include "kivo/local_user.h"
#include "kivo/logging.h"
#include "kivo/overlapped.h"
#include "kivo/ppc_context.h"

namespace kivo::kernel {

// Logs "{area} {request}: no network, the request fails" at debug level.
inline void RefuseRequest(PPCContext& ctx, uint8_t* base, const char* area, const char* request, uint32_t block) {
    ReachSafePoint();
    if (block != 0) {
        kivo::overlapped::Finish(base, block, user::kErrorFunctionFailed, kivo::overlapped::kFailedExtended);
    }
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->debug("{} {}: no network, the request fails", area, request);
    }
    ctx.r3 = user::kErrorFunctionFailed;
}

}  // namespace kivo::kernel

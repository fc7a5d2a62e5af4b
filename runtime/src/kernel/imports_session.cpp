// The platform library's session wrappers, answered as a console with no
// network answers them: there is no online session service, so no session is
// made and every request fails. A request given an overlapped block finishes
// at once, failed (the block's status 1627 and its extended error the
// matching negative code), so that a caller polling the block sees the
// failure rather than a zeroed block it would take for success; the wrapper
// answers 1627 (the request did not start). Without a block the wrapper
// answers 1627 too. No handle is made and no caller word but the block is
// written.
//
// The overlapped-result query answers 996 while a block is pending, else the
// block's extended-error word.
#include <cstdint>

#include "kernel/guest_bytes.h"
#include "kernel/refused_request.h"
#include "kivo/local_user.h"
#include "kivo/logging.h"
#include "kivo/overlapped.h"
#include "kivo/ppc_context.h"

namespace kivo::kernel {
namespace {

namespace overlapped = kivo::overlapped;
inline constexpr uint32_t kStillPending = 996;

uint32_t Word(const PPCContext& ctx, int reg) { return static_cast<uint32_t>(ctx.gpr(reg)); }

}  // namespace
}  // namespace kivo::kernel

// Each wrapper, by the register its overlapped block comes in:
//   create(flags, user, public, private, nonce*, info*, overlapped, handle*): r9
//     (the handle word, r10, is not written)
//   join(handle, count, xuids*, private flags*, overlapped): r7
//   start(handle, flags, overlapped): r5
//   write statistics(handle, xuid, view count, views*, overlapped): r7
//   end(handle, overlapped): r4
//   leave(handle, count, xuids*, overlapped): r6
//   delete(handle, overlapped): r4
#define QEL_REFUSED_SESSION_REQUEST(name, request, block_register)            \
    extern "C" void __imp__##name(PPCContext& ctx, uint8_t* base) {           \
        kivo::kernel::RefuseRequest(ctx, base, "session", request, kivo::kernel::Word(ctx, block_register)); \
    }
QEL_REFUSED_SESSION_REQUEST(SessionCreate, "create", 9)
QEL_REFUSED_SESSION_REQUEST(SessionJoin, "join", 7)
QEL_REFUSED_SESSION_REQUEST(SessionStart, "start", 5)
QEL_REFUSED_SESSION_REQUEST(SessionWriteStats, "statistics write", 7)
QEL_REFUSED_SESSION_REQUEST(SessionEnd, "end", 4)
QEL_REFUSED_SESSION_REQUEST(SessionLeave, "leave", 6)
QEL_REFUSED_SESSION_REQUEST(SessionDelete, "delete", 4)
#undef QEL_REFUSED_SESSION_REQUEST

// DWORD overlapped extended error(overlapped*): r3 the block; 996 while its
// status word is 997, else its +24 word (negative: the request failed).
extern "C" void __imp__OverlappedExtendedError(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    namespace overlapped = kivo::overlapped;
    const uint32_t block = static_cast<uint32_t>(ctx.r3);
    if (load_be<uint32_t>(base, block + overlapped::kStatus) == user::kErrorIoPending) {
        ctx.r3 = kStillPending;
        return;
    }
    const int32_t extended = static_cast<int32_t>(load_be<uint32_t>(base, block + overlapped::kExtendedError));
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(extended));
}

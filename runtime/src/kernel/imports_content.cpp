// The content calls the runtime answers itself. Every content in the host
// save folder was made on this machine by its one local user, so the creator
// query needs no file: the local user made all of them.
#include <cstdint>

#include "kernel/guest_bytes.h"
#include "kivo/kernel_imports.h"
#include "kivo/local_user.h"

// DWORD XamContentGetCreator(user, content, BOOL* is_creator, XUID* creator, overlapped)
// r3 = the user index, r4 = the content data, r5 = the is-creator word,
// r6 = the creator's id, r7 = the operation block (the title passes 0).
// The local user answers success, is-creator 1 and the local XUID; any other
// index answers no-such-user and writes nothing. A 0 pointer is not written.
extern "C" void __imp__XamContentGetCreator(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    const uint32_t index = static_cast<uint32_t>(ctx.r3);
    const uint32_t is_creator = static_cast<uint32_t>(ctx.r5);
    const uint32_t creator = static_cast<uint32_t>(ctx.r6);
    if (index != user::kLocalUser) {
        ctx.r3 = user::kErrorNoSuchUser;
        return;
    }
    if (is_creator != 0) store_be<uint32_t>(base, is_creator, 1);
    if (creator != 0) store_be<uint64_t>(base, creator, user::kXuid);
    ctx.r3 = user::kSuccess;
}

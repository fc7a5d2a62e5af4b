// The storage service behind the leaderboards' recordings and the gamer card
// UI, answered as a console with no network answers them. The path of a
// stored item comes from the online storage service, so no path is known:
// the query answers 1627 (failed) and writes no length, for the size query as
// for the read, and the title goes no further. An upload or download finishes
// failed through its overlapped block. The gamer card of a player cannot be
// fetched, so no card is shown.
#include <cstdint>

#include "kernel/guest_bytes.h"
#include "kernel/refused_request.h"
#include "kivo/logging.h"
#include "kivo/storage_imports.h"

namespace kivo::kernel {
namespace {

namespace ks = storage;


uint32_t Word(const PPCContext& ctx, int reg) { return static_cast<uint32_t>(ctx.gpr(reg)); }

// The path query's checks, shared by both forms: the facility, the view id's
// word and its size of 4, and the length word; then no path.
void AnswerPathQuery(PPCContext& ctx, const char* whose) {
    ReachSafePoint();
    const bool valid = Word(ctx, 4) == ks::kFacility && Fits(Word(ctx, 5), 4) && Word(ctx, 6) == 4 &&
                       Fits(Word(ctx, 9), 4);
    if (!valid) {
        ctx.r3 = ks::kErrorInvalidParameter;
        return;
    }
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->debug("storage path for {}: no network, no path", whose);
    }
    ctx.r3 = ks::kErrorFunctionFailed;
}

}  // namespace
}  // namespace kivo::kernel

extern "C" void __imp__StoragePathForUser(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    (void)base;
    if (Word(ctx, 3) > user::kLastUserIndex) {
        ctx.r3 = storage::kErrorInvalidParameter;
        return;
    }
    AnswerPathQuery(ctx, "a user");
}

extern "C" void __imp__StoragePathForXuid(PPCContext& ctx, uint8_t* base) {
    (void)base;
    kivo::kernel::AnswerPathQuery(ctx, "a XUID");
}

extern "C" void __imp__StorageUpload(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    RefuseRequest(ctx, base, "storage", "upload", Word(ctx, 7));
}

extern "C" void __imp__StorageDownload(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    RefuseRequest(ctx, base, "storage", "download", Word(ctx, 9));
}

extern "C" void __imp__ShowGamerCard(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    (void)base;
    ReachSafePoint();
    if (Word(ctx, 3) > user::kLastUserIndex) {
        ctx.r3 = storage::kErrorInvalidParameter;
        return;
    }
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->info("gamer card of {:016X} for user {}: no network, no card is shown", ctx.r4, Word(ctx, 3));
    }
    ctx.r3 = storage::kSuccess;
}

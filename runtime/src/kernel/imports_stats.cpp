// The statistics reads. The console makes an enumerator without the network:
// it only works out the buffer one read of its rows needs. Reading the rows
// needs the statistics service, which this machine never reaches, so every
// enumeration ends failed, through the overlapped block as the console
// reports a service it cannot reach, with results of no views in the buffer.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <mutex>

#include "kernel/guest_bytes.h"
#include "kernel/refused_request.h"
#include "kivo/logging.h"
#include "kivo/stats_imports.h"

namespace kivo::kernel {
namespace {

namespace ks = stats;


// The enumerators made, by handle. The title never closes them; once kKept
// are open, each new one takes the place of the oldest.
class Enumerators {
public:
    static constexpr size_t kKept = 256;
    static constexpr uint32_t kFirstHandle = 0xF5A70000u;

    uint32_t Add(const ks::Enumerator& enumerator) {
        std::lock_guard lock(mutex_);
        const uint32_t handle = kFirstHandle + (next_++ & 0xFFFFu);
        order_.push_back(handle);
        if (order_.size() > kKept) {
            made_.erase(order_.front());
            order_.pop_front();
        }
        made_[handle] = enumerator;
        return handle;
    }
    std::optional<ks::Enumerator> Find(uint32_t handle) const {
        std::lock_guard lock(mutex_);
        const auto found = made_.find(handle);
        if (found == made_.end()) return std::nullopt;
        return found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<uint32_t, ks::Enumerator> made_;
    std::deque<uint32_t> order_;
    uint32_t next_ = 0;
};

Enumerators& TheEnumerators() {
    static Enumerators enumerators;
    return enumerators;
}

// The buffer the results of `rows` rows of `count` stats specs at `specs`
// take; nullopt when a stats spec asks for more than kMostColumns columns.
std::optional<uint32_t> ResultsSize(const uint8_t* base, uint32_t rows, uint32_t count, uint32_t specs) {
    uint32_t size = ks::kResultsBytes + count * ks::kViewBytes;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t columns = load_be<uint32_t>(base, specs + i * ks::kSpecBytes + ks::kSpecColumnCount);
        if (columns > ks::kMostColumns) return std::nullopt;
        size += rows * (ks::kRowBytes + columns * ks::kColumnBytes);
    }
    return size;
}

// Results of no views, which a reader that looks past a failure finds in a
// buffer the read was given.
void WriteNoViews(uint8_t* base, uint32_t buffer) {
    if (!Fits(buffer, ks::kResultsBytes)) return;
    store_be<uint32_t>(base, buffer + ks::kResultsViewCount, 0);
    store_be<uint32_t>(base, buffer + ks::kResultsViews, 0);
}

}  // namespace

std::optional<stats::Enumerator> stats::FindEnumerator(uint32_t handle) { return TheEnumerators().Find(handle); }

}  // namespace kivo::kernel

// DWORD XamUserCreateStatsEnumerator(title, kind, pivot, rows, specs,
// stats spec, size word, handle word)
// r3 = the title id (0: this title), r4 = the kind (0 around the XUID in r5,
// 1 from the rank in r5's low word), r6 = the rows, r7 = the number of
// stats specs at r8, r9 = the size word, r10 = the handle word.
// Answers 0 with the size and a handle written; 87 and nothing written for
// an unknown kind, 0 or more than 100 rows, 0 or more than 64 stats specs
// or columns, or a word or stats spec outside guest memory.
extern "C" void __imp__XamUserCreateStatsEnumerator(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    const uint32_t kind = static_cast<uint32_t>(ctx.r4);
    const uint32_t rows = static_cast<uint32_t>(ctx.r6);
    const uint32_t count = static_cast<uint32_t>(ctx.r7);
    const uint32_t specs = static_cast<uint32_t>(ctx.r8);
    const uint32_t size_word = static_cast<uint32_t>(ctx.r9);
    const uint32_t handle_word = static_cast<uint32_t>(ctx.r10);
    ctx.r3 = ks::kErrorInvalidParameter;
    if (kind != ks::kAroundXuid && kind != ks::kByRank) return;
    if (rows == 0 || rows > ks::kMostRows || count == 0 || count > ks::kMostSpecs) return;
    if (!Fits(size_word, 4) || !Fits(handle_word, 4) || !Fits(specs, count * ks::kSpecBytes)) return;
    const std::optional<uint32_t> size = ResultsSize(base, rows, count, specs);
    if (!size) return;
    store_be<uint32_t>(base, size_word, *size);
    store_be<uint32_t>(base, handle_word, TheEnumerators().Add({kind, ctx.r5, rows, *size}));
    ctx.r3 = ks::kSuccess;
}

// DWORD XamEnumerate(handle, flags, buffer, size, item count word, block)
// r3 = an enumerator's handle, r4 = the flags, r5 = the buffer, r6 = its size,
// r7 = the item count word (0: none), r8 = the overlapped block (0: none).
// Answers 6 for a handle never made and 122 for a buffer below the size the
// creation answered (nothing written). Otherwise the read fails: with a block
// its status word takes 1627 and its extended error 0x8007065B and the answer
// is 997, the request having run; without one the answer is 1627. Either way
// the buffer holds results of no views (a view count and view array of 0), so
// a reader that looks past the failure finds no rows; the item count is left
// as it was.
extern "C" void __imp__XamEnumerate(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    const uint32_t handle = static_cast<uint32_t>(ctx.r3);
    const uint32_t size = static_cast<uint32_t>(ctx.r6);
    const uint32_t block = static_cast<uint32_t>(ctx.r8);
    const std::optional<ks::Enumerator> enumerator = TheEnumerators().Find(handle);
    if (!enumerator) {
        ctx.r3 = ks::kErrorInvalidHandle;
        return;
    }
    if (size < enumerator->size) {
        ctx.r3 = ks::kErrorInsufficientBuffer;
        return;
    }
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->debug("XamEnumerate({:08X}): no network; the statistics read ends failed", handle);
    }
    WriteNoViews(base, static_cast<uint32_t>(ctx.r5));
    if (!Fits(block, ks::kBlockExtendedError + 4)) {
        ctx.r3 = ks::kErrorFunctionFailed;
        return;
    }
    store_be<uint32_t>(base, block + ks::kBlockStatus, ks::kErrorFunctionFailed);
    store_be<uint32_t>(base, block + ks::kBlockExtendedError, ks::kResultFunctionFailed);
    ctx.r3 = ks::kErrorIoPending;
}

// DWORD statistics read(title, XUID count, XUIDs, specs, stats spec, size
// word, buffer, block)
// r3 = the title id, r4 = the XUIDs at r5 (one row each), r6 = the number of
// stats specs at r7, r8 = the size word (in: the buffer's size), r9 = the
// buffer (0: the size query), r10 = the overlapped block (0: none).
// Answers 87 and writes nothing for 0 or more than 100 XUIDs, 0 or more than
// 64 stats specs or columns, or a word, XUID list or stats spec outside guest
// memory. Without a buffer, or with a size word below the size the results
// take, it stores that size and answers 122. Otherwise the read needs the
// statistics service: the buffer takes results of no views and the request
// is refused (1627), its block finished failed.
extern "C" void __imp__StatsRead(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    const uint32_t xuids = static_cast<uint32_t>(ctx.r4);
    const uint32_t count = static_cast<uint32_t>(ctx.r6);
    const uint32_t specs = static_cast<uint32_t>(ctx.r7);
    const uint32_t size_word = static_cast<uint32_t>(ctx.r8);
    const uint32_t buffer = static_cast<uint32_t>(ctx.r9);
    ctx.r3 = ks::kErrorInvalidParameter;
    if (xuids == 0 || xuids > ks::kMostRows || count == 0 || count > ks::kMostSpecs) return;
    if (!Fits(size_word, 4) || !Fits(static_cast<uint32_t>(ctx.r5), xuids * 8)) return;
    if (!Fits(specs, count * ks::kSpecBytes)) return;
    const std::optional<uint32_t> size = ResultsSize(base, xuids, count, specs);
    if (!size) return;
    if (buffer == 0 || load_be<uint32_t>(base, size_word) < *size) {
        store_be<uint32_t>(base, size_word, *size);
        ctx.r3 = ks::kErrorInsufficientBuffer;
        return;
    }
    WriteNoViews(base, buffer);
    RefuseRequest(ctx, base, "statistics", "read", static_cast<uint32_t>(ctx.r10));
}

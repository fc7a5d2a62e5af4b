/*
 * Connects guest code addresses to host functions. BuildLookupTable writes an image's functions
 * into a table in guest memory, while a locked map holds the bindings added and removed at run
 * time; ResolveIndirectFunction asks only that map and falls back to a handler that ends the
 * process. The rest supplies an MMIO handler that takes no access, one process-wide recursive
 * mutex, and guest ticks derived from the steady clock.
 */
#include "kivo/guest_execution.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <shared_mutex>
#include <unordered_map>

#include "kivo/logging.h"

namespace kivo::runtime {
namespace {

struct Bindings {
    std::shared_mutex mutex;
    std::unordered_map<uint32_t, PPCFunc*> functions;
};

Bindings& TheBindings() {
    static Bindings bindings;
    return bindings;
}

// Reached when the guest calls through an address that holds no function: the
// title cannot go on, so name the address and end the process.
void NoFunctionAt(PPCContext& ctx, uint8_t*) {
    static const LogCategoryId cpu = RegisterLogCategory("cpu");
    if (auto* logger = GetLoggerRaw(cpu)) {
        logger->critical("Indirect call to 0x{:08X} (from lr 0x{:08X}) reaches no function", ctx.resolve_target,
                         static_cast<uint32_t>(ctx.lr));
    }
    // _Exit runs no destructors or atexit handlers, so the log has to be flushed first.
    FlushLogging();
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

size_t BuildLookupTable(uint8_t* base, const PPCImageInfo& image) {
    size_t placed = 0;
    // Only an entry with both fields zero ends the table.
    for (const PPCFuncMapping* m = image.function_table; m && (m->guest != 0 || m->host != nullptr); ++m) {
        uint64_t offset = m->guest - image.code_base;
        if (m->guest < image.code_base || offset >= uint64_t{image.code_size}) continue;
        PPCFunc* host = m->host;
        // Guest instructions are four bytes apart and a host pointer takes eight, so the offset
        // doubles: code offset 0x10 lands at table byte 0x20.
        std::memcpy(base + kLookupTableAddress + offset * 2, &host, sizeof(host));
        ++placed;
    }
    return placed;
}

void BindFunction(uint32_t guest, PPCFunc* host) {
    auto& b = TheBindings();
    std::unique_lock lock(b.mutex);
    b.functions[guest] = host;
}

void UnbindFunction(uint32_t guest) {
    auto& b = TheBindings();
    std::unique_lock lock(b.mutex);
    b.functions.erase(guest);
}

PPCFunc* FindBoundFunction(uint32_t guest) {
    auto& b = TheBindings();
    std::shared_lock lock(b.mutex);
    auto it = b.functions.find(guest);
    return it != b.functions.end() ? it->second : nullptr;
}

// A null binding counts as none, so the caller gets a callable pointer either way.
PPCFunc* ResolveIndirectFunction(uint32_t guest) {
    PPCFunc* bound = FindBoundFunction(guest);
    return bound ? bound : &NoFunctionAt;
}

MMIOHandler* MMIOHandler::global_handler() {
    static MMIOHandler handler;
    return &handler;
}

bool MMIOHandler::CheckLoad(uint32_t, uint32_t* out_value) {
    *out_value = 0;
    return false;
}

bool MMIOHandler::CheckStore(uint32_t, uint32_t) { return false; }

}  // namespace kivo::runtime

namespace kivo::thread::global_critical_region {
std::recursive_mutex& mutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace kivo::thread::global_critical_region

namespace kivo::chrono {
uint64_t Clock::QueryGuestTickCount() {
    // Ticks count from the first call; one millisecond later the answer is 49,875.
    static const auto start = std::chrono::steady_clock::now();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    // ticks = ns * 49.875 / 1000, kept exact in 128-bit arithmetic
    return static_cast<uint64_t>((static_cast<unsigned __int128>(ns) * 49875) / 1'000'000);
}
}  // namespace kivo::chrono

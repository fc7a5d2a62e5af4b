#include "guest/trap.h"

#include <string>

#include "guest/window_access.h"
#include "kivo/logging.h"

namespace {

kivo::LogCategoryId CpuCategory() {
    static const kivo::LogCategoryId id = kivo::RegisterLogCategory("cpu");
    return id;
}

// The logger of category "cpu" when it takes the level, else null.
spdlog::logger* CpuLoggerAt(spdlog::level::level_enum level) {
    spdlog::logger* logger = kivo::GetLoggerRaw(CpuCategory());
    return logger && logger->should_log(level) ? logger : nullptr;
}

}  // namespace

extern "C" void ppc_trap(PPCContext& ctx, uint8_t* base, uint16_t type) {
    switch (type) {
        case 0:
        case 22:
            if (auto* logger = CpuLoggerAt(spdlog::level::warn)) logger->warn("tw/td trap hit (type {})", type);
            return;
        case 20:
        case 26:
            // Service traps: the guest text at r3, its length in the low 16 bits of r4.
            if (auto* logger = CpuLoggerAt(spdlog::level::debug)) {
                // qel-fix: a text near the top of guest memory continues at
                // guest 0, as the guest's addresses wrap; a host view of
                // base + r3 would read past the 4 GiB window.
                std::string text(static_cast<uint16_t>(ctx.r4), '\0');
                guest::CopyFromGuest(base, static_cast<uint32_t>(ctx.r3), text.data(), text.size());
                logger->debug("(service trap) {}", text);
            }
            return;
        case 25:
            return;
        default:
            if (auto* logger = CpuLoggerAt(spdlog::level::warn)) logger->warn("Unknown trap type {}", type);
            return;
    }
}

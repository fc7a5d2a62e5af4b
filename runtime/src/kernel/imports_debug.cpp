// The kernel's debug output.
#include <array>
#include <string>

#include "kernel/debug_format.h"
#include "kernel/guest_text.h"
#include "kernel/safe_point.h"
#include "kivo/kernel_imports.h"
#include "kivo/logging.h"

namespace kivo::kernel {
namespace {

// Only line ends at the tail go; those inside the text stay.
void TrimLineEnds(std::string& text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
}

}  // namespace
}  // namespace kivo::kernel

// ULONG DbgPrint(const char* format, ...)
// r3 = format, r4 to r10 = the arguments; answers 0 (success).
extern "C" void __imp__DbgPrint(PPCContext& ctx, uint8_t* base) {
    kivo::kernel::ReachSafePoint();
    const uint32_t format_address = static_cast<uint32_t>(ctx.r3);
    // r3 carries both the format and the answer, so the address is read before success is stored
    // for every return path.
    ctx.r3 = 0;
    auto* logger = kivo::GetLoggerRaw(kivo::log::core());
    // With debug output off, no guest text is read or expanded.
    if (format_address == 0 || !logger || !logger->should_log(spdlog::level::debug)) {
        return;
    }
    const std::string format = kivo::kernel::ReadGuestText(base, format_address);
    // An eighth conversion finds no argument, and the raw format is logged instead.
    const std::array<uint64_t, 7> args = {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
    std::string text = kivo::kernel::ExpandDebugFormat(base, format, args).value_or(format);
    kivo::kernel::TrimLineEnds(text);
    // Passed as an argument so that braces in the guest's text are not taken as placeholders.
    logger->debug("{}", text);
}

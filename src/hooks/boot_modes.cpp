// A front-end update that logs the boot's three state objects whenever they
// change.
#include <fmt/format.h>

#include <string>

#include "base/log.h"
#include "guest/byte_order.h"
#include "hooks/boot_hooks.h"
#include "hooks/boot_state.h"
#include "hooks/flags.h"
#include "qel_pch.h"

namespace hooks {
namespace {

// Runs on the title's main guest thread only.
std::string& LastBootModes() {
    // Handed out by reference, so the update can compare and replace the text and the reset can
    // clear it.
    static std::string text;
    return text;
}

std::string BootModesText(uint8_t* base) {
    std::string text;
    for (uint32_t word : {kFrontEndStateA, kFrontEndStateB, kTitleScreen}) {
        const uint32_t value = guest::load_be<uint32_t>(base, word);
        fmt::format_to(std::back_inserter(text), " [{:08X}]={:08X}:", word, value);
        // A null pointer shows its address and value but no words, as there is no object to read.
        if (value == 0) continue;
        for (uint32_t i = 0; i < kBootStateWords; ++i) {
            fmt::format_to(std::back_inserter(text), " {}",
                           static_cast<int32_t>(guest::load_be<uint32_t>(base, value + 4 * i)));
        }
    }
    return text;
}

}  // namespace

// A built text names three pointers at least and so never equals an empty one: the next update
// with the flag on sees a change.
void boot_state::ClearLastBootModes() { LastBootModes().clear(); }

}  // namespace hooks

extern "C" void sub_820988C8(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_log_boot_modes_storage_().get()) {
        std::string text = hooks::BootModesText(base);
        std::string& last = hooks::LastBootModes();
        if (text != last) {
            // The text is remembered even when info logging is off.
            if (base::LevelEnabled(base::LogLevel::kInfo)) base::Log(base::LogLevel::kInfo, "boot modes:{}", text);
            last = std::move(text);
        }
    }
    // Runs last, so the line shows the objects as they stood before this update.
    __imp__sub_820988C8(ctx, base);
}

#include "strings_and_font/string_pages.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "strings_and_font/flags.h"

namespace strings_and_font {
namespace {

namespace sf = strings_font;
namespace st = strings_font::strings;

QEL_ONCE_LABEL(kInitLabel, "sub_8210A860 Strings::Init")

constexpr uint32_t kPageAlignment = 4096;

void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// r3 is written only when an object was made.
void AdaptInit(PPCContext& ctx, uint8_t* base) {
    if (!memory::NativeHeapActive()) {
        __imp__sub_8210A860(ctx, base);
        return;
    }
    if (const uint32_t object = StringsInit(base)) ctx.r3 = object;
}

}  // namespace

uint32_t StringsInit(uint8_t* base) {
    guest::LogRunning(kInitLabel);
    if (guest::load_be<uint32_t>(base, sf::kStringsWord) != 0) return 0;
    const uint32_t object = memory::AllocPages(st::kBytes, kPageAlignment);
    SetWord(base, sf::kStringsWord, object);
    for (uint32_t i = 0; i < st::kBanks; ++i) {
        SetWord(base, object + st::kBankData + 4 * i, 0);
        SetWord(base, object + st::kUseCounts + 4 * i, 0);
    }
    SetWord(base, object + st::kHeldMask, 0);
    return object;
}

}  // namespace strings_and_font

QEL_OVERRIDE(sub_8210A860, native_strings_and_font, (&::strings_and_font::AdaptInit))

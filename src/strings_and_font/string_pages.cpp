#include "strings_and_font/string_pages.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "guest_publish.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "strings_and_font/flags.h"
#include "strings_and_font/guest_words.h"
#include "strings_bank_reads.h"

namespace strings_and_font {
namespace {

namespace sf = strings_font;
namespace st = strings_font::strings;

QEL_ONCE_LABEL(kInitLabel, "sub_8210A860 Strings::Init")
QEL_ONCE_LABEL(kReleaseLabel, "sub_8210A538 Strings::Release")

constexpr uint32_t kPageAlignment = 4096;


// r3 is written only when an object was made.
void AdaptInit(PPCContext& ctx, uint8_t* base) {
    if (!memory::NativeHeapActive()) {
        __imp__sub_8210A860(ctx, base);
        return;
    }
    if (const uint32_t object = StringsInit(base)) ctx.r3 = object;
}

void AdaptRelease(PPCContext& ctx, uint8_t* base) {
    if (!memory::NativeHeapActive() || !StringsRelease(ctx, base, guest::Low(ctx.r3), guest::Low(ctx.r4)))
        __imp__sub_8210A538(ctx, base);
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

bool StringsRelease(PPCContext& ctx, uint8_t* base, uint32_t strings, uint32_t mask) {
    const auto in_mask = [&](uint32_t i) { return (mask & (1u << i)) != 0; };
    for (uint32_t i = 0; i < st::kBanks; ++i) {
        if (!in_mask(i)) continue;
        const uint32_t data = Word(base, strings + st::kBankData + 4 * i);
        if (data != 0 && Word(base, strings + st::kUseCounts + 4 * i) == 1 && !memory::IsPages(data)) return false;
    }
    guest::LogRunning(kReleaseLabel);
    for (uint32_t i = 0; i < st::kBanks; ++i) {
        if (!in_mask(i)) continue;
        const uint32_t data = Word(base, strings + st::kBankData + 4 * i);
        if (data == 0) continue;
        const uint32_t count_word = strings + st::kUseCounts + 4 * i;
        const int32_t count = static_cast<int32_t>(Word(base, count_word));
        // qel-fix: the title drops a use of 0 to -1 and frees nothing; the
        // count stays at 0.
        if (count < 1) {
            SetWord(base, count_word, 0);
            continue;
        }
        SetWord(base, count_word, static_cast<uint32_t>(count - 1));
        if (count != 1) continue;
        // qel-fix: a bank whose read is still pending is not freed under the
        // read: its queued read is withdrawn, or its started read orphaned
        // with the buffer, which the archive then frees after the read.
        if (!strings_bank_reads::ArchiveFreesBank(ctx, base, strings, i)) {
            memory::FreePages(data);
            ctx.r3 = 1;  // as the title's page free leaves r3
        }
        SetWord(base, strings + st::kBankData + 4 * i, 0);
        guest_publish::PublishWord(base, strings + st::kBankLoaded + 4 * i, 0);
        SetWord(base, strings + st::kHeldMask, Word(base, strings + st::kHeldMask) & ~(1u << i));
    }
    return true;
}

}  // namespace strings_and_font

QEL_OVERRIDE(sub_8210A538, native_strings_and_font, (&::strings_and_font::AdaptRelease))
QEL_OVERRIDE(sub_8210A860, native_strings_and_font, (&::strings_and_font::AdaptInit))

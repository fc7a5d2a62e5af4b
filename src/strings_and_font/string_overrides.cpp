// The string table's overrides (string_overrides.h): each reads the switch
// on every call and runs either the translated function or its adapter over
// the native.
#include "strings_and_font/string_overrides.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "strings_and_font/flags.h"
#include "strings_and_font/formatting.h"
#include "strings_and_font/strings.h"

namespace strings_and_font {
namespace {

using guest::Low;

void AdaptTextIsLoaded(PPCContext& ctx, uint8_t* base) { ctx.r3 = TextIsLoaded(base); }

void AdaptOnLoaded(PPCContext& ctx, uint8_t* base) { StringsOnLoaded(base, Low(ctx.r6)); }

void AdaptPageCount(PPCContext& ctx, uint8_t* base) { ctx.r3 = StringsPageCount(base, Low(ctx.r4)); }

void AdaptCopyPage(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = StringsCopyPage(base, Low(ctx.r4), Low(ctx.r5), static_cast<int32_t>(Low(ctx.r6)),
                             static_cast<int32_t>(Low(ctx.r7)));
}

// r5 to r10 into their home slots, then the native formatter with its
// scratch below r1; a declined call goes to the translation, which stores
// the same slots.
void AdaptSwprintf(PPCContext& ctx, uint8_t* base) {
    namespace frames = strings_font::frames;
    const uint32_t r1 = Low(ctx.r1);
    for (unsigned k = 0; k < 6; ++k)
        guest::store_be<uint64_t>(base, r1 + frames::kSwprintfHome + 8 * k, ctx.gpr(5 + k));
    int written = 0;
    if (Swprintf(base, Low(ctx.r3), Low(ctx.r4), r1 + frames::kSwprintfHome, r1 - frames::kSwprintfScratch,
                 written)) {
        ctx.r3 = static_cast<uint32_t>(written);
        return;
    }
    __imp__sub_8210A490(ctx, base);
}

// Integer arguments, but the native multiplies and compares singles: the
// flush bits cleared explicitly.
void AdaptFormatGrouped(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    if (StringsFormatGrouped(base, static_cast<int32_t>(Low(ctx.r4)), Low(ctx.r5),
                             Low(ctx.r1) - strings_font::frames::kFormatGrouped)) {
        ctx.r3 = Low(ctx.r5);
        return;
    }
    __imp__sub_8210A680(ctx, base);
}

}  // namespace
}  // namespace strings_and_font

#define SF_STRING_ROWS(X)                                        \
    X(8210A490, "swprintf", AdaptSwprintf)                       \
    X(8210A5C0, "Strings::PageCount", AdaptPageCount)            \
    X(8210A5E8, "Strings::CopyPage", AdaptCopyPage)              \
    X(8210A680, "Strings::FormatGrouped", AdaptFormatGrouped)    \
    X(8210A850, "Strings::OnLoaded", AdaptOnLoaded)              \
    X(82211C90, "Text::IsLoaded", AdaptTextIsLoaded)

#define SF_DEFINE_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_strings_and_font, (&::strings_and_font::adapter))
SF_STRING_ROWS(SF_DEFINE_OVERRIDE)
#undef SF_DEFINE_OVERRIDE

namespace strings_and_font {

#define SF_ROW(address, name, adapter)                                                       \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter, \
                       &FLAGS_native_strings_and_font_storage_},
constexpr std::array<guest::OverrideRow, kStringOverrideCount> kRows = {{SF_STRING_ROWS(SF_ROW)}};
#undef SF_ROW
static_assert(guest::AddressesUnique(kRows));

const std::array<guest::OverrideRow, kStringOverrideCount> kStringOverrides = kRows;

}  // namespace strings_and_font

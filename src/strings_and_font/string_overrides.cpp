// The string table's overrides (string_overrides.h): each reads the switch
// on every call and runs either the translated function or its adapter over
// the native.
#include "strings_and_font/string_overrides.h"

#include "guest/register_words.h"
#include "qel_pch.h"
#include "strings_and_font/flags.h"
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

}  // namespace
}  // namespace strings_and_font

#define SF_STRING_ROWS(X)                                        \
    X(8210A5C0, "Strings::PageCount", AdaptPageCount)            \
    X(8210A5E8, "Strings::CopyPage", AdaptCopyPage)              \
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

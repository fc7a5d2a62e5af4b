// The one table of the memory, string and character-class overrides.
#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "qel_pch.h"

namespace c_runtime {

using guest::OverrideRow;
namespace a = adapters;

// clang-format off
constexpr std::array<OverrideRow, kMemoryStringOverrideCount> kRows{{
    {0x825A71D0, "sub_825A71D0 memset",      &__imp__sub_825A71D0, &a::Memset,      &FLAGS_native_c_runtime_storage_},
    {0x822962B0, "sub_822962B0 XMemSet",     &__imp__sub_822962B0, &a::XMemSet,     &FLAGS_native_c_runtime_storage_},
    {0x825A7F30, "sub_825A7F30 wcscpy",      &__imp__sub_825A7F30, &a::Wcscpy,      &FLAGS_native_c_runtime_storage_},
    {0x825A7EF8, "sub_825A7EF8 wcscat",      &__imp__sub_825A7EF8, &a::Wcscat,      &FLAGS_native_c_runtime_storage_},
    {0x825A7EB0, "sub_825A7EB0 wcscmp",      &__imp__sub_825A7EB0, &a::Wcscmp,      &FLAGS_native_c_runtime_storage_},
    {0x825A7F50, "sub_825A7F50 strncpy",     &__imp__sub_825A7F50, &a::Strncpy,     &FLAGS_native_c_runtime_storage_},
    {0x825AACD0, "sub_825AACD0 strncmp",     &__imp__sub_825AACD0, &a::Strncmp,     &FLAGS_native_c_runtime_storage_},
    {0x825AA100, "sub_825AA100 _stricmp",    &__imp__sub_825AA100, &a::Stricmp,     &FLAGS_native_c_runtime_storage_},
    {0x825AC710, "sub_825AC710 _strnicmp",   &__imp__sub_825AC710, &a::Strnicmp,    &FLAGS_native_c_runtime_storage_},
    {0x825A98A8, "sub_825A98A8 strstr",      &__imp__sub_825A98A8, &a::Strstr,      &FLAGS_native_c_runtime_storage_},
    {0x825A7830, "sub_825A7830 memcpy",      &__imp__sub_825A7830, &a::CopyForward, &FLAGS_native_c_runtime_storage_},
    {0x825AA840, "sub_825AA840 memmove",     &__imp__sub_825AA840, &a::Memmove,     &FLAGS_native_c_runtime_storage_},
    {0x825A7270, "sub_825A7270 memcpy_s",    &__imp__sub_825A7270, &a::MemcpyS,     &FLAGS_native_c_runtime_storage_},
    {0x825A8600, "sub_825A8600 toupper",     &__imp__sub_825A8600, &a::ToUpper,     &FLAGS_native_c_runtime_storage_},
    {0x825A8618, "sub_825A8618 tolower",     &__imp__sub_825A8618, &a::ToLower,     &FLAGS_native_c_runtime_storage_},
    {0x825AB020, "sub_825AB020 isalpha",     &__imp__sub_825AB020, &a::IsAlpha,     &FLAGS_native_c_runtime_storage_},
    {0x825AB040, "sub_825AB040 isdigit",     &__imp__sub_825AB040, &a::IsDigit,     &FLAGS_native_c_runtime_storage_},
    {0x825AB0A0, "sub_825AB0A0 isalnum",     &__imp__sub_825AB0A0, &a::IsAlnum,     &FLAGS_native_c_runtime_storage_},
    {0x825B6898, "sub_825B6898 isleadbyte",  &__imp__sub_825B6898, &a::IsLeadByte,  &FLAGS_native_c_runtime_storage_},
    {0x825A85E0, "sub_825A85E0 strtoul",     &__imp__sub_825A85E0, &a::Strtoul,     &FLAGS_native_c_runtime_storage_},
    {0x825A7410, "sub_825A7410 memcpy",      &__imp__sub_825A7410, nullptr,         &FLAGS_native_memcpy_storage_},
}};
// clang-format on
static_assert(guest::AddressesUnique(kRows));

// The title's memcpy has no adapter of its own: its override copies or runs
// the translated routine itself and records the copy either way.
const std::array<OverrideRow, kMemoryStringOverrideCount> kMemoryStringOverrides = kRows;

}  // namespace c_runtime

// The overrides of the title's string functions and strtoul.
#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "c_runtime/string_functions.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace c_runtime::adapters {

// wchar_t* wcscpy(wchar_t* destination, const wchar_t* source); r3 stays.
void Wcscpy(PPCContext& ctx, uint8_t* base) { c_runtime::Wcscpy(base, Low(ctx.r3), Low(ctx.r4)); }

// wchar_t* wcscat(wchar_t* destination, const wchar_t* source); r3 stays.
void Wcscat(PPCContext& ctx, uint8_t* base) { c_runtime::Wcscat(base, Low(ctx.r3), Low(ctx.r4)); }

// int wcscmp(const wchar_t* a, const wchar_t* b)
void Wcscmp(PPCContext& ctx, uint8_t* base) { ctx.r3 = SignExtended(c_runtime::Wcscmp(base, Low(ctx.r3), Low(ctx.r4))); }

// char* strncpy(char* destination, const char* source, size_t count); r3 stays.
void Strncpy(PPCContext& ctx, uint8_t* base) { c_runtime::Strncpy(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)); }

// int strncmp(const char* a, const char* b, size_t count), the count read as signed.
void Strncmp(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = SignExtended(c_runtime::Strncmp(base, Low(ctx.r3), Low(ctx.r4), static_cast<int32_t>(Low(ctx.r5))));
}

// int _stricmp(const char* a, const char* b)
void Stricmp(PPCContext& ctx, uint8_t* base) { ctx.r3 = SignExtended(c_runtime::Stricmp(base, Low(ctx.r3), Low(ctx.r4))); }

// int _strnicmp(const char* a, const char* b, size_t count): null strings and
// counts above INT_MAX go to the title, which reports the bad argument.
void Strnicmp(PPCContext& ctx, uint8_t* base) {
    const uint32_t a = Low(ctx.r3);
    const uint32_t b = Low(ctx.r4);
    const uint32_t count = Low(ctx.r5);
    if (a == 0 || b == 0 || count > 0x7FFFFFFFu) {
        __imp__sub_825AC710(ctx, base);
        return;
    }
    ctx.r3 = SignExtended(c_runtime::AsciiStrnicmp(base, a, b, count));
}

// char* strstr(const char* text, const char* pattern): the match's address or 0.
void Strstr(PPCContext& ctx, uint8_t* base) {
    const uint32_t text = Low(ctx.r3);
    const int64_t offset = c_runtime::Strstr(base, text, Low(ctx.r4));
    ctx.r3 = offset < 0 ? 0 : static_cast<uint32_t>(text + static_cast<uint32_t>(offset));
}

// unsigned long strtoul(const char* text, char** end, int radix)
void Strtoul(PPCContext& ctx, uint8_t* base) {
    const uint32_t end_pointer = Low(ctx.r4);
    uint32_t end = 0;
    uint64_t value = 0;
    if (!c_runtime::StrToXl(base, Low(ctx.r3), static_cast<int32_t>(Low(ctx.r5)), kStrToXlUnsigned,
                            end_pointer != 0, &end, &value)) {
        __imp__sub_825A85E0(ctx, base);
        return;
    }
    if (end_pointer != 0) guest::store_be<uint32_t>(base, end_pointer, end);
    ctx.r3 = value;
}

}  // namespace c_runtime::adapters

QEL_OVERRIDE(sub_825A7F30, native_c_runtime, (&c_runtime::adapters::Wcscpy))
QEL_OVERRIDE(sub_825A7EF8, native_c_runtime, (&c_runtime::adapters::Wcscat))
QEL_OVERRIDE(sub_825A7EB0, native_c_runtime, (&c_runtime::adapters::Wcscmp))
QEL_OVERRIDE(sub_825A7F50, native_c_runtime, (&c_runtime::adapters::Strncpy))
QEL_OVERRIDE(sub_825AACD0, native_c_runtime, (&c_runtime::adapters::Strncmp))
QEL_OVERRIDE(sub_825AA100, native_c_runtime, (&c_runtime::adapters::Stricmp))
QEL_OVERRIDE(sub_825AC710, native_c_runtime, (&c_runtime::adapters::Strnicmp))
QEL_OVERRIDE(sub_825A98A8, native_c_runtime, (&c_runtime::adapters::Strstr))
QEL_OVERRIDE(sub_825A85E0, native_c_runtime, (&c_runtime::adapters::Strtoul))

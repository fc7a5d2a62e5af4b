// The overrides of atof, _cfltcvt_l, write_char, write_multi_char and
// __iob_func: each reads native_c_runtime on every call and runs either the
// translated routine or its native form; a native that declines hands the
// untouched context to the translated routine.
#include "c_runtime/number_overrides.h"

#include <bit>

#include "c_runtime/flags.h"
#include "c_runtime/format_stream_output.h"
#include "c_runtime/number_conversion.h"
#include "c_runtime/number_guest_data.h"
#include "qel_pch.h"

namespace c_runtime {
namespace {

uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

// atof(text): f1 = the double; a declined text goes to _atof_l with no locale.
void AdaptAtof(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint64_t bits;
    if (AtofL(base, Low(ctx.r3), bits)) {
        ctx.f1 = std::bit_cast<double>(bits);
        return;
    }
    ctx.r4 = 0;
    sub_825AB0C0(ctx, base);
}

// _cfltcvt_l(double*, buffer, size, format, precision, caps, locale): the
// registers as the title's routine leaves them for its tail call, then the
// conversion of the format character.
void AdaptCfltcvt(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ctx.r6;
    ctx.r6 = ctx.r7;
    ctx.r7 = ctx.r8;
    ctx.r8 = ctx.r9;
    switch (Low(ctx.r11)) {
        case 'e':
        case 'E': sub_825AE1A8(ctx, base); return;
        case 'f': {
            ctx.r7 = ctx.r8;
            const uint64_t bits = guest::load_be<uint64_t>(base, Low(ctx.r3));
            if (Cftof(base, bits, Low(ctx.r4), Low(ctx.r5), static_cast<int32_t>(Low(ctx.r6)))) {
                ctx.r3 = 0;
            } else {
                sub_825AE8E0(ctx, base);
            }
            return;
        }
        case 'a':
        case 'A': sub_825AE2C0(ctx, base); return;
        default: sub_825AE9D0(ctx, base); return;
    }
}

// write_char(character, stream, count): a full buffer goes to the title's
// routine, which flushes it.
void AdaptWriteChar(PPCContext& ctx, uint8_t* base) {
    if (WriteChar(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)) == kBufferFull) __imp__sub_825AF000(ctx, base);
}

// write_multi_char(source, number, stream, count): the last byte written in r3.
void AdaptWriteMultiChar(PPCContext& ctx, uint8_t* base) {
    int last;
    if (!WriteMultiChar(base, Low(ctx.r3), static_cast<int32_t>(Low(ctx.r4)), Low(ctx.r5), Low(ctx.r6), last)) {
        __imp__sub_825AF098(ctx, base);
        return;
    }
    if (last >= 0) ctx.r3 = static_cast<uint32_t>(last);
}

void AdaptIobFunc(PPCContext& ctx, uint8_t*) { ctx.r3 = kStreamArray; }

}  // namespace

constexpr std::array<guest::OverrideRow, kNumberOverrideCount> kNumberOverrides{{
    {0x825AB1C0, "sub_825AB1C0 atof", &__imp__sub_825AB1C0, &AdaptAtof, &FLAGS_native_c_runtime_storage_},
    {0x825AEB20, "sub_825AEB20 _cfltcvt_l", &__imp__sub_825AEB20, &AdaptCfltcvt, &FLAGS_native_c_runtime_storage_},
    {0x825AF000, "sub_825AF000 write_char", &__imp__sub_825AF000, &AdaptWriteChar, &FLAGS_native_c_runtime_storage_},
    {0x825AF098, "sub_825AF098 write_multi_char", &__imp__sub_825AF098, &AdaptWriteMultiChar,
     &FLAGS_native_c_runtime_storage_},
    {0x825AD4C0, "sub_825AD4C0 __iob_func", &__imp__sub_825AD4C0, &AdaptIobFunc, &FLAGS_native_c_runtime_storage_},
}};
static_assert(guest::AddressesUnique(kNumberOverrides));

}  // namespace c_runtime

QEL_OVERRIDE(sub_825AB1C0, native_c_runtime, (&c_runtime::AdaptAtof))
QEL_OVERRIDE(sub_825AEB20, native_c_runtime, (&c_runtime::AdaptCfltcvt))
QEL_OVERRIDE(sub_825AF000, native_c_runtime, (&c_runtime::AdaptWriteChar))
QEL_OVERRIDE(sub_825AF098, native_c_runtime, (&c_runtime::AdaptWriteMultiChar))
QEL_OVERRIDE(sub_825AD4C0, native_c_runtime, (&c_runtime::AdaptIobFunc))

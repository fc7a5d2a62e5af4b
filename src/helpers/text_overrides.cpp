// int MultiByteToWideChar(code_page, flags, source, source_count, destination, destination_count)
// int WideCharToMultiByte(code_page, flags, source, source_count, destination, destination_count,
//                         default_char, default_used)
// int swprintf(wchar_t* destination, const wchar_t* format) with no conversions
#include <climits>
#include <vector>

#include "base/log.h"
#include "guest/window_access.h"
#include "helpers/guest_frame.h"
#include "helpers/guest_text.h"
#include "helpers/overrides.h"
#include "helpers/registers.h"
#include "helpers/text_conversion.h"
#include "helpers/wide_format.h"
#include "last_error/last_error.h"
#include "qel_pch.h"

namespace {

using helpers::Arg32;

// Runs the title's UTF-8 converter with r3 = source, r4 = source count,
// r5 = destination, r6 = destination count; r3 is its answer.
void RunUtf8Converter(PPCContext& ctx, uint8_t* base, uint32_t wrapper, uint32_t frame, uint32_t converter) {
    const uint64_t source = ctx.r5, source_count = ctx.r6, destination = ctx.r7, destination_count = ctx.r8;
    ctx.r3 = source;
    ctx.r4 = source_count;
    ctx.r5 = destination;
    ctx.r6 = destination_count;
    helpers::RunInFrame(ctx, base, frame, wrapper + 4, converter);
}

// qel-fix: the texts and buffers of these calls are walked by guest address,
// wrapping at 2^32 as the guest's own loops do; an address formed with a host
// size_t index ran past the 4 GiB window for a text near the top.

// The source count with -1 resolved to the text's units and its zero.
template <class Unit>
int ResolveSourceCount(uint8_t* base, uint32_t source, int count) {
    if (count != -1) return count;
    int units = 0;
    while (units < INT_MAX && guest::LoadWrapped<Unit>(base, guest::ElementAddress(source, units, sizeof(Unit))) != 0)
        ++units;
    return units < INT_MAX ? units + 1 : INT_MAX;
}

// Answers the plan's result; a conversion is done by convert(count).
template <class Convert>
uint32_t Plan(PPCContext& ctx, uint8_t* base, int source_count, int destination_count, Convert convert) {
    switch (helpers::PlanConversion(source_count, destination_count)) {
        case helpers::ConversionPlan::kSizeQuery: return static_cast<uint32_t>(source_count);
        case helpers::ConversionPlan::kTooSmall:
            last_error::Set(base, static_cast<uint32_t>(ctx.r13), helpers::kErrorInsufficientBuffer);
            return 0;
        case helpers::ConversionPlan::kConvert: convert(static_cast<size_t>(source_count)); break;
    }
    return static_cast<uint32_t>(source_count);
}

}  // namespace

extern "C" void sub_82296648(PPCContext& ctx, uint8_t* base) {
    if (Arg32(ctx, 3) == helpers::kCodePageUtf8) {
        return RunUtf8Converter(ctx, base, 0x82296648, helpers::kUtf8ToWideFrame, helpers::kUtf8ToWide);
    }
    const uint32_t source = Arg32(ctx, 5), destination = Arg32(ctx, 7);
    const int source_count = ResolveSourceCount<uint8_t>(base, source, static_cast<int>(Arg32(ctx, 6)));
    ctx.r3 = Plan(ctx, base, source_count, static_cast<int>(Arg32(ctx, 8)), [&](size_t count) {
        std::vector<uint8_t> bytes(count);
        guest::CopyFromGuest(base, source, bytes.data(), count);
        std::vector<uint16_t> wide(count);
        helpers::Widen(bytes.data(), wide.data(), count);
        for (size_t i = 0; i < count; ++i)
            guest::StoreWrapped<uint16_t>(base, guest::ElementAddress(destination, i, 2), wide[i]);
    });
}

extern "C" void sub_82296720(PPCContext& ctx, uint8_t* base) {
    // The default character is never used, so the flag always reads 0.
    if (Arg32(ctx, 10) != 0) guest::store_be<uint32_t>(base, Arg32(ctx, 10), 0);
    if (Arg32(ctx, 3) == helpers::kCodePageUtf8) {
        return RunUtf8Converter(ctx, base, 0x82296720, helpers::kWideToUtf8Frame, helpers::kWideToUtf8);
    }
    const uint32_t source = Arg32(ctx, 5), destination = Arg32(ctx, 7);
    const int source_count = ResolveSourceCount<uint16_t>(base, source, static_cast<int>(Arg32(ctx, 6)));
    ctx.r3 = Plan(ctx, base, source_count, static_cast<int>(Arg32(ctx, 8)), [&](size_t count) {
        std::vector<uint16_t> wide(count);
        for (size_t i = 0; i < count; ++i)
            wide[i] = guest::LoadWrapped<uint16_t>(base, guest::ElementAddress(source, i, 2));
        std::vector<uint8_t> bytes(count);
        helpers::Narrow(wide.data(), bytes.data(), count);
        guest::CopyToGuest(base, destination, bytes.data(), count);
    });
}

extern "C" void sub_82296870(PPCContext& ctx, uint8_t* base) {
    const uint32_t destination = Arg32(ctx, 3), format_address = Arg32(ctx, 4);
    if (destination == 0 || format_address == 0) {
        ctx.r3 = 0xFFFFFFFFu;  // -1
        return;
    }
    const std::u16string format = helpers::ReadGuestWideText(base, format_address, INT_MAX);
    std::u16string out;
    if (!helpers::FormatWithoutArguments(format, out) && base::LevelEnabled(base::LogLevel::kError)) {
        base::Log(base::LogLevel::kError, "swprintf: format at {:08X} (from {:08X}) has conversions; not written",
                  format_address, static_cast<uint32_t>(ctx.lr));
    }
    for (size_t i = 0; i < out.size(); ++i)
        guest::StoreWrapped<uint16_t>(base, guest::ElementAddress(destination, i, 2), out[i]);
    guest::StoreWrapped<uint16_t>(base, guest::ElementAddress(destination, out.size(), 2), 0);
    ctx.r3 = static_cast<uint32_t>(out.size());
}

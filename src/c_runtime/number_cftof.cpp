// The %f conversion: _cftof_l and its chain (___dtold, $I10_OUTPUT, _fptostr,
// _cftof2_l), built in a shadow of the buffer and committed at the end.
#include <algorithm>

#include "c_runtime/number_conversion.h"
#include "c_runtime/number_guest_data.h"
#include "c_runtime/number_guest_text.h"
#include "c_runtime/guest_views.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

constexpr int kCftofDigits = 17;
constexpr uint32_t kUnboundedSize = 0xFFFFFFFF;

// _fptostr: a carry position, `count` characters of the digit text (zeros
// once it has ended) and a NUL from `at`, rounded on the first digit left out.
// False when the digit record has a byte the title never wrote there.
bool DigitsToText(GuestText& text, uint64_t at, const FloatOut& digits, int count) {
    QEL_LOG_ONCE("sub_825B61E8 _fptostr");
    text.Set(at, '0');
    uint32_t next = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = digits.Digit(next);
        if (digit < 0) return false;
        if (digit != 0) ++next;
        text.Set(at + 1 + i, digit != 0 ? static_cast<uint8_t>(digit) : '0');
    }
    const uint64_t end = at + 1 + static_cast<uint64_t>(std::max(count, 0));
    text.Set(end, 0);
    const int left_out = digits.Digit(next);
    if (left_out < 0) return false;
    if (count >= 0 && left_out >= '5') {
        uint64_t i = end - 1;
        while (text.Get(i) == '9') text.Set(i--, '0');
        text.Set(i, static_cast<uint8_t>(text.Get(i) + 1));
    }
    return true;
}

// Nothing the commit writes may change what the conversion read: the
// numeric-format word, the record's first word and the decimal point.
bool SafeToCommit(const uint8_t* base, const GuestText& text) {
    const uint32_t start = text.start();
    const uint32_t length = static_cast<uint32_t>(text.length());
    if (!InOneView(start, length)) return false;
    if (MayShare(start, length, kNumericFormatPointer, 4)) return false;
    const uint32_t record = NumericFormatRecord(base);
    if (!InOneView(record, 4) || MayShare(record, 4, start, length)) return false;
    return !MayShare(DecimalPointAddress(base), 1, start, length);
}

}  // namespace

bool Cftof(uint8_t* base, uint64_t bits, uint32_t buffer, uint32_t size, int precision) {
    QEL_LOG_ONCE("sub_825AE8E0 _cftof_l");
    FloatOut digits;
    if (!I10Output(base, DoubleToLongDouble12(bits), kCftofDigits, 0, digits)) return false;
    if (buffer == 0 || size == 0) return false;

    const uint32_t neg = digits.Sign() == '-' ? 1 : 0;
    const uint64_t room = size == kUnboundedSize ? UINT64_MAX : static_cast<uint64_t>(size) - neg;
    if (room == 0) return false;
    int exponent = digits.Exponent();
    const int count = precision + exponent;
    if (!(room > static_cast<uint64_t>(std::max(count, 0)) + 1)) return false;

    GuestText text(base, buffer);
    if (!DigitsToText(text, neg, digits, count)) return false;
    if (text.Get(neg) == '1') {
        ++exponent;
    } else {
        text.Move(neg, neg + 1, text.Length(neg + 1) + 1);
    }

    QEL_LOG_ONCE("sub_825AE708 _cftof2_l");
    uint64_t p = neg;
    if (neg) text.Set(0, '-');
    if (exponent > 0) {
        p += static_cast<uint64_t>(exponent);
    } else {
        text.Move(p + 1, p, text.Length(p) + 1);
        text.Set(p, '0');
        ++p;
    }
    if (precision > 0) {
        text.Move(p + 1, p, text.Length(p) + 1);
        text.Set(p, DecimalPoint(base));
        if (exponent < 0) {
            const uint64_t zeros = static_cast<uint64_t>(std::min(-exponent, precision));
            text.Move(p + 1 + zeros, p + 1, text.Length(p + 1) + 1);
            for (uint64_t i = 0; i < zeros; ++i) text.Set(p + 1 + i, '0');
        }
    }

    if (!text.valid() || !SafeToCommit(base, text)) return false;
    return text.Commit();
}

}  // namespace c_runtime

// _vswprintf_l and _woutput_l: the format state machine driven by the
// title's class and state tables, the conversions, and the field output.
#include "c_runtime/format_wide_output.h"

#include <cstdlib>

#include "base/log.h"
#include "c_runtime/mem_guest_access.h"
#include "c_runtime/string_functions.h"
#include "c_runtime/number_conversion.h"
#include "c_runtime/number_guest_data.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

using guest::load_be;
using guest::store_be;

// Field flags, as the title keeps them.
constexpr uint32_t kSign = 0x01;
constexpr uint32_t kSignSpace = 0x02;
constexpr uint32_t kLeft = 0x04;
constexpr uint32_t kLeadZero = 0x08;
constexpr uint32_t kLong = 0x10;
constexpr uint32_t kShort = 0x20;
constexpr uint32_t kSigned = 0x40;
constexpr uint32_t kAlternate = 0x80;
// The conversions keep only the magnitude as text and record the minus sign here, so that
// OutputField can place it ahead of any zero padding.
constexpr uint32_t kNegative = 0x100;
constexpr uint32_t kForceOctal = 0x200;
constexpr uint32_t kWide = 0x800;
constexpr uint32_t kLongLong = 0x1000;
constexpr uint32_t kInt64 = 0x8000;

// The order is fixed by the guest state table: its high nibble is cast straight to this type, and
// the current value is the column within a row of eight. Reordering or inserting a state would
// break both uses.
enum State : uint8_t { kNormal, kPercent, kFlag, kWidth, kDot, kPrecision, kSize, kType };

// Counted in bytes, while WriteUnit takes two at a time, so one run can produce at most 0x3FFFFFFF
// units.
constexpr int32_t kUnboundedRoom = 0x7FFFFFFF;
// Equal to the size of the scratch text area, so the longest run of digits fills it exactly, from
// its last byte back to its first.
constexpr int kMaxIntegerPrecision = 512;
// Keeps the longest %f text inside the 512 scratch bytes: the largest double has 309 integer
// digits, which with a sign, a point, 163 decimals and a NUL makes 475.
constexpr int kMaxFloatPrecision = 163;
constexpr int kDefaultFloatPrecision = 6;
constexpr uint16_t kInvalidUnit = 0xFFFF;

// qel-fix: the format, the %s texts and the buffer are the caller's and may
// sit at any address: their units are read and written by LoadUnit and
// StoreUnit, which wrap at 2^32, so a unit at the last guest byte never
// reaches past the window.

class WideOutput {
public:
    WideOutput(uint8_t* base, uint32_t buffer, uint32_t format, uint32_t arguments, uint32_t scratch, bool dry_run)
        : base_(base), out_(buffer), format_(format), arguments_(arguments), scratch_(scratch), dry_run_(dry_run) {}

    // False means the call is declined. A multibyte conversion that fails is not a decline: it
    // returns true with `written` at -1.
    bool Run(int& written);

    uint32_t out() const { return out_; }
    int32_t room() const { return room_; }

private:
    uint16_t NextUnit() {
        const uint16_t unit = LoadUnit(base_, format_);
        format_ += 2;
        return unit;
    }
    // `format_` already stands past the unit being handled, so 0 is the unit right after it.
    // Nothing is consumed; the caller moves `format_` itself.
    uint16_t PeekUnit(uint32_t ahead) const { return LoadUnit(base_, format_ + 2 * ahead); }

    // Rounds up to a multiple of 8 before taking the slot: from 0x1004 it returns 0x1008 and
    // leaves the next one at 0x1010.
    uint32_t NextSlot() {
        arguments_ = (arguments_ + 7) & ~7u;
        const uint32_t slot = arguments_;
        arguments_ += 8;
        return slot;
    }
    uint32_t IntArgument() { return load_be<uint32_t>(base_, NextSlot() + 4); }
    uint64_t Int64Argument() { return load_be<uint64_t>(base_, NextSlot()); }

    // Room, address and count advance in a dry run just as in a real one; only the store is
    // skipped. That is what lets the dry run foresee a lack of room or a refused 0xFFFF unit
    // before the buffer is touched.
    bool WriteUnit(uint16_t unit) {
        if (unit == kInvalidUnit || room_ < 2) return false;
        room_ -= 2;
        if (!dry_run_) StoreUnit(base_, out_, unit);
        out_ += 2;
        ++count_;
        return true;
    }
    // A zero or negative `n` writes nothing, so callers can pass the padding of a field whose text
    // is wider than its width.
    bool WriteRun(uint16_t unit, int n) {
        for (; n > 0 && count_ != -1; --n)
            if (!WriteUnit(unit)) return false;
        return true;
    }

    void StartField() {
        flags_ = 0;
        width_ = 0;
        // -1 stands for "no precision given" and must stay distinct from 0, which a bare dot sets
        // and which can produce an empty field.
        precision_ = -1;
        prefix_length_ = 0;
        wide_text_ = false;
    }
    bool SizeState(uint16_t c, State& state);
    bool Convert(uint16_t c);
    bool ConvertCharacter(uint16_t c);
    void ConvertString(uint16_t c);
    void ConvertInteger(uint16_t c);
    bool ConvertFloat();
    bool OutputField();

    uint8_t* base_;
    uint32_t out_;
    uint32_t format_;
    uint32_t arguments_;
    uint32_t scratch_;
    bool dry_run_;
    int32_t room_ = kUnboundedRoom;
    // Units written so far, or -1 once a multibyte conversion has failed, which ends the run.
    int32_t count_ = 0;

    uint32_t flags_ = 0;
    int32_t width_ = 0;
    int32_t precision_ = -1;
    int prefix_length_ = 0;
    bool wide_text_ = false;
    // The text of the last field; a conversion the title's tables route to
    // the type state but that is none of the known ones reuses it.
    uint32_t text_ = 0;
    // Counted in characters, not bytes, for wide and narrow text alike, because the padding is
    // worked out from it.
    int32_t text_length_ = 0;
};

// Appends one decimal digit: for "12" the value goes 0, 1, 12. The arithmetic is unsigned so that
// a very long number wraps instead of overflowing a signed value.
int32_t Accumulate(int32_t value, uint16_t c) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * 10u + (static_cast<uint32_t>(c) - '0'));
}

// Each unit gets a class from the low nibble of one table, and the class with the current state
// selects the next state from the high nibble of the other. The action then belongs to the new
// state, so a flag or digit is handled with the state it leads to, not the one it was met in.
bool WideOutput::Run(int& written) {
    if (!dry_run_) QEL_LOG_ONCE("sub_825B13D0 _woutput_l");
    State state = kNormal;
    for (;;) {
        const uint16_t c = NextUnit();
        // The count is tested here as well because a failed conversion sets it to -1 without
        // returning false. A NUL in the middle of a conversion also ends the run, and the
        // unfinished field produces nothing.
        if (c == 0 || count_ < 0) break;
        const uint8_t char_class = (c >= 0x20 && c <= 0x78) ? (load_be<uint8_t>(base_, kFormatClasses + c) & 0xF) : 0;
        const uint8_t next = load_be<uint8_t>(base_, kFormatStates + char_class * 8u + state) >> 4;
        if (next > kType) return false;  // a table entry the title's code has no case for
        state = static_cast<State>(next);
        switch (state) {
            case kNormal:
                if (!WriteUnit(c)) return false;
                break;
            case kPercent:
                StartField();
                break;
            case kFlag:
                switch (c) {
                    case ' ': flags_ |= kSignSpace; break;
                    case '+': flags_ |= kSign; break;
                    case '-': flags_ |= kLeft; break;
                    case '#': flags_ |= kAlternate; break;
                    case '0': flags_ |= kLeadZero; break;
                    default: break;
                }
                break;
            case kWidth:
                // A negative width argument means left alignment with its magnitude: -5 acts like
                // the flag - with width 5.
                if (c == '*') {
                    width_ = static_cast<int32_t>(IntArgument());
                    if (width_ < 0) {
                        flags_ |= kLeft;
                        width_ = static_cast<int32_t>(0u - static_cast<uint32_t>(width_));
                    }
                } else {
                    width_ = Accumulate(width_, c);
                }
                break;
            case kDot:
                // Starts the digits from 0, and leaves 0 when none follow, so "%.s" prints no
                // text.
                precision_ = 0;
                break;
            case kPrecision:
                if (c == '*') {
                    precision_ = static_cast<int32_t>(IntArgument());
                    // Any negative argument counts as no precision, and the conversions test for
                    // exactly that through -1 or a negative value.
                    if (precision_ < 0) precision_ = -1;
                } else {
                    precision_ = Accumulate(precision_, c);
                }
                break;
            case kSize:
                if (!SizeState(c, state)) return false;
                break;
            case kType:
                if (!Convert(c) || !OutputField()) return false;
                break;
        }
    }
    written = count_;
    return true;
}

bool WideOutput::SizeState(uint16_t c, State& state) {
    switch (c) {
        case 'h': flags_ |= kShort; return true;
        case 'w': flags_ |= kWide; return true;
        case 'l':
            // The second l is consumed here, so "ll" is one size. A single l leaves integers at 32
            // bits; only kLongLong and kInt64 make ConvertInteger read a whole slot.
            if (PeekUnit(0) == 'l') {
                format_ += 2;
                flags_ |= kLongLong;
            } else {
                flags_ |= kLong;
            }
            return true;
        case 'I': {
            const uint16_t a = PeekUnit(0), b = PeekUnit(1);
            if (a == '6' && b == '4') {
                format_ += 4;
                flags_ |= kInt64;
            } else if (a == '3' && b == '2') {
                format_ += 4;
                flags_ &= ~kInt64;
            } else if (a == 'd' || a == 'i' || a == 'o' || a == 'u' || a == 'x' || a == 'X') {
                // stays in the size state
            } else {
                state = kNormal;
                return WriteUnit(c);
            }
            return true;
        }
        default: return true;
    }
}

// Prepares the text, its length and the flags for OutputField, which Run calls next. Returning
// false declines the whole call, not just this field.
bool WideOutput::Convert(uint16_t c) {
    switch (c) {
        case 'C':
        case 'c': return ConvertCharacter(c);
        case 'S':
        case 's': ConvertString(c); return true;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': ConvertInteger(c); return true;
        case 'f': return ConvertFloat();
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
        case 'n':
        case 'Z': return false;
        default: return true;  // no conversion: the last field's text stands
    }
}

bool WideOutput::ConvertCharacter(uint16_t c) {
    // In this wide formatter a plain %c takes a wide character and a plain %C a narrow one; h
    // forces narrow for both, while l or w without h makes %C wide.
    const bool narrow = (flags_ & kShort) != 0 || (c == 'C' && (flags_ & (kShort | kLong | kWide)) == 0);
    const uint32_t value = IntArgument();
    store_be<uint16_t>(base_, scratch_ + kScratchWideChar, static_cast<uint16_t>(value));
    if (narrow) {
        // qel-fix: the single-byte conversion is the title's only in a locale
        // whose characters are one byte long; in any other the call declines.
        const int32_t max_length = LocaleMaxCharLength(base_);
        if (max_length > 1) return false;
        store_be<uint8_t>(base_, scratch_ + kScratchNarrowChar, static_cast<uint8_t>(value));
        store_be<uint8_t>(base_, scratch_ + kScratchNarrowChar + 1, 0);
        Mbtowc(base_, scratch_ + kScratchText, scratch_ + kScratchNarrowChar,
                         static_cast<uint32_t>(max_length));
    } else {
        store_be<uint16_t>(base_, scratch_ + kScratchText, static_cast<uint16_t>(value));
    }
    text_ = scratch_ + kScratchText;
    // The length is set outright rather than found by a NUL, so a wide %c with the value 0 still
    // outputs one unit.
    text_length_ = 1;
    wide_text_ = true;
    return true;
}

void WideOutput::ConvertString(uint16_t c) {
    // A plain %S means narrow text, the reverse of a plain %s. Setting kShort lets the rest of the
    // method test a single flag.
    if (c == 'S' && (flags_ & (kShort | kLong | kWide)) == 0) flags_ |= kShort;
    const int32_t limit = precision_ == -1 ? 0x7FFFFFFF : precision_;
    uint32_t text = IntArgument();
    if (flags_ & kShort) {
        if (text == 0) text = load_be<uint32_t>(base_, kNullNarrowText);
        uint32_t p = text;
        int32_t length = 0;
        for (; length < limit && load_be<uint8_t>(base_, p) != 0; ++length) {
            // A lead byte and its trail byte count as one character, so the precision limits
            // characters: lead, trail, 'a' gives a length of 2.
            if (LocaleClassOf(base_, load_be<uint8_t>(base_, p)) & kClassLeadByte) ++p;
            ++p;
        }
        text_length_ = length;
    } else {
        if (text == 0) text = load_be<uint32_t>(base_, kNullWideText);
        wide_text_ = true;
        int32_t length = 0;
        while (length < limit && LoadUnit(base_, text + 2u * length) != 0) ++length;
        text_length_ = length;
    }
    text_ = text;
}

// Builds the digits as narrow bytes from the end of the scratch text backwards, since the lowest
// digit comes out first. `wide_text_` stays false, so OutputField widens them through Mbtowc.
void WideOutput::ConvertInteger(uint16_t c) {
    uint32_t radix = 10;
    char letter_base = 'a';
    switch (c) {
        case 'd':
        case 'i': flags_ |= kSigned; break;
        case 'u': break;
        case 'o':
            radix = 8;
            if (flags_ & kAlternate) flags_ |= kForceOctal;
            break;
        case 'p':
            // Replaces any precision the format gave, so a pointer always has eight digits, and
            // then shares the upper-case hexadecimal path.
            precision_ = 8;
            [[fallthrough]];
        case 'X':
            letter_base = 'A';
            [[fallthrough]];
        case 'x':
            radix = 16;
            if (flags_ & kAlternate) {
                store_be<uint16_t>(base_, scratch_ + kScratchPrefix, '0');
                // The distance from 'a' to 'x' is 23, so a base of 'A' (65) gives 88, 'X', and a
                // base of 'a' gives 'x'.
                store_be<uint16_t>(base_, scratch_ + kScratchPrefix + 2, static_cast<uint16_t>(letter_base + ('x' - 'a')));
                prefix_length_ = 2;
            }
            break;
    }

    const bool wide64 = (flags_ & (kInt64 | kLongLong)) != 0;
    uint64_t number;
    if (wide64) {
        number = Int64Argument();
    } else {
        const uint32_t word = IntArgument();
        // Only the low 16 bits count with h: the word 0x1FFFF prints as -1 with %hd and as 65535
        // with %hu.
        if (flags_ & kShort) {
            number = (flags_ & kSigned) ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(word)))
                                        : static_cast<uint16_t>(word);
        } else {
            number = (flags_ & kSigned) ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(word)))
                                        : word;
        }
    }
    if ((flags_ & kSigned) && static_cast<int64_t>(number) < 0) {
        // Unsigned negation also covers the most negative 64-bit value, whose magnitude 2^63 has
        // no signed form.
        number = 0 - number;
        flags_ |= kNegative;
    }
    if (!wide64) number &= 0xFFFFFFFFull;

    int precision = precision_;
    if (precision < 0) {
        precision = 1;
    } else {
        // An explicit precision cancels zero padding: "%08.3d" with 5 gives five spaces and then
        // 005.
        flags_ &= ~kLeadZero;
        if (precision > kMaxIntegerPrecision) precision = kMaxIntegerPrecision;
    }
    // Zero takes no 0x prefix, even with the flag #.
    if (number == 0) prefix_length_ = 0;

    const uint32_t last = scratch_ + kScratchText + kScratchTextSize - 1;
    uint32_t p = last;
    // Precision sets the least number of digits, and the value adds more if it needs them. 255 in
    // hexadecimal with precision 1 writes f twice; zero with precision 0 writes nothing and leaves
    // a length of 0.
    while (precision-- > 0 || number != 0) {
        const uint32_t digit = static_cast<uint32_t>(number % radix);
        number /= radix;
        store_be<uint8_t>(base_, p--, static_cast<uint8_t>(digit < 10 ? '0' + digit : letter_base + (digit - 10)));
    }
    int32_t length = static_cast<int32_t>(last - p);
    ++p;
    // With # an octal number must begin with 0: 8 becomes 010. A zero that already printed as 0
    // gets no second one, while a zero with precision 0 gets its only digit here.
    if ((flags_ & kForceOctal) && (length == 0 || load_be<uint8_t>(base_, p) != '0')) {
        store_be<uint8_t>(base_, --p, '0');
        ++length;
    }
    text_ = p;
    text_length_ = length;
}

// The checks come before the argument is taken, and each unsupported case declines the call.
// Setting kSigned lets OutputField apply the + and space flags.
bool WideOutput::ConvertFloat() {
    flags_ |= kSigned;
    int precision = precision_;
    if (precision < 0) {
        precision = kDefaultFloatPrecision;
    } else if (precision > kMaxIntegerPrecision) {
        precision = kMaxIntegerPrecision;
    }
    if (precision > kMaxFloatPrecision) return false;
    if ((flags_ & kAlternate) && precision == 0) return false;
    // Cftof stands in for one particular guest routine, so the call is declined when the hook
    // holds any other address.
    if (load_be<uint32_t>(base_, kFloatConversionHook) != kTitleFloatConversion) return false;

    const uint32_t slot = NextSlot();
    store_be<uint32_t>(base_, scratch_ + kScratchDouble, load_be<uint32_t>(base_, slot));
    store_be<uint32_t>(base_, scratch_ + kScratchDouble + 4, load_be<uint32_t>(base_, slot + 4));
    const uint64_t bits = load_be<uint64_t>(base_, scratch_ + kScratchDouble);
    if (!Cftof(base_, bits, scratch_ + kScratchText, kScratchTextSize, precision)) return false;

    uint32_t text = scratch_ + kScratchText;
    // Moves the minus sign from the text to a flag so that zeros can go between them: -1.5 with
    // "%08.2f" has the text 1.50, one prefix unit and three zeros, giving -0001.50.
    if (load_be<uint8_t>(base_, text) == '-') {
        flags_ |= kNegative;
        ++text;
    }
    int32_t length = 0;
    while (load_be<uint8_t>(base_, text + length) != 0) ++length;
    text_ = text;
    text_length_ = length;
    return true;
}

// Writes the field in the order spaces, prefix, zeros, text, trailing spaces. At most one of the
// three paddings applies, and the flag - wins over 0.
bool WideOutput::OutputField() {
    if (flags_ & kSigned) {
        uint16_t sign = 0;
        if (flags_ & kNegative) {
            sign = '-';
        } else if (flags_ & kSign) {
            sign = '+';
        } else if (flags_ & kSignSpace) {
            sign = ' ';
        }
        if (sign != 0) {
            store_be<uint16_t>(base_, scratch_ + kScratchPrefix, sign);
            prefix_length_ = 1;
        }
    }
    const int32_t padding = width_ - text_length_ - prefix_length_;
    if ((flags_ & (kLeft | kLeadZero)) == 0 && !WriteRun(' ', padding)) return false;
    for (int i = 0; i < prefix_length_; ++i)
        if (!WriteUnit(load_be<uint16_t>(base_, scratch_ + kScratchPrefix + 2u * i))) return false;
    if ((flags_ & (kLeft | kLeadZero)) == kLeadZero && !WriteRun('0', padding)) return false;

    if (wide_text_ && text_length_ > 0) {
        for (int32_t i = 0; i < text_length_; ++i)
            if (!WriteUnit(LoadUnit(base_, text_ + 2u * i))) return false;
    } else if (text_length_ > 0) {
        // qel-fix: as for %C, narrow text is converted natively only in a
        // locale of one-byte characters.
        const int32_t max_length = LocaleMaxCharLength(base_);
        // Integer and %f text comes this way too, so in a locale with longer characters those
        // fields decline the call as well; an empty narrow text does not reach this test.
        if (max_length > 1) return false;
        uint32_t p = text_;
        for (int32_t i = 0; i < text_length_; ++i) {
            const int converted =
                Mbtowc(base_, scratch_ + kScratchWideChar, p, static_cast<uint32_t>(max_length));
            if (converted <= 0) {
                // Ends the output without declining: the trailing padding is skipped, Run stops at
                // its next unit and reports -1, and the units already written stay.
                count_ = -1;
                break;
            }
            if (!WriteUnit(load_be<uint16_t>(base_, scratch_ + kScratchWideChar))) return false;
            p += static_cast<uint32_t>(converted);
        }
    }
    if (count_ >= 0 && (flags_ & kLeft) && !WriteRun(' ', padding)) return false;
    return true;
}

}  // namespace

bool Vswprintf(uint8_t* base, uint32_t buffer, uint32_t format, uint32_t arguments, uint32_t scratch,
               int& written) {
    QEL_LOG_ONCE("sub_825A9980 _vswprintf_l");
    if (buffer == 0 || format == 0) return false;

    WideOutput dry_run(base, buffer, format, arguments, scratch, true);
    int discarded = 0;
    // The two bytes are for the closing NUL, which is stored outside WriteUnit and so is not
    // covered by its room check.
    if (!dry_run.Run(discarded) || dry_run.room() < 2) return false;

    // A fresh object starts again from the first argument and the start of the format. The two
    // runs can differ if the buffer overlaps the format, the arguments or a text, as only this one
    // writes to it.
    WideOutput real(base, buffer, format, arguments, scratch, false);
    if (!real.Run(written)) {
        // The output has begun: the translated routine can no longer start afresh.
        base::Log(base::LogLevel::kError,
                  "vswprintf: the formatted output failed after writing began (buffer 0x{:08X}, format 0x{:08X})",
                  buffer, format);
        std::abort();
    }
    // Goes right after the last unit and is not included in `written`; it is stored even when
    // `written` is -1.
    StoreUnit(base, real.out(), 0);
    return true;
}

}  // namespace c_runtime

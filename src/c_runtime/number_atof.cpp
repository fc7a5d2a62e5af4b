// atof: text to double with the title's scanner, its 12-byte arithmetic and
// its rounding to double.
#include "c_runtime/long_double12_arith.h"
#include "c_runtime/number_conversion.h"
#include "c_runtime/number_guest_data.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

// One digit more is stored than is kept, so a full store tells ScannedToLd12 that the mantissa ran
// past 24 digits.
constexpr int kMaxStoredDigits = 25;
constexpr int kKeptDigits = 24;
// Serves twice: Scan stops the exponent digits here, and ScannedToLd12 turns a total power of ten
// this large into infinity, or this far below zero into a zero.
constexpr int kExponentLimit = 5201;

// The work area of the text-to-number path.
constexpr uint32_t kScratchSlot = 0x50;
// The slots lie 16 bytes apart, so 12-byte values in them cannot overlap.
constexpr uint32_t kValueSlot = 0x60;
constexpr uint32_t kOperandSlot = 0x70;

// What the scanner found.
struct Scanned {
    bool number = false;      // a number was found at all
    bool digit_seen = false;  // it had a mantissa digit (leading zeros count)
    bool negative = false;
    int stored = 0;
    std::array<uint8_t, kMaxStoredDigits> digits{};
    // The stored digits count as an integer, and this is the power of ten that restores its size:
    // "12.34" stores 1234 with -2, and "0.05" stores 5 with -2.
    int decimal_exponent = 0;  // adjustments from the mantissa's digits
    int exponent = 0;          // the exponent digits' value with its sign
};

enum class State {
    kStart,
    kAfterSign,
    kLeadingZeros,
    kPointFirst,
    kIntegerDigits,
    kFractionDigits,
    kExponentLetter,
    kExponentSign,
    kExponentZeros,
    kExponentDigits,
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsNonZeroDigit(uint8_t c) { return c >= '1' && c <= '9'; }
// 'd' introduces an exponent just as 'e' does, so "1d3" reads as 1000.
bool IsExponentLetter(uint8_t c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// A state machine over the bytes at `p`. Inside the switch, `break` moves on to the next byte,
// while `continue` skips the increment so that the same byte is handled again by the new state. A
// byte that fits no branch of its state ends the scan with what has been gathered so far.
Scanned Scan(const uint8_t* base, uint32_t p, uint8_t point) {
    Scanned s;
    State state = State::kStart;
    bool exponent_negative = false;
    int exponent = 0;
    for (;;) {
        const uint8_t c = guest::load_be<uint8_t>(base, p);
        switch (state) {
            case State::kStart:
            case State::kAfterSign:
                if (IsNonZeroDigit(c)) {
                    state = State::kIntegerDigits;
                    continue;  // the digit is taken in its new state
                }
                if (c == point) {
                    state = State::kPointFirst;
                } else if (c == '0') {
                    state = State::kLeadingZeros;
                    continue;
                } else if (state == State::kStart && (c == '+' || c == '-')) {
                    // A sign is taken only in the first state, so "+-5" holds no number.
                    s.negative = c == '-';
                    state = State::kAfterSign;
                } else {
                    return s;  // no number
                }
                break;
            case State::kLeadingZeros:
                // Set before the byte is looked at: this state is entered on a '0' not yet
                // consumed, so a lone "0" already counts as a number. The zeros themselves are not
                // stored.
                s.number = s.digit_seen = true;
                if (c == '0') break;
                if (IsNonZeroDigit(c)) {
                    state = State::kIntegerDigits;
                    continue;
                }
                if (c == point) {
                    state = State::kFractionDigits;
                } else if (IsExponentLetter(c)) {
                    state = State::kExponentLetter;
                } else {
                    return s;
                }
                break;
            case State::kPointFirst:
                // A point with nothing before it needs a digit after it: ".5" goes on, "." alone
                // does not.
                if (!IsDigit(c)) return s;  // no number
                state = State::kFractionDigits;
                continue;
            case State::kIntegerDigits:
                s.number = true;
                if (IsDigit(c)) {
                    s.digit_seen = true;
                    if (s.stored < kMaxStoredDigits) {
                        s.digits[s.stored++] = static_cast<uint8_t>(c - '0');
                    } else {
                        // An integer digit that no longer fits still makes the number ten times
                        // larger: 27 integer digits leave 25 stored and an exponent of 2.
                        ++s.decimal_exponent;
                    }
                } else if (c == point) {
                    state = State::kFractionDigits;
                } else if (IsExponentLetter(c)) {
                    state = State::kExponentLetter;
                } else {
                    return s;
                }
                break;
            case State::kFractionDigits:
                s.number = true;
                if (IsDigit(c)) {
                    s.digit_seen = true;
                    // Zeros between the point and the first nonzero digit only shift the exponent,
                    // so they use up no room and the first stored digit is never 0. Fraction
                    // digits past the store are dropped with no adjustment, since they do not
                    // change the scale.
                    if (s.stored == 0 && c == '0') {
                        --s.decimal_exponent;
                    } else if (s.stored < kMaxStoredDigits) {
                        s.digits[s.stored++] = static_cast<uint8_t>(c - '0');
                        --s.decimal_exponent;
                    }
                } else if (IsExponentLetter(c)) {
                    state = State::kExponentLetter;
                } else {
                    return s;
                }
                break;
            case State::kExponentLetter:
            case State::kExponentSign:
            case State::kExponentZeros:
                if (IsNonZeroDigit(c)) {
                    state = State::kExponentDigits;
                    continue;
                }
                if (c == '0') {
                    state = State::kExponentZeros;
                } else if (state == State::kExponentLetter && (c == '+' || c == '-')) {
                    exponent_negative = c == '-';
                    state = State::kExponentSign;
                } else {
                    // The mantissa read so far stands, so "12e+" is 12.
                    return s;  // exponent 0
                }
                break;
            case State::kExponentDigits:
                if (!IsDigit(c)) {
                    s.exponent = exponent_negative ? -exponent : exponent;
                    return s;
                }
                // Once the limit is reached further digits are consumed but not added, so a long
                // exponent cannot overflow the int: "e99999" goes 9, 99, 999, then 5201, and stays
                // there.
                if (exponent < kExponentLimit) {
                    exponent = exponent * 10 + (c - '0');
                    if (exponent >= kExponentLimit) exponent = kExponentLimit;  // the rest is skipped
                }
                break;
        }
        ++p;
    }
}

// The kept digits as an integer, normalised into working form.
LongDouble12 DigitsToLd12(const Scanned& s) {
    // At most 24 digits arrive, and even with a last digit of 10 the value is no more than 10^24,
    // which is below 2^80 and so fits the 80-bit mantissa. It must not be zero, or the shifting
    // loops below would never end.
    unsigned __int128 value = 0;
    for (int i = 0; i < s.stored; ++i) value = value * 10 + s.digits[i];
    constexpr unsigned __int128 kTop16 = static_cast<unsigned __int128>(0xFFFF) << 64;
    constexpr unsigned __int128 kTopBit = static_cast<unsigned __int128>(1) << 79;
    // The biased exponent for a value whose top bit is bit 79: 0x3FFF + 79. The value 1 is shifted
    // by 4 x 16 and then 15 places, which brings the exponent down to 0x3FFF.
    int exponent = 0x404E;
    while ((value & kTop16) == 0) {
        value <<= 16;
        exponent -= 16;
    }
    while ((value & kTopBit) == 0) {
        value <<= 1;
        --exponent;
    }
    LongDouble12 out;
    out.exponent = static_cast<uint16_t>((s.negative ? kLd12SignBit : 0) | exponent);
    out.high = static_cast<uint32_t>(value >> 48);
    out.low = static_cast<uint32_t>(value >> 16);
    out.extension = static_cast<uint16_t>(value);
    return out;
}

// The value of a scanned number in working form (__strgtold12_l, __mtold12).
LongDouble12 ScannedToLd12(const uint8_t* base, Scanned s) {
    const uint16_t sign = s.negative ? kLd12SignBit : 0;
    if (s.stored == 0) return LongDouble12{sign, 0, 0, 0};  // all leading zeros: a zero of the sign

    if (s.stored > kKeptDigits) {
        // The 24th digit rises when it is itself 5 or more; a 9 becomes 10 and carries below.
        if (s.digits[kKeptDigits - 1] >= 5) ++s.digits[kKeptDigits - 1];
        s.stored = kKeptDigits;
        // Dropping the 25th digit divides the stored integer by ten; the exponent makes up for it.
        ++s.decimal_exponent;
    }
    // Trailing zeros move into the exponent, so "1.0" becomes 1 with exponent 0 and needs no
    // scaling. The first stored digit is not 0, so at least one digit stays and DigitsToLd12 gets
    // a nonzero value.
    while (s.stored > 0 && s.digits[s.stored - 1] == 0) {
        --s.stored;
        ++s.decimal_exponent;
    }

    // For "12.5e3" the digits are 125, with -1 from the fraction and 3 from the exponent, so 125
    // is scaled by 10^2.
    const int total = s.exponent + s.decimal_exponent;
    if (total >= kExponentLimit) return Ld12Infinity(sign);
    if (total <= -kExponentLimit) return LongDouble12{sign, 0, 0, 0};

    QEL_LOG_ONCE("sub_825B7F10 __mtold12");
    Frame frame;
    LongDouble12 value = DigitsToLd12(s);
    if (total != 0) {
        // The low 16 mantissa bits are cleared only ahead of scaling; with a total of 0 they
        // survive and reach the rounding in AtofL.
        value.extension = 0;
        frame.Set(kValueSlot, value);
        MultTenPow(base, frame, kValueSlot, kScratchSlot, kOperandSlot, total);
        value = frame.Get(kValueSlot);
    }
    return value;
}

}  // namespace

// `bits` is set only when the result is true. A text without a number is still handled, and gives
// zero.
bool AtofL(const uint8_t* base, uint32_t text, uint64_t& bits) {
    if (text == 0) return false;
    uint32_t p = text;
    for (;;) {
        // The class table is indexed by a single byte, so this test has to come before each
        // lookup.
        if (LocaleMaxCharLength(base) > 1) return false;
        if ((LocaleClassOf(base, guest::load_be<uint8_t>(base, p)) & kClassSpace) == 0) break;
        ++p;
    }
    QEL_LOG_ONCE("sub_825AB0C0 _atof_l");
    QEL_LOG_ONCE("sub_825AFDC8 _fltin2");
    // Skips these four characters whatever class the locale's table gives them.
    for (uint8_t c = guest::load_be<uint8_t>(base, p); c == ' ' || c == '\t' || c == '\n' || c == '\r';
         c = guest::load_be<uint8_t>(base, ++p)) {
    }

    QEL_LOG_ONCE("sub_825B36B8 __strgtold12_l");
    const Scanned scanned = Scan(base, p, DecimalPoint(base));
    // The sign is dropped here, so "-x" gives +0.0, whereas "-0" has a digit and goes on with its
    // sign.
    if (!scanned.number || !scanned.digit_seen) {
        bits = 0;  // +0.0
        return true;
    }
    const LongDouble12 value = ScannedToLd12(base, scanned);
    int status = 0;
    bits = Ld12ToDouble(value, value.extension, status);
    return true;
}

}  // namespace c_runtime

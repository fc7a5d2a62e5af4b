/*
 * Expands a printf-style format read from guest memory into a host string of bounded length, and
 * copies such a string into a guest buffer with a closing NUL. Run walks the format once, copies
 * plain bytes and leaves each '%' to Conversion, which parses the fields, fetches the arguments
 * and passes the value on to be laid out. All text goes through Output, which drops what exceeds
 * the limit. The format offset and the argument index are shared state that only moves forward, so
 * the order of the reads decides what each one gets.
 */
#include "c_runtime/format_bounded.h"

#include <algorithm>

#include "c_runtime/mem_guest_access.h"

namespace c_runtime {
namespace {

// The text made so far; everything past the limit is dropped.
class Output {
public:
    explicit Output(size_t limit) : limit_(limit) {}

    bool Full() const { return text_.size() >= limit_; }
    void Put(char c) {
        if (!Full()) text_.push_back(c);
    }
    void Repeat(char c, size_t count) {
        // The min keeps the unsigned subtraction from wrapping. With limit 10 and 8 bytes held, a
        // count of 5 adds 2.
        const size_t room = limit_ - std::min(limit_, text_.size());
        text_.append(std::min(count, room), c);
    }
    void Append(std::string_view s) { text_.append(s.substr(0, limit_ - std::min(limit_, text_.size()))); }
    std::string Take() { return std::move(text_); }

private:
    size_t limit_;
    std::string text_;
};

// A width or precision past this is taken as this: no text this long fits.
constexpr uint32_t kMaxField = 1u << 20;

// One parsed conversion. has_precision keeps "%.0d" apart from "%d", which print a zero value
// differently.
struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    uint32_t width = 0;
    bool has_precision = false;
    uint32_t precision = 0;
    int size = 0;  // 0 none, 1 h, 2 hh, 3 l
    char conversion = 0;
};

// Good for one Run: the offsets are not reset and Take moves the text out.
class Formatter {
public:
    Formatter(const uint8_t* base, uint32_t format, uint32_t arguments, size_t limit)
        : base_(base), format_(format), arguments_(arguments), out_(limit) {}

    std::string Run() {
        // A full output ends the scan early; the conversions left are neither parsed nor given
        // arguments.
        while (at_ < kFormatScanLimit && !out_.Full()) {
            const char c = Peek();
            if (c == '\0') break;
            ++at_;
            if (c != '%') {
                out_.Put(c);
                continue;
            }
            Conversion(at_ - 1);
        }
        return out_.Take();
    }

private:
    char Peek() const { return static_cast<char>(LoadByte(base_, format_ + at_)); }
    uint32_t NextWord() {
        // Each argument takes one slot whatever its conversion, and its value is the word 4 bytes
        // into the slot.
        const uint32_t word = LoadWord(base_, arguments_ + next_argument_ * kArgumentSlotSize + 4);
        ++next_argument_;
        return word;
    }
    uint32_t Digits() {
        uint32_t value = 0;
        while (at_ < kFormatScanLimit && Peek() >= '0' && Peek() <= '9') {
            // Clamping at every digit keeps value * 10 + 9 far below 32-bit overflow, while the
            // surplus digits are still consumed. Without digits the result is 0, so "%.d" means
            // precision 0.
            value = std::min(kMaxField, value * 10 + static_cast<uint32_t>(Peek() - '0'));
            ++at_;
        }
        return value;
    }

    static bool* FlagOf(Spec& spec, char c) {
        switch (c) {
            case '-': return &spec.left;
            case '+': return &spec.plus;
            case ' ': return &spec.space;
            case '#': return &spec.alternate;
            case '0': return &spec.zero;
            default: return nullptr;
        }
    }

    // One conversion; `start` is the offset of its '%'.
    void Conversion(uint32_t start) {
        Spec spec;
        // Flags may come in any order and repeat. Leading zeros end here, so "%05d" sets zero and
        // leaves 5 as the width.
        while (at_ < kFormatScanLimit) {
            bool* flag = FlagOf(spec, Peek());
            if (!flag) break;
            *flag = true;
            ++at_;
        }
        bool width_argument = false, precision_argument = false;
        if (at_ < kFormatScanLimit && Peek() == '*') {
            width_argument = true;
            ++at_;
        } else {
            spec.width = Digits();
        }
        if (at_ < kFormatScanLimit && Peek() == '.') {
            ++at_;
            spec.has_precision = true;
            if (at_ < kFormatScanLimit && Peek() == '*') {
                precision_argument = true;
                ++at_;
            } else {
                spec.precision = Digits();
            }
        }
        if (at_ < kFormatScanLimit && Peek() == 'h') {
            ++at_;
            spec.size = 1;
            if (at_ < kFormatScanLimit && Peek() == 'h') {
                ++at_;
                spec.size = 2;
            }
        } else if (at_ < kFormatScanLimit && Peek() == 'l') {
            // Just one 'l' is taken: in "%lld" the second stands as the conversion letter, which
            // is unknown, and the form is copied as text.
            ++at_;
            spec.size = 3;
        }
        spec.conversion = at_ < kFormatScanLimit ? Peek() : '\0';
        // Tested before any argument is fetched, so an unknown form uses none, not even for its
        // '*': "%5.2f" comes out as "%5.2f".
        if (!Known(spec.conversion)) {
            CopyLiterally(start);
            return;
        }
        ++at_;
        // Width, precision and value must be fetched in this order: "%*.*d" with 5, 3 and 7 gives
        // "  007".
        if (width_argument) {
            const auto width = static_cast<int32_t>(NextWord());
            if (width < 0) spec.left = true;
            // Negating as unsigned is defined for the lowest int32_t too. A width of -8 becomes 8
            // with left alignment.
            spec.width = std::min<uint32_t>(
                kMaxField, width < 0 ? 0u - static_cast<uint32_t>(width) : static_cast<uint32_t>(width));
        }
        if (precision_argument) {
            const auto precision = static_cast<int32_t>(NextWord());
            // A negative precision counts as none given, so "%.*d" with -1 prints like "%d".
            spec.has_precision = precision >= 0;
            spec.precision = std::min<uint32_t>(kMaxField, precision < 0 ? 0u : static_cast<uint32_t>(precision));
        }
        switch (spec.conversion) {
            case '%':
                out_.Put('%');
                break;
            case 'c':
                Character(spec, static_cast<char>(NextWord()));
                break;
            case 's':
                Text(spec, NextWord());
                break;
            case 'p':
                // Pointers print as eight upper-case hex digits without a prefix, 0 as "00000000";
                // width and '-' still apply.
                spec.conversion = 'X';
                spec.has_precision = true;
                spec.precision = 8;
                spec.alternate = false;
                spec.size = 0;
                Integer(spec, NextWord());
                break;
            default:
                Integer(spec, NextWord());
                break;
        }
    }

    static bool Known(char c) {
        return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o' || c == 'c' || c == 's' ||
               c == 'p' || c == '%';
    }

    // An unknown form: its bytes from the '%' up to and including the
    // conversion letter (up to the format's NUL when it ends there).
    void CopyLiterally(uint32_t start) {
        // A NUL is not stepped over, so Run meets it next and stops.
        if (at_ < kFormatScanLimit && Peek() != '\0') ++at_;
        for (uint32_t i = start; i < at_; ++i) out_.Put(static_cast<char>(LoadByte(base_, format_ + i)));
    }

    void Padded(const Spec& spec, std::string_view body) {
        // Compared before subtracting, as the unsigned difference would wrap for a body wider than
        // the field. The zero flag has no effect here: "%05s" pads with spaces.
        const size_t pad = spec.width > body.size() ? spec.width - body.size() : 0;
        if (!spec.left) out_.Repeat(' ', pad);
        out_.Append(body);
        if (spec.left) out_.Repeat(' ', pad);
    }

    void Character(const Spec& spec, char c) { Padded(spec, std::string_view(&c, 1)); }

    void Text(const Spec& spec, uint32_t address) {
        if (address == 0) {
            static constexpr std::string_view kNull = "(null)";
            Padded(spec, spec.has_precision ? kNull.substr(0, spec.precision) : kNull);
            return;
        }
        // No more than the output can hold is ever needed: a longer text is
        // cut there anyway, and then no padding remains.
        uint32_t bound = std::min<uint32_t>(kTextScanLimit, kMaxField);
        // The precision limits the reading itself, so "%.4s" works on four bytes that no NUL
        // follows.
        if (spec.has_precision) bound = std::min(bound, spec.precision);
        std::string text;
        for (uint32_t i = 0; i < bound; ++i) {
            const char c = static_cast<char>(LoadByte(base_, address + i));
            if (c == '\0') break;
            text.push_back(c);
        }
        Padded(spec, text);
    }

    void Integer(const Spec& spec, uint32_t word) {
        const char c = spec.conversion;
        const bool is_signed = c == 'd' || c == 'i';
        uint32_t magnitude = word;
        bool negative = false;
        if (spec.size == 1) magnitude &= 0xFFFFu;
        if (spec.size == 2) magnitude &= 0xFFu;
        if (is_signed) {
            int32_t value = static_cast<int32_t>(word);
            // The narrowed value is sign-extended again: "%hd" of 0x0000FFFF prints -1. Size 3
            // changes nothing, as the word already has 32 bits.
            if (spec.size == 1) value = static_cast<int16_t>(word);
            if (spec.size == 2) value = static_cast<int8_t>(word);
            negative = value < 0;
            magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        }
        const uint32_t radix = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
        const char* digits_of = c == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        std::string digits;
        // Zero yields no digits here; the next line adds "0" only without a precision, so "%.0d"
        // of 0 is empty.
        for (uint32_t v = magnitude; v != 0; v /= radix) digits.insert(digits.begin(), digits_of[v % radix]);
        if (!spec.has_precision && digits.empty()) digits = "0";
        const size_t precision = spec.has_precision ? spec.precision : 0;
        if (digits.size() < precision) digits.insert(0, precision - digits.size(), '0');
        // Runs after the precision's zeros, which may already supply the leading 0: 8 gives "010"
        // for both "%#o" and "%#.3o".
        if (c == 'o' && spec.alternate && (digits.empty() || digits.front() != '0')) digits.insert(0, 1, '0');

        std::string prefix;
        if (is_signed) {
            if (negative)
                prefix = "-";
            else if (spec.plus)
                prefix = "+";
            else if (spec.space)
                prefix = " ";
        }
        if ((c == 'x' || c == 'X') && spec.alternate && magnitude != 0) prefix = c == 'x' ? "0x" : "0X";

        const size_t body = prefix.size() + digits.size();
        const size_t pad = spec.width > body ? spec.width - body : 0;
        // Zeros go between prefix and digits: "%05d" of -42 gives "-0042". A '-' flag or a
        // precision turns this off, and spaces fill the field.
        if (spec.zero && !spec.left && !spec.has_precision) {
            out_.Append(prefix);
            out_.Repeat('0', pad);
            out_.Append(digits);
            return;
        }
        if (!spec.left) out_.Repeat(' ', pad);
        out_.Append(prefix);
        out_.Append(digits);
        if (spec.left) out_.Repeat(' ', pad);
    }

    const uint8_t* base_;
    uint32_t format_;
    uint32_t arguments_;
    uint32_t at_ = 0;  // offset of the next format byte
    uint32_t next_argument_ = 0;
    Output out_;
};

}  // namespace

std::string FormatGuestText(const uint8_t* base, uint32_t format, uint32_t arguments, size_t limit) {
    return Formatter(base, format, arguments, limit).Run();
}

uint32_t StoreGuestText(uint8_t* base, uint32_t buffer, uint32_t capacity, std::string_view text) {
    // Without this test capacity - 1 would wrap, and there is no room even for the NUL.
    if (capacity == 0) return 0;
    // One byte is kept for the NUL: capacity 4 and "hello" store "hel" and return 3.
    const auto length = static_cast<uint32_t>(std::min<size_t>(text.size(), capacity - 1));
    for (uint32_t i = 0; i < length; ++i) StoreByte(base, buffer + i, static_cast<uint8_t>(text[i]));
    StoreByte(base, buffer + length, 0);
    return length;
}

}  // namespace c_runtime

/*
 * Expands a guest format string by walking it once, copying plain characters and rebuilding each %
 * directive for the host's snprintf. Flags, width and precision are carried over, but the length
 * letters are dropped: they only choose how many bits of the 64-bit argument count, and the value
 * is then printed as a long long. Each conversion consumes one argument, and a directive that
 * can't be handled abandons the whole expansion.
 */
#include "kernel/debug_format.h"

#include <cstdio>
#include <cstring>

#include "kernel/guest_text.h"

namespace kivo::kernel {
namespace {

constexpr size_t kWidthLimit = 4096;    // wider fields are refused, not built
constexpr size_t kOutputLimit = 16384;  // the expanded text is cut here

// The first snprintf only measures and the second writes, with one extra byte for the terminator
// that is then cut off. An empty result, such as %s of an empty text, adds nothing.
template <class T>
void AppendFormatted(std::string& out, const std::string& directive, T value) {
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length <= 0) return;
    std::string formatted(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(formatted.data(), formatted.size(), directive.c_str(), value);
    formatted.resize(static_cast<size_t>(length));
    out += formatted;
}

// Reads a run of decimal digits into directive; answers false when the number is
// too large to be a sensible field.
bool TakeNumber(std::string_view format, size_t& at, std::string& directive) {
    size_t number = 0;
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
        number = number * 10 + static_cast<size_t>(format[at] - '0');
        // Tested after every digit, so number can't overflow however long the run: 4096 passes,
        // while 5000 fails on its fourth digit. No digits at all is fine and leaves directive
        // unchanged.
        if (number > kWidthLimit) return false;
        directive += format[at++];
    }
    return true;
}

// Only the low bits count: 0xFFFF at 16 bits becomes -1, at 32 bits 65535.
int64_t SignExtend(uint64_t value, int bits) {
    switch (bits) {
        case 8: return static_cast<int8_t>(value);
        case 16: return static_cast<int16_t>(value);
        case 32: return static_cast<int32_t>(value);
        default: return static_cast<int64_t>(value);
    }
}

// Shifting a 64-bit value by 64 is undefined, hence the early answer.
uint64_t ZeroExtend(uint64_t value, int bits) { return bits >= 64 ? value : value & ((uint64_t{1} << bits) - 1); }

}  // namespace

std::optional<std::string> ExpandDebugFormat(const uint8_t* base, std::string_view format,
                                             std::span<const uint64_t> args) {
    std::string out;
    size_t next_arg = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        // Tested between items, so one wide field can overshoot the limit; the resize at the end
        // cuts that. Directives after this point are not checked any more.
        if (out.size() >= kOutputLimit) break;
        if (format[at] != '%') {
            out += format[at];
            continue;
        }
        ++at;
        if (at < format.size() && format[at] == '%') {
            out += '%';
            continue;
        }
        std::string directive = "%";
        while (at < format.size() && std::strchr("-+ #0", format[at]) && format[at] != '\0') directive += format[at++];
        if (!TakeNumber(format, at, directive)) return std::nullopt;
        if (at < format.size() && format[at] == '.') {
            directive += format[at++];
            if (!TakeNumber(format, at, directive)) return std::nullopt;
        }
        // The guest's long is 32 bits; its long long and I64 are 64.
        int bits = 32;
        // The two-letter forms must come before the single letters: otherwise %lld would lose one
        // l and be refused at the second.
        if (format.substr(at, 2) == "ll") {
            bits = 64, at += 2;
        } else if (format.substr(at, 3) == "I64") {
            bits = 64, at += 3;
        } else if (format.substr(at, 3) == "I32") {
            at += 3;
        } else if (format.substr(at, 2) == "hh") {
            bits = 8, at += 2;
        } else if (at < format.size() && format[at] == 'h') {
            bits = 16, ++at;
        } else if (at < format.size() && format[at] == 'l') {
            ++at;
        }
        if (at >= format.size()) return std::nullopt;
        const char conversion = format[at];
        // strchr also matches the terminating zero, so a zero character in the format needs its
        // own test.
        if (!std::strchr("diuxXocsp", conversion) || conversion == '\0') return std::nullopt;
        if (next_arg >= args.size()) return std::nullopt;
        const uint64_t arg = args[next_arg++];
        switch (conversion) {
            case 'd':
            case 'i':
                AppendFormatted(out, directive + "lld", static_cast<long long>(SignExtend(arg, bits)));
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                AppendFormatted(out, directive + "ll" + conversion, static_cast<unsigned long long>(ZeroExtend(arg, bits)));
                break;
            case 'c':
                AppendFormatted(out, directive + "c", static_cast<int>(static_cast<unsigned char>(arg)));
                break;
            case 's': {
                const uint32_t address = static_cast<uint32_t>(arg);
                const std::string text = address == 0 ? std::string("(null)") : ReadGuestText(base, address);
                AppendFormatted(out, directive + "s", text.c_str());
                break;
            }
            case 'p':
                // Flags, width and precision are ignored here; a pointer always prints as eight
                // hex digits.
                AppendFormatted(out, std::string("%08X"), static_cast<unsigned>(static_cast<uint32_t>(arg)));
                break;
        }
    }
    if (out.size() > kOutputLimit) out.resize(kOutputLimit);
    return out;
}

}  // namespace kivo::kernel

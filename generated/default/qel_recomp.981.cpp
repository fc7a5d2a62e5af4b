// Translated functions: the least form of the title's formatted print, the
// one the pool-A objects name their textures and entries with. It forms the
// text of a format and word values into a buffer, as the standard formatted
// print does, for the conversions the title's name formats use: %s, %d and
// %i, %u, %x and %X, %c and %%, with the flags - and 0 and a width, and the
// length h on %d, %i, %u, %x and %X (the value taken as 16 bits: the replay
// names' race values). Any other conversion is copied as it stands and takes
// no value.
#include <algorithm>
#include <cstdint>
#include <string>

#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// A format is read up to its NUL or this many bytes.
constexpr uint32_t kFormatLimit = 4096;
// A %s text is read up to its NUL or this many bytes; a width past this is
// taken as this.
constexpr uint32_t kTextLimit = 255;
// The values: r5 to r10, then the caller's parameter area from its ninth
// doubleword on (a word value in each slot's low word).
constexpr uint32_t kRegisterValues = 6;
constexpr uint32_t kParameterArea = 24, kSlotSize = 8;
constexpr uint32_t kFirstStackSlot = 8;  // r3 .. r10 have the first eight slots

class Print {
public:
    Print(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base) {}

    std::string Run(uint32_t format) {
        uint32_t at = 0;
        auto next = [&] { return at < kFormatLimit ? static_cast<char>(Byte(format + at)) : '\0'; };
        for (char c = next(); c != '\0'; c = next()) {
            ++at;
            if (c != '%') {
                out_.push_back(c);
                continue;
            }
            const uint32_t start = at - 1;
            bool left = false, zero = false;
            for (c = next(); c == '-' || c == '0'; c = next()) {
                (c == '-' ? left : zero) = true;
                ++at;
            }
            uint32_t width = 0;
            for (; c >= '0' && c <= '9'; c = next()) {
                width = std::min(kTextLimit, width * 10 + static_cast<uint32_t>(c - '0'));
                ++at;
            }
            bool half = false;
            if (c == 'h') {
                half = true;
                ++at;
                c = next();
                if (c != '\0' && c != 'd' && c != 'i' && c != 'u' && c != 'x' && c != 'X') c = '?';  // copied as it stands
            }
            if (c != '\0') ++at;
            auto value = [&] {
                const uint32_t v = Value();
                if (!half) return v;
                return c == 'd' || c == 'i' ? static_cast<uint32_t>(static_cast<int16_t>(v)) : (v & 0xFFFFu);
            };
            switch (c) {
                case '%': out_.push_back('%'); break;
                case 's': Field(Text(Value()), width, left, false); break;
                case 'd':
                case 'i': Field(std::to_string(static_cast<int32_t>(value())), width, left, zero); break;
                case 'u': Field(std::to_string(value()), width, left, zero); break;
                case 'x': Field(Hex(value(), "0123456789abcdef"), width, left, zero); break;
                case 'X': Field(Hex(value(), "0123456789ABCDEF"), width, left, zero); break;
                case 'c': Field(std::string(1, static_cast<char>(Value())), width, left, false); break;
                default:  // copied as it stands (not the NUL that ends the format)
                    for (uint32_t i = start; i < at; ++i) out_.push_back(static_cast<char>(Byte(format + i)));
                    break;
            }
        }
        return std::move(out_);
    }

private:
    uint8_t Byte(uint32_t address) const {
        uint8_t* base = base_;
        return PPC_LOAD_U8(address);
    }
    uint32_t Value() {
        const uint32_t k = next_value_++;
        if (k < kRegisterValues) return U32(ctx_.gpr(5 + k));
        uint8_t* base = base_;
        const uint32_t slot = kFirstStackSlot + (k - kRegisterValues);
        return PPC_LOAD_U32(U32(ctx_.r1) + kParameterArea + kSlotSize * slot + 4);
    }
    std::string Text(uint32_t address) const {
        if (address == 0) return "(null)";
        std::string text;
        for (uint32_t i = 0; i < kTextLimit; ++i) {
            const char c = static_cast<char>(Byte(address + i));
            if (c == '\0') break;
            text.push_back(c);
        }
        return text;
    }
    static std::string Hex(uint32_t v, const char* digits) {
        std::string s;
        do {
            s.insert(s.begin(), digits[v & 15u]);
            v >>= 4;
        } while (v != 0);
        return s;
    }
    void Field(const std::string& text, uint32_t width, bool left, bool zero) {
        const size_t pad = width > text.size() ? width - text.size() : 0;
        if (left) {
            out_ += text;
            out_.append(pad, ' ');
        } else if (zero) {
            // Zeros go after a sign.
            const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
            out_ += text.substr(0, sign);
            out_.append(pad, '0');
            out_ += text.substr(sign);
        } else {
            out_.append(pad, ' ');
            out_ += text;
        }
    }

    PPCContext& ctx_;
    uint8_t* base_;
    std::string out_;
    uint32_t next_value_ = 0;
};

}  // namespace

// sub_825A93D0 the formatted print (r3 buffer, r4 format, r5 onwards the
// values) -> r3 the number of bytes written before the NUL. A leaf: no frame.
PPC_FUNC_IMPL(__imp__sub_825A93D0) {
    const uint32_t buffer = U32(ctx.r3);
    // qel-fix: the title's print reads a %s text up to its NUL however far
    // that is, so a name from past the name table could run over the caller's
    // stack; a text is read for at most 255 bytes.
    const std::string text = Print(ctx, base).Run(U32(ctx.r4));
    for (uint32_t i = 0; i < text.size(); ++i) PPC_STORE_U8(buffer + i, static_cast<uint8_t>(text[i]));
    PPC_STORE_U8(buffer + static_cast<uint32_t>(text.size()), 0);
    ctx.r3 = static_cast<uint32_t>(text.size());
}

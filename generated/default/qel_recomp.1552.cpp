// Translated function: the least form of the title's formatted scan of a
// counted text, the one the replay list reads its content names back with.
// It reads the text against a format, as the standard formatted scan does,
// for the conversions the replay name format uses: %d, %u, %x and %X, each
// with a width and the length h (a 16-bit store), and %%; a white-space byte
// of the format takes any white space of the text, any other byte must match.
// A conversion it does not know ends the scan.
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/replay_saves.h"

using namespace ppc_ops;

namespace {

// A format is read up to its NUL or this many bytes.
constexpr uint32_t kFormatLimit = 4096;
// The answer addresses: r6 to r10, then the caller's parameter area.
constexpr uint32_t kFirstAddress = 3, kRegisterArguments = 8;
constexpr int32_t kEndOfText = -1;

bool Space(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int Digit(uint8_t c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Scan {
public:
    Scan(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base), text_(U32(ctx.r3)), length_(U32(ctx.r4)) {}

    // The fields stored, or -1 when the text ended before the first one.
    int32_t Run(uint32_t format) {
        for (uint32_t at = 0; at < kFormatLimit;) {
            const uint8_t c = Byte(format + at++);
            if (c == 0) break;
            if (Space(c)) {
                SkipSpace();
                continue;
            }
            if (c != '%') {
                if (!Take(c)) return Ended();
                continue;
            }
            uint32_t width = 0;
            for (int d; at < kFormatLimit && (d = Digit(Byte(format + at), false)) >= 0; ++at)
                width = width * 10 + static_cast<uint32_t>(d);
            bool half = false;
            if (at < kFormatLimit && Byte(format + at) == 'h') {
                half = true;
                ++at;
            }
            const uint8_t conversion = at < kFormatLimit ? Byte(format + at++) : 0;
            if (conversion == '%') {
                if (half || width != 0) return stored_;
                SkipSpace();
                if (!Take('%')) return Ended();
                continue;
            }
            if (conversion != 'd' && conversion != 'u' && conversion != 'x' && conversion != 'X') return stored_;
            SkipSpace();
            if (AtEnd()) return Ended();
            uint32_t value = 0;
            if (!Number(conversion == 'x' || conversion == 'X', width == 0 ? 0xFFFFFFFFu : width, value))
                return stored_;
            Store(half, value);
        }
        return stored_;
    }

private:
    uint8_t Byte(uint32_t address) const {
        uint8_t* base = base_;
        return PPC_LOAD_U8(address);
    }
    bool AtEnd() const { return read_ >= length_ || Byte(text_ + read_) == 0; }
    uint8_t Peek() const { return AtEnd() ? 0 : Byte(text_ + read_); }
    void SkipSpace() {
        while (!AtEnd() && Space(Peek())) ++read_;
    }
    bool Take(uint8_t c) {
        if (AtEnd() || Peek() != c) return false;
        ++read_;
        return true;
    }
    int32_t Ended() const { return AtEnd() && stored_ == 0 ? kEndOfText : stored_; }
    // A sign, then at least one digit; at most `width` bytes. The value wraps
    // at 2^32, as the title's does.
    bool Number(bool hex, uint32_t width, uint32_t& value) {
        bool negative = false;
        uint32_t used = 0;
        if (used < width && (Peek() == '-' || Peek() == '+')) {
            negative = Peek() == '-';
            ++read_;
            ++used;
        }
        bool any = false;
        for (int d; used < width && !AtEnd() && (d = Digit(Peek(), hex)) >= 0; ++used, ++read_) {
            value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
            any = true;
        }
        if (negative) value = 0u - value;
        return any;
    }
    uint32_t Address(uint32_t k) const {
        if (k < kRegisterArguments) return U32(ctx_.gpr(3 + k));
        uint8_t* base = base_;
        return PPC_LOAD_U32(U32(ctx_.r1) + replay_saves::PrintArgument(k) + 4);
    }
    void Store(bool half, uint32_t value) {
        uint8_t* base = base_;
        const uint32_t to = Address(kFirstAddress + static_cast<uint32_t>(stored_));
        if (half) PPC_STORE_U16(to, value);
        else PPC_STORE_U32(to, value);
        ++stored_;
    }

    PPCContext& ctx_;
    uint8_t* base_;
    uint32_t text_, length_;
    uint32_t read_ = 0;
    int32_t stored_ = 0;
};

}  // namespace

// sub_825AA058 the formatted scan of a counted text (r3 text, r4 its length,
// r5 format, r6 onwards the answer addresses) -> r3 the fields stored, -1
// when the text ended before the first. A leaf: no frame.
PPC_FUNC_IMPL(__imp__sub_825AA058) {
    const int32_t stored = Scan(ctx, base).Run(U32(ctx.r5));
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(stored));
}

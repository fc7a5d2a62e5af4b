// The number conversion and the wide formatted output, each beside the host
// libc call that does the same work, in one run (bench_support::MeasurePair:
// the two sides take turns round by round and the ratio comes from this run):
// atof against strtod, the %f conversion against snprintf, vswprintf against
// the host's swprintf.
//
// Counters: native_ns and host_ns (medians) per call, ratio (native over
// host, of the medians), ratio_min (of the fastest rounds).
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "c_runtime/format_wide_output.h"
#include "c_runtime/long_double12.h"
#include "c_runtime/number_conversion.h"
#include "c_runtime/number_guest_data.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "support/paired.h"

namespace {

// Guest addresses laid out by hand, with nothing checking for overlap: kBuffer has 0x1000 bytes
// before kWide begins, so longer output would overwrite the %s argument.
constexpr uint32_t kLocaleInformation = 0x40F00000;
constexpr uint32_t kClassTable = 0x40F01000;
constexpr uint32_t kNumericRecord = 0x40F02000;
constexpr uint32_t kDecimalPoint = 0x40F02100;
constexpr uint32_t kText = 0x40000000;
constexpr uint32_t kFormat = 0x40001000;
constexpr uint32_t kArguments = 0x40002000;
constexpr uint32_t kBuffer = 0x40003000;
constexpr uint32_t kScratch = 0x40008000;
constexpr uint32_t kWide = 0x40004000;

// The exponent shifts the point three places, so this text parses to the same value as kValue
// while exercising sign, fraction and exponent.
const char* const kNumberText = "-12345.678901e-3";
const double kValue = -12.345678901;

// A guest window with the title's tables as a test would build them.
struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    // Initialised from window, so it must stay declared after it.
    uint8_t* base = window->base();

    template <class T>
    void Put(uint32_t address, T value) {
        guest::store_be<T>(base, address, value);
    }
    // The loop tests the character it has just stored, so the terminator is written too: "." takes
    // two bytes, and an empty string one.
    void Text(uint32_t address, const char* text) {
        do Put<uint8_t>(address++, static_cast<uint8_t>(*text)); while (*text++);
    }
    void WideText(uint32_t address, const char16_t* text) {
        do Put<uint16_t>(address, *text), address += 2; while (*text++);
    }
    // Writes one 12-byte table entry. The value must be positive and finite, as no sign is
    // encoded. frexp's fraction is at least 0.5, so scaling by 2^64 sets the mantissa's top bit.
    // For 10 = 0.625 * 2^4 the exponent word is 0x3FFE + 4 = 0x4002 and the mantissa
    // 0xA000000000000000.
    void Power(uint32_t table, int index, long double value) {
        int exponent;
        const long double fraction = std::frexp(value, &exponent);  // [0.5, 1)
        const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        const c_runtime::LongDouble12 v{static_cast<uint16_t>(0x3FFE + exponent), static_cast<uint32_t>(mantissa >> 32),
                                        static_cast<uint32_t>(mantissa), 0};
        uint8_t bytes[12];
        v.Store(bytes);
        for (int i = 0; i < 12; ++i) Put<uint8_t>(table + 12 * index + i, bytes[i]);
    }

    Window() {
        Put<uint32_t>(c_runtime::kLocaleRecord, kLocaleInformation);
        Put<uint32_t>(kLocaleInformation + c_runtime::kLocaleMaxCharLength, 1);
        Put<uint32_t>(kLocaleInformation + c_runtime::kLocaleClassTable, kClassTable);
        // Class entries are 16 bits wide, hence the doubled index: the space (0x20) lands at
        // offset 0x40.
        for (uint8_t c : {' ', '\t', '\n', '\v', '\f', '\r'}) Put<uint16_t>(kClassTable + 2 * c, c_runtime::kClassSpace);
        // The decimal point is reached through two pointers: this word leads to the record, whose
        // first word leads to the string.
        Put<uint32_t>(c_runtime::kNumericFormatPointer, kNumericRecord);
        Put<uint32_t>(kNumericRecord, kDecimalPoint);
        Text(kDecimalPoint, ".");
        // Seven entries per group, one for each nonzero octal digit of a decimal exponent: slot
        // group * 7 + k - 1 holds 10^(k * 8^group). Group 2 with k = 3 fills slot 16 with 10^192.
        // The last group stops at 10^4096, because 10^8192 is beyond the range of an 80-bit long
        // double.
        for (int group = 0, scale = 1; group < 5; ++group, scale *= 8) {
            for (int k = 1; k <= 7 && (group < 4 || k == 1); ++k) {
                Power(c_runtime::kPositivePowersOfTen, group * 7 + k - 1, std::pow(10.0L, k * scale));
                Power(c_runtime::kNegativePowersOfTen, group * 7 + k - 1, std::pow(10.0L, -k * scale));
            }
        }
        // Format classes and states: only what the benchmark's format needs.
        auto set_class = [&](char c, uint8_t cls) {
            const uint32_t a = c_runtime::kFormatClasses + static_cast<uint8_t>(c);
            Put<uint8_t>(a, static_cast<uint8_t>((guest::load_be<uint8_t>(base, a) & 0xF0) | cls));
        };
        auto set_next = [&](int cls, int state, uint8_t next) {
            const uint32_t a = c_runtime::kFormatStates + cls * 8 + state;
            Put<uint8_t>(a, static_cast<uint8_t>((guest::load_be<uint8_t>(base, a) & 0x0F) | (next << 4)));
        };
        set_class('%', 1);
        set_class('.', 2);
        set_class('-', 6);
        for (char c = '0'; c <= '9'; ++c) set_class(c, 5);
        for (char c : {'d', 'f', 's', 'x'}) set_class(c, 8);
        // State 7 follows a finished type, so a new field can start there as well as from 0.
        // "%-8.3f" walks 0, 1, 2, 3, 4, 5, 7: percent, flag, width, dot, precision, type.
        for (int s : {0, 7}) set_next(1, s, 1);      // % starts a field
        for (int s : {1, 2}) set_next(6, s, 2);      // flags
        for (int s : {1, 2, 3}) set_next(5, s, 3);   // width
        for (int s : {1, 2, 3}) set_next(2, s, 4);   // dot
        for (int s : {4, 5}) set_next(5, s, 5);      // precision
        for (int s = 1; s <= 6; ++s) set_next(8, s, 7);  // type
        Put<uint32_t>(c_runtime::kFloatConversionHook, c_runtime::kTitleFloatConversion);

        Text(kText, kNumberText);
        WideText(kFormat, u"%5d|%-8.3f|%s|%x");
        // Arguments occupy 8-byte slots. A 32-bit value sits in the second half of its big-endian
        // slot, hence offsets 4, 20 and 28, while the double fills the whole slot at 8. Their
        // order must follow kFormat.
        Put<uint32_t>(kArguments + 4, 42);
        Put<double>(kArguments + 8, kValue);
        Put<uint32_t>(kArguments + 20, kWide);
        Put<uint32_t>(kArguments + 28, 0xBEEF);
        WideText(kWide, u"wide");
    }
};

// Built on the first call and then shared by the benchmarks, each of which calls it before timing,
// so building the tables is not measured.
Window& TheWindow() {
    static Window w;
    return w;
}

constexpr int kRounds = 5;
constexpr int kCallsPerRound = 20000;

void BM_Atof(benchmark::State& state) {
    Window& w = TheWindow();
    uint64_t bits = 0;
    // Compares exactly, without a tolerance: the conversion must give the very double the compiler
    // makes of the literal.
    if (!c_runtime::AtofL(w.base, kText, bits) || std::bit_cast<double>(bits) != -12.345678901) {
        state.SkipWithError("wrong result");
    }
    // The pointer itself is volatile, so it is reloaded for each strtod call and the compiler
    // cannot assume which string is parsed.
    const char* volatile text = kNumberText;
    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            for (int i = 0; i < kCallsPerRound; ++i) {
                c_runtime::AtofL(w.base, kText, bits);
                benchmark::DoNotOptimize(bits);
            }
            return int64_t{kCallsPerRound};
        },
        [&] {
            for (int i = 0; i < kCallsPerRound; ++i) benchmark::DoNotOptimize(std::strtod(text, nullptr));
            return int64_t{kCallsPerRound};
        });
}
// One iteration is enough, because the pair runs its own rounds of kCallsPerRound calls.
BENCHMARK(BM_Atof)->Iterations(1);

void BM_Cftof(benchmark::State& state) {
    Window& w = TheWindow();
    const uint64_t bits = std::bit_cast<uint64_t>(kValue);
    // Checks only that the conversion is accepted, not the text it produces. The final 6 matches
    // the "%.6f" of the host side.
    if (!c_runtime::Cftof(w.base, bits, kBuffer, 512, 6)) state.SkipWithError("declined");
    char out[64];
    double value = kValue;
    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            for (int i = 0; i < kCallsPerRound; ++i)
                benchmark::DoNotOptimize(c_runtime::Cftof(w.base, bits, kBuffer, 512, 6));
            return int64_t{kCallsPerRound};
        },
        [&] {
            for (int i = 0; i < kCallsPerRound; ++i) {
                // Makes the compiler treat value as possibly changed, so the formatting cannot be
                // computed once and reused.
                benchmark::DoNotOptimize(value);
                benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%.6f", value));
            }
            return int64_t{kCallsPerRound};
        });
}
BENCHMARK(BM_Cftof)->Iterations(1);

void BM_Vswprintf(benchmark::State& state) {
    Window& w = TheWindow();
    int written = 0;
    // The argument list is passed as a plain address, so each later call starts again from the
    // first slot.
    if (!c_runtime::Vswprintf(w.base, kBuffer, kFormat, kArguments, kScratch, written)) state.SkipWithError("declined");
    wchar_t out[128];
    int number = 42;
    double value = kValue;
    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            for (int i = 0; i < kCallsPerRound; ++i) {
                benchmark::DoNotOptimize(c_runtime::Vswprintf(w.base, kBuffer, kFormat, kArguments, kScratch, written));
                benchmark::DoNotOptimize(written);
            }
            return int64_t{kCallsPerRound};
        },
        [&] {
            for (int i = 0; i < kCallsPerRound; ++i) {
                benchmark::DoNotOptimize(value);
                // The host needs %ls for a wide string where the guest format has %s. Both formats
                // describe 24 characters: 5 + 8 + 4 + 4 and three bars.
                benchmark::DoNotOptimize(std::swprintf(out, 128, L"%5d|%-8.3f|%ls|%x", number, value, L"wide", 0xBEEFu));
            }
            return int64_t{kCallsPerRound};
        });
}
BENCHMARK(BM_Vswprintf)->Iterations(1);

}  // namespace

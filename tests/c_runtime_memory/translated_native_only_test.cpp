// The translated wcslen, mbtowc and __ascii_strnicmp against the natives that
// native callers run in their place: each case runs the translated body and
// the native (its result in r3 as the guest leaves it) on two copies of one
// image, and every byte of guest memory, r3, f1, the flush bits and the
// registers a callee keeps must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "c_runtime/string_functions.h"
#include "memory_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;
using memory_tests::kA;
using memory_tests::kB;
using memory_tests::MemoryTest;

constexpr uint64_t kHighGarbage = 0xA5A5A5A500000000ull;  // a caller's stale upper word
constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
constexpr uint64_t SignExtended(int value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

using Form = std::function<void(PPCContext&, uint8_t*)>;

struct NativeOnly {
    PPCFunc* translated;
    Form native;
};

const NativeOnly kWcslen{&__imp__sub_825A9958, [](PPCContext& ctx, uint8_t* base) {
                             ctx.r3 = c_runtime::Wcslen(base, Low(ctx.r3));
                         }};
const NativeOnly kMbtowc{&__imp__sub_825B7EC8, [](PPCContext& ctx, uint8_t* base) {
                             ctx.r3 = SignExtended(c_runtime::Mbtowc(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)));
                         }};
const NativeOnly kAsciiStrnicmp{&__imp__sub_825AC6B0, [](PPCContext& ctx, uint8_t* base) {
                                    ctx.r3 = SignExtended(
                                        c_runtime::AsciiStrnicmp(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)));
                                }};

// One call: the function, the bytes placed before it (each at its address,
// a narrow text with its zero byte, or wide units), r3 to r5, and r3 as the
// translated body must leave it.
struct Placed {
    uint32_t at;
    const char* text = nullptr;               // narrow, with its zero byte
    std::vector<uint16_t> units{};  // wide, big-endian
};

struct NativeOnlyCase {
    const char* name;
    const NativeOnly* function;
    std::vector<Placed> placed;
    uint64_t r3, r4 = 0, r5 = 0;
    uint64_t result;
};

class TranslatedNativeOnlyForms : public MemoryTest, public testing::WithParamInterface<NativeOnlyCase> {
protected:
    TranslatedNativeOnlyForms() {
        // Distinct bytes wherever a case reads or writes: both scratch
        // ranges, the top of the window and page 0.
        for (uint32_t first : {kA - 0x100, kB - 0x100, 0xFFFFFF00u, 0u}) {
            for (uint32_t i = 0; i < 0x200; ++i)
                image_.Write<uint8_t>(first + i, static_cast<uint8_t>(0x3C + i * 7 + (first >> 24)));
        }
        for (const Placed& p : GetParam().placed) {
            if (p.text != nullptr) image_.WriteText(p.at, p.text);
            uint32_t at = p.at;
            for (uint16_t unit : p.units) {
                image_.Write<uint8_t>(at, static_cast<uint8_t>(unit >> 8));
                image_.Write<uint8_t>(at + 1, static_cast<uint8_t>(unit));
                at += 2;
            }
        }
        ctx_.r3 = GetParam().r3;
        ctx_.r4 = GetParam().r4;
        ctx_.r5 = GetParam().r5;
    }
};

TEST_P(TranslatedNativeOnlyForms, LeaveTheSameMemoryAndR3AsTheNative) {
    const NativeOnlyCase& c = GetParam();
    const auto outcome = test_support::RunTwoForms(
        image_, ctx_, [&c](PPCContext& ctx, uint8_t* base) { c.function->translated(ctx, base); },
        c.function->native);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, c.result);
}

// A long text of 0x1800 units, none zero.
constexpr uint32_t kLongUnits = 0x1800;

INSTANTIATE_TEST_SUITE_P(
    Wcslen, TranslatedNativeOnlyForms,
    testing::Values(
        NativeOnlyCase{"Empty", &kWcslen, {{kA, nullptr, {0x0000}}}, kA, 0, 0, 0},
        NativeOnlyCase{"OneUnit", &kWcslen, {{kA, nullptr, {0x0041, 0x0000}}}, kA, 0, 0, 1},
        NativeOnlyCase{"AUnitWithOneZeroByteGoesOn",
                       &kWcslen,
                       {{kA, nullptr, {0x0100, 0x00FF, 0x8000, 0x0000}}},
                       kA, 0, 0, 3},
        NativeOnlyCase{"AnOddAddress", &kWcslen, {{kA + 1, nullptr, {0x1234, 0x5678, 0x0000}}}, kA + 1, 0, 0, 2},
        NativeOnlyCase{"UpperWordIgnored",
                       &kWcslen,
                       {{kA + 2, nullptr, {0x0061, 0x0062, 0x0000}}},
                       kHighGarbage | (kA + 2), 0, 0, 2},
        NativeOnlyCase{"ZeroUnitEndingAtTheTop",
                       &kWcslen,
                       {{0xFFFFFFF8, nullptr, {0x0031, 0x0032, 0x0033, 0x0000}}},
                       0xFFFFFFF8, 0, 0, 3},
        NativeOnlyCase{"AUnitAcrossTheTop",
                       &kWcslen,
                       {{0xFFFFFFFB, nullptr, {0x0031, 0x0032, 0x0033}}, {0x00000001, nullptr, {0x0034, 0x0000}}},
                       0xFFFFFFFB, 0, 0, 4}),
    CaseName<NativeOnlyCase>);

INSTANTIATE_TEST_SUITE_P(
    Mbtowc, TranslatedNativeOnlyForms,
    testing::Values(
        NativeOnlyCase{"ALetter", &kMbtowc, {{kA, "A"}}, kB, kA, 1, 1},
        NativeOnlyCase{"AHighByteIsOneUnitOfItsValue", &kMbtowc, {{kA, "\xE1"}}, kB + 1, kA, 5, 1},
        NativeOnlyCase{"TheZeroByteStoresAZeroUnit", &kMbtowc, {{kA, ""}}, kB, kA, 1, 0},
        NativeOnlyCase{"ANullDestinationOnlyCounts", &kMbtowc, {{kA, "z"}}, 0, kA, 1, 1},
        NativeOnlyCase{"ANullSourceWritesNothing", &kMbtowc, {}, kB, 0, 1, 0},
        NativeOnlyCase{"ACountOfZeroWritesNothing", &kMbtowc, {{kA, "A"}}, kB, kA, 0, 0},
        NativeOnlyCase{"OnlyTheLowWordsCount", &kMbtowc, {{kA, "A"}}, kB, kHighGarbage | kA, kHighGarbage, 0},
        NativeOnlyCase{"AUnitAcrossTheTop", &kMbtowc, {{kA, "Q"}}, 0xFFFFFFFF, kA, 0xFFFFFFFF, 1},
        NativeOnlyCase{"ASourceByteAtTheTop", &kMbtowc, {{0xFFFFFFFF, ""}}, kB, 0xFFFFFFFF, 2, 0}),
    CaseName<NativeOnlyCase>);

constexpr uint32_t kTextAtTheTop = 0xFFFFFFF8;  // seven letters: its zero byte is the window's last

INSTANTIATE_TEST_SUITE_P(
    AsciiStrnicmp, TranslatedNativeOnlyForms,
    testing::Values(
        NativeOnlyCase{"CountZero", &kAsciiStrnicmp, {{kA, "abc"}, {kB, "xyz"}}, kA, kB, 0, 0},
        NativeOnlyCase{"EqualWhateverTheCase", &kAsciiStrnicmp, {{kA, "HeLLo"}, {kB, "hEllO"}}, kA, kB, 99, 0},
        NativeOnlyCase{"TheFoldedDifference", &kAsciiStrnicmp, {{kA, "abc"}, {kB, "ABD"}}, kA, kB, 3,
                       SignExtended(-1)},
        NativeOnlyCase{"OnlyTheLettersFold", &kAsciiStrnicmp, {{kA, "A"}, {kB, "["}}, kA, kB, 1, 'a' - '['},
        NativeOnlyCase{"TheByteBeforeAIsNotFolded", &kAsciiStrnicmp, {{kA, "@"}, {kB, "`"}}, kA, kB, 1,
                       SignExtended('@' - '`')},
        NativeOnlyCase{"HighBytesAreUnsigned", &kAsciiStrnicmp, {{kA, "a\xE1"}, {kB, "Aa"}}, kA, kB, 2,
                       0xE1 - 'a'},
        NativeOnlyCase{"TheCountStopsBeforeADifference", &kAsciiStrnicmp, {{kA, "abcX"}, {kB, "ABCY"}}, kA, kB, 3, 0},
        NativeOnlyCase{"AShorter", &kAsciiStrnicmp, {{kA, "ab"}, {kB, "abc"}}, kA, kB, 9, SignExtended(-'c')},
        NativeOnlyCase{"BShorter", &kAsciiStrnicmp, {{kA, "abc"}, {kB, "AB"}}, kA, kB, 9, 'c'},
        NativeOnlyCase{"ACountOfAllOnes", &kAsciiStrnicmp, {{kA, "same"}, {kB, "SAME"}}, kA, kB, 0xFFFFFFFF, 0},
        NativeOnlyCase{"UpperWordsIgnored", &kAsciiStrnicmp, {{kA, "ab"}, {kB, "AC"}}, kHighGarbage | kA,
                       kHighGarbage | kB, kHighGarbage | 2, SignExtended(-1)},
        NativeOnlyCase{"ATextEndingAtTheTop", &kAsciiStrnicmp, {{kTextAtTheTop, "abcdefg"}, {kB, "ABCDEFGH"}},
                       kTextAtTheTop, kB, 100, SignExtended(-'h')}),
    CaseName<NativeOnlyCase>);

}  // namespace QEL_TEST_UNIT
}  // namespace

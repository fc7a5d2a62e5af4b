// The string table natives' tests: the string table's fixture (title words
// of one set, a strings object, a font whose parts are loaded) with both
// forms of a function run from one entry context (the flush bits set,
// garbage in the argument registers' high words).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "../strings_font/strings_fixture.h"
#include "strings_and_font/flags.h"
#include "support/differential.h"

namespace strings_natives_test {

using strings_font_test::ConstantSet;
using strings_font_test::kCanary;
using strings_font_test::kFont;
using strings_font_test::kFontParts;
using strings_font_test::kPage;
using strings_font_test::kStrings;
namespace sf = strings_font;
namespace st = strings_font::strings;

inline constexpr uint64_t kGarbage = 0xA5A5A5A500000000ull;
inline constexpr uint32_t kSource = strings_font_test::kBytes + 0x8000;
// Translated frames below the entry's r1.
inline constexpr uint32_t kFrames = 0x1000u;

class NativesTest : public strings_font_test::StringsTest {
protected:
    static PPCContext Entry(const std::vector<uint32_t>& arguments) {
        PPCContext ctx = test_support::MakeContext();
        for (size_t k = 0; k < arguments.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = kGarbage | arguments[k];
        ctx.fp_control |= guest::kFlushBits;
        return ctx;
    }

    // The override with the switch off and on from Entry(arguments): a
    // failure for every difference; the native leaves the control image
    // alone. The outcome.
    test_support::DifferentialOutcome ExpectSameForms(PPCFunc* function, const std::vector<uint32_t>& arguments) {
        return ExpectSameFormsFrom(function, Entry(arguments), false);
    }

    // The same from a context the test made; `clears` when the override
    // clears the flush bits (the translation keeps them).
    test_support::DifferentialOutcome ExpectSameFormsFrom(PPCFunc* function, const PPCContext& ctx, bool clears,
                                                          uint32_t frames_below = kFrames) {
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - frames_below, frames_below}}};
        test_support::DifferentialOutcome outcome =
            test_support::RunBothForms(image_, ctx, function, FLAGS_native_strings_and_font_storage_(), frames);
        for (const std::string& difference : outcome.differences) {
            if (!clears || difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(outcome.translated.fp_control & guest::kFlushBits, ctx.fp_control & guest::kFlushBits);
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, clears ? 0u : ctx.fp_control & guest::kFlushBits);
        return outcome;
    }

    // A native without an override against its translated function.
    test_support::DifferentialOutcome ExpectSameAs(PPCFunc* translated, const std::vector<uint32_t>& arguments,
                                                   const std::function<uint32_t(uint8_t*, uint32_t)>& native) {
        const PPCContext ctx = Entry(arguments);
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        test_support::DifferentialOutcome outcome = test_support::RunTwoForms(
            image_, ctx, translated,
            [&](PPCContext& c, uint8_t* base) { c.r3 = native(base, static_cast<uint32_t>(c.r3)); }, frames);
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
        return outcome;
    }

    // The strings object at `strings` (its word set) with the held mask and
    // the loaded words of banks 0 to 16 given.
    void PlaceStrings(uint32_t strings, uint32_t held, uint32_t loaded) {
        SetWord(sf::kStringsWord, strings);
        SetWord(strings + st::kHeldMask, held);
        for (uint32_t b = 0; b < st::kBanks; ++b) {
            SetWord(strings + st::kBankData + 4 * b, (held >> b) & 1 ? 0x50000000u + 0x10000u * b : 0);
            SetWord(strings + st::kBankLoaded + 4 * b, (loaded >> b) & 1);
        }
    }
};

using strings_font_test::SetName;

}  // namespace strings_natives_test

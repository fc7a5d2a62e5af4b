// The UI movie natives' tests: a guest image with the title words of one
// set, movies from the shared builder placed in it, and both forms of a
// function run from one entry context (the flush bits set, garbage in the
// high words of the argument registers).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/ui_movies.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "support/ui_movie_file.h"

namespace ui_movie_natives_test {

namespace um = ui_movies;
namespace mf = test_support::ui_movie;
using test_support::physics::ConstantSet;

// Where the tests put files and containers: 16-byte aligned, room behind.
inline constexpr uint32_t kFile = test_support::kScratch + 0x10000;
inline constexpr uint32_t kContainer = test_support::kScratch + 0x80000;
inline constexpr uint64_t kGarbage = 0x5A5A5A5A00000000ull;

// A native without an override, called on the registers as its callers'
// natives call it.
using NativeForm = std::function<void(PPCContext&, uint8_t*)>;

class NativeTest : public testing::TestWithParam<ConstantSet> {
protected:
    NativeTest();

    // The context both forms start from.
    static PPCContext Entry(uint32_t r3, uint32_t r4 = 0);

    // Both forms of `function` from Entry(r3, r4), the override with the
    // switch off and on, or, where `native` is given, the function (which
    // has no override) against that native: a failure for every difference
    // but the flush bits, which the native path clears and the translation
    // keeps. Answers the outcome.
    test_support::DifferentialOutcome ExpectSameForms(PPCFunc* function, uint32_t r3, uint32_t r4 = 0,
                                                      const NativeForm& native = {}) const;

    // One call of `function` on image_ with the switch as given; r3.
    uint32_t Run(PPCFunc* function, bool native, uint32_t r3, uint32_t r4 = 0) const;

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    test_support::GuestImage image_;
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace ui_movie_natives_test

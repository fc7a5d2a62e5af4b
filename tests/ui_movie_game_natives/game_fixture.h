// The game-side natives' tests: an image with the title words of one set,
// the switch, and the comparison of its two forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/ui_movie_file.h"
#include "ui_movies/flags.h"

namespace ui_movie_game_test {

namespace um = ui_movies;
namespace mf = test_support::ui_movie;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kPattern = 0xA5C3E1F7u;

class GameTest : public testing::TestWithParam<ConstantSet> {
protected:
    GameTest();

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    static kivo::cvar::BoolValue& Switch() { return FLAGS_native_ui_movies_game_storage_(); }

    // A context on the test stack with r3 to r7.
    static PPCContext Args(std::initializer_list<uint32_t> args, uint32_t stack = test_support::kStackTop - 0x100);
    // Both forms of `function` from `ctx`; every difference a failure; the
    // outcome for further checks.
    test_support::DifferentialOutcome ExpectSame(const PPCContext& ctx, PPCFunc* function,
                                                 const test_support::ScratchMask& mask = {});

    // The library's natives (the file fix-ups the set-ups run) stay off: the
    // once-lines this suite counts are the game side's.
    test_support::ScopedSwitch library_translated_{FLAGS_native_ui_movies_storage_(), false};
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace ui_movie_game_test

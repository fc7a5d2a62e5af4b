// The animation and node tests' guest image: the title words of one set and
// a run of a translated function on a test context that checks the frame
// and the saved registers are given back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kivo/ppc_context.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace ui_movie_animations_test {

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace al = ui_movies::animation_list;
namespace ae = ui_movies::animation_entry;
using test_support::physics::ConstantSet;

class AnimationTest : public testing::TestWithParam<ConstantSet> {
protected:
    AnimationTest();

    // Runs a function with r3, r4, ... from `args` (and f1); r3 afterwards,
    // f1 in last_f1_.
    uint32_t Run(PPCFunc* function, std::initializer_list<uint32_t> args, double f1 = 0.0);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    int16_t Half(uint32_t address) const { return static_cast<int16_t>(image_.Read<uint16_t>(address)); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    double last_f1_ = 0.0;
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace ui_movie_animations_test

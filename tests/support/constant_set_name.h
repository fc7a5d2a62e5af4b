// The case names of a suite run on both title-word sets.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/title_constants.h"

namespace test_support::physics {

// "Plausible" or "Scrambled", for INSTANTIATE_TEST_SUITE_P.
inline std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

}  // namespace test_support::physics

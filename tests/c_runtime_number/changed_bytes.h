// The guest bytes a call changed: every byte that differs between a copy of
// the image taken before the call and the image after it, outside a mask.
#pragma once

#include <string>
#include <vector>

#include "support/differential.h"
#include "support/guest_image.h"

namespace number_test {

std::vector<std::string> ChangedBytes(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                      const test_support::ScratchMask& mask = {});

}  // namespace number_test

// The shared test folder, under the name these tests use.
#pragma once

#include "support/temp_folder.h"

namespace runtime_kernel_test {

class TempFolder : public test_support::TempFolder {
public:
    TempFolder() : test_support::TempFolder("qel_kernel_test") {}
};

}  // namespace runtime_kernel_test

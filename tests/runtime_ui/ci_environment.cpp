// Every test here runs as under CI: no message box may wait for a click.
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class CiEnvironment : public testing::Environment {
public:
    void SetUp() override { setenv("CI", "true", 1); }
};

const testing::Environment* const kCiEnvironment = testing::AddGlobalTestEnvironment(new CiEnvironment);

}  // namespace

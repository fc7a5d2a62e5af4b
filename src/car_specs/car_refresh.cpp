#include "car_specs/car_refresh.h"

#include <cstdio>
#include <cstdlib>

namespace car_specs {
namespace {
[[noreturn]] void NotBuilt(const char* name) {
    std::fprintf(stderr, "car_specs::%s is not built yet\n", name);
    std::abort();
}
}  // namespace

bool CarRefresh(unsigned char*, unsigned int, unsigned int*) { NotBuilt("CarRefresh"); }
void CopySpec(unsigned char*, unsigned int, unsigned int) { NotBuilt("CopySpec"); }
void CopyAeroParts(unsigned char*, unsigned int, const unsigned int*) { NotBuilt("CopyAeroParts"); }

}  // namespace car_specs

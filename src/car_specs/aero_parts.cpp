#include "car_specs/aero_parts.h"

#include <cstdio>
#include <cstdlib>

namespace car_specs {
namespace {
[[noreturn]] void NotBuilt(const char* name) {
    std::fprintf(stderr, "car_specs::%s is not built yet\n", name);
    std::abort();
}
}  // namespace

bool AeroPart(unsigned char*, unsigned int, const unsigned int*, int, unsigned int, unsigned int, bool) {
    NotBuilt("AeroPart");
}
bool AeroPart77(unsigned char*, unsigned int, const unsigned int*, int) { NotBuilt("AeroPart77"); }
bool AeroPart82(unsigned char*, unsigned int, const unsigned int*, int) { NotBuilt("AeroPart82"); }
unsigned int CountBodyKits(unsigned char*, unsigned int) { NotBuilt("CountBodyKits"); }

}  // namespace car_specs

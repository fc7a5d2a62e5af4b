#include <cstdio>
#include <cstdlib>

#include "car_specs/adapters.h"

namespace car_specs {
namespace {
[[noreturn]] void NotBuilt(const char* name) {
    std::fprintf(stderr, "car_specs::%s is not built yet\n", name);
    std::abort();
}
}  // namespace

void AdaptGet77(PPCContext&, uint8_t*) { NotBuilt("AdaptGet77"); }
void AdaptGet82(PPCContext&, uint8_t*) { NotBuilt("AdaptGet82"); }
void AdaptCountBodyKits(PPCContext&, uint8_t*) { NotBuilt("AdaptCountBodyKits"); }

}  // namespace car_specs

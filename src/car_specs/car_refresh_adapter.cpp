#include <cstdio>
#include <cstdlib>

#include "car_specs/adapters.h"

namespace car_specs {

void AdaptCarRefresh(PPCContext&, uint8_t*) {
    std::fprintf(stderr, "car_specs::AdaptCarRefresh is not built yet\n");
    std::abort();
}

}  // namespace car_specs

#include "car_specs/inch_up.h"

#include <cstdio>
#include <cstdlib>

namespace car_specs {

void InchUp(unsigned char*, unsigned int, int) {
    std::fprintf(stderr, "car_specs::InchUp is not built yet\n");
    std::abort();
}

}  // namespace car_specs

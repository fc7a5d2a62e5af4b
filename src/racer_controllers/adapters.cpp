#include "racer_controllers/adapters.h"

#include <cstdio>
#include <cstdlib>

namespace racer_controllers {

void AdaptRecordingHasRoom(PPCContext&, uint8_t*) {
    std::fprintf(stderr, "racer_controllers::AdaptRecordingHasRoom is not built yet\n");
    std::abort();
}

}  // namespace racer_controllers

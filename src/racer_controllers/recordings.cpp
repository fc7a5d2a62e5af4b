#include "racer_controllers/recordings.h"

#include <cstdio>
#include <cstdlib>

namespace racer_controllers {
namespace {
[[noreturn]] void NotBuilt(const char* name) {
    std::fprintf(stderr, "racer_controllers::%s is not built yet\n", name);
    std::abort();
}
}  // namespace

unsigned int RecordingHasRoom(unsigned char*, unsigned int) { NotBuilt("RecordingHasRoom"); }
bool DestroyInputs(unsigned char*, unsigned int*) { NotBuilt("DestroyInputs"); }

}  // namespace racer_controllers

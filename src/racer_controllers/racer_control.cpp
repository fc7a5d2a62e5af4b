#include "racer_controllers/racer_control.h"

#include "racer_controllers/not_built.h"

namespace racer_controllers {

void DriveByAi(uint8_t*, uint32_t, uint32_t, uint32_t, const Calls&, uint64_t*) { NotBuiltYet("DriveByAi"); }
uint32_t HoldAll(uint8_t*, uint32_t, const Calls&) { NotBuiltYet("HoldAll"); }
uint32_t ClearAllRecords(uint8_t*, uint32_t) { NotBuiltYet("ClearAllRecords"); }
void DriveByAiWithPad(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, const Calls&) {
    NotBuiltYet("DriveByAiWithPad");
}
int32_t OverlayAxis(uint32_t) { NotBuiltYet("OverlayAxis"); }

}  // namespace racer_controllers

// The camera passes' loops (see loops.h).
#include "cameras/loops.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/camera_pass.h"

namespace cameras {
namespace {

namespace cp = camera_pass;

// Each enabled word is read just before that pass's turn, not gathered up front, so a perPass that
// changes a later pass's word decides whether the same walk reaches it. Any nonzero value counts
// as enabled.
void EachEnabledPass(uint8_t* base, PerPass perPass) {
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        const uint32_t pass = cp::Pass(n);
        if (guest::load_be<uint32_t>(base, pass + cp::kEnabled) != 0) perPass(pass);
    }
}

}  // namespace

void RecordBegins(uint8_t* base, PerPass perPass) {
    QEL_LOG_ONCE("sub_8209F8A0 CameraPasses::RecordBegins");
    EachEnabledPass(base, perPass);
}

void RecordEnds(uint8_t* base, PerPass perPass) {
    QEL_LOG_ONCE("sub_8209F900 CameraPasses::RecordEnds");
    EachEnabledPass(base, perPass);
}

}  // namespace cameras

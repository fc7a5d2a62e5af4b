#include "racer_controllers/adapters.h"

#include "guest/register_words.h"
#include "racer_controllers/recordings.h"

namespace racer_controllers {

// Integer code: the flush bits are left as they came.
void AdaptRecordingHasRoom(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = RecordingHasRoom(base, guest::Low(ctx.r3));
}

}  // namespace racer_controllers

// The platform audio library's voice calls that the car sounds make, as the
// silent stand-in answers them: no source voice is ever made. The creation
// answers failure and leaves the caller's voice word as it is (the pools
// clear it first, so it stays 0 and the pool makes nothing of the wave); the
// state block reads "finished", so a voice that somehow exists is reaped at
// the next update; the other calls do nothing. The library takes its own
// critical section around each call; with nothing made, the stand-in has
// nothing to guard.
#include <cstdint>

#include "kivo/ppc_context.h"
#include "platform_stand_in.h"
#include "qel_pch.h"

namespace sound_platform {

inline constexpr uint32_t kVoiceFailure = 0x80004005u;
inline constexpr uint8_t kVoiceFinished = 4;  // bit 2 of the state block's first byte

}  // namespace sound_platform

// The source voice's creation (r3 the description, r4 the voice word).
extern "C" void sub_8245A768(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A768 the source voice's creation (no voice)");
    ctx.r3 = sound_platform::kVoiceFailure;
}

// The buffer queue (r3 voice, r4 the buffer description, r5 flags).
extern "C" void sub_8245A050(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A050 the voice's buffer queue (nothing queued)");
    ctx.r3 = 0;
}

// The voice's start (r3 voice, r4 0).
extern "C" void sub_8245A168(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A168 the voice's start (nothing started)");
    ctx.r3 = 0;
}

// The voice's stop (r3 voice, r4 0).
extern "C" void sub_8245A1B0(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A1B0 the voice's stop (nothing stopped)");
    ctx.r3 = 0;
}

// The voice's state (r3 voice, r4 the state block): its first byte "finished".
extern "C" void sub_82459FA0(PPCContext& ctx, uint8_t* base) {
    QEL_STAND_IN_CALLED("sub_82459FA0 the voice's state (finished)");
    PPC_STORE_U8(static_cast<uint32_t>(ctx.r4), sound_platform::kVoiceFinished);
}

// The voice's outputs (r3 voice, r4 the output set).
extern "C" void sub_82459F48(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_82459F48 the voice's outputs (nothing set)");
    ctx.r3 = 0;
}

// The voice's volume (r3 voice, f1 volume).
extern "C" void sub_8245A2C8(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A2C8 the voice's volume (nothing set)");
    ctx.r3 = 0;
}

// The voice's pitch (r3 voice, f1 pitch).
extern "C" void sub_8245A340(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A340 the voice's pitch (nothing set)");
    ctx.r3 = 0;
}

// The voice's release (r3 voice).
extern "C" void sub_82459E18(PPCContext&, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_82459E18 the voice's release (nothing released)");
}

// The submix voice's parameters (r3 voice, r4, r5, r6 words, r7 the pair
// {block, bytes}).
extern "C" void sub_82459E80(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_82459E80 the submix voice's parameters (nothing set)");
    ctx.r3 = 0;
}

// The console's audio libraries are not part of the title's translation: these
// stand in at the entry points the engine library's sound wrapper calls, so
// that the game runs silent and goes on. The cue engine's creation answers
// failure and creates nothing, which leaves the wrapper's engine word 0 (every
// engine operation then does nothing and no bank is made); the voice library's
// start answers success; the 3D-audio start fills the instance as the library
// does (the 3D calculation is in submix_3d.cpp). The platform's handle close
// closes nothing (no handle is opened where these run) and answers success.
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

#include "base/log.h"
#include "guest/once_log.h"
#include "kivo/ppc_context.h"
#include "platform_stand_in.h"
#include "processing_lock.h"
#include "qel_pch.h"

namespace sound_platform {

inline constexpr uint32_t kGenericFailure = 0x80004005u;

// The 3D-audio instance: the channel count, the low-frequency channel's index
// (-1 for none), the speed of sound and that word less one.
void Fill3DInstance(uint8_t* base, uint32_t mask, double speed_of_sound, uint32_t instance) {
    const uint32_t count = static_cast<uint32_t>(std::popcount(mask));
    uint32_t lfe = 0xFFFFFFFFu;
    uint32_t channels = count == 0 ? 1 : count;
    if ((mask & 0x8u) != 0) {
        lfe = static_cast<uint32_t>(std::popcount(mask & 0x7u));
        channels = count;
    }
    const uint32_t speed = std::bit_cast<uint32_t>(static_cast<float>(speed_of_sound));
    PPC_STORE_U32(instance + 0, channels);
    PPC_STORE_U32(instance + 4, lfe);
    PPC_STORE_U32(instance + 8, speed);
    PPC_STORE_U32(instance + 12, speed - 1);
}

}  // namespace sound_platform

// The cue engine's creation (r3 flags, r4 address of the engine word).
extern "C" void sub_825BF5C8(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_825BF5C8 the cue engine's creation (no engine)");
    ctx.r3 = sound_platform::kGenericFailure;
}

// The voice library's start (r3 the start description).
extern "C" void sub_8245A760(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A760 the voice library's start");
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        base::Log(base::LogLevel::kInfo, "sound: the console's audio libraries are not present; the game runs silent");
    ctx.r3 = 0;
}

// X3DAudioInitialize (r3 speaker mask, f1 speed of sound, r5 instance): the
// body behind its override (native_sound_cues), which runs it while the
// switch is off.
PPC_FUNC_IMPL(__imp__sub_82480710) {
    QEL_STAND_IN_CALLED("sub_82480710 X3DAudioInitialize");
    sound_platform::Fill3DInstance(base, static_cast<uint32_t>(ctx.r3), ctx.f1, static_cast<uint32_t>(ctx.r5));
    ctx.r3 = 0;
}

// The platform's handle close (r3 handle).
extern "C" void sub_82294E20(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_82294E20 the handle close (nothing closed)");
    ctx.r3 = 1;
}

// The sound effects' services of the audio library (functions/sound_effects.inc).
namespace sound_platform {

// The processing lock: re-entrant for the thread that holds it; whatever runs
// an effect's processing holds it around the call.
std::recursive_mutex& ProcessingLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace sound_platform

// The processing lock (r3 0x10001 takes it, 0x10003 gives it back); answers 0.
extern "C" void sub_8245ED60(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245ED60 the processing lock");
    const uint32_t operation = static_cast<uint32_t>(ctx.r3);
    if (operation == 0x10001u) {
        sound_platform::ProcessingLock().lock();
    } else if (operation == 0x10003u) {
        sound_platform::ProcessingLock().unlock();
    }
    ctx.r3 = 0;
}

// The frame accessor (r3 frame, r4 the three-word description out): the
// frame's words +12, +16 and +20 copied out, as the render clients' frames
// hold them; answers 0.
extern "C" void sub_8245F718(PPCContext& ctx, uint8_t* base) {
    QEL_STAND_IN_CALLED("sub_8245F718 the frame accessor");
    const uint32_t frame = static_cast<uint32_t>(ctx.r3);
    const uint32_t out = static_cast<uint32_t>(ctx.r4);
    for (uint32_t k = 0; k < 12; k += 4) PPC_STORE_U32(out + k, PPC_LOAD_U32(frame + 12 + k));
    ctx.r3 = 0;
}

// Stand-ins for the console's audio library at the two entry points the car
// sound records call besides the voice calls: the submix voice's creation
// creates nothing and answers a failure (the out word is left as it was, as
// the library leaves it when a creation fails), and the 3D calculation
// answers silence: zero gains in the matrix and the reverb level, and a
// Doppler factor of the title's one word, so that every car is placed,
// mixed at nothing and pitched as if it did not move.
#include <cstdint>

#include "kivo/ppc_context.h"
#include "platform_stand_in.h"
#include "qel_pch.h"

namespace sound_platform {
namespace {

inline constexpr uint32_t kCreationFailure = 0x80004005u;
// The calculation's flags: the matrix, the reverb level and the Doppler factor.
inline constexpr uint32_t kMatrixFlag = 0x01u, kReverbFlag = 0x10u, kDopplerFlag = 0x20u;
// The results block: +0 the matrix, +8 source and +12 destination channel
// counts, +24 the reverb level, +28 the Doppler factor.
inline constexpr uint32_t kMatrix = 0, kSourceCount = 8, kDestinationCount = 12, kReverb = 24, kDoppler = 28;
// At most 8 x 8 gains are written, whatever the counts say.
inline constexpr uint32_t kMostGains = 64;
inline constexpr uint32_t kOneWord = 0x82007FC8u;

}  // namespace
}  // namespace sound_platform

// The submix voice's creation (r3 creation record, r4 address of the voice word).
extern "C" void sub_8245A7C8(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_8245A7C8 the submix voice's creation (no voice)");
    ctx.r3 = sound_platform::kCreationFailure;
}

// The 3D calculation (r3 instance, r4 listener, r5 emitter, r6 flags, r7 results).
extern "C" void sub_82481880(PPCContext& ctx, uint8_t* base) {
    namespace sp = sound_platform;
    QEL_STAND_IN_CALLED("sub_82481880 the 3D calculation (silence)");
    const uint32_t flags = static_cast<uint32_t>(ctx.r6);
    const uint32_t results = static_cast<uint32_t>(ctx.r7);
    if ((flags & sp::kMatrixFlag) != 0) {
        const uint32_t matrix = PPC_LOAD_U32(results + sp::kMatrix);
        const uint64_t count = uint64_t{PPC_LOAD_U32(results + sp::kSourceCount)} *
                               PPC_LOAD_U32(results + sp::kDestinationCount);
        if (matrix != 0)
            for (uint32_t k = 0; k < count && k < sp::kMostGains; ++k) PPC_STORE_U32(matrix + 4 * k, 0u);
    }
    if ((flags & sp::kReverbFlag) != 0) PPC_STORE_U32(results + sp::kReverb, 0u);
    if ((flags & sp::kDopplerFlag) != 0) PPC_STORE_U32(results + sp::kDoppler, PPC_LOAD_U32(sp::kOneWord));
}

// The native video output's entries until they are built: the test's
// stand-in, or the unbuilt-native line and an abnormal end.
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "graphics/video_output.h"
#include "graphics/video_output_stand_ins.h"
#include "kivo/logging.h"

namespace graphics::video_output {
namespace {

struct Bound {
    std::shared_mutex mutex;
    StandIns stand_ins;
};

Bound& TheBound() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static Bound bound;
    return bound;
}

[[noreturn]] void FailUnbuilt(std::string_view entry, uint32_t address) {
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->critical("[FATAL] Unbuilt native: graphics::video_output::{} (in place of sub_{:08X})", entry, address);
    }
    // Flushed by hand because abort runs no destructors that could write out buffered lines.
    if (auto shared = kivo::GetLogger()) shared->flush();
    std::abort();
}

}  // namespace

void UseStandIns(StandIns stand_ins) {
    Bound& bound = TheBound();
    std::unique_lock lock(bound.mutex);
    bound.stand_ins = std::move(stand_ins);
}

uint32_t Construct(uint8_t* base, uint32_t video_output) {
    Bound& bound = TheBound();
    std::shared_lock lock(bound.mutex);
    // FailUnbuilt never returns, so an empty std::function is not called below.
    if (!bound.stand_ins.construct) FailUnbuilt("Construct", 0x8258DB18u);
    return bound.stand_ins.construct(base, video_output);
}

uint32_t LockDevice(uint8_t* base, uint32_t video_output) {
    Bound& bound = TheBound();
    std::shared_lock lock(bound.mutex);
    if (!bound.stand_ins.lock_device) FailUnbuilt("LockDevice", 0x8258D8C8u);
    return bound.stand_ins.lock_device(base, video_output);
}

void UnlockDevice(uint8_t* base, uint32_t video_output, uint32_t device_word) {
    Bound& bound = TheBound();
    std::shared_lock lock(bound.mutex);
    if (!bound.stand_ins.unlock_device) FailUnbuilt("UnlockDevice", 0x8258D908u);
    bound.stand_ins.unlock_device(base, video_output, device_word);
}

void ReleaseThreadOwnership(uint8_t* base, uint32_t device) {
    Bound& bound = TheBound();
    std::shared_lock lock(bound.mutex);
    if (!bound.stand_ins.release_thread_ownership) FailUnbuilt("ReleaseThreadOwnership", 0x8229DA10u);
    bound.stand_ins.release_thread_ownership(base, device);
}

}  // namespace graphics::video_output

/*
 * Copies wheel and axle blocks between two guest addresses, byte runs and 16-byte vectors taking
 * turns in a fixed order. Two tables of offsets drive the wheel copy, while the axle copy is
 * regular enough for a loop and one run. Bytes that no run or vector covers are left alone in the
 * destination. One adapter template serves both copies.
 */
#include "car_physics/block_copies.h"

#include <cstring>

#include "car_physics/flags.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

// Byte runs [first, last) of a record that move as they are; big-endian
// words need no swapping to be copied.
struct Run {
    uint32_t first;
    uint32_t last;
};

void CopyRun(uint8_t* base, uint32_t destination, uint32_t source, Run run) {
    for (uint32_t offset = run.first; offset < run.last; ++offset)
        base[static_cast<uint32_t>(destination + offset)] = base[static_cast<uint32_t>(source + offset)];
}

// Source and destination are rounded down after the offset is added: a block at 0x1008 with offset
// 64 gives 0x1048, so the vector moves at 0x1040. The local buffer keeps the copy right if the two
// ranges overlap.
void CopyVector(uint8_t* base, uint32_t destination, uint32_t source, uint32_t offset) {
    const uint32_t to = (destination + offset) & ~15u;
    const uint32_t from = (source + offset) & ~15u;
    uint8_t bytes[16];
    std::memcpy(bytes, base + from, sizeof bytes);
    std::memcpy(base + to, bytes, sizeof bytes);
}

// The gaps between these runs are either vectors from the table below or bytes to be preserved;
// {0, 18} followed by {20, 40} skips +18 and +19. WheelCopy picks entries by index, so their order
// matters.
constexpr Run kWheelRuns[] = {
    {0, 18}, {20, 40}, {48, 64}, {96, 100}, {176, 336}, {352, 360},
};
constexpr uint32_t kWheelVectors[] = {64, 80, 112, 128, 144, 160, 336};

}  // namespace

void WheelCopy(uint8_t* base, uint32_t destination, uint32_t source) {
    QEL_LOG_ONCE("sub_820B0A50 Wheel::Copy");
    // In the title's order: the runs below +64, the two vectors, the word at
    // +96, the four vectors, the runs from +176, the vector at +336, the tail.
    CopyRun(base, destination, source, kWheelRuns[0]);
    CopyRun(base, destination, source, kWheelRuns[1]);
    CopyRun(base, destination, source, kWheelRuns[2]);
    CopyVector(base, destination, source, kWheelVectors[0]);
    CopyVector(base, destination, source, kWheelVectors[1]);
    CopyRun(base, destination, source, kWheelRuns[3]);
    for (int i = 2; i < 6; ++i) CopyVector(base, destination, source, kWheelVectors[i]);
    CopyRun(base, destination, source, kWheelRuns[4]);
    CopyVector(base, destination, source, kWheelVectors[6]);
    CopyRun(base, destination, source, kWheelRuns[5]);
}

void WheelRecord2Copy(uint8_t* base, uint32_t destination, uint32_t source) {
    QEL_LOG_ONCE("sub_820B0CC0 WheelRecord2::Copy");
    for (uint32_t offset = 0; offset <= 80; offset += 16) CopyVector(base, destination, source, offset);
    CopyRun(base, destination, source, {96, 120});
}

namespace {

// Takes the destination from r3 and the source from r4, low 32 bits each, and leaves r3 holding
// the destination.
template <void (*Native)(uint8_t*, uint32_t, uint32_t)>
void AdaptCopy(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    Native(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B0A50, native_car_physics, (&car_physics::AdaptCopy<&car_physics::WheelCopy>))
QEL_OVERRIDE(sub_820B0CC0, native_car_physics, (&car_physics::AdaptCopy<&car_physics::WheelRecord2Copy>))

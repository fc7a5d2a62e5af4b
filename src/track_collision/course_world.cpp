// The course world's reset and the cars' push test natively, behind
// native_collision_world, and the lines of the contact step's mends.
#include "track_collision/course_world.h"

#include <array>
#include <atomic>

#include "base/log.h"
#include "car_physics/collision_surfaces.h"
#include "car_physics/collision_world.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_collision/flags.h"
#include "track_collision/guest_words.h"

namespace track_collision {
namespace {

namespace cw = course_world;

using Setter = void (*)(uint8_t*, uint32_t, double);

struct SurfaceSetting {
    Setter setter;
    uint32_t kind;
    uint32_t value_word;
};

// The set-up's twelve settings in its order: C, D, A, B, each for the open
// kind, the wall and the missing ground.
constexpr std::array<SurfaceSetting, 12> kSurfaceSettings = {{
    {&car_physics::CollisionSurfaceSetC, cw::kOpenKind, cw::kZeroWord},
    {&car_physics::CollisionSurfaceSetC, cw::kWallKind, cw::kZeroWord},
    {&car_physics::CollisionSurfaceSetC, cw::kNoGroundKind, cw::kZeroWord},
    {&car_physics::CollisionSurfaceSetD, cw::kOpenKind, cw::kZeroWord},
    {&car_physics::CollisionSurfaceSetD, cw::kWallKind, cw::kOneWord},
    {&car_physics::CollisionSurfaceSetD, cw::kNoGroundKind, cw::kOneWord},
    {&car_physics::CollisionSurfaceSetA, cw::kOpenKind, cw::kZeroWord},
    {&car_physics::CollisionSurfaceSetA, cw::kWallKind, cw::kWallSurfaceWord},
    {&car_physics::CollisionSurfaceSetA, cw::kNoGroundKind, cw::kNoGroundSurfaceWord},
    {&car_physics::CollisionSurfaceSetB, cw::kOpenKind, cw::kZeroWord},
    {&car_physics::CollisionSurfaceSetB, cw::kWallKind, cw::kZeroWord},
    {&car_physics::CollisionSurfaceSetB, cw::kNoGroundKind, cw::kZeroWord},
}};

// The value as lfs hands it to the setter: the single's bits widened, a
// signalling NaN still signalling.
double SurfaceValue(const uint8_t* base, uint32_t word) {
    return ppc_ops::SingleBitsToDouble(Word(base, word));
}

}  // namespace

uint32_t TrackCollisionResetWorld(uint8_t* base) {
    QEL_LOG_ONCE("sub_820FEAF8 TrackCollision::ResetWorld");
    const uint32_t result = car_physics::CollisionWorldReset(base);
    for (const SurfaceSetting& setting : kSurfaceSettings)
        setting.setter(base, setting.kind, SurfaceValue(base, setting.value_word));
    return result;
}

uint32_t RacersCarsCollide(uint8_t* base, uint32_t entries) {
    QEL_LOG_ONCE("sub_820FEFF8 Racers::CarsCollide");
    int32_t count = static_cast<int32_t>(Word(base, entries + car_entries::kCount));
    if (count == 1) return 0;
    if (count <= 0) return 1;
    // qel-fix: the title reads the flags of every entry up to the count word's
    // value, past the 93 entries that fit before the count word (and on into
    // whatever follows the race data); only the 93 entries are read.
    if (count > static_cast<int32_t>(car_entries::kFit)) {
        ReportCarEntryCount(static_cast<uint32_t>(count));
        count = car_entries::kFit;
    }
    for (uint32_t k = 0; k < static_cast<uint32_t>(count); ++k)
        if ((Word(base, entries + car_entries::kFlags + car_entries::kSize * k) & car_entries::kNoPush) != 0) return 0;
    return 1;
}

namespace {

constexpr std::array<const char*, static_cast<size_t>(ContactSkip::kCount)> kSkipLines = {
    "Racers::UpdateCarContacts: racer slot {} has no entry; it is skipped",
    "Racers::UpdateCarContacts: racer slot {} has no vehicle (entry flags {:#x} lack 0x40); it is skipped",
    "Racers::UpdateCarContacts: racer slot {} names vehicle {}, past the 7 vehicles; it is skipped",
    "Racers::UpdateCarContacts: racer slot {} names vehicle {} while there is no vehicle table; it is skipped",
    "Racers::UpdateCarContacts: the vehicle of racer slot {} (0x{:08X}) has no collision object; it has no contacts",
};

std::array<std::atomic<uint8_t>, static_cast<size_t>(ContactSkip::kCount) + 1> g_reported{};
constexpr size_t kCountLine = static_cast<size_t>(ContactSkip::kCount);

bool FirstReport(size_t index) { return g_reported[index].exchange(1, std::memory_order_acq_rel) == 0; }

}  // namespace

void ReportContactSkip(ContactSkip kind, uint32_t slot, uint32_t value) {
    const auto index = static_cast<size_t>(kind);
    if (!FirstReport(index)) return;
    base::Log(base::LogLevel::kError, fmt::runtime(kSkipLines[index]), slot, value);
}

void ReportCarEntryCount(uint32_t count) {
    if (!FirstReport(kCountLine)) return;
    base::Log(base::LogLevel::kError,
              "Racers::CarsCollide: the race data's car entry count {} is past the {} entries that fit; only those "
              "are read",
              count, car_entries::kFit);
}

void ResetContactReportsForTest() {
    for (auto& reported : g_reported) reported.store(0, std::memory_order_release);
}

namespace {

// The reset takes no float argument but sets floats: flush mode off first.
// The translated reset leaves f1 holding the last setting's value (the
// zero's word, loaded by lfs); the adapter leaves the same.
void AdaptResetWorld(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = TrackCollisionResetWorld(base);
    ctx.f1 = SurfaceValue(base, course_world::kZeroWord);
}

// Integer work, as the translated test: the flush bits are left as they came.
void AdaptCarsCollide(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = RacersCarsCollide(base, static_cast<uint32_t>(ctx.r3));
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820FEAF8, native_collision_world, (&track_collision::AdaptResetWorld))
QEL_OVERRIDE(sub_820FEFF8, native_collision_world, (&track_collision::AdaptCarsCollide))

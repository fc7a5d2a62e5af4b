// The step's opening natively, with its override, and the guard of the
// translated step. Words the title only moves (K34, V0) are copied as raw
// words; dt and the rate are rounded to single as the title's stores round.
#include "car_physics/vehicle_step.h"

#include <mutex>
#include <unordered_set>

#include "base/log.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace k = vehicle_constants;
namespace s = vehicle_step;

using guest_singles::PutFloat;
using guest_singles::PutWord;
using guest_singles::Word;

}  // namespace

uint32_t VehicleBeginStep(uint8_t* base, uint32_t vehicle, double dt) {
    QEL_LOG_ONCE("sub_820AFAE8 Vehicle::BeginStep");
    PutFloat(base, vehicle + v::kDt, static_cast<float>(dt));
    const double one = ppc_ops::SingleBitsToDouble(Word(base, k::kOne));
    PutFloat(base, vehicle + v::kInvDt, static_cast<float>(ppc_ops::Fdiv(one, dt)));
    for (uint32_t i = 0; i < 5; ++i) vector_library::Vec4Copy(base, vehicle + v::kWheelForce + 16 * i, k::kZeroVector);
    const uint32_t zero = Word(base, k::kZero);
    PutWord(base, vehicle + v::kStep2448, zero);
    PutWord(base, vehicle + v::kStep2452, zero);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t axle = Word(base, vehicle + v::kWheelAxle + 4 * w);
        // qel-fix: the reset zeroes the axle links and the title writes
        // through them all the same (into guest page 0); an unlinked wheel's
        // store is skipped.
        if (axle == 0) continue;
        PutWord(base, axle + s::kAxleStepWord, 0);
    }
    PutWord(base, vehicle + v::kStepCount, Word(base, vehicle + v::kStepCount) + 1);
    return vehicle + v::kForceTotal;
}

// qel-fix: the title steps whatever it is handed and, for a vehicle without
// car data or rigid body, reads and writes through the zero pointers (low
// guest memory, silently). Such a vehicle is left as it is and named once.
bool VehicleStepReady(uint8_t* base, uint32_t vehicle) {
    const uint32_t car_data = Word(base, vehicle + v::kCarData);
    const uint32_t body = Word(base, vehicle + v::kBody);
    if (car_data != 0 && body != 0) return true;
    static std::mutex mutex;
    static std::unordered_set<uint32_t> reported;
    {
        std::lock_guard lock(mutex);
        if (!reported.insert(vehicle).second) return false;
    }
    base::Log(base::LogLevel::kWarning, "Vehicle::Step: vehicle 0x{:08X} has no {}; it is not stepped", vehicle,
              car_data == 0 && body == 0 ? "car data and no rigid body"
              : car_data == 0            ? "car data"
                                         : "rigid body");
    return false;
}

}  // namespace car_physics

namespace {

// r3 is left at the force total, where the translated body's last vector
// copy left it (addi r3,r31,2608 on the whole register, so the upper half
// of the entry r3 carries on); f1 keeps dt.
void AdaptVehicleBeginStep(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint64_t entry_r3 = ctx.r3;
    const uint32_t result = car_physics::VehicleBeginStep(base, guest::Low(entry_r3), ctx.f1);
    ctx.r3 = entry_r3 + (result - guest::Low(entry_r3));
}

}  // namespace

QEL_OVERRIDE(sub_820AFAE8, native_car_physics, (&AdaptVehicleBeginStep))

// Flags of the car physics. They register in this order, after the
// files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_car_physics, true,
    "Run the car physics (docs/functions/car-physics.md: the rigid body; the vehicle's "
    "physics step with its helpers, updates and controls; the vehicle's state, reset, "
    "gearing, steering, suspension, brakes and driving aids, drivetrain and gearbox; the collision world's objects, "
    "contacts, surfaces, pairs and hit-record merge; the forces applied; the car data; the wheel and axle "
    "block copies and the matrix row copy and translation, sub_820AFB78 and sub_820B0D68; the vehicle's "
    "constructor, sub_820B42C8; the vehicle's state from its body, sub_820B13C8) natively instead of through the translated code (the same "
    "words, bit for bit; checked by --run_harnesses=car_physics)")

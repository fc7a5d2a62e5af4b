// Flags of the AI drivers. They register in this order, after the
// files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_ai_drivers, true,
    "Run the AI drivers (docs/functions/ai-drivers.md: the drivers' set-up, state, target and "
    "speed choices, steering and pedals; path planning along the route with corners, lanes "
    "and branches; avoidance of other cars; skill triggers; the drivers' update and driving, "
    "AiDriver::Update sub_8213B310, AiDriver::DriveCar sub_8215F678 and AiDrivers::UpdateAll "
    "sub_82139628) natively instead of through the translated code (the same words, bit for "
    "bit; checked by --run_harnesses=ai_drivers)")

// Flags of the car parameter tables. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_car_specs, true,
    "Run the car parameter tables (docs/functions/car-specs.md: the loads' callbacks, "
    "sub_820CC248, sub_820CC0A8, sub_820C9DF0 and sub_820CBD90, and the swaps under them, "
    "CarSpec::Swap sub_820CC168 and its parts, sub_820CC1F0, sub_820CBE10, sub_820CB588 and "
    "sub_820CB658; the getters, sub_820C9E98, sub_820C9EB0, sub_820C9EE0, sub_820C9E00, "
    "sub_820C9928 and sub_820C9DD8; the aero parts' getters, sub_820CB848 to sub_820CBC90, "
    "their swaps and sub_820CBD20; Car::Refresh, sub_820C4998, with sub_820C4888, "
    "sub_820C4568 and Tire::InchUp, sub_820C46B8; Params::Init, sub_820C9960, with "
    "--native_heap) natively instead of through the translated code (same results; checked by "
    "--run_harnesses=car_specs)")

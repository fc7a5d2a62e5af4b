// Flags of the vehicle accessors and the vector library, one start-up routine
//. They register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

// Two switches, both on by default, choose between native code and the translated functions. The
// override driver in member_table.h reads the first one on every call, so turning it off sends the
// next call of each override to the title's function, with no switch per member. While it is on, a
// checked copy may still decline and run the title's function. The driver does not read the second
// switch, so turning that off leaves these overrides native. Both names must match the
// declarations in flags.h.
QEL_BOOL_FLAG(native_vehicle_accessors, true,
    "Run the vehicle accessors (docs/functions/vehicle-accessors.md: Vehicle::Get, "
    "sub_820C0468, and the wheels' contact records, sub_820C0170; the rigid body's position "
    "and matrix, sub_820B67D8 and sub_820B6930; the contacts' object, position and strength, "
    "sub_820B8CC0 to sub_820B8D08; Racers::IndexOf and Stages::HasRacer, sub_820FF9F8 and "
    "sub_820FFCF8; SaveData::Of, sub_82105620; the switch sub_825C8388; the rigid body's "
    "accessors and setters, sub_820B6638 to sub_820B69D8, and its force and torque, "
    "sub_820988C0 and sub_82379328; the wheels' slip, sub_820C0180 and sub_820C0290; the "
    "vehicle's other accessors, sub_820C0140 to sub_820C0590; the collision object's and the "
    "collision world's, sub_820B7BF0 to sub_820B8D10; the +344 object's, sub_820B9658 to "
    "sub_820B99C8; the race data's setters, stages and racer records, sub_820FF918 to "
    "sub_820FFF10; the scene's pools and List::Init and At, sub_820C42C8 to sub_820C5D70, "
    "sub_82593FB0 and sub_82593FC0; the switch sub_825C8390) natively instead of through the "
    "translated code (same results; checked by --run_harnesses=vehicle_accessors)")

QEL_BOOL_FLAG(native_vector_library, true,
    "Run the game's vector library (docs/functions/vehicle-accessors.md: sqrtf, sub_82293590; "
    "Matrix::TransformPoint, sub_822938F0; the 3D vector helpers, sub_82294028 to "
    "sub_82294608) natively instead of through the translated code (same results; checked by "
    "--run_harnesses=vehicle_accessors)")

// Flags of the collision world's owner and the track's collision.
// They register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_collision_world, true,
    "Run the collision world's owner and the track's collision "
    "(docs/functions/collision-world.md: Race::RacerCount sub_821705F8; Racers::CarsCollide "
    "sub_820FEFF8; TrackCollision::ResetWorld sub_820FEAF8 and Unload sub_820FEFB0; the "
    "mesh's and the route's lifetime, their allocation and freeing with --native_heap; the "
    "ground, TrackCollision::Ground sub_820FE8F8, GroundCallback sub_820FEAB0 and GroundHits "
    "sub_820FEBD0; the track position's cell, TrackPosition::Update sub_820F8470 and Init "
    "sub_820F8578; the wall query; the route's Follow and Point, natively here whatever "
    "--native_track_route says) natively instead of through the translated code (the same "
    "words, bit for bit; checked by --run_harnesses=collision_world)")

// A built route file loaded as its completion finds it, in the form a test
// asks for: the bytes in the route's buffer, the record naming that buffer in
// state 1, the read noted, the race data's route options set, then the
// route's completion.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"
#include "support/course_files.h"
#include "support/guest_image.h"

namespace test_support::course {

inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
inline constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;
inline constexpr uint32_t kRouteBuffer = 0x42000000u;  // the buffer low in the window (course_placement.h)
inline constexpr uint32_t kRaceData = 0x43000000u;       // a race data record LoadRoute lays out when 0x826C5B2C is 0
inline constexpr uint32_t kRouteResource = 0x0000B7E5u;  // the resource id LoadRoute notes

// The same as LoadMesh for the route record 0x826C5B10 and TrackRoute::OnLoaded
// (sub_820F9050, r6 = the record, through its override with
// native_collision_world set for the form), with `route_options` as the race
// data's word +24. Answers the buffer's address: kRouteBuffer, or at the
// top of the window under that placement (support/course_placement.h).
uint32_t LoadRoute(const GuestImage& image, const CourseFile& file, Form form, uint32_t route_options = 0);

// The same on the guest memory at `base` (a copy a two-form run hands over),
// the completion called with `ctx` (its r6 set to the record), so that the
// registers it leaves can be compared.
void LoadRouteInto(PPCContext& ctx, uint8_t* base, const CourseFile& file, Form form, uint32_t route_options = 0);

// The bytes, the record, the race data and the noted read as LoadRoute lays
// them out, without the completion. Answers the buffer's address.
uint32_t StageRoute(uint8_t* base, const CourseFile& file, uint32_t route_options = 0);

// Only the completion, through its override in the given form, with `ctx`.
void RunRouteCompletion(PPCContext& ctx, uint8_t* base, Form form, uint32_t record = kRouteRecord);

// The translated completion's frame below the caller's r1 that the native
// does not write: its back chain, LR word and the eight saved registers.
inline constexpr uint32_t kCompletionFrame = 160;
inline constexpr uint32_t kCompletionSaves = 64;

}  // namespace test_support::course

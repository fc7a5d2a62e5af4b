// Sections without slices for the readers of slices.
//
// The route's load lets a section of 0 or fewer slices through (the
// normalisers and steps pass through such sections, adding or subtracting
// nothing), but it holds no slice: its header alone, or for a negative count
// edge points that would lie before it. qel-fix: the title's LanePoint,
// LaneAt and SlicePoint read slice `offset` of the section and its edge points
// whatever the count, past the file or before the section; here, in both
// forms, a section without slices is one to read no slice of: LanePoint and
// SlicePoint write nothing and LaneAt answers lane 0, each with an error line
// at most once a second (a car on such a section asks every tick).
#pragma once

#include <cstdint>

namespace track_route {

enum class SliceReader { kLanePoint, kLaneAt, kSlicePoint };

// True when the section record at `section` has at least one slice.
bool HasSlices(const uint8_t* base, uint32_t section);

// "TrackRoute::<reader>: section <number> has <slices> slices; <no point
// written | lane 0>", at most once a second for each reader.
void ReportNoSlices(SliceReader reader, int32_t number, int32_t slices);

}  // namespace track_route

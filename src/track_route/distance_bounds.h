// The bounds of the route's walks that measure distances. Both forms of
// PathDistance and WalkDistance test their loops here and log the same line
// when one ends early; a walk that ends by itself is left as it is.
//
// - PathDistance's stepping loops and its final walk step a position until
//   its offset meets a target; the next position is a function of the
//   current one alone, so a walk that cannot meet it (a path that leaves the
//   end's section behind, a route that ends first) passes a position it
//   held before. track_route::LoopGuard notices that, and the walk ends there.
// - The path is read at most kListScanLimit entries, never past the top of
//   guest memory (list_bound.h).
// - WalkDistance's loop takes the step constant off the distance while the
//   distance is above it: it stops when a subtraction does not lower the
//   distance (+inf, a step below half an ulp, a step of 0 or below) and after
//   slice_total + 1 steps: a route whose slice_total is -1 or below has no
//   step to take, and the walk stops before its first.
#pragma once

#include <cstdint>

namespace track_route {

// "TrackRoute::PathDistance: the walk at 0x<address> came back to section <s>
// offset <o> without meeting offset <target>; it ends there".
void ReportUnmetWalk(uint32_t address, uint32_t position, int32_t target);

// How many of `count` path entries at `path` may be read; a count above it
// logs "TrackRoute::PathDistance: the path at 0x<path> of <count> entries is
// read as its first <n>".
int32_t PathEntriesRead(uint32_t path, int32_t count);

// The steps WalkDistance may take on a route of `slice_total` indices; the
// loop stops once it has taken at least this many, so a limit of 0 or below
// lets it take none.
constexpr int64_t WalkStepLimit(int32_t slice_total) { return int64_t{slice_total} + 1; }

// "TrackRoute::WalkDistance: taking <step> off the distance <distance> does
// not lower it; the walk stops at index <index>".
void ReportStalledWalk(double step, double distance, int32_t index);
// "TrackRoute::WalkDistance: the distance <distance> is still above <step>
// after <steps> steps; the walk stops at index <index>".
void ReportOverlongWalk(double step, double distance, int64_t steps, int32_t index);

}  // namespace track_route

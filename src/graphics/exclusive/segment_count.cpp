/*
 * Counts per thread, so segments ended on other threads never show here.
 */
#include "graphics/exclusive/segment_count.h"

namespace native::exclusive {
namespace {
thread_local uint32_t t_segments = 0;
}  // namespace

uint32_t SegmentCount() { return t_segments; }
void CountSegmentEnd() { ++t_segments; }

}  // namespace native::exclusive

// The number of command-buffer segments the library has ended on this
// thread: the draw-write check tells a routine that ended one (and so wrote
// the device's command-buffer bookkeeping) from one that only set state.
#pragma once

#include <cstdint>

namespace native::exclusive {

uint32_t SegmentCount();
void CountSegmentEnd();

}  // namespace native::exclusive

// The frame end's periodic list of the frame's resolves: written for the
// 601st ended frame and every 1,200th after it, when that frame had any.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace native {

struct ResolveSummary {
    uint32_t base = 0;  // the destination's guest address
    uint32_t format = 0;
    uint32_t host_width = 0, host_height = 0;
    uint32_t flags = 0;
};

// `ended_before`: the frames ended before this one.
bool ResolvesLineDue(uint64_t ended_before, size_t resolves);

std::string FrameResolvesLine(std::span<const ResolveSummary> resolves);

}  // namespace native

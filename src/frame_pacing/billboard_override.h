// Frame pacing's override of Billboards::BuildVertices (sub_8209C6E0): the
// native builder or the translated body by native_billboards, seeing the
// blended camera matrices while frame pacing blends cameras.
#pragma once

#include <array>
#include <cstdint>

#include "kivo/ppc_context.h"

namespace frame_pacing {

// The words a camera pass's view matrix (+16) and its third matrix (+144)
// hold while its billboards are built, as they lie in guest memory.
struct BlendedCameraWords {
    std::array<uint32_t, 16> view;
    std::array<uint32_t, 16> third;
};

// Answers whether the camera of the pass at `pass` is blended now and, when
// it is, its blended words. None is installed until the camera blending is;
// with none the builds see the pass as the title left it.
using BillboardCameraBlend = bool (*)(uint8_t* base, uint32_t pass, BlendedCameraWords& out);
void SetBillboardCameraBlend(BillboardCameraBlend blend);

// r3 = view, r4 = list, r5 = material -> r3 = the vertices drawn; LR as it came.
void BuildBillboards(PPCContext& ctx, uint8_t* base);

// For tests: the blends kept for this pass are dropped.
void ForgetBillboardCamerasForTesting();

}  // namespace frame_pacing

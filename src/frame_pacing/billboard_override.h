// Frame pacing's override of Billboards::BuildVertices (sub_8209C6E0): the
// native builder or the translated body by native_billboards. Inside a draw
// with interpolate_draw_state set, the billboard set's camera pass holds the
// draw's blended camera (look-at, view and view-projection) for the span of
// the build, the same values the draw's own camera substitution writes, and
// its earlier words afterwards.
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

// A camera blend that stands in for the draw state's while installed (the
// builder's own tests): answers whether the camera of the pass at `pass` is
// blended and, when it is, its blended words. None is installed by default.
using BillboardCameraBlend = bool (*)(uint8_t* base, uint32_t pass, BlendedCameraWords& out);
void SetBillboardCameraBlend(BillboardCameraBlend blend);

// For tests: the installed blend's answers kept for this pass are dropped.
void ForgetBillboardCamerasForTesting();

// r3 = billboard set, r4 = command list, r5 = material -> r3 = the vertices
// drawn; LR as it came.
void BuildBillboards(PPCContext& ctx, uint8_t* base);

}  // namespace frame_pacing

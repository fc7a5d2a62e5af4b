// The entry points through which the message pump, the frame wait and the
// title's hooks reach the draw state; each makes the draw state on first use.
#pragma once

#include <cstdint>

namespace interpolation {

// Before a logic pass: the previous logic pass's outputs and live poses go.
void BlendState_OnLogicPassStart();

// Notes the guest address of the message handler being delivered (0 when
// none is).
void BlendState_SetHandler(uint32_t handler);

// Opens a draw: the calling thread becomes the draw state's held thread, the
// one whose products are noted and whose slot requests the race overlays'
// diagnostics look at. A logic draw takes stock of the 21 camera passes'
// views and look-ats against the previous tick's; every draw takes the tick's
// progress as its blend amount; and a render-only draw under
// blend_while_drawing writes blended look-ats, views and view-projections
// into the camera passes, noted in savedLookAts and savedPassMatrices for the
// end of the draw to put back.
void BlendState_BeforeDraw(uint8_t* base, bool render_only);

// The end of a draw message (after BlendState_BeforeDraw and the delivery):
// DrawState::AfterDraw pairs a logic draw's products with the previous
// tick's, publishes the frame for the render thread and puts back every
// substitution of the draw.
void BlendState_AfterDraw(uint8_t* base);

// Before the title records an object (Model::RecordTransforms, r4 = the
// camera matrix it records with, r5 = the object's world matrix). Empties
// savedObjectMatrices first, then: a logic draw notes the object's transform
// by (world, occurrence in the draw); a render-only draw under
// blend_while_drawing writes the blended world matrix, noted in
// savedObjectMatrices for the caller to put back (DrawState::Restore) once
// the title's function returns. A caller whose recording nests keeps the
// outer object's list aside itself around the inner call.
void BlendState_BeforeRecordObject(uint8_t* base, uint32_t camera, uint32_t world);

// The race overlays' slot allocations on the logic pass, written out every
// 3 s under log_overlay_uploads and emptied on every logic-pass call with the
// flag set.
void BlendState_LogOverlayAllocations(uint8_t* base);

// The live pose the next products are substituted with (16 floats), or none
// (null: the last pose is kept but no longer used).
void BlendState_SetLivePose(const float* pose);

// The blend amount of the current draw, 0..1; 1 when interpolation is off.
float BlendState_Amount();

}  // namespace interpolation

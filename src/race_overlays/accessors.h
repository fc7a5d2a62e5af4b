// The native forms of the view accessors without an override, for the
// native car-overlay steps: the wheels, the vehicle's words, the model's
// points. Each reads exactly the guest words its translated function reads
// and writes nothing but what it says.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_821268C8 OverlayView::WheelContact(view, w): the wheel's contact point,
// Vehicle::WheelContact(V, w) + 16.
uint32_t WheelContact(const uint8_t* base, uint32_t view, uint32_t wheel);
// sub_821268F0 OverlayView::WheelSpin(view, w): the float at V + 664 + 368 w.
float WheelSpin(const uint8_t* base, uint32_t view, uint32_t wheel);
// sub_82126908 OverlayView::WheelValue512(view, w): the float at V + 512 + 368 w.
float WheelValue512(const uint8_t* base, uint32_t view, uint32_t wheel);
// sub_82126920 OverlayView::AxleValue3764(view, w): V + 3764 for wheels 0
// and 1, V + 4036 for 2 and 3, ZERO for any other (unsigned).
float AxleValue3764(const uint8_t* base, uint32_t view, uint32_t wheel);
// sub_82126998 OverlayView::WheelOnGround(view, w): the byte at V + 433 + 368 w.
uint32_t WheelOnGround(const uint8_t* base, uint32_t view, uint32_t wheel);
// The wheel contact's surface kind k (the u16 at contact + 80):
// sub_821269B0 WheelSurfaceMarks: k = 0, or k >= 3 and k != 8;
// sub_82126A00 WheelOnSurface8: k = 8;
// sub_82126A38 WheelOnSurface1Or2: k, signed, 1 or 2.
bool WheelSurfaceMarks(const uint8_t* base, uint32_t view, uint32_t wheel);
bool WheelOnSurface8(const uint8_t* base, uint32_t view, uint32_t wheel);
bool WheelOnSurface1Or2(const uint8_t* base, uint32_t view, uint32_t wheel);
// sub_82126A70 OverlayView::WheelSlip(view, w, x): Vehicle::WheelSlip(V, w,
// x) with the caller's x passed through.
float WheelSlip(uint8_t* base, uint32_t view, uint32_t wheel, double x);
// sub_82126A80 OverlayView::VehicleByte2504(view).
uint32_t VehicleByte2504(const uint8_t* base, uint32_t view);
// sub_82126A90 OverlayView::VehicleFloat2508(view), as its raw word.
uint32_t VehicleFloat2508(const uint8_t* base, uint32_t view);
// sub_82126AC0 OverlayView::VehicleFloat6256(view).
float VehicleFloat6256(const uint8_t* base, uint32_t view);
// sub_82126AD0 OverlayView::VehicleFloat6252(view), as its raw word.
uint32_t VehicleFloat6252(const uint8_t* base, uint32_t view);
// sub_82126A78 OverlayView::HasPoint(view, point), the model-parts points 4
// to 21 only (the native steps ask for no others): false when any of the
// model's +5048, +5052, +5060, +5064 is 0; otherwise whether the point's
// part record's +4 is non-zero.
bool OverlayViewHasPoint(const uint8_t* base, uint32_t view, uint32_t point);
// sub_82127140 OverlayView::PointPosition(out, view, point), points 4 to 21
// only: ZERO into out +12, +8, +4, +0 when the model is not usable,
// otherwise the 16 bytes at the part record's +144; answers out.
uint32_t OverlayViewPointPosition(uint8_t* base, uint32_t out, uint32_t view, uint32_t point);

// sub_82124630 CarOverlays::IsBehindCamera(car overlays, point): with a the
// point less the camera pass's position (the pass at +800, its +400), b the
// point less the own view's body translation (its matrix's +48), each a
// single subtraction in the scalar mode (denormals kept), and d = a.z b.z +
// (a.y b.y + a.x b.x), each product and sum single with denormal inputs and
// results flushed; true when d >= ZERO or d is a NaN. Called in the scalar
// mode, which it leaves.
bool IsBehindCamera(uint8_t* base, uint32_t car_overlays, uint32_t point);

}  // namespace race_overlays

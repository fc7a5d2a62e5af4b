/*
 * Answers questions about a car's wheels, vehicle and model points from big-endian guest memory,
 * starting from an overlay view that holds the addresses of a vehicle and a model. Wheel queries
 * add a field offset and a per-wheel stride to the vehicle; point queries first check that the
 * model is usable, then locate the point's part record. The camera test goes from the car overlays
 * through their own view to the vehicle's body. Only the point position query stores to guest
 * memory directly, at the address its caller gives.
 */
#include "race_overlays/accessors.h"

#include <bit>
#include <cassert>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/car_model.h"
#include "records/car_overlays.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "records/overlay_views.h"
#include "vector_library/float_rules.h"
#include "vehicle_accessors/vehicle_members.h"

namespace race_overlays {
namespace {

namespace ov = overlay_views;
namespace veh = overlay_views::vehicle;
namespace pts = model_parts_points;

inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO

uint32_t VehicleOf(const uint8_t* base, uint32_t view) { return Word(base, view + ov::view::kVehicle); }
uint32_t ModelOf(const uint8_t* base, uint32_t view) { return Word(base, view + ov::view::kModel); }
float FloatAt(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
// Gives the field's guest address, not its value, so callers can load a float or a byte from it.
// The wheel number is not checked here: wheel 2 simply lands two strides past the field.
uint32_t WheelField(const uint8_t* base, uint32_t view, uint32_t field, uint32_t wheel) {
    return VehicleOf(base, view) + field + veh::kWheelStride * wheel;
}
uint32_t ContactOf(const uint8_t* base, uint32_t view, uint32_t wheel) {
    return VehicleOf(base, view) + veh::kContacts + veh::kContactSize * wheel;
}
uint16_t SurfaceKind(const uint8_t* base, uint32_t view, uint32_t wheel) {
    return guest::load_be<uint16_t>(base, ContactOf(base, view, wheel) + veh::kSurfaceKind);
}

// The model's four words that make its points usable.
bool ModelUsable(const uint8_t* base, uint32_t model) {
    // A single zero word makes the model unusable. PartOf reads the parts address without testing
    // it, so this check has to come first.
    for (const uint32_t word : {car_model::kBody, car_model::kBodyReady, car_model::kModelParts,
                                car_model::kModelPartsReady}) {
        if (Word(base, model + word) == 0) return false;
    }
    return true;
}

// Point i's part record in the model parts record P (the bands below 8,
// below 14 and up to 21).
uint32_t PartOf(const uint8_t* base, uint32_t model, uint32_t point) {
    // In a build without asserts, a point below 4 falls into the first band and one above 21 into
    // the last.
    assert(point >= static_cast<uint32_t>(pts::kFirst) && point <= static_cast<uint32_t>(pts::kLast) &&
           "the native steps ask for the model-parts points 4 to 21 only");
    const uint32_t parts = Word(base, model + car_model::kModelParts);
    const uint32_t band = point < static_cast<uint32_t>(pts::kSlot10From)   ? pts::kSlot15Base
                          : point < static_cast<uint32_t>(pts::kSlot11From) ? pts::kSlot10Base
                                                                            : pts::kSlot11Base;
    // The index is the point number itself, not its place within the band: point 8 takes the
    // second base plus 8 part sizes, so the bases must allow for that.
    return parts + band + model_part::kSize * point;
}

// The car overlays' camera pass and its position.
inline constexpr uint32_t kCameraPass = 800;
inline constexpr uint32_t kCameraPosition = 400;
// The body matrix's translation row.
inline constexpr uint32_t kTranslation = 48;

// d, out of line so that no scalar step of the caller is scheduled inside
// the flush zone.
[[gnu::noinline]] float SphereTerm(const float (&p)[3], const float (&camera)[3], const float (&origin)[3]) {
    using vector_library::AddF;
    using vector_library::MulF;
    using vector_library::Pin;
    using vector_library::SubF;
    // The differences in the caller's scalar mode: a denormal operand or
    // difference is kept here and only flushed where the products read it.
    float a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = SubF(p[k], camera[k]);
        b[k] = SubF(p[k], origin[k]);
        Pin(a[k]);
        Pin(b[k]);
    }
    float d;
    {
        // The zone lasts until this inner block closes. Only the products and their sums belong in
        // it; moving the subtractions inside would flush small differences too early.
        vector_library::FlushZone zone;
        for (int k = 0; k < 3; ++k) {
            Pin(a[k]);
            Pin(b[k]);
        }
        // The z product is added to the sum of y and x. Float addition is not associative, so
        // another grouping could change the last bits and, near zero, the sign the caller tests.
        d = AddF(MulF(a[2], b[2]), AddF(MulF(a[1], b[1]), MulF(a[0], b[0])));
        Pin(d);
    }
    Pin(d);
    return d;
}

}  // namespace

uint32_t WheelContact(const uint8_t* base, uint32_t view, uint32_t wheel) {
    const uint32_t point = ContactOf(base, view, wheel) + veh::kContactPoint;
    guest::LogRunning(once::kWheelContact);
    return point;
}

float WheelSpin(const uint8_t* base, uint32_t view, uint32_t wheel) {
    const float spin = FloatAt(base, WheelField(base, view, veh::kSpin, wheel));
    guest::LogRunning(once::kWheelSpin);
    return spin;
}

float WheelValue512(const uint8_t* base, uint32_t view, uint32_t wheel) {
    const float value = FloatAt(base, WheelField(base, view, veh::kValue512, wheel));
    guest::LogRunning(once::kWheelValue512);
    return value;
}

float AxleValue3764(const uint8_t* base, uint32_t view, uint32_t wheel) {
    const uint32_t vehicle = VehicleOf(base, view);
    // The wheel is unsigned, so a negative number passed by a caller arrives as a large one and
    // gets the constant at kZeroWord, not a vehicle field.
    const float value = wheel < veh::kFrontWheels ? FloatAt(base, vehicle + veh::kAxle3764Front)
                        : wheel < veh::kWheels    ? FloatAt(base, vehicle + veh::kAxle3764Rear)
                                                  : FloatAt(base, kZeroWord);
    guest::LogRunning(once::kAxleValue3764);
    return value;
}

uint32_t WheelOnGround(const uint8_t* base, uint32_t view, uint32_t wheel) {
    const uint32_t on = guest::load_be<uint8_t>(base, WheelField(base, view, veh::kOnGround, wheel));
    guest::LogRunning(once::kWheelOnGround);
    return on;
}

bool WheelSurfaceMarks(const uint8_t* base, uint32_t view, uint32_t wheel) {
    const uint32_t k = SurfaceKind(base, view, wheel);
    // The comparison is unsigned, so a kind of 0xFFFF counts as above kKind2 and not as -1.
    const bool marks = k == ov::surface::kMarks || (k > ov::surface::kKind2 && k != ov::surface::kKind8);
    guest::LogRunning(once::kWheelSurfaceMarks);
    return marks;
}

bool WheelOnSurface8(const uint8_t* base, uint32_t view, uint32_t wheel) {
    const bool on = SurfaceKind(base, view, wheel) == ov::surface::kKind8;
    guest::LogRunning(once::kWheelOnSurface8);
    return on;
}

bool WheelOnSurface1Or2(const uint8_t* base, uint32_t view, uint32_t wheel) {
    // Read as signed here, unlike in WheelSurfaceMarks: 0xFFFF becomes -1 and matches neither
    // kind.
    const int32_t k = static_cast<int16_t>(SurfaceKind(base, view, wheel));
    const bool on = k == static_cast<int32_t>(ov::surface::kKind1) || k == static_cast<int32_t>(ov::surface::kKind2);
    guest::LogRunning(once::kWheelOnSurface1Or2);
    return on;
}

float WheelSlip(uint8_t* base, uint32_t view, uint32_t wheel, double x) {
    const float slip = vehicle_accessors::VehicleWheelSlip(base, VehicleOf(base, view), wheel, x);
    guest::LogRunning(once::kWheelSlip);
    return slip;
}

uint32_t VehicleByte2504(const uint8_t* base, uint32_t view) {
    const uint32_t byte = guest::load_be<uint8_t>(base, VehicleOf(base, view) + veh::kByte2504);
    guest::LogRunning(once::kVehicleByte2504);
    return byte;
}

// Returns the float's bits as an integer word, so no floating-point load or conversion can alter
// them; a caller that needs the number must reinterpret the word. VehicleFloat6252 does the same.
uint32_t VehicleFloat2508(const uint8_t* base, uint32_t view) {
    const uint32_t word = Word(base, VehicleOf(base, view) + veh::kFloat2508);
    guest::LogRunning(once::kVehicleFloat2508);
    return word;
}

float VehicleFloat6256(const uint8_t* base, uint32_t view) {
    const float value = FloatAt(base, VehicleOf(base, view) + veh::kFloat6256);
    guest::LogRunning(once::kVehicleFloat6256);
    return value;
}

uint32_t VehicleFloat6252(const uint8_t* base, uint32_t view) {
    const uint32_t word = Word(base, VehicleOf(base, view) + veh::kFloat6252);
    guest::LogRunning(once::kVehicleFloat6252);
    return word;
}

bool OverlayViewHasPoint(const uint8_t* base, uint32_t view, uint32_t point) {
    const uint32_t model = ModelOf(base, view);
    // The order matters: the part record is looked up only once the model is known to be usable. A
    // usable model still lacks the point when its part's model word is 0.
    const bool has = ModelUsable(base, model) && Word(base, PartOf(base, model, point) + model_part::kModel) != 0;
    guest::LogRunning(once::kHasPoint);
    return has;
}

uint32_t OverlayViewPointPosition(uint8_t* base, uint32_t out, uint32_t view, uint32_t point) {
    const uint32_t model = ModelOf(base, view);
    if (!ModelUsable(base, model)) {
        // The zero is loaded once, before the first store, so all four words get the same value
        // even if the output covers the constant.
        const uint32_t zero = Word(base, kZeroWord);
        for (const uint32_t at : {12u, 8u, 4u, 0u}) SetWord(base, out + at, zero);
    } else {
        const uint32_t position = PartOf(base, model, point) + model_part::kPosition;
        uint32_t words[4];
        // All four words are read before any is written, so the output may overlap the position.
        // With out at position + 4, a word-by-word copy would overwrite the second word before
        // reading it.
        for (uint32_t k = 0; k < 4; ++k) words[k] = Word(base, position + 4 * k);
        for (uint32_t k = 0; k < 4; ++k) SetWord(base, out + 4 * k, words[k]);
    }
    guest::LogRunning(once::kPointPosition);
    return out;
}

bool IsBehindCamera(uint8_t* base, uint32_t co, uint32_t point) {
    const uint32_t pass = Word(base, co + kCameraPass);
    // The overlays record stores which view is its own; View turns that into the view's address.
    const uint32_t view = View(base, co, Word(base, co + car_overlays::kOwnView));
    const uint32_t body = Word(base, VehicleOf(base, view) + veh::kBody);
    const uint32_t translation = body + ov::rigid_body::kMatrix + kTranslation;
    float p[3], camera[3], origin[3];
    for (uint32_t k = 0; k < 3; ++k) {
        p[k] = FloatAt(base, point + 4 * k);
        camera[k] = FloatAt(base, pass + kCameraPosition + 4 * k);
        origin[k] = FloatAt(base, translation + 4 * k);
    }
    // This is the dot product of point minus camera and point minus body origin, negative only
    // inside the sphere whose diameter joins camera and origin. With the camera at 0 and the
    // origin at 10 on one axis, a point at 5 gives 5 * -5 = -25 and is not behind; a point at 12
    // gives 12 * 2 = 24 and is.
    const float d = SphereTerm(p, camera, origin);
    // Negating the less-than is deliberate in effect: writing d >= ZERO instead would turn the
    // answer for a NaN from true to false.
    const bool behind = !(d < FloatAt(base, kZeroWord));  // d >= ZERO, or a NaN
    guest::LogRunning(once::kIsBehindCamera);
    return behind;
}

}  // namespace race_overlays

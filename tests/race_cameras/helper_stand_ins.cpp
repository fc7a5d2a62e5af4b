/*
 * Runs six camera helpers on guest memory, reading pointer arguments from r3 upward and float
 * arguments from f1 and f2. Results go back to the big-endian image, or to f1 for the zoom.
 * Constants such as one, zero and half are mostly read from the image, so they follow whatever the
 * image holds. ResetView calls TargetUpdate and then edits the quaternion it refreshed, so those
 * two must agree on the record's layout. The binder at the end attaches each body to its guest
 * function address.
 */
#include "race_cameras/helper_stand_ins.h"

#include <algorithm>
#include <cmath>

#include "guest/byte_order.h"
#include "records/race_cameras.h"

namespace race_cameras_test {

namespace rc = race_cameras;

// Stand-ins for the camera target and lens helpers while they are not built:
// each does what its helper's rules say, in host floats, on whichever image
// calls it, so that the run and the model see the same services.
namespace stand_in {

float LF(uint8_t* base, uint32_t at) { return guest::load_be<float>(base, at); }
uint32_t LW(uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
void SF(uint8_t* base, uint32_t at, float v) { guest::store_be<float>(base, at, v); }
void SW(uint8_t* base, uint32_t at, uint32_t v) { guest::store_be<uint32_t>(base, at, v); }
// Moves whole words upward without decoding them, so bit patterns survive. The size is effectively
// rounded up to a multiple of four: 6 bytes would copy 8.
void Copy(uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes = 16) {
    for (uint32_t k = 0; k < bytes; k += 4) SW(base, to + k, LW(base, from + k));
}

void TargetUpdate(PPCContext& ctx, uint8_t* base) {
    const uint32_t t = static_cast<uint32_t>(ctx.r3), v = static_cast<uint32_t>(ctx.r4);
    if (v == 0) return;
    // The current values move into the previous slots before anything below overwrites them. A
    // later copy would save the new values as the old ones.
    Copy(base, t + 16, t + 0);
    Copy(base, t + 48, t + 32);
    Copy(base, t + 128, t + 64, 64);
    Copy(base, t + 208, t + 192);
    const uint32_t body = LW(base, v + rc::vehicle::kBody);
    Copy(base, t, body + rc::vehicle::kBodyMatrix + 48, 12);
    SW(base, t + 12, LW(base, rc::k::kOne));
    for (uint32_t k = 0; k < 12; k += 4)
        SF(base, t + 32 + k,
           (LF(base, v + rc::vehicle::kWheelPointA + k) + LF(base, v + rc::vehicle::kWheelPointB + k)) *
               LF(base, rc::k::kHalf));
    SW(base, t + 44, LW(base, rc::k::kOne));
    Copy(base, t + 192, body + rc::vehicle::kBodyQuaternion);
    // Reads the quaternion back from the record just filled. It is not normalised here; (0, 0, 0,
    // 1) and an all-zero one both give the identity.
    const float x = LF(base, t + 192), y = LF(base, t + 196), z = LF(base, t + 200), w = LF(base, t + 204);
    const float m[16] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,
                         2 * (x * y - w * z), 1 - 2 * (z * z + x * x), 2 * (y * z + w * x), 0,
                         2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0,
                         0, 0, 0, 1};
    for (uint32_t k = 0; k < 16; ++k) SF(base, t + 64 + 4 * k, m[k]);
    Copy(base, t + 224, v + rc::vehicle::kOwnRecord, 84);
}

void QuatRotate(PPCContext& ctx, uint8_t* base) {
    const uint32_t out = static_cast<uint32_t>(ctx.r3), q = static_cast<uint32_t>(ctx.r4),
                   in = static_cast<uint32_t>(ctx.r5);
    // All inputs are loaded before the first store, so out may equal in. With q = (0, 0, 1, 0) and
    // v = (1, 2, 3), uu is 1 and uv is 3, giving (-1, -2, 3), a half turn about z.
    const float x = LF(base, q), y = LF(base, q + 4), z = LF(base, q + 8), w = LF(base, q + 12);
    const float vx = LF(base, in), vy = LF(base, in + 4), vz = LF(base, in + 8);
    const float uu = x * x + y * y + z * z, uv = x * vx + y * vy + z * vz;
    SF(base, out, (w * w - uu) * vx + 2 * uv * x + 2 * w * (y * vz - z * vy));
    SF(base, out + 4, (w * w - uu) * vy + 2 * uv * y + 2 * w * (z * vx - x * vz));
    SF(base, out + 8, (w * w - uu) * vz + 2 * uv * z + 2 * w * (x * vy - y * vx));
    SW(base, out + 12, LW(base, rc::k::kOne));
}

void ZoomFromAngle(PPCContext& ctx, uint8_t*) {
    // Half the angle in degrees becomes radians, and its tangent scales half the size: 90 over
    // 1280 gives about 640.
    ctx.f1 = static_cast<float>(std::tan(0.5 * ctx.f1 * 0.0174533) * ctx.f2 * 0.5);
}

void ResetView(PPCContext& ctx, uint8_t* base) {
    const uint32_t o = static_cast<uint32_t>(ctx.r3), p = LW(base, o + rc::object::kViewport);
    Copy(base, p + 1680, static_cast<uint32_t>(ctx.r4));
    Copy(base, p + 1696, static_cast<uint32_t>(ctx.r5));
    Copy(base, p + 1712, static_cast<uint32_t>(ctx.r6));
    Copy(base, p + 1744, static_cast<uint32_t>(ctx.r7));
    Copy(base, p + 1664, p + 1744);
    SW(base, o + 368, LW(base, rc::k::kZero));
    const uint32_t v = LW(base, o + rc::object::kVehicle);
    if (v == 0) return;
    // The nested call gets its own copy of the registers, so the caller's r3 and r4 stay as they
    // were.
    PPCContext c = ctx;
    c.r3 = o + rc::object::kTarget;
    c.r4 = v;
    TargetUpdate(c, base);
    const uint32_t q = o + 224;
    // The sum is finished before any lane is divided, and a zero sum skips the division, which
    // would otherwise make NaNs.
    float d = 0;
    for (uint32_t k = 0; k < 16; k += 4) d += LF(base, q + k) * LF(base, q + k);
    if (d != 0)
        for (uint32_t k = 0; k < 16; k += 4) SF(base, q + k, LF(base, q + k) / std::sqrt(d));
    Copy(base, o + 240, q);
    // Replaces the vector loaded from r5 above; without a vehicle the early return keeps that
    // vector.
    SW(base, p + 1696, LW(base, rc::k::kZero));
    SF(base, p + 1700, LF(base, rc::k::kZero) + LF(base, rc::k::kTargetLift));
    SW(base, p + 1704, LW(base, rc::k::kZero));
    SW(base, p + 1708, LW(base, rc::k::kOne));
}

void Offset(PPCContext& ctx, uint8_t* base, uint32_t moved) {
    const uint32_t p = static_cast<uint32_t>(ctx.r3), o = static_cast<uint32_t>(ctx.r5);
    float a = static_cast<float>(ctx.f1);
    a = std::min(std::max(a, LF(base, rc::k::kZero)), LF(base, rc::k::kOne));
    // Taken before the loop, because the loop overwrites one of the two points this difference
    // comes from.
    const float d[3] = {LF(base, p + 1616) - LF(base, p + 1600), LF(base, p + 1620) - LF(base, p + 1604),
                        LF(base, p + 1624) - LF(base, p + 1608)};
    for (uint32_t k = 0; k < 3; ++k) SF(base, moved + p + 4 * k, LF(base, moved + p + 4 * k) + d[k] * LF(base, o + 8) * a +
                                                                      LF(base, o) * a + LF(base, o + 4) * a);
}

}  // namespace stand_in

void BindHelperStandIns(test_support::FakeCallees& fakes) {
    fakes.BindBody(rc::fn::kTargetUpdate, &stand_in::TargetUpdate);
    fakes.BindBody(rc::fn::kQuatRotate, &stand_in::QuatRotate);
    fakes.BindBody(rc::fn::kZoomFromAngle, &stand_in::ZoomFromAngle);
    fakes.BindBody(rc::fn::kResetView, &stand_in::ResetView);
    // Both shifts share one body; only the offset of the point to move differs.
    fakes.BindBody(rc::fn::kOffsetEye, [](PPCContext& c, uint8_t* b) { stand_in::Offset(c, b, 1600); });
    fakes.BindBody(rc::fn::kOffsetTarget, [](PPCContext& c, uint8_t* b) { stand_in::Offset(c, b, 1616); });
}


}  // namespace race_cameras_test

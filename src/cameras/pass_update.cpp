// CameraPass::Update natively. The look-at view is left-handed: its third
// column the viewing direction, its first the side vector up x direction,
// its second direction x side, its last row the eye moved to the origin; the
// roll is applied afterwards about the view's z axis.
//
// Floats move between guest memory and the steps as raw words, so a NaN's
// payload or a denormal reaches each step as the title's loads give it. The
// difference target - eye runs with the flush mode off (as the adapter hands
// it over); the normalisations, cross products and dots run in one flush
// zone each, as the title's vector code does. The vector loads and stores
// (the eye and up read whole, the direction and side vectors) take the
// 16-byte block their address lies in, as the title's lvx and stvx do; the
// scalar loads and stores of the difference take their exact address.
#include "cameras/pass_update.h"

#include <emmintrin.h>

#include <array>
#include <bit>

#include "cameras/library_camera.h"
#include "cameras/pass_update_steps.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "interpolation/draw_state.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "records/camera_pass.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_dot.h"

namespace cameras {
namespace {

namespace cp = camera_pass;
namespace up = camera_pass_update;

using vector_library::AddF;
using vector_library::MulF;
using vector_library::NegF;
using vector_library::Pin;
using vector_library::SubF;

using Vec4 = std::array<float, 4>;  // x, y, z, w

float LoadFloat(const uint8_t* base, uint32_t address) {
    return std::bit_cast<float>(guest::load_be<uint32_t>(base, address));
}
void StoreFloat(uint8_t* base, uint32_t address, float value) {
    guest::store_be<uint32_t>(base, address, std::bit_cast<uint32_t>(value));
}
void CopyWord(uint8_t* base, uint32_t to, uint32_t from) {
    guest::store_be<uint32_t>(base, to, guest::load_be<uint32_t>(base, from));
}

// The 16-byte block a vector load or store of `address` reaches.
uint32_t Block(uint32_t address) { return address & ~15u; }

Vec4 LoadVec(const uint8_t* base, uint32_t address) {
    const uint32_t at = Block(address);
    return {LoadFloat(base, at), LoadFloat(base, at + 4), LoadFloat(base, at + 8), LoadFloat(base, at + 12)};
}
void StoreVec(uint8_t* base, uint32_t address, const Vec4& v) {
    const uint32_t at = Block(address);
    for (uint32_t k = 0; k < 4; ++k) StoreFloat(base, at + 4 * k, v[k]);
}

// The following run inside a flush zone.

// (0 + a.z*b.z) + (a.y*b.y + a.x*b.x).
float Dot3(const Vec4& a, const Vec4& b) {
    return vector_library::detail::Dot3InZone(_mm_setr_ps(a[0], a[1], a[2], a[3]), _mm_setr_ps(b[0], b[1], b[2], b[3]));
}

// v * r' with r = 1/sqrt(l), r' = u*r + r, u = -((r*r) * (l*0.5) - 0.5);
// four +0 when l is 0.
Vec4 Normalise(const Vec4& v) {
    const float l = Dot3(v, v);
    if (l == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    const float half = 0.5f;
    const float r = ReciprocalRoot(l);
    const float t = MulF(MulF(r, r), MulF(l, half));
    const float u = NegF(SubF(t, half));
    const float refined = AddF(MulF(u, r), r);
    return {MulF(v[0], refined), MulF(v[1], refined), MulF(v[2], refined), MulF(v[3], refined)};
}

// b x a, as the negation of a x b lane by lane: a zero lane whose two
// products are equal comes out -0.0, w included.
Vec4 Side(const Vec4& a, const Vec4& b) {
    return {NegF(SubF(MulF(a[1], b[2]), MulF(a[2], b[1]))), NegF(SubF(MulF(a[2], b[0]), MulF(a[0], b[2]))),
            NegF(SubF(MulF(a[0], b[1]), MulF(a[1], b[0]))), NegF(SubF(MulF(a[3], b[3]), MulF(a[3], b[3])))};
}

void PinAll(Vec4& v) {
    for (float& lane : v) Pin(lane);
}

// The direction target - eye at +464, normalised, and the look-at matrix
// built from it, the up vector and the eye in the frame at +128.
void BuildLookAt(uint8_t* base, uint32_t pass, uint32_t frame) {
    const uint32_t one = library_camera::words::kOne, zero = library_camera::words::kZero;
    for (uint32_t k = 0; k < 3; ++k)
        StoreFloat(base, pass + cp::kDirection + 4 * k,
                   SubF(LoadFloat(base, pass + cp::kTarget + 4 * k), LoadFloat(base, pass + cp::kEye + 4 * k)));
    CopyWord(base, pass + cp::kDirection + 12, one);

    // Read back whole: for a pass off a 16-byte boundary the block differs
    // from the words just stored.
    Vec4 direction = LoadVec(base, pass + cp::kDirection);
    Vec4 up_vector = LoadVec(base, pass + cp::kUp);
    Vec4 eye = LoadVec(base, pass + cp::kEye);
    Vec4 d1, r, d2, v;
    float tx, ty, tz;
    {
        vector_library::FlushZone zone;
        PinAll(direction), PinAll(up_vector), PinAll(eye);
        d1 = Normalise(direction);
        r = Normalise(Side(d1, up_vector));
        d2 = Normalise(d1);
        v = Side(r, d2);
        const Vec4 e = {NegF(eye[0]), NegF(eye[1]), NegF(eye[2]), NegF(eye[3])};
        tx = Dot3(e, r);
        ty = Dot3(e, v);
        tz = Dot3(e, d2);
        PinAll(d1), PinAll(r), PinAll(d2), PinAll(v);
        Pin(tx), Pin(ty), Pin(tz);
    }
    StoreVec(base, pass + cp::kDirection, d1);
    CopyWord(base, pass + cp::kDirection + 12, one);

    const uint32_t look_at = frame + up::kLookAt;
    for (uint32_t row = 0; row < 3; ++row) {
        const uint32_t at = look_at + cp::kRowSize * row;
        StoreFloat(base, at, r[row]);
        StoreFloat(base, at + 4, v[row]);
        StoreFloat(base, at + 8, d2[row]);
        CopyWord(base, at + 12, zero);
    }
    const uint32_t last = look_at + cp::kRowSize * 3;
    StoreFloat(base, last, tx);
    StoreFloat(base, last + 4, ty);
    StoreFloat(base, last + 8, tz);
    CopyWord(base, last + 12, one);
}

// The side vector up x direction at +480 from the stored direction, then
// normalised in place.
void StoreSide(uint8_t* base, uint32_t pass) {
    Vec4 direction = LoadVec(base, pass + cp::kDirection);
    Vec4 up_vector = LoadVec(base, pass + cp::kUp);
    Vec4 side, unit;
    {
        vector_library::FlushZone zone;
        PinAll(direction), PinAll(up_vector);
        side = Side(direction, up_vector);
        unit = Normalise(side);
        PinAll(side), PinAll(unit);
    }
    StoreVec(base, pass + cp::kSide, side);
    StoreVec(base, pass + cp::kSide, unit);
}

}  // namespace

bool PassUpdate(uint8_t* base, uint32_t pass, uint32_t frame, RecordViewportCall recordViewport) {
    QEL_LOG_ONCE("sub_820A3978 CameraPass::Update");
    const uint32_t table = guest::load_be<uint32_t>(base, pass + cp::kVtableWord);
    if (guest::load_be<uint32_t>(base, table + library_camera::kSetViewportSizeSlotOffset) !=
        library_camera::fn::kSetViewportSize)
        return false;

    const uint32_t n = guest::load_be<uint32_t>(base, pass + cp::kNumber);
    if (n <= up::kLastRecordedPass) recordViewport(n == up::kLastRecordedPass ? up::kLowerHalfKey : up::kBackBufferKey);
    SetViewportSize(base, pass, guest::load_be<uint32_t>(base, pass + cp::kViewportWidth),
                    guest::load_be<uint32_t>(base, pass + cp::kViewportHeight));
    if (up::ProjectionOnly(guest::load_be<uint32_t>(base, pass + cp::kNumber))) return true;

    BuildLookAt(base, pass, frame);
    const uint32_t view = pass + cp::kView, look_at = frame + up::kLookAt;
    matrix_math::Copy(base, view, look_at);
    interpolation::DrawState::Get().OnCopy(base, view, look_at, up::kCopySite);
    matrix_math::RotateZ(base, view, view, pass + cp::kRoll, frame - up::kRotationScratchBelow);
    StoreSide(base, pass);
    const uint32_t product = pass + cp::kViewProjection, projection = pass + cp::kProjection;
    matrix_math::Multiply(base, product, view, projection);
    interpolation::DrawState::Get().OnMultiply(base, product, view, projection, up::kMultiplySite);
    return true;
}

}  // namespace cameras

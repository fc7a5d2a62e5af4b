/*
 * Lays out rigid-body records in guest memory and works out which stack words a comparison of two
 * forms should leave out. WriteBody derives the dependent fields from a few chosen values, in an
 * order where later fields use earlier ones, while WriteScrambledBody fills the same record from a
 * seed with no regard to meaning. The frame functions are separate from both: AddBodyCallFrames
 * walks the call tree of a body function and hands each frame to AddFrameWords, which appends
 * address ranges to the caller's mask.
 */
#include "support/physics_fixture.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace test_support::physics {
namespace {

using Matrix3 = std::array<std::array<float, 3>, 3>;

// The rotation of a unit quaternion in row-vector form: row i is body axis i
// in world coordinates.
Matrix3 RotationOf(const Vec4& q) {
    // The quaternion is not normalised here, so one that is not of unit length gives rows that are
    // scaled and skewed. For 45 degrees about y, (0, 0.3827, 0, 0.9239), row 0 comes out as
    // (0.7071, 0, -0.7071) and row 2 as (0.7071, 0, 0.7071).
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
             {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
             {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}}};
}

// A small linear congruential sequence: the same words on every run.
uint32_t Next(uint32_t& state) {
    // Unsigned arithmetic wraps modulo 2^32, which is the sequence's modulus.
    state = state * 1664525u + 1013904223u;
    return state;
}

}  // namespace

void WriteK(const GuestImage& image, uint32_t address, float value) { image.Write<float>(address, value); }
void WriteKWord(const GuestImage& image, uint32_t address, uint32_t word) { image.Write<uint32_t>(address, word); }

void WriteVec4(const GuestImage& image, uint32_t address, const Vec4& v) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(address + 4 * k, v[k]);
}
void WriteWords4(const GuestImage& image, uint32_t address, const Words4& words) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(address + 4 * k, words[k]);
}
// Raw words let a test compare bit patterns: a NaN read as a word equals itself, which it does not
// as a float.
Words4 ReadWords4(const GuestImage& image, uint32_t address) {
    Words4 words;
    for (uint32_t k = 0; k < 4; ++k) words[k] = image.Read<uint32_t>(address + 4 * k);
    return words;
}
Vec4 ReadVec4(const GuestImage& image, uint32_t address) {
    Vec4 v;
    for (uint32_t k = 0; k < 4; ++k) v[k] = image.Read<float>(address + 4 * k);
    return v;
}

void WriteBody(const GuestImage& image, uint32_t address, const BodyValues& values) {
    // Clearing the record first leaves zero in the words that nothing below sets, whatever the
    // memory held before.
    for (uint32_t k = 0; k < body::kSize; k += 4) image.Write<uint32_t>(address + k, 0);
    auto f = [&](uint32_t offset, float v) { image.Write<float>(address + offset, v); };
    auto v4 = [&](uint32_t offset, const Vec4& v) { WriteVec4(image, address + offset, v); };
    auto scaled = [](const Vec4& v, float s) { return Vec4{v[0] * s, v[1] * s, v[2] * s, v[3] * s}; };

    image.Write<uint8_t>(address + body::kFixed, values.fixed ? 1 : 0);
    f(body::kMass, values.mass);
    // A fixed body has inverse mass 0, so its velocity and speed come out as 0 even with a
    // momentum given; the momentum and the weight are still stored from the values. A movable body
    // needs a mass other than 0.
    const float inverse_mass = values.fixed ? 0.0f : 1.0f / values.mass;
    f(body::kInverseMass, inverse_mass);
    const Matrix3 r = RotationOf(values.quaternion);
    Vec4 origin = values.center_of_mass;
    // The offset is in body axes, so it is turned into world axes before it is taken from the
    // centre of mass. The default values give an origin of about (11.823, 0.625, -29.823).
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) origin[j] -= values.center_of_mass_offset[i] * r[i][j];
    origin[3] = 0.0f;
    v4(body::kCenterOfMassPosition, {values.center_of_mass[0], values.center_of_mass[1], values.center_of_mass[2], 0.0f});
    const Vec4 velocity = scaled(values.momentum, inverse_mass);
    v4(body::kVelocity, velocity);
    const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    f(body::kSpeed, speed);
    // A body at rest has no direction to normalise; the x axis stands in and avoids dividing by 0.
    v4(body::kDirection, speed == 0.0f ? Vec4{1, 0, 0, 0} : scaled(velocity, 1.0f / speed));
    f(body::kMaxSpeed, values.max_speed);
    v4(body::kOrientationQuaternion, values.quaternion);
    f(body::kMaxAngularSpeed, values.max_angular_speed);
    f(body::kLinearDamping, values.linear_damping);
    v4(body::kMomentum, values.momentum);
    v4(body::kCenterOfMassOffset, values.center_of_mass_offset);
    v4(body::kPosition, origin);
    // Both matrices share these rotation rows and differ in the fourth: the orientation's holds
    // the centre of mass, the other the body's origin.
    for (uint32_t i = 0; i < 3; ++i) {
        v4(body::kOrientation + 16 * i, {r[i][0], r[i][1], r[i][2], 0.0f});
        v4(body::kMatrix + 16 * i, {r[i][0], r[i][1], r[i][2], 0.0f});
    }
    v4(body::kOrientation + 48, {values.center_of_mass[0], values.center_of_mass[1], values.center_of_mass[2], 1.0f});
    v4(body::kMatrix + 48, {origin[0], origin[1], origin[2], 1.0f});
    v4(body::kInertia, values.inertia);
    // Being fixed does not zero these, unlike the inverse mass, so a fixed body still gets an
    // angular velocity from its angular momentum. Each of the three inertia values must be
    // nonzero.
    const Vec4 inverse_inertia = {1.0f / values.inertia[0], 1.0f / values.inertia[1], 1.0f / values.inertia[2], 0.0f};
    v4(body::kInverseInertia, inverse_inertia);
    f(body::kAngularDamping, values.angular_damping);
    v4(body::kAngularMomentum, values.angular_momentum);
    // Rt . D . R: element (i, j) = sum over k of R(k, i) D(k) R(k, j).
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            // Outside the 3x3 part the matrix is that of the identity: 1 in the last corner, 0
            // elsewhere.
            float e = i == 3 && j == 3 ? 1.0f : 0.0f;
            if (i < 3 && j < 3)
                for (int k = 0; k < 3; ++k) e += r[k][i] * inverse_inertia[k] * r[k][j];
            f(body::kInverseInertiaWorld + 16 * i + 4 * j, e);
        }
    }
    Vec4 angular_velocity{};
    // Reads back the world inverse inertia stored just above, so that loop has to run first.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            angular_velocity[j] += values.angular_momentum[i] * image.Read<float>(address + body::kInverseInertiaWorld + 16 * i + 4 * j);
    v4(body::kAngularVelocity, angular_velocity);
    v4(body::kGravity, values.gravity);
    v4(body::kWeight, scaled(values.gravity, values.mass));
}

void WriteScrambledBody(const GuestImage& image, uint32_t address, uint32_t seed) {
    static constexpr uint32_t kSpecials[] = {0x7F800000u, 0xFF800000u, 0x7FC12345u, 0x7F800001u, 0x00000003u, 0x80000000u};
    uint32_t state = seed;
    for (uint32_t k = 0; k < body::kSize; k += 4) {
        const uint32_t r = Next(state);
        uint32_t word;
        // About one word in 23 is a special. For the rest, the sign and mantissa bits come
        // straight from r and the exponent field is forced into 119 to 135, so none of them is a
        // zero, denormal, infinity or NaN.
        if (r % 23 == 0) {
            word = kSpecials[(r >> 8) % std::size(kSpecials)];
        } else {
            // A finite float between 2^-8 and 2^8 in magnitude, either sign.
            word = (r & 0x807FFFFFu) | ((119u + (r >> 23) % 17u) << 23);
        }
        image.Write<uint32_t>(address + k, word);
    }
    // Comes after the loop, which would otherwise overwrite it; only this one byte of its word is
    // replaced.
    image.Write<uint8_t>(address + body::kFixed, 0);  // movable unless a test says otherwise
}

// With an entry r1 of 0x1000, depth 0, size 96 and 8 saved bytes, a kept frame masks 0xFA0 to
// 0xFA3 and 0xFF0 to 0xFFB. The 4 added to the saves is the LR word at caller r1 - 8. The words
// between the two ranges are still compared.
void AddFrameWords(ScratchMask& mask, uint32_t entry_r1, const GuestFrame& frame) {
    const uint32_t caller_r1 = entry_r1 - frame.depth;
    const uint32_t frame_base = caller_r1 - frame.size;
    if (frame.kind == GuestFrame::Kind::kUntracked) {
        mask.ranges.push_back({frame_base, frame.size});
        return;
    }
    mask.ranges.push_back({frame_base, 4});                                   // back chain
    mask.ranges.push_back({caller_r1 - 8 - frame.saved_bytes, frame.saved_bytes + 4});  // saves and LR
}

// Callees of one function start at the same depth, since each has returned before the next opens
// its frame; their ranges may overlap. A nested depth is the caller's depth plus the caller's
// frame size, so changing a size means changing it in every line of that case. From kConstruct at
// 0, kReset lies at 96, kSetVelocity at 272, kUpdateVelocity at 384 and the length routine at 544.
// The recursion ends because no call leads back to itself.
void AddBodyCallFrames(ScratchMask& mask, uint32_t entry_r1, uint32_t depth, BodyCall call) {
    using Kind = GuestFrame::Kind;
    auto frame = [&](uint32_t at, uint32_t size, uint32_t saved, Kind kind = Kind::kKept) {
        AddFrameWords(mask, entry_r1, {at, size, saved, kind});
    };
    auto nested = [&](uint32_t at, BodyCall inner) { AddBodyCallFrames(mask, entry_r1, at, inner); };
    // The math routines with frames: Matrix::SetTranslation and
    // Matrix::InverseRotate keep temporaries in theirs; Matrix::Set (under
    // SetIdentity), Matrix::FromQuaternion and Vec3::Length keep none.
    auto set_translation = [&](uint32_t at) { frame(at, 112, 8, Kind::kUntracked); };
    auto inverse_rotate = [&](uint32_t at) { frame(at, 112, 16, Kind::kUntracked); };
    auto set_identity = [&](uint32_t at) { frame(at, 112, 16); };
    auto from_quaternion = [&](uint32_t at) { frame(at, 112, 16); };
    auto length = [&](uint32_t at) { frame(at, 96, 0); };
    const uint32_t d = depth;
    switch (call) {
        case BodyCall::kConstruct:
            frame(d, 96, 8);
            nested(d + 96, BodyCall::kReset);
            break;
        case BodyCall::kReset:
            frame(d, 176, 8);
            nested(d + 176, BodyCall::kSetVelocity);
            set_identity(d + 176);
            nested(d + 176, BodyCall::kSetInertia);
            nested(d + 176, BodyCall::kSetOrientation);
            set_translation(d + 176);
            nested(d + 176, BodyCall::kUpdateOrigin);
            nested(d + 176, BodyCall::kSetAngularVelocity);
            break;
        case BodyCall::kSetCenterOfMassPosition:
            frame(d, 96, 8);
            set_translation(d + 96);
            nested(d + 96, BodyCall::kUpdateOrigin);
            break;
        case BodyCall::kSetOrientation:
            frame(d, 96, 8);
            nested(d + 96, BodyCall::kUpdateOrientation);
            nested(d + 96, BodyCall::kUpdateOrigin);
            break;
        case BodyCall::kSetPosition:
            frame(d, 192, 16);
            set_translation(d + 192);
            break;
        case BodyCall::kSetVelocity:
            frame(d, 112, 8);
            nested(d + 112, BodyCall::kUpdateVelocity);
            break;
        case BodyCall::kSetAngularVelocity:
            frame(d, 160, 16);
            inverse_rotate(d + 160);
            nested(d + 160, BodyCall::kUpdateAngularVelocity);
            break;
        case BodyCall::kSetInertia:  // continues in UpdateOrientation with no frame of its own
        case BodyCall::kUpdateOrientation:
            frame(d, 320, 8);
            set_identity(d + 320);
            from_quaternion(d + 320);
            break;
        case BodyCall::kUpdateOrigin:
            frame(d, 176, 8);
            break;
        case BodyCall::kUpdateVelocity:
            frame(d, 160, 8);
            length(d + 160);
            break;
        case BodyCall::kUpdateAngularVelocity:
            frame(d, 144, 8);
            break;
    }
}

ScratchMask BodyCallFrames(uint32_t entry_r1, BodyCall call) {
    ScratchMask mask;
    AddBodyCallFrames(mask, entry_r1, 0, call);
    return mask;
}

ScratchMask FrameWords(uint32_t entry_r1, std::initializer_list<GuestFrame> frames) {
    ScratchMask mask;
    for (const auto& frame : frames) AddFrameWords(mask, entry_r1, frame);
    return mask;
}

}  // namespace test_support::physics

// What the physics suites build on: the title's constants written into a
// guest image (the shared sets of support/title_constants.h), rigid bodies laid out in guest
// memory, and the comparison of a translated form with its native form that
// also compares the guest stack below r1, masking only the words of a frame
// that the native does not keep (back chain, saved LR, saved registers).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "car_physics/rigid_body.h"
#include "kivo/cvar.h"
#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::physics {

using Vec4 = std::array<float, 4>;
using Words4 = std::array<uint32_t, 4>;

// ConstantSet, the shared title words and WriteTitleConstants: support/title_constants.h.
// K(a): one title float (or its raw word) at a guest address.
void WriteK(const GuestImage& image, uint32_t address, float value);
void WriteKWord(const GuestImage& image, uint32_t address, uint32_t word);

void WriteVec4(const GuestImage& image, uint32_t address, const Vec4& v);
void WriteWords4(const GuestImage& image, uint32_t address, const Words4& words);
Words4 ReadWords4(const GuestImage& image, uint32_t address);
Vec4 ReadVec4(const GuestImage& image, uint32_t address);

// The rigid body record: 528 bytes, the fields' offsets.
namespace body = car_physics::rigid_body;

// A body at rest or in motion, with consistent derived state computed on the
// host (orientation rows from the quaternion, world inverse inertia, weight).
struct BodyValues {
    bool fixed = false;
    float mass = 1250.0f;
    Vec4 inertia = {900.0f, 1600.0f, 450.0f, 0.0f};
    Vec4 quaternion = {0.0f, 0.38268343f, 0.0f, 0.9238795f};  // 45 degrees about y
    Vec4 center_of_mass = {12.0f, 0.5f, -30.0f, 0.0f};          // world position
    Vec4 center_of_mass_offset = {0.25f, -0.125f, 0.0f, 0.0f};
    Vec4 momentum = {15000.0f, -250.0f, 3750.0f, 0.0f};
    Vec4 angular_momentum = {90.0f, 480.0f, -45.0f, 0.0f};
    Vec4 gravity = {0.0f, -9.8f, 0.0f, 0.0f};
    float max_speed = 90.0f;
    float max_angular_speed = 12.0f;
    float linear_damping = 0.0f;
    float angular_damping = 0.0f;
};
void WriteBody(const GuestImage& image, uint32_t address, const BodyValues& values = {});
// Every word of the record a different value from a seeded sequence (a few
// of them infinities, NaNs and denormals): what a native must not read
// differently or leave unwritten shows.
void WriteScrambledBody(const GuestImage& image, uint32_t address, uint32_t seed);

// One guest frame opened below the caller's r1 during a call: `depth` is how
// far the caller's r1 lies below the r1 the test starts from.
struct GuestFrame {
    enum class Kind {
        kKept,       // a frame whose temporaries the native writes too
        kUntracked,  // a math routine's frame: its temporaries are not kept natively
    };
    uint32_t depth;
    uint32_t size;
    uint32_t saved_bytes = 16;  // register saves just below the LR word: std at -16, -24 ...
    Kind kind = Kind::kKept;
};
// The frame words that may differ: for a kept frame its back chain, its LR
// word and `saved_bytes` of register saves; for an untracked one all of it.
ScratchMask FrameWords(uint32_t entry_r1, std::initializer_list<GuestFrame> frames);
void AddFrameWords(ScratchMask& mask, uint32_t entry_r1, const GuestFrame& frame);

// The frames a translated rigid-body function opens, its callees' included,
// when its caller's r1 lies `depth` below the entry r1: for callers of these
// functions to add to their own masks.
enum class BodyCall {
    kConstruct,
    kReset,
    kSetCenterOfMassPosition,
    kSetOrientation,
    kSetPosition,
    kSetVelocity,
    kSetAngularVelocity,
    kSetInertia,
    kUpdateOrigin,
    kUpdateOrientation,
    kUpdateVelocity,
    kUpdateAngularVelocity,
};
void AddBodyCallFrames(ScratchMask& mask, uint32_t entry_r1, uint32_t depth, BodyCall call);
ScratchMask BodyCallFrames(uint32_t entry_r1, BodyCall call);

}  // namespace test_support::physics

// For natives without an override: EXPECT_SAME_PHYSICS_FORMS(image, ctx,
// translated_runner, native_runner, mask), as RunTwoForms compares them.
#define EXPECT_SAME_PHYSICS_FORMS(...)                                                      \
    do {                                                                                    \
        auto qel_outcome_ = ::test_support::RunTwoForms(__VA_ARGS__);                       \
        for (const auto& qel_difference_ : qel_outcome_.differences)                        \
            ADD_FAILURE() << qel_difference_;                                               \
    } while (0)

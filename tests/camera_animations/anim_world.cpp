/*
 * Runs the translated camera animation functions against a guest image with a faked archive and
 * page allocator, and computes on the host the values their results are compared with. Each call
 * wrapper builds a fresh context, puts its arguments in registers and reads the result back from
 * r3 or f1, so successive calls share nothing but guest memory. A resource must be in the archive
 * before it is loaded, and its entry exists once the archive has delivered the read. The model
 * functions take their constants from the same guest words as the title, so their results follow
 * the constant set the world was built with.
 */
#include "camera_animations/anim_world.h"

#include <bit>
#include <cmath>

#include "c_runtime/trig_functions.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "memory/flags.h"

namespace camera_anims_test {

namespace ca = camera_anims;
namespace k = camera_anims::k;

// The allocator and the archive are built from fakes_ and image_, so those two must stay declared
// before them. The body then leaves an empty table, a callback the archive can reach by its guest
// address, and marked outputs.
AnimWorld::AnimWorld(ConstantSet set, files::Archive::Delivery delivery)
    : heap_off_(FLAGS_native_heap_storage_(), false),
      set_(set),
      pages_(fakes_, image_, kArena, kArenaSize),
      archive_(fakes_, image_, delivery) {
    test_support::physics::WriteTitleConstants(image_, set);
    image_.Write<uint32_t>(ca::kCount, 0);
    image_.PlaceInLookupTable(ca::fn::kOnLoaded, &sub_82150878);  // the archive calls it by address
    FillOutputs();
}

// The argument is the guest address of a constant, not its value.
float AnimWorld::K(uint32_t word) const { return image_.Read<float>(word); }

// Marks the pose and the 16 matrix words, so that a word a call left alone can be told from one it
// wrote.
void AnimWorld::FillOutputs() const {
    for (uint32_t at = 0; at < ca::pose::kSize; at += 4) image_.Write<uint32_t>(kPose + at, kFill);
    for (uint32_t at = 0; at < 64; at += 4) image_.Write<uint32_t>(kMatrix + at, kFill);
}

// Nothing is returned: with a delivery other than at once, the entry is still absent when this
// comes back.
void AnimWorld::Load(uint32_t id) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = id;
    sub_82150B10(ctx, base());
}

// Returns the guest address of the entry's chunk list, or 0 when no loaded entry has the id.
uint32_t AnimWorld::Find(uint32_t id) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = id;
    sub_82150300(ctx, base());
    return static_cast<uint32_t>(ctx.r3);
}

uint32_t AnimWorld::Sample(uint32_t pose, uint32_t id, uint32_t frame) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = pose;
    ctx.r4 = id;
    ctx.r5 = frame;
    sub_82150960(ctx, base());
    return static_cast<uint32_t>(ctx.r3);
}

uint32_t AnimWorld::ApplyToMatrix(uint32_t matrix, uint32_t id, uint32_t frame) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = matrix;
    ctx.r4 = id;
    ctx.r5 = frame;
    sub_82150A10(ctx, base());
    return static_cast<uint32_t>(ctx.r3);
}

float AnimWorld::Length(uint32_t id) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = id;
    sub_82150A98(ctx, base());
    // Floating-point results come back in f1 as a double and are narrowed here.
    return static_cast<float>(ctx.f1);
}

void AnimWorld::SetParams(uint32_t frame_a, uint32_t frame_b, float duration, uint32_t id) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = frame_a;
    ctx.r4 = frame_b;
    ctx.f1 = duration;
    // The duration travels in f1 and takes up no general register, so the id follows the two
    // frames in r5.
    ctx.r5 = id;
    sub_82150040(ctx, base());
}

uint32_t AnimWorld::Update(uint32_t pose) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = pose;
    sub_82150B80(ctx, base());
    return static_cast<uint32_t>(ctx.r3);
}

void AnimWorld::Clear() {
    PPCContext ctx = test_support::MakeContext();
    sub_82150078(ctx, base());
}

void AnimWorld::ReleaseAll() {
    PPCContext ctx = test_support::MakeContext();
    sub_821507D8(ctx, base());
}

void AnimWorld::LoadResource(uint32_t id, const std::vector<files::Chunk>& chunks) {
    // Must come before Load, which may deliver the read before it returns.
    archive_.Add(id, files::Build(chunks));
    Load(id);
}

Pose ReadPose(const test_support::GuestImage& image, uint32_t at) {
    Pose pose{};
    for (int i = 0; i < 4; ++i) {
        pose.target[i] = image.Read<float>(at + ca::pose::kTarget + 4 * i);
        pose.eye[i] = image.Read<float>(at + ca::pose::kEye + 4 * i);
    }
    pose.roll = image.Read<float>(at + ca::pose::kRoll);
    pose.zoom = image.Read<float>(at + ca::pose::kZoom);
    return pose;
}

// Fills the eye, roll and zoom and leaves pose.target to the caller; z and roll change sign on the
// way.
void ModelCamera(const AnimWorld& world, const CameraValues& v, Pose& pose) {
    // angle = K2 atan((Kr B) / (K2 A)), lens = tan(K1/2 angle), zoom = Kz / lens.
    const float two = world.K(k::kTwo);
    // If kTwo holds 2 and kHalf 0.5, the two factors cancel and lens equals this ratio: with
    // kLensRatio 1, a = 1 and b = 2, ratio is 1, half_angle is pi/4 and lens is 1. Other constants
    // do not cancel, so each step is kept.
    const float ratio = static_cast<float>(world.K(k::kLensRatio) * v.b) / static_cast<float>(two * v.a);
    const float angle = static_cast<float>(two * c_runtime::Atan(ratio));
    double lens = 0.0;
    const float half_angle = world.K(k::kHalf) * angle;
    // When the native tangent returns false, the standard library's supplies the value.
    if (!c_runtime::Tan(half_angle, &lens)) lens = std::tan(static_cast<double>(half_angle));
    pose.eye[0] = v.x;
    pose.eye[1] = v.y;
    pose.eye[2] = -v.z;
    pose.eye[3] = world.K(k::kOne);
    pose.roll = -v.roll;
    pose.zoom = static_cast<float>(world.K(k::kZoomNumerator) / lens);
}

// Works out A u w^2 + B w u^2 + u^3 with w = one - u. With one = 1 it runs from 0 at u = 0 to 1 at
// u = 1; for A = 0, B = 3 and u = 0.5, t is 2 and the result 0.5. Each fma rounds once, so
// splitting it can change the last bit.
float ModelEase(const AnimWorld& world, float u) {
    const float one = world.K(k::kOne);
    const float w = one - u;
    const float t = std::fma(w, world.K(k::kBlendB), u);
    const float a = world.K(k::kBlendA) * u * w * w;
    return std::fma(t * u, u, a);
}

void ModelTransform(const AnimWorld& world, const float t[3], const float r[3], float out[16]) {
    // Guest scratch: the result at S, W at S + 64, the angle at S + 128, the
    // rotations' own scratch below S + 0x1000.
    constexpr uint32_t S = 0x40010000u, W = S + 64, A = S + 128, kRotationScratch = S + 0x1000 - 80;
    uint8_t* base = world.image().base();
    for (uint32_t i = 0; i < 16; ++i) {
        world.image().Write<uint32_t>(S + 4 * i, world.image().Read<uint32_t>(k::kIdentity + 4 * i));
        world.image().Write<uint32_t>(W + 4 * i, world.image().Read<uint32_t>(k::kIdentity + 4 * i));
    }
    const float unit = world.K(k::kRotationUnit);
    // The rotations take guest addresses, so the angle is first stored at A; W is both source and
    // destination and gathers the turns.
    auto turn = [&](void (*rotate)(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t), float angle) {
        world.image().Write<float>(A, angle);
        rotate(base, W, W, A, kRotationScratch);
    };
    // Matrix products do not commute, so the fixed base turn must stay first and the sampled x, y
    // and z turns must keep this order.
    turn(&matrix_math::RotateY, world.K(k::kBaseTurn));
    turn(&matrix_math::RotateX, -r[0] * unit);
    turn(&matrix_math::RotateY, -r[1] * unit);
    turn(&matrix_math::RotateZ, r[2] * unit);  // the z angle is negated when read, then negated again
    matrix_math::Multiply(base, S, S, W);
    for (uint32_t i = 0; i < 16; ++i) out[i] = world.image().Read<float>(S + 4 * i);
    // The translation replaces elements 12 to 14 after the copy; set earlier, it would be
    // overwritten by the loop.
    out[12] = t[0];
    out[13] = t[1];
    out[14] = -t[2];
}

float CameraSampleValue(uint32_t channel_id, uint32_t frame) {
    // Channel 101 at frame 0 gives 0.5 + 0.015625 + 3 = 3.515625. Quarters and 64ths are exact in
    // a float, so small samples can be compared for equality.
    return 0.25f * static_cast<float>(channel_id % 100 + 1) + 1.0f / 64.0f * static_cast<float>(frame + 1) +
           (channel_id == 101 ? 3.0f : 0.0f);
}

std::vector<files::Chunk> CameraResource(uint32_t frames, float length) {
    auto channel = [&](uint32_t id) {
        files::Channel c;
        c.id = id;
        for (uint32_t f = 0; f < frames; ++f) c.samples.push_back(CameraSampleValue(id, f));
        c.length = length;
        return c;
    };
    // With the 7 added below, channel 0 at frame 0 is 0.265625 in the camera chunk and 7.265625 in
    // the target chunk, so reading the wrong chunk shows.
    files::Chunk camera{6, {channel(0), channel(1), channel(2), channel(101), channel(102), channel(109)}};
    files::Chunk target{7, {channel(0), channel(1), channel(2)}};
    // The target's samples differ from the eye's.
    for (files::Channel& c : target.channels)
        for (float& s : c.samples) s += 7.0f;
    return {camera, target, files::Chunk{14, {}}};
}

}  // namespace camera_anims_test

// The particle emitter shapes: the ten shapes that seed one particle
// (position and velocity) from an emitter's matrix and parameter record, and
// their two velocity helpers, reached only through the title's own function
// pointers. The words they read, their frames (bytes above the callee's r1)
// and the guest return addresses of their calls, each inside its caller.
#pragma once

#include <cstdint>

#include "records/overlay_sprites.h"

namespace emitter_shapes {

// The shapes' common arguments: r3 the emitter's matrix, r4 its parameter
// record, r5 the position, r6 the velocity, r7 the local flag (0: through
// the matrix). RadialVelocity takes the offset in r7 and the flag in r8.
namespace fn {
inline constexpr uint32_t kRadialVelocity = 0x82127200u;
inline constexpr uint32_t kPoint = 0x82127300u;
inline constexpr uint32_t kConeVelocity = 0x82127480u;
inline constexpr uint32_t kCubeEdges = 0x82127600u;
inline constexpr uint32_t kCubeFaces = 0x82127788u;
inline constexpr uint32_t kCubeVolume = 0x82127908u;
inline constexpr uint32_t kSphereSurface = 0x821279E8u;
inline constexpr uint32_t kSphereVolume = 0x82127B90u;
inline constexpr uint32_t kSquareEdges = 0x82127D50u;
inline constexpr uint32_t kSquareArea = 0x82127E78u;
inline constexpr uint32_t kCircle = 0x82127F68u;
inline constexpr uint32_t kDisc = 0x82128070u;
// The end of Disc (the next function of the image follows).
inline constexpr uint32_t kDiscEnd = 0x821281A8u;

// What the shapes call.
inline constexpr uint32_t kRandomRange = 0x8211F118u;
inline constexpr uint32_t kMultiply = 0x8209BD50u;
inline constexpr uint32_t kRotateX = 0x820A65F0u;
inline constexpr uint32_t kRotateY = 0x820A67F8u;
inline constexpr uint32_t kTransform = 0x820AB560u;
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kSin = 0x825A88A0u;
}  // namespace fn

// The title's words (f32), read on every use.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kMinus = 0x82001BE0u;       // the negative sign of the cube and square shapes
inline constexpr uint32_t kHalf = 0x82001BE4u;        // the size to a half-extent
inline constexpr uint32_t kNegHalf = 0x82001BE8u;     // the size to the lower half-extent
inline constexpr uint32_t kAngleMax = 0x82002240u;    // the random angles' upper bound
inline constexpr uint32_t kAngleScale = 0x82002948u;  // scales the cone angle
inline constexpr uint32_t kAngleMin = 0x820029C4u;    // the random angles' lower bound
inline constexpr uint32_t kSideTop = 0x82002A0Cu;     // the square's side number's range
inline constexpr uint32_t kEdgeTop = 0x82008650u;     // the cube's edge number's range
inline constexpr uint32_t kFaceTop = 0x82008654u;     // the cube's face number's range
// A variable of the title's data: every speed's scale.
inline constexpr uint32_t kSpeedScale = 0x8261710Cu;
}  // namespace words

// EmitterShape::Params: the cone angle (+20, scaled by AngleScale), its
// spread, the speed, its spread and the size (+36; Point writes ZERO there).
namespace params = overlay_sprites::emitter_shape::params;
static_assert(words::kOne == overlay_sprites::kOneWord && words::kZero == overlay_sprites::kZeroWord);
static_assert(fn::kRandomRange == overlay_sprites::fn::kRandomRange);

inline constexpr uint32_t kEdges = 12;
inline constexpr uint32_t kFaces = 6;
inline constexpr uint32_t kAxes = 3;
inline constexpr uint32_t kVecSize = 16;
inline constexpr uint32_t kMatrixSize = 64;

// The frames: size, saved general registers from r31 down, saved float
// registers from f31 down, and the locals (16-byte aligned vectors).
namespace frames {
// ConeVelocity and Point: r31 matrix, r30 params, r29 velocity, r28 local.
inline constexpr uint32_t kCone = 240, kConeSaved = 4;
inline constexpr uint32_t kConeAngle = 80, kConeAzimuth = 84;
inline constexpr uint32_t kConeRotation = 96, kConeIn = 160, kConeDirection = 176;
static_assert(kConeDirection + kVecSize + 8 + 8 * kConeSaved <= kCone);

// RadialVelocity: r31 params, r30 velocity, r29 offset.
inline constexpr uint32_t kRadial = 160, kRadialSaved = 3;
inline constexpr uint32_t kRadialD = 80, kRadialN = 96;
static_assert(kRadialN + kVecSize + 8 + 8 * kRadialSaved <= kRadial);

// The cube shapes: r31 matrix, r30 params, r29 position, r28 velocity,
// r27 local, r26 the edge or face number; f31 the size.
inline constexpr uint32_t kCube = 176, kCubeSaved = 6, kCubeSavedFloats = 1;
inline constexpr uint32_t kCubeOffset = 80;
static_assert(kCubeOffset + kVecSize + 8 + 8 * (kCubeSaved + kCubeSavedFloats) <= kCube);

// The sphere shapes: r31 matrix, r30 params, r29 position, r28 velocity;
// f31 the radius (or the half size).
inline constexpr uint32_t kSphere = 256, kSphereSaved = 4, kSphereSavedFloats = 1;
inline constexpr uint32_t kSphereAngle = 80, kSphereAzimuth = 84;
inline constexpr uint32_t kSphereRotation = 96, kSphereIn = 160, kSphereDirection = 176;
static_assert(kSphereDirection + kVecSize + 8 + 8 * (kSphereSaved + kSphereSavedFloats) <= kSphere);

// The plane shapes: r31 matrix, r30 params, r29 position, r28 velocity,
// r27 local; f31 the size, f30 the angle, f29 its cosine, f28 the radius.
inline constexpr uint32_t kPlane = 176, kPlaneSaved = 5, kPlaneSavedFloats = 4;
inline constexpr uint32_t kPlaneOffset = 80;
static_assert(kPlaneOffset + kVecSize + 8 + 8 * (kPlaneSaved + kPlaneSavedFloats) <= kPlane);
static_assert(kConeRotation % 16 == 0 && kConeIn % 16 == 0 && kConeDirection % 16 == 0);
static_assert(kRadialD % 16 == 0 && kRadialN % 16 == 0 && kCubeOffset % 16 == 0 && kPlaneOffset % 16 == 0);
static_assert(kSphereRotation % 16 == 0 && kSphereIn % 16 == 0 && kSphereDirection % 16 == 0);
}  // namespace frames

// The return addresses of the calls, each inside its caller.
namespace sites {
// The cone's steps, from the start of Point's or ConeVelocity's steps.
struct Cone {
    uint32_t angle, azimuth, rotate_x, rotate_y, multiply, transform, speed;
};
inline constexpr Cone kPointCone{0x82127334u, 0x82127370u, 0x821273B4u, 0x821273C8u,
                                 0x821273E0u, 0x82127408u, 0x8212742Cu};
inline constexpr Cone kConeCone{0x821274B0u, 0x821274ECu, 0x82127530u, 0x82127544u,
                                0x8212755Cu, 0x82127584u, 0x821275A8u};

inline constexpr uint32_t kRadialSpread = 0x82127240u, kRadialAzimuth = 0x82127258u;
inline constexpr uint32_t kRadialSpeed = 0x821272B0u;

// A cube shape's draws (number, then up to three coordinates) and its helper.
struct Cube {
    uint32_t number, coordinate[3], radial;
};
inline constexpr Cube kCubeEdges{0x82127648u, {0x82127720u, 0, 0}, 0x82127768u};
inline constexpr Cube kCubeFaces{0x821277D0u, {0x82127898u, 0x821278B4u, 0}, 0x821278E8u};
inline constexpr Cube kCubeVolume{0, {0x82127944u, 0x82127960u, 0x8212797Cu}, 0x821279C8u};

// A sphere shape's calls.
struct Sphere {
    uint32_t angle, azimuth, rotate_x, rotate_y, multiply, radius, transform, speed;
};
inline constexpr Sphere kSphereSurface{0x82127A20u, 0x82127A38u, 0x82127A80u, 0x82127A94u,
                                       0x82127AA8u, 0, 0x82127AECu, 0x82127B20u};
inline constexpr Sphere kSphereVolume{0x82127BC8u, 0x82127BE0u, 0x82127C28u, 0x82127C3Cu,
                                      0x82127C50u, 0x82127C78u, 0x82127CA8u, 0x82127CDCu};

// A plane shape's calls.
struct Plane {
    uint32_t first, second, cos, sin, transform, cone;
};
inline constexpr Plane kSquareEdges{0x82127D90u, 0x82127E00u, 0, 0, 0x82127E38u, 0x82127E5Cu};
inline constexpr Plane kSquareArea{0x82127EB8u, 0x82127ED8u, 0, 0, 0x82127F1Cu, 0x82127F40u};
inline constexpr Plane kCircle{0x82127FA0u, 0, 0x82127FB0u, 0x82127FC4u, 0x82128024u, 0x82128048u};
inline constexpr Plane kDisc{0x821280A8u, 0x821280C4u, 0x821280D4u, 0x821280E8u, 0x82128148u, 0x8212816Cu};

// Every return address inside its caller.
constexpr bool Inside(uint32_t site, uint32_t begin, uint32_t end) { return site == 0 || (site > begin && site < end); }
constexpr bool Inside(const Cone& c, uint32_t begin, uint32_t end) {
    return Inside(c.angle, begin, end) && Inside(c.azimuth, begin, end) && Inside(c.rotate_x, begin, end) &&
           Inside(c.rotate_y, begin, end) && Inside(c.multiply, begin, end) && Inside(c.transform, begin, end) &&
           Inside(c.speed, begin, end);
}
constexpr bool Inside(const Cube& c, uint32_t begin, uint32_t end) {
    return Inside(c.number, begin, end) && Inside(c.coordinate[0], begin, end) &&
           Inside(c.coordinate[1], begin, end) && Inside(c.coordinate[2], begin, end) && Inside(c.radial, begin, end);
}
constexpr bool Inside(const Sphere& c, uint32_t begin, uint32_t end) {
    return Inside(c.angle, begin, end) && Inside(c.azimuth, begin, end) && Inside(c.rotate_x, begin, end) &&
           Inside(c.rotate_y, begin, end) && Inside(c.multiply, begin, end) && Inside(c.radius, begin, end) &&
           Inside(c.transform, begin, end) && Inside(c.speed, begin, end);
}
constexpr bool Inside(const Plane& c, uint32_t begin, uint32_t end) {
    return Inside(c.first, begin, end) && Inside(c.second, begin, end) && Inside(c.cos, begin, end) &&
           Inside(c.sin, begin, end) && Inside(c.transform, begin, end) && Inside(c.cone, begin, end);
}
static_assert(Inside(kRadialSpread, fn::kRadialVelocity, fn::kPoint) &&
              Inside(kRadialAzimuth, fn::kRadialVelocity, fn::kPoint) &&
              Inside(kRadialSpeed, fn::kRadialVelocity, fn::kPoint));
static_assert(Inside(kPointCone, fn::kPoint, fn::kConeVelocity));
static_assert(Inside(kConeCone, fn::kConeVelocity, fn::kCubeEdges));
static_assert(Inside(kCubeEdges, fn::kCubeEdges, fn::kCubeFaces));
static_assert(Inside(kCubeFaces, fn::kCubeFaces, fn::kCubeVolume));
static_assert(Inside(kCubeVolume, fn::kCubeVolume, fn::kSphereSurface));
static_assert(Inside(kSphereSurface, fn::kSphereSurface, fn::kSphereVolume));
static_assert(Inside(kSphereVolume, fn::kSphereVolume, fn::kSquareEdges));
static_assert(Inside(kSquareEdges, fn::kSquareEdges, fn::kSquareArea));
static_assert(Inside(kSquareArea, fn::kSquareArea, fn::kCircle));
static_assert(Inside(kCircle, fn::kCircle, fn::kDisc));
static_assert(Inside(kDisc, fn::kDisc, fn::kDiscEnd));
}  // namespace sites

}  // namespace emitter_shapes

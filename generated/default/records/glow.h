// The glow (post effect kind 0, 8,480 bytes): its own fields after the
// effect base (records/post_effects.h), its eleven parameters with their
// defaults, its class table's slots, the render textures and EDRAM surfaces
// it asks for; the glare definition (GlareDef, 288 bytes at +8064) with its
// star definition (StarDef, 240 bytes at +48 of the glare, +8112 of the
// glow); the title's glare and star tables; and the functions' guest
// addresses. Big-endian; offsets are decimal.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the glow; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/post_effects.h"

namespace post_effects {

// ---------------------------------------------------------------------------
// The glare definition (GlareDef, 288 bytes): ten glare values copied from
// the glare table's entry, and the star definition at +48.
namespace glare {
inline constexpr uint32_t kValue0 = 0;       // f32 glare values 0 to 2
inline constexpr uint32_t kValue1 = 4;
inline constexpr uint32_t kValue2 = 8;
inline constexpr uint32_t kValue3 = 12;      // f32, not written by the constructor
inline constexpr uint32_t kValue4 = 16;
inline constexpr uint32_t kStarAngle = 20;   // f32, added to every line's angle
inline constexpr uint32_t kTint = 24;        // f32, the tint amount of the streak colours
inline constexpr uint32_t kValue5 = 28;      // f32 glare values 5 to 7
inline constexpr uint32_t kValue6 = 32;
inline constexpr uint32_t kValue7 = 36;
inline constexpr uint32_t kUnused40 = 40;    // u32, never written
inline constexpr uint32_t kUnused44 = 44;    // u32, never written
inline constexpr uint32_t kStar = 48;        // the StarDef
inline constexpr uint32_t kSize = 288;

// The ten words the constructor clears (ZERO each) and Init copies from the
// table's entry, in that order: the record's +0..+36 without +12 for the
// constructor; every one of +0..+36 for Init.
inline constexpr uint32_t kClearedValues[9] = {kValue0, kValue1, kValue2, kValue4, kStarAngle,
                                               kTint,   kValue5, kValue6, kValue7};
inline constexpr uint32_t kValueWords = 10;  // +0..+36

// The title's glare table: 44-byte entries by glare kind.
namespace table {
inline constexpr uint32_t kAddress = 0x82617280u;
inline constexpr uint32_t kEntrySize = 44;
inline constexpr uint32_t kValuesA = 0;      // 5 x f32 -> glare +0..+16
inline constexpr uint32_t kStarIndex = 20;   // u32, the star table's entry
inline constexpr uint32_t kValuesB = 24;     // 5 x f32 -> glare +20..+36 (star angle, tint, values 5-7)
inline constexpr uint32_t kValuesACount = 5, kValuesBCount = 5;
constexpr uint32_t Entry(uint32_t kind) { return kAddress + kEntrySize * kind; }
static_assert(kValuesB + 4 * kValuesBCount == kEntrySize);
}  // namespace table

// The glare kind the glow's constructor initialises its definition with.
inline constexpr uint32_t kGlowKind = 4;
}  // namespace glare

// ---------------------------------------------------------------------------
// The star definition (StarDef, 240 bytes; offsets from its first byte).
namespace star {
inline constexpr uint32_t kLineCount = 0;     // u32 n
inline constexpr uint32_t kLines = 4;         // 16-byte lines
inline constexpr uint32_t kLineSize = 16;
inline constexpr uint32_t kMaxLines = 6;      // room for six; the inclination follows
inline constexpr uint32_t kLinePasses = 0;    // u32, in a line
inline constexpr uint32_t kLineValueA = 4;    // f32
inline constexpr uint32_t kLineValueB = 8;    // f32
inline constexpr uint32_t kLineAngle = 12;    // f32
inline constexpr uint32_t kInclination = 100; // f32
inline constexpr uint32_t kWord = 104;        // u32, the star table's +24
inline constexpr uint32_t kTints = 112;       // 8 x {r, g, b, a}
inline constexpr uint32_t kTintSize = 16;
inline constexpr uint32_t kTintCount = 8;
inline constexpr uint32_t kTintAlpha = 12;
inline constexpr uint32_t kSize = 240;
// The glow's recording takes two passes per line at most (two colour rows).
inline constexpr uint32_t kMaxPasses = 2;
constexpr uint32_t Line(uint32_t i) { return kLines + kLineSize * i; }
constexpr uint32_t Tint(uint32_t c) { return kTints + kTintSize * c; }
static_assert(Line(kMaxLines) == kInclination);
static_assert(Tint(kTintCount) == kSize);
static_assert(glare::kStar + kSize == glare::kSize);

// The title's star table: 28-byte entries by index.
namespace table {
inline constexpr uint32_t kAddress = 0x826171D8u;
inline constexpr uint32_t kEntrySize = 28;
inline constexpr uint32_t kLines = 0;         // u32 n
inline constexpr uint32_t kPasses = 4;        // u32, every line's
inline constexpr uint32_t kValueA = 8;        // f32, every line's first value
inline constexpr uint32_t kValueB = 12;       // f32, every line's second value
inline constexpr uint32_t kUnused = 16;       // f32, passed and not read
inline constexpr uint32_t kInclination = 20;  // f32
inline constexpr uint32_t kWord = 24;         // u32
constexpr uint32_t Entry(uint32_t index) { return kAddress + kEntrySize * index; }
}  // namespace table

// The angle step: F(kStepNumerator) / n, times F(kStepScale).
inline constexpr uint32_t kStepNumerator = 0x82002244u;
inline constexpr uint32_t kStepScale = 0x82002948u;

// The eight tint colours every star gets, as the addresses of the title's
// words copied into r, g, b, a.
inline constexpr uint32_t kTintK1 = 0x82001BE4u, kTintK2 = 0x82001070u, kTintK3 = 0x8200296Cu;
inline constexpr uint32_t kTintK4 = 0x82002208u, kTintK5 = 0x82002A14u, kTintK6 = 0x82002A3Cu;
inline constexpr uint32_t kTintOneA = 0x82000A30u, kTintZero = 0x82000A34u;
inline constexpr uint32_t kTintWords[kTintCount][4] = {
    {kTintK1, kTintK1, kTintK1, kTintZero},   {kTintK2, kTintK3, kTintK3, kTintZero},
    {kTintOneA, kTintK4, kTintK4, kTintZero}, {kTintK1, kTintK4, kTintK5, kTintZero},
    {kTintK4, kTintK4, kTintOneA, kTintZero}, {kTintK4, kTintK3, kTintK6, kTintZero},
    {kTintK4, kTintK5, kTintK4, kTintZero},   {kTintK3, kTintK1, kTintK3, kTintZero},
};
}  // namespace star

// ---------------------------------------------------------------------------
// The glow's own fields (after the base's +0..+8063).
namespace glow {
inline constexpr uint32_t kSize = 8480;
inline constexpr uint32_t kClassTable = 0x820088B0u;
inline constexpr uint32_t kGlare = 8064;          // GlareDef
inline constexpr uint32_t kStar = kGlare + glare::kStar;  // StarDef, 8112
inline constexpr uint32_t kStarAngle = kGlare + glare::kStarAngle;  // 8084
inline constexpr uint32_t kTint = kGlare + glare::kTint;            // 8088
inline constexpr uint32_t kLineCount = kStar + star::kLineCount;    // 8112
inline constexpr uint32_t kInclination = kStar + star::kInclination;  // 8212

// Render textures (u32, RenderTexture records) and EDRAM surfaces (u32).
inline constexpr uint32_t kFullTexture = 8352;
inline constexpr uint32_t kEighthTexture = 8356;
inline constexpr uint32_t kLineTextures = 8360;   // 6 x u32
inline constexpr uint32_t kLineTextureCount = 6;
inline constexpr uint32_t kStreakTexture = 8384;
inline constexpr uint32_t kTexture64 = 8388;
inline constexpr uint32_t kTexture16 = 8392;
inline constexpr uint32_t kTexture4 = 8396;
inline constexpr uint32_t kFirstTexture1 = 8400;
inline constexpr uint32_t kSecondTexture1 = 8404;
inline constexpr uint32_t kHistoryTexture = 8408;
inline constexpr uint32_t kQuarterSurface = 8412;
inline constexpr uint32_t kEighthSurface = 8416;
inline constexpr uint32_t kSurface64 = 8420;
inline constexpr uint32_t kSurface16 = 8424;
inline constexpr uint32_t kSurface4 = 8428;
inline constexpr uint32_t kSurface1 = 8432;
inline constexpr uint32_t kTextureWords = 15;     // +8352..+8408
inline constexpr uint32_t kSurfaceWords = 6;      // +8412..+8432
inline constexpr uint32_t kResourceWords = kTextureWords + kSurfaceWords;  // cleared by the constructor
constexpr uint32_t LineTexture(uint32_t i) { return kLineTextures + 4 * i; }
static_assert(kGlare == effect::kBaseSize);
static_assert(kGlare + glare::kSize == kFullTexture);
static_assert(kFullTexture + 4 * kTextureWords == kQuarterSurface);
static_assert(kQuarterSurface + 4 * kSurfaceWords == 8436);

// The eleven parameters (f32), +8436 + 4k.
inline constexpr uint32_t kParameters = 8436;
inline constexpr uint32_t kParameterCount = 11;
inline constexpr uint32_t kParam8436 = 8436;       // c33.x of the second bright pass; from the speed
inline constexpr uint32_t kParam8440 = 8440;       // c33.x of the first bright pass
inline constexpr uint32_t kParam8444 = 8444;       // c34.x
inline constexpr uint32_t kParam8448 = 8448;       // c34.y
inline constexpr uint32_t kStrength = 8452;        // c33.y; from the speed
inline constexpr uint32_t kParam8456 = 8456;       // c33.z
inline constexpr uint32_t kHistoryWeight = 8460;   // the history's alpha; from the speed
inline constexpr uint32_t kParam8464 = 8464;       // not read by the recording
inline constexpr uint32_t kStreakStep = 8468;      // scales each line's sampling step
inline constexpr uint32_t kStreakAttenuation = 8472;  // the per-sample falloff's base
inline constexpr uint32_t kParam8476 = 8476;       // c33.w
constexpr uint32_t Parameter(uint32_t k) { return kParameters + 4 * k; }
static_assert(Parameter(kParameterCount) == kSize);
static_assert(Parameter(4) == kStrength && Parameter(6) == kHistoryWeight);
// The title's words the constructor copies into the parameters, by k.
inline constexpr uint32_t kDefaultWords[kParameterCount] = {
    0x8200882Cu, 0x82008834u, 0x82002D14u, 0x82008928u, 0x82008830u, 0x82002C40u,
    0x82008834u, 0x82002A3Cu, 0x8200882Cu, 0x82002208u, 0x82000A34u,
};

// The class table's slots (the title's order, which the stage settings and
// the screen objects call by).
inline constexpr uint32_t kSlotRecord = 0;
inline constexpr uint32_t kSlotDelete = 1;
inline constexpr uint32_t kSlotFirstSetter = 2;    // 2..12, the setters by k
inline constexpr uint32_t kSlotFirstGetter = 13;   // 13..23, the getters by k
inline constexpr uint32_t kSlotSetFromSpeed = 24;
inline constexpr uint32_t kSlots = 25;
constexpr uint32_t SetterSlot(uint32_t k) { return kSlotFirstSetter + k; }
constexpr uint32_t GetterSlot(uint32_t k) { return kSlotFirstGetter + k; }
static_assert(GetterSlot(kParameterCount) == kSlotSetFromSpeed);

// The render textures the constructor asks for, in its order: shared index
// (kPrivate 20 for the history), format, size (the effect's width and
// height shifted right by `shift`, or `fixed` x `fixed` when not 0), field.
struct TextureRequest {
    uint32_t index, format, shift, fixed, field;
};
inline constexpr uint32_t kTargetFormat = 0x1A20015Au;
inline constexpr uint32_t kSmallFormat = 0x2DA2ABA4u;
inline constexpr TextureRequest kTextureRequests[kTextureWords] = {
    {1, kTargetFormat, 0, 0, kFullTexture},      {6, kTargetFormat, 3, 0, kEighthTexture},
    {7, kTargetFormat, 2, 0, LineTexture(0)},    {8, kTargetFormat, 2, 0, LineTexture(1)},
    {9, kTargetFormat, 2, 0, LineTexture(2)},    {10, kTargetFormat, 2, 0, LineTexture(3)},
    {11, kTargetFormat, 2, 0, LineTexture(4)},   {12, kTargetFormat, 2, 0, LineTexture(5)},
    {13, kTargetFormat, 2, 0, kStreakTexture},   {14, kSmallFormat, 0, 64, kTexture64},
    {15, kSmallFormat, 0, 16, kTexture16},       {16, kSmallFormat, 0, 4, kTexture4},
    {17, kSmallFormat, 0, 1, kFirstTexture1},    {18, kSmallFormat, 0, 1, kSecondTexture1},
    {render_texture::kPrivate, kTargetFormat, 2, 0, kHistoryTexture},
};
// The EDRAM surfaces, in the constructor's order (multisample type 0, the
// parameter block {EDRAM base word, 0, 0} in the constructor's frame).
struct SurfaceRequest {
    uint32_t format, shift, fixed, field;
};
inline constexpr uint32_t kSurfaceFormat = 0x1A2201BFu;
inline constexpr SurfaceRequest kSurfaceRequests[kSurfaceWords] = {
    {kSurfaceFormat, 2, 0, kQuarterSurface}, {kSurfaceFormat, 3, 0, kEighthSurface},
    {kSmallFormat, 0, 64, kSurface64},       {kSmallFormat, 0, 16, kSurface16},
    {kSmallFormat, 0, 4, kSurface4},         {kSmallFormat, 0, 1, kSurface1},
};

// The functions.
namespace fn {
inline constexpr uint32_t kConstruct = 0x82138610u;       // (object, descriptor, device) -> object
inline constexpr uint32_t kDestruct = 0x82136E30u;        // (object)
inline constexpr uint32_t kDelete = 0x821389C8u;          // (object, flags) -> object
inline constexpr uint32_t kRecord = 0x821379D8u;          // (glow), slot 0
inline constexpr uint32_t kRecordPasses = 0x82136FA8u;    // (glow)
inline constexpr uint32_t kRecordStarPass = 0x82134060u;  // (glow, source, 8, destination, row, p, f1..f4)
inline constexpr uint32_t kFirstSetter = 0x82136EF8u;     // (object, f1 value)
inline constexpr uint32_t kFirstGetter = 0x82136F50u;     // (object) -> f1
inline constexpr uint32_t kAccessorStep = 8;
inline constexpr uint32_t kSetFromSpeed = 0x82133878u;    // (object, f1 km/h), slot 24
constexpr uint32_t Setter(uint32_t k) { return kFirstSetter + kAccessorStep * k; }
constexpr uint32_t Getter(uint32_t k) { return kFirstGetter + kAccessorStep * k; }
static_assert(Setter(kParameterCount) == kFirstGetter);
static_assert(Getter(kParameterCount) == kRecordPasses);
inline constexpr uint32_t kGlareConstruct = 0x8212ED78u;  // GlareDef::GlareDef (glare)
inline constexpr uint32_t kGlareInit = 0x8212EC90u;       // GlareDef::Init (glare, kind) -> 0
inline constexpr uint32_t kStarInit = 0x8212EA98u;        // StarDef::Init (star, n, passes, f1..f4, word)
inline constexpr uint32_t kCreateSurface = 0x822A5E28u;   // Device::CreateSurface (w, h, format, 0, block)
}  // namespace fn

// Glow::SetFromSpeed: t = (s - F(kSpeedFloor)) x F(kSpeedScale), clamped to
// [ZERO, ONE]; +8436 = ONE - t x F(kFadeScale), +8452 = t x F(kStrengthScale)
// + F(kStrengthBase), +8460 = t x F(kHistoryScale) + F(kHistoryBase).
namespace speed {
inline constexpr uint32_t kSpeedFloor = 0x82002C38u;
inline constexpr uint32_t kSpeedScale = 0x82008844u;
inline constexpr uint32_t kFadeScale = 0x82002A64u;
inline constexpr uint32_t kStrengthScale = 0x82002574u;
inline constexpr uint32_t kStrengthBase = 0x82008830u;
inline constexpr uint32_t kHistoryScale = 0x82008840u;
inline constexpr uint32_t kHistoryBase = 0x82008834u;
// The three calls through the class table, and their return points.
inline constexpr uint32_t kCallSlots[3] = {SetterSlot(0), SetterSlot(4), SetterSlot(6)};  // 2, 6, 8
inline constexpr uint32_t kReturnPoints[3] = {0x821338FCu, 0x82133920u, 0x82133944u};
inline constexpr uint32_t kFrame = 112;
}  // namespace speed
}  // namespace glow

// ---------------------------------------------------------------------------
// Engineers' blocks.

// ---- The glare and star definitions, the glow's construction and
// destruction: frames and return addresses (each inside its function's
// range, increasing with the call's place).
namespace glow_frames {
// GlareDef::GlareDef and StarDef::Init are leaves; StarDef::Init converts
// its integers through the doubleword below r1.
inline constexpr uint32_t kStarConversion = 16;   // r1 - 16
// GlareDef::Init keeps r31 (the glare).
inline constexpr uint32_t kGlareInit = 96;
inline constexpr unsigned kGlareInitSaved = 1;
// Glow::Glow keeps r28 (the EDRAM base) to r31 (the object); the surfaces'
// parameter block {EDRAM base, 0, 0} at frame + 80.
inline constexpr uint32_t kConstruct = 144;
inline constexpr unsigned kConstructSaved = 4;
using post_effects::frames::kSurfaceParams;  // the effects' one parameter block
using post_effects::frames::kSurfaceParamsSize;
static_assert(kSurfaceParams + kSurfaceParamsSize <= kConstruct - 8 - 8 * kConstructSaved);
// Glow::~Glow keeps r29 (the last word), r30 (the word) and r31 (the object).
inline constexpr uint32_t kDestruct = 112;
inline constexpr unsigned kDestructSaved = 3;
// The deleting destructor keeps r30 (the flags) and r31 (the object).
inline constexpr uint32_t kDelete = 96;
inline constexpr unsigned kDeleteSaved = 2;
}  // namespace glow_frames

namespace glow_sites {
// GlareDef::Init (0x8212EC90..0x8212ED78).
inline constexpr uint32_t kGlareInitStar = 0x8212ED58u;
static_assert(kGlareInitStar > glow::fn::kGlareInit && kGlareInitStar < glow::fn::kGlareConstruct);
// Glow::Glow (0x82138610..0x821389C8).
inline constexpr uint32_t kConstructMemcpy = 0x82138644u;
inline constexpr uint32_t kConstructGlare = 0x82138684u;
inline constexpr uint32_t kConstructGlareInit = 0x82138704u;
inline constexpr uint32_t kConstructTexture = 0x82138738u;   // + kConstructTextureStep x request
inline constexpr uint32_t kConstructTextureStep = 0x18u;
inline constexpr uint32_t kConstructSurface = 0x821388A8u;   // + kConstructSurfaceStep x surface
inline constexpr uint32_t kConstructSurfaceStep = 0x1Cu;
constexpr uint32_t ConstructTexture(uint32_t i) { return kConstructTexture + kConstructTextureStep * i; }
constexpr uint32_t ConstructSurface(uint32_t i) { return kConstructSurface + kConstructSurfaceStep * i; }
static_assert(ConstructTexture(glow::kTextureWords - 1) < kConstructSurface);
static_assert(ConstructSurface(glow::kSurfaceWords - 1) < glow::fn::kDelete);
// Glow::~Glow (0x82136E30..0x82136EF8): one call in each of its two loops.
inline constexpr uint32_t kDestructSurface = 0x82136E6Cu;
inline constexpr uint32_t kDestructTexture = 0x82136E9Cu;
static_assert(kDestructTexture < glow::fn::kFirstSetter);
// The deleting destructor (0x821389C8..0x82138A18).
inline constexpr uint32_t kDeleteDestruct = 0x821389E8u;
inline constexpr uint32_t kDeleteFree = 0x821389F8u;
static_assert(kDeleteFree < fn::kCreate);
}  // namespace glow_sites

// The parameters' setters and getters, the speed mapping's frame and the
// words it keeps, and the deleting destructors behind native_post_effects.
namespace glow::speed {
inline constexpr uint32_t kOne = 0x8200882Cu;       // ONE, the clamp's top and +8436's base
inline constexpr uint32_t kZero = 0x82000A34u;      // ZERO, the clamp's floor
// The frame keeps r31 (the glow) and f31 (t) across the three calls: the
// link word at -8, r31 at -16 and f31 at -24 below the caller's r1; the
// override writes only the back chain, so those three are the words the two
// forms may leave differently.
inline constexpr unsigned kSavedGprs = 1, kSavedFprs = 1;
inline constexpr uint32_t kSavedBytes = 8 + 8 * (kSavedGprs + kSavedFprs);
static_assert(kSavedBytes + 8 <= kFrame);
static_assert(kReturnPoints[0] > fn::kSetFromSpeed && kReturnPoints[2] < 0x82133960u);  // below RecordAll
}  // namespace glow::speed

// The labels of GlowSet's once-lines, by parameter k.
namespace glow {
inline constexpr const char* kSetterLabels[kParameterCount] = {
    "sub_82136EF8 Glow::Set8436",  "sub_82136F00 Glow::Set8440",        "sub_82136F08 Glow::Set8444",
    "sub_82136F10 Glow::Set8448",  "sub_82136F18 Glow::SetStrength",    "sub_82136F20 Glow::Set8456",
    "sub_82136F28 Glow::SetHistoryWeight", "sub_82136F30 Glow::Set8464", "sub_82136F38 Glow::Set8468",
    "sub_82136F40 Glow::Set8472",  "sub_82136F48 Glow::Set8476",
};
}  // namespace glow

// The deleting destructors post_effects::DeleteEffect stands in for, by
// DeleteKind, with the table each destructor stores and the words it
// releases (surfaces first, then render textures, each in this order).
namespace deletion {
struct KindWords {
    uint32_t deleting_destructor;
    uint32_t table;
    uint32_t surfaces[6];
    uint32_t surface_count;
    uint32_t textures[15];
    uint32_t texture_count;
};
inline constexpr KindWords kKinds[3] = {
    {0x821389C8u, glow::kClassTable,
     {glow::kSurface1, glow::kSurface4, glow::kSurface16, glow::kSurface64, glow::kEighthSurface,
      glow::kQuarterSurface},
     6,
     {8408, 8404, 8400, 8396, 8392, 8388, 8384, 8380, 8376, 8372, 8368, 8364, 8360, 8356, 8352},
     15},
    {0x82138570u, 0x82008860u, {}, 0, {8064}, 1},
    {0x821385C0u, 0x820088A4u, {8076, 8072}, 2, {8068, 8064}, 2},
};
static_assert(kKinds[0].textures[0] == glow::kHistoryTexture && kKinds[0].textures[14] == glow::kFullTexture);
static_assert(kKinds[0].deleting_destructor == kClasses[0].deleting_destructor);
static_assert(kKinds[1].deleting_destructor == kClasses[2].deleting_destructor &&
              kKinds[1].table == kClasses[2].table);
static_assert(kKinds[2].deleting_destructor == kClasses[3].deleting_destructor &&
              kKinds[2].table == kClasses[3].table);
}  // namespace deletion

}  // namespace post_effects

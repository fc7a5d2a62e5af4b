// Translated functions: the scene's colour table (sixteen 64-byte colour sets
// at guest 0x826C5110 filled from the title's float constants, four cells
// chosen by the scene's mode word) and the light block's first values (the
// seventeen vectors of the scene's lights, three of them cone records built
// from the runtime's cos, and the weight scale).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/scene.h, scene_core::lights).
#include <array>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/scene.h"
#include "title_word_loads.h"

namespace ct = scene_core::colour_table;
namespace li = scene_core::lights;
namespace rec = scene_core::record;
namespace glob = scene_core::global;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// ---------------------------------------------------------------------------
// The colour table. A cell is the title constant it is copied from: the
// first when the scene's mode word is non-zero (the race), the second when it
// is 0 (the front end); most cells take the same constant in both.
struct Cell {
    uint32_t race;
    uint32_t front_end;
};
constexpr uint32_t K(uint32_t low) { return 0x82000000u | low; }
// One constant in both modes.
constexpr Cell C(uint32_t low) { return {K(low), K(low)}; }
// The race's constant, then the front end's.
constexpr Cell M(uint32_t race, uint32_t front_end) { return {K(race), K(front_end)}; }

// A set's fifteen written words: triple X (+0 .. +12), Y (+16 .. +28), Z
// (+32 .. +44), then +48, +52, +56.
using ColourSet = std::array<Cell, ct::kWrittenWords>;

// clang-format off
constexpr std::array<ColourSet, ct::kSets> kColourSets{{
    /*  0 */ {C(0x0A30), C(0x35C8), C(0x0A34), C(0x0A30),  C(0x0A30), C(0x35C8), C(0x0A34), C(0x0A30),
              C(0x2208), C(0x35D0), C(0x35D4), C(0x0A30),  C(0x1BE4), C(0x1BE4), C(0x1BE4)},
    /*  1 */ {C(0x0A34), C(0x0A34), C(0x1BE4), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x1BE4), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x21E8), C(0x0A30), C(0x35E8)},
    /*  2 */ {C(0x0A30), C(0x35DC), C(0x0A34), C(0x0A30),  C(0x0A30), C(0x35DC), C(0x0A34), C(0x0A30),
              C(0x2208), C(0x35D0), C(0x35D4), C(0x0A30),  C(0x296C), C(0x1BE4), C(0x1BE4)},
    /*  3 */ {C(0x0A34), C(0x0A34), C(0x35F0), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x35EC)},
    /*  4 */ {C(0x0A34), C(0x0A34), C(0x0A30), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x0A34), C(0x35E0), C(0x35E4)},
    /*  5 */ {C(0x0A34), C(0x0A34), C(0x0A30), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x1FBC), C(0x0A30),
              C(0x2208), C(0x35D0), C(0x35D4), C(0x0A30),  C(0x35AC), C(0x21E4), C(0x0A30)},
    /*  6 */ {C(0x0A34), C(0x0A34), C(0x0A30), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x1070)},
    /*  7 */ {C(0x0A30), C(0x35C8), C(0x0A34), C(0x0A30),  C(0x0A30), C(0x35C8), C(0x0A34), C(0x0A30),
              C(0x2208), C(0x35D0), C(0x35D4), C(0x0A30),  C(0x296C), C(0x1BE4), C(0x1BE4)},
    /*  8 */ {C(0x0A30), C(0x35C8), C(0x0A34), C(0x0A30),  C(0x0A30), C(0x35C8), C(0x0A34), C(0x0A30),
              C(0x2208), C(0x35D0), C(0x35D4), C(0x0A30),  C(0x296C), C(0x1BE4), C(0x1BE4)},
    /*  9 */ {C(0x0A34), C(0x0A34), C(0x1FBC), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x0A30), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x2A0C), C(0x0A34), C(0x1070)},
    /* 10 */ {C(0x0A34), C(0x0A34), C(0x35B4), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x35BC), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x2228), C(0x35E0), C(0x1070)},
    /* 11 */ {C(0x0A34), C(0x0A34), C(0x0A30), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x35C0), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x21E8), M(0x29D4, 0x21E4), C(0x35C4)},
    /* 12 */ {C(0x0A34), C(0x0A34), C(0x0A30), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x35C0), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x3590), C(0x2968), C(0x35C4)},
    /* 13 */ {C(0x3594), C(0x3598), C(0x359C), C(0x0A30),  C(0x35A0), C(0x2A88), C(0x2968), C(0x0A30),
              C(0x35A4), C(0x35D0), C(0x35D4), C(0x0A30),  C(0x35A8), M(0x35B0, 0x2568), C(0x1070)},
    /* 14 */ {C(0x0A34), C(0x0A34), C(0x35B8), C(0x0A30),  C(0x0A34), C(0x0A34), C(0x1BE4), C(0x0A30),
              C(0x0A34), C(0x0A34), C(0x0A34), C(0x0A30),  C(0x1FD8), C(0x35CC), M(0x2A14, 0x35D8)},
    /* 15 */ {C(0x0A30), C(0x35DC), C(0x0A34), C(0x0A30),  C(0x0A30), C(0x35DC), C(0x0A34), C(0x0A30),
              C(0x2208), C(0x35D0), C(0x35D4), C(0x0A30),  C(0x296C), C(0x1BE4), C(0x1BE4)},
}};
// clang-format on

static_assert(ct::kAddress == 0x826C5110u && Built(ct::kAddress) == ct::kAddress);
static_assert(glob::kScene == 0x826C2E44u && rec::kMode == 4);

// ---------------------------------------------------------------------------
// The light block. A row is a vector of four title constants; a cone is the
// two angles (title doubles) whose cosines it holds, then its fourth float.
using Row = std::array<uint32_t, 4>;
struct Cone {
    uint32_t first_angle, second_angle;  // doubles
    uint32_t fourth;
};

constexpr uint32_t kOne = K(0x0A30);

// The block's vectors in order: four constants, or one of the cones.
struct Entry {
    bool cone;
    Row row;
    uint32_t cone_index;
};
constexpr Entry R(uint32_t x, uint32_t y, uint32_t z, uint32_t w) { return {false, {K(x), K(y), K(z), K(w)}, 0}; }
constexpr Entry Coned(uint32_t n) { return {true, {}, n}; }

constexpr std::array<Cone, 3> kCones{{
    {K(0x2FE0), K(0x2FD8), K(0x2FD0)},  // +176: a car lamp's cone
    {K(0x2FE0), K(0x2FC8), K(0x2FC0)},  // +192: the other cars' light slots
    {K(0x2FE0), K(0x2FB8), K(0x2FB4)},  // +240: S1, the course lights
}};

// clang-format off
constexpr std::array<Entry, li::kVectors> kLightVectors{{
    R(0x2674, 0x2674, 0x2674, 0x0A30),  // +0   the car lighting's first colour factor
    R(0x21F4, 0x21F4, 0x21F4, 0x0A30),  // +16  its second
    R(0x2968, 0x2968, 0x2968, 0x0A34),  // +32
    R(0x21F8, 0x21F8, 0x21F8, 0x0A30),  // +48  the scenery view's first colour scale
    R(0x296C, 0x296C, 0x296C, 0x0A30),  // +64  its second
    R(0x2208, 0x2208, 0x2208, 0x0A34),  // +80
    R(0x21E8, 0x21E8, 0x21E8, 0x0A30),  // +96  F1
    R(0x21F4, 0x21F4, 0x21F4, 0x21F4),  // +112 F2
    R(0x1070, 0x2A14, 0x0A34, 0x0A30),  // +128 the lamp offset
    R(0x0A30, 0x29F8, 0x0A34, 0x0A34),  // +144 the first lamp direction
    R(0x0A30, 0x0A34, 0x0A34, 0x0A34),  // +160 the second
    Coned(0),                           // +176
    Coned(1),                           // +192
    R(0x2CCC, 0x222C, 0x0A30, 0x0A30),  // +208 the second pair's first lamp vector
    R(0x2578, 0x2A08, 0x0A30, 0x0A30),  // +224 its second
    Coned(2),                           // +240
    R(0x2CC4, 0x222C, 0x0A30, 0x0A30),  // +256 S2
}};
// clang-format on
constexpr uint32_t kWeightScale = K(0x256C);  // +272 I

static_assert(kLightVectors[li::kLampCone / 16].cone && kLightVectors[li::kLampCone / 16].cone_index == 0);
static_assert(kLightVectors[li::kOtherCarsCone / 16].cone && kLightVectors[li::kOtherCarsCone / 16].cone_index == 1);
static_assert(kLightVectors[li::kCourseCone / 16].cone && kLightVectors[li::kCourseCone / 16].cone_index == 2);

// SceneLights::Init's frame: r31 the block; f31 and f30 a cone's cosines.
constexpr uint32_t kLightsFrame = 112;
constexpr unsigned kLightsGprs = 1, kLightsFprs = 2;
static_assert(li::kInit == scene_core::fn::kLightsInit);

// lis r11,angle@ha; lfd f1,angle@l(r11); bl cos; frsp fN,f1.
double CosOf(PPCContext& ctx, uint8_t* base, uint32_t angle, uint32_t return_address) {
    ctx.r11 = Lis(angle);                                     // lis r11,angle@ha
    ctx.f1 = Lfd(base, Join(ctx.r11, Low(angle)));            // lfd f1,angle@l(r11)
    Call(ctx, base, &sub_825A8978, return_address);           // bl cos
    EnterScalar(ctx);
    return Frsp(ctx.f1);                                      // frsp fN,f1
}

}  // namespace

// sub_820D2330 Scene::BuildColourTable(): with a scene (the word at
// 0x826C2E44), the words +0 .. +56 of the sixteen colour sets at 0x826C5110
// from the title's constants, the mode word +4 choosing four cells; word +60
// of a set is never written. No scene: nothing written.
PPC_FUNC_IMPL(__imp__sub_820D2330) {
    EnterScalar(ctx);
    ctx.r11 = Lis(glob::kScene);                                        // lis r11,0x826C
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r11, Low(glob::kScene)));            // lwz r9,11844(r11)
    if (U32(ctx.r9) == 0) return;                                       // cmplwi cr6,r9,0; beqlr cr6
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r9 + rec::kMode));                    // lwz r8,4(r9)
    const bool race = U32(ctx.r8) != 0;                                 // cmpwi cr6,r8,0
    ctx.r10 = U32(Lis(ct::kAddress) + Low(ct::kAddress));               // lis r10,0x826C; addi r10,r10,20752
    for (uint32_t n = 0; n < ct::kSets; ++n) {
        for (uint32_t w = 0; w < ct::kWrittenWords; ++w) {
            const Cell& cell = kColourSets[n][w];
            const uint32_t constant = race ? cell.race : cell.front_end;  // a mode's cell: beq cr6 to the front end's load
            ctx.f0 = LoadK(ctx, base, constant);                          // lis r11,c@ha; lfs f0,c@l(r11)
            Stfs(base, U32(ctx.r10 + ct::kSetSize * n + 4 * w), ctx.f0);  // stfs f0,64n+4w(r10)
        }
    }
}

// sub_820C8528 SceneLights::Init(r3 the scene's light block, scene + 5248):
// the seventeen vectors from the title's constants, each cone record its two
// cosines (cos of the title's doubles, each rounded to single), one over their
// difference rounded to single, and its fourth float; then the weight scale
// at +272. +276 .. +287 are left alone.
PPC_FUNC_IMPL(__imp__sub_820C8528) {
    guest_frames::Open(ctx, base, kLightsFrame, kLightsGprs, kLightsFprs);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                             // mr r31,r3
    for (uint32_t v = 0; v < li::kVectors; ++v) {
        const Entry& entry = kLightVectors[v];
        const uint32_t at = 16 * v;
        if (!entry.cone) {
            for (uint32_t lane = 0; lane < 4; ++lane) {
                ctx.f0 = LoadK(ctx, base, entry.row[lane]);            // lis r11,c@ha; lfs f0,c@l(r11)
                Stfs(base, U32(ctx.r31 + at + 4 * lane), ctx.f0);      // stfs f0,at+4lane(r31)
            }
            continue;
        }
        const Cone& cone = kCones[entry.cone_index];
        ctx.f31 = CosOf(ctx, base, cone.first_angle, li::kAfterCos[entry.cone_index][0]);   // frsp f31,f1
        ctx.f30 = CosOf(ctx, base, cone.second_angle, li::kAfterCos[entry.cone_index][1]);  // frsp f30,f1
        Stfs(base, U32(ctx.r31 + at + li::kConeFirst), ctx.f31);        // stfs f31,at(r31)
        Stfs(base, U32(ctx.r31 + at + li::kConeSecond), ctx.f30);       // stfs f30,at+4(r31)
        ctx.f0 = LoadK(ctx, base, kOne);                                // lis r11; lfs f0,2608(r11)
        ctx.f13 = Fsub(ctx.f31, ctx.f30);                               // fsub f13,f31,f30
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);                                // fdivs f0,f0,f13
        Stfs(base, U32(ctx.r31 + at + li::kConeQuotient), ctx.f0);      // stfs f0,at+8(r31)
        ctx.f0 = LoadK(ctx, base, cone.fourth);                         // lis r11,c@ha; lfs f0,c@l(r11)
        Stfs(base, U32(ctx.r31 + at + li::kConeFourth), ctx.f0);        // stfs f0,at+12(r31)
    }
    ctx.f0 = LoadK(ctx, base, kWeightScale);                            // lis r11; lfs f0,9580(r11)
    Stfs(base, U32(ctx.r31 + li::kWeightScale), ctx.f0);                // stfs f0,272(r31)
    guest_frames::Close(ctx, base, kLightsFrame, kLightsGprs, kLightsFprs);
}

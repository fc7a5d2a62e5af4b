// Translated functions: the emitter's sphere shapes. Two angles turn the
// identity (about X by one between AngleMin and AngleMax, about Y by one
// between ZERO and AngleMax), the turn is taken through the emitter's matrix
// whatever the local flag, and (ZERO, ONE, ZERO, ONE) through the product is
// the direction both the offset and the velocity follow; its w of ONE brings
// the product's translation row in.
#include <cstdint>

#include "emitter_shape_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/emitter_shapes.h"
#include "title_word_loads.h"

namespace es = emitter_shapes;
namespace fr = emitter_shapes::frames;
namespace sites = emitter_shapes::sites;
namespace steps = emitter_shape_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

enum class Kind { kSurface, kVolume };

// r3 matrix, r4 params, r5 position, r6 velocity kept in r31 to r28.
void Sphere(PPCContext& ctx, uint8_t* base, Kind kind, const sites::Sphere& at) {
    guest_frames::Open(ctx, base, fr::kSphere, fr::kSphereSaved, fr::kSphereSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                      // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                      // mr r28,r6

    steps::DrawBetween(ctx, base, es::words::kAngleMin, es::words::kAngleMax, at.angle);
    Stfs(base, U32(ctx.r1) + fr::kSphereAngle, ctx.f1);                         // stfs f1,80(r1)
    steps::DrawBetween(ctx, base, es::words::kZero, es::words::kAngleMax, at.azimuth);
    Stfs(base, U32(ctx.r1) + fr::kSphereAzimuth, ctx.f1);                       // stfs f1,84(r1)
    steps::Rotate(ctx, base, fr::kSphereRotation, fr::kSphereAngle, fr::kSphereAzimuth, at.rotate_x, at.rotate_y);
    steps::TimesMatrix(ctx, base, fr::kSphereRotation, ctx.r31, at.multiply);

    ctx.f31 = Lfs(base, U32(ctx.r30) + es::params::kSize);                      // lfs f31,36(r30)
    if (kind == Kind::kVolume) {
        // The signed radius between the half sizes, drawn before the transform.
        ctx.f0 = LoadK(ctx, base, es::words::kHalf);                            // lis r11; lfs f0,7140(r11)
        ctx.f2 = Fmuls(ctx.f31, ctx.f0);                                        // fmuls f2,f31,f0
        ctx.f0 = LoadK(ctx, base, es::words::kNegHalf);                         // lis r11; lfs f0,7144(r11)
        ctx.f1 = Fmuls(ctx.f31, ctx.f0);                                        // fmuls f1,f31,f0
        steps::Draw(ctx, base, at.radius);
        ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    } else {
        ctx.f0 = LoadK(ctx, base, es::words::kHalf);                            // lis r11; lfs f0,7140(r11)
        ctx.f31 = Fmuls(ctx.f31, ctx.f0);                                       // fmuls f31,f31,f0 (h)
    }

    const uint32_t in = U32(ctx.r1) + fr::kSphereIn, dir = U32(ctx.r1) + fr::kSphereDirection;
    steps::StoreUp(ctx, base, in);
    steps::Transform(ctx, base, dir, U32(ctx.r1) + fr::kSphereRotation, in, at.transform);

    // position += the direction scaled by h (surface: h x dir.x, then dir.y x
    // h, dir.z x h) or by r (volume: dir x r), w = ONE.
    for (uint32_t k = 0; k < es::kAxes; ++k) {
        ctx.f13 = Lfs(base, dir + 4 * k);                                       // lfs f13,176+4k(r1)
        const bool h_first = kind == Kind::kSurface && k == 0;
        ctx.f13 = h_first ? Fmuls(ctx.f31, ctx.f13) : Fmuls(ctx.f13, ctx.f31);  // fmuls f13,...
        ctx.f0 = Lfs(base, U32(ctx.r29 + 4 * k));                               // lfs f0,4k(r29)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                        // fadds f0,f0,f13
        Stfs(base, U32(ctx.r29 + 4 * k), ctx.f0);                               // stfs f0,4k(r29)
    }
    ctx.r10 = LoadWord(ctx, base, es::words::kOne);                             // lis r11; lwz r10,2608(r11)
    PPC_STORE_U32(U32(ctx.r29 + 12), U32(ctx.r10));                             // stw r10,12(r29)

    steps::DrawSpeed(ctx, base, ctx.r30, at.speed);
    steps::StoreVelocity(ctx, base, ctx.r28, dir);
    guest_frames::Close(ctx, base, fr::kSphere, fr::kSphereSaved, fr::kSphereSavedFloats);
}

}  // namespace

// sub_821279E8 EmitterShape::SphereSurface(r3 matrix, r4 params, r5
// position, r6 velocity, r7 local, not read): the position moved by half
// the size along the direction.
PPC_FUNC_IMPL(__imp__sub_821279E8) { Sphere(ctx, base, Kind::kSurface, sites::kSphereSurface); }

// sub_82127B90 EmitterShape::SphereVolume(r3 matrix, r4 params, r5
// position, r6 velocity, r7 local, not read): the position moved along the
// direction by a radius drawn between -half and half the size.
PPC_FUNC_IMPL(__imp__sub_82127B90) { Sphere(ctx, base, Kind::kVolume, sites::kSphereVolume); }

// Translated function: Billboards::BuildVertices, the quads of one light list
// written into the current half of the vertex ring and one inline draw of
// them recorded. Scalar code but for the distance and facing tests, which run
// on the vector unit (flush-to-zero and denormals-are-zero set) and hand their
// two results back to scalar code through the stack.
#include <bit>
#include <cstring>

#include "command_list/checked_slots.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/light_billboards.h"

namespace lb = light_billboards;

using command_list::ReserveSlots;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Frame temporaries: the four colour conversions (8 bytes each) and the three
// vectors handed to the vector unit (16 bytes each).
constexpr uint32_t kColourTemps = 80;
constexpr uint32_t kDistanceVector = 112;
constexpr uint32_t kLightDirection = 128;
constexpr uint32_t kViewDirection = 144;
constexpr uint32_t kVectorResults = 160;

// r25..r31 under the caller's r1.
void SaveNonVolatile(PPCContext& ctx, uint8_t* base) {
    const uint32_t at = Low(ctx.r1);
    PPC_STORE_U64(at - 64, ctx.r25);
    PPC_STORE_U64(at - 56, ctx.r26);
    PPC_STORE_U64(at - 48, ctx.r27);
    PPC_STORE_U64(at - 40, ctx.r28);
    PPC_STORE_U64(at - 32, ctx.r29);
    PPC_STORE_U64(at - 24, ctx.r30);
    PPC_STORE_U64(at - 16, ctx.r31);
}
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) {
    const uint32_t at = Low(ctx.r1);
    ctx.r25 = PPC_LOAD_U64(at - 64);
    ctx.r26 = PPC_LOAD_U64(at - 56);
    ctx.r27 = PPC_LOAD_U64(at - 48);
    ctx.r28 = PPC_LOAD_U64(at - 40);
    ctx.r29 = PPC_LOAD_U64(at - 32);
    ctx.r30 = PPC_LOAD_U64(at - 24);
    ctx.r31 = PPC_LOAD_U64(at - 16);
}

// sqrtss on a lane, under the vector unit's mode.
inline float VSqrt(float a) {
    asm("sqrtss %0, %0" : "+x"(a));
    return a;
}

// The vector unit's three-lane dot: (x·x' + y·y') + z·z'.
float Dot3(const PPCVRegister& a, const PPCVRegister& b) {
    const float x = VMul(VLane(a, 0), VLane(b, 0));
    const float y = VMul(VLane(a, 1), VLane(b, 1));
    const float z = VMul(VLane(a, 2), VLane(b, 2));
    return VAdd(VAdd(x, y), z);
}

// The vector in `v` scaled to unit length by one refined reciprocal root; a
// zero vector stays zero.
void Normalise(PPCVRegister& v) {
    const float s = Dot3(v, v);
    if (s == 0.0f) {
        for (int k = 0; k < 3; ++k) VSetWord(v, k, 0);
        return;
    }
    const float y = VDiv(1.0f, VSqrt(s));
    const float t = VSub(VMul(VMul(y, y), VMul(s, 0.5f)), 0.5f);
    const float refined = VSub(y, VMul(t, y));
    for (int k = 0; k < 3; ++k) VSetLane(v, k, VMul(VLane(v, k), refined));
}

// fctidz of f0 through the stack word at r1 + `temp`; r11 = its low word.
void ConvertColour(PPCContext& ctx, uint8_t* base, uint32_t temp) {
    ctx.f0 = HostFctidz(ctx.f0);
    PPC_STORE_U64(Low(ctx.r1) + temp, std::bit_cast<uint64_t>(ctx.f0));
    ctx.r11 = PPC_LOAD_U64(Low(ctx.r1) + temp);
}

// One vertex at r10 + 28k: position ((L ± r) ± u) + f with L at r8 read
// again, w = g30, the colour in r7, the texture coordinates' words.
void Vertex(PPCContext& ctx, uint8_t* base, uint32_t k, bool minus_r, bool minus_u, uint32_t tu, uint32_t tv) {
    const uint32_t at = Low(ctx.r10) + lb::kVertexSize * k;
    const double r[3] = {ctx.f10, ctx.f9, ctx.f8};
    const double u[3] = {ctx.f7, ctx.f6, ctx.f5};
    const double f[3] = {ctx.f4, ctx.f3, ctx.f2};
    for (uint32_t c = 0; c < 3; ++c) {
        ctx.f0 = Lfs(base, Low(ctx.r8) + lb::kLightX + 4 * c);
        ctx.f0 = minus_r ? Fsubs(ctx.f0, r[c]) : Fadds(ctx.f0, r[c]);
        ctx.f0 = minus_u ? Fsubs(ctx.f0, u[c]) : Fadds(ctx.f0, u[c]);
        ctx.f0 = Fadds(ctx.f0, f[c]);
        Stfs(base, at + lb::kVertexX + 4 * c, ctx.f0);
    }
    ctx.r11 = PPC_LOAD_U32(lb::kOneWord);
    PPC_STORE_U32(at + lb::kVertexW, Low(ctx.r11));
    PPC_STORE_U32(at + lb::kVertexColour, Low(ctx.r7));
    ctx.r11 = PPC_LOAD_U32(tu);
    PPC_STORE_U32(at + lb::kVertexU, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(tv);
    PPC_STORE_U32(at + lb::kVertexV, Low(ctx.r11));
}

// The distance and facing tests of the light at r8 seen from the pass at r6:
// f4 = dist2, f3 = facing, f5 = R2. False when the light is skipped.
bool InView(PPCContext& ctx, uint8_t* base) {
    const uint32_t frame = Low(ctx.r1);
    ctx.f13 = Lfs(base, lb::kZeroWord);
    // D = E - L.
    ctx.f12 = Fsubs(Lfs(base, Low(ctx.r6) + lb::kEyeX), Lfs(base, Low(ctx.r8) + lb::kLightX));
    ctx.f11 = Fsubs(Lfs(base, Low(ctx.r6) + lb::kEyeY), Lfs(base, Low(ctx.r8) + lb::kLightY));
    ctx.f10 = Fsubs(Lfs(base, Low(ctx.r6) + lb::kEyeZ), Lfs(base, Low(ctx.r8) + lb::kLightZ));
    Stfs(base, frame + kDistanceVector + 0, ctx.f12);
    Stfs(base, frame + kDistanceVector + 4, ctx.f11);
    Stfs(base, frame + kDistanceVector + 8, ctx.f10);
    // P = (-(Ex - Lx), g34, -(Ez - Lz)).
    Stfs(base, frame + kLightDirection + 0, Fneg(ctx.f12));
    Stfs(base, frame + kLightDirection + 4, ctx.f13);
    Stfs(base, frame + kLightDirection + 8, Fneg(ctx.f10));
    // F = (Tx - Ex, g34, Tz - Ez).
    ctx.f9 = Fsubs(Lfs(base, Low(ctx.r6) + lb::kTargetX), Lfs(base, Low(ctx.r6) + lb::kEyeX));
    ctx.f8 = Fsubs(Lfs(base, Low(ctx.r6) + lb::kTargetZ), Lfs(base, Low(ctx.r6) + lb::kEyeZ));
    Stfs(base, frame + kViewDirection + 0, ctx.f9);
    Stfs(base, frame + kViewDirection + 4, ctx.f13);
    Stfs(base, frame + kViewDirection + 8, ctx.f8);
    // R = min(glow distance, gDC); R2 = R x R.
    ctx.f7 = Lfs(base, Low(ctx.r6) + lb::kGlowDistance);
    ctx.f6 = Lfs(base, lb::kGlowLimit);
    Fcmpu(ctx.cr6, ctx.f7, ctx.f6);
    ctx.f5 = ctx.cr6.lt ? ctx.f7 : ctx.f6;
    ctx.f5 = Fmuls(ctx.f5, ctx.f5);

    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], frame + kDistanceVector);
    PPC_LOAD_V128(ctx.v[1], frame + kLightDirection);
    PPC_LOAD_V128(ctx.v[2], frame + kViewDirection);
    VSetLane(ctx.v[3], 0, Dot3(ctx.v[0], ctx.v[0]));
    Normalise(ctx.v[1]);
    Normalise(ctx.v[2]);
    VSetLane(ctx.v[3], 1, Dot3(ctx.v[1], ctx.v[2]));
    PPC_STORE_V128(frame + kVectorResults, ctx.v[3]);
    QEL_FP_FENCE();
    EnterScalar(ctx);
    ctx.f4 = Lfs(base, frame + kVectorResults + 0);
    ctx.f3 = Lfs(base, frame + kVectorResults + 4);

    // qel-fix: the title tests the used count read at entry (r26) alone, so
    // that one call could write up to four vertices per light past the end
    // of its half, over the ring's own words; a quad is drawn only while it
    // ends inside the half, counting the vertices this call wrote (r10 from
    // the start in r25).
    ctx.r11 = (Low(ctx.r10) - Low(ctx.r25)) / lb::kVertexSize;
    if (Low(ctx.r26) > lb::kHalfVertices) return false;
    if (lb::kHalfVertices - Low(ctx.r26) < Low(ctx.r11) + lb::kQuadVertices) return false;
    Fcmpu(ctx.cr6, ctx.f4, ctx.f5);
    if (ctx.cr6.gt) return false;
    Fcmpu(ctx.cr6, ctx.f13, ctx.f3);
    if (ctx.cr6.gt) return false;
    return true;
}

// The quad of the light at r8, facing the pass at r6, at r10.
void WriteQuad(PPCContext& ctx, uint8_t* base) {
    const uint32_t pass = Low(ctx.r6);
    ctx.f13 = Lfs(base, lb::kSizeScale);
    ctx.f12 = Fmuls(Lfs(base, Low(ctx.r8) + lb::kWidth), ctx.f13);
    ctx.f11 = Fmuls(Lfs(base, Low(ctx.r8) + lb::kHeight), ctx.f13);
    ctx.f0 = Lfs(base, lb::kDepthOffset);
    // r, u and f: columns 0, 1 and 2 of the view matrix's upper 3 x 3.
    ctx.f10 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 0, 0)), ctx.f12);
    ctx.f9 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 1, 0)), ctx.f12);
    ctx.f8 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 2, 0)), ctx.f12);
    ctx.f7 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 0, 1)), ctx.f11);
    ctx.f6 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 1, 1)), ctx.f11);
    ctx.f5 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 2, 1)), ctx.f11);
    ctx.f4 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 0, 2)), ctx.f0);
    ctx.f3 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 1, 2)), ctx.f0);
    ctx.f2 = Fmuls(Lfs(base, pass + lb::Element(lb::kViewMatrix, 2, 2)), ctx.f0);

    // colour = ((G | R << 8 | A << 16) << 8) | B.
    ctx.f0 = Lfs(base, Low(ctx.r8) + lb::kRed);
    ConvertColour(ctx, base, kColourTemps + 0);
    ctx.r7 = Low(ctx.r11);
    ctx.f0 = Lfs(base, Low(ctx.r8) + lb::kGreen);
    ConvertColour(ctx, base, kColourTemps + 8);
    ctx.r5 = Low(ctx.r11);
    ctx.f0 = Lfs(base, Low(ctx.r8) + lb::kBlue);
    ConvertColour(ctx, base, kColourTemps + 16);
    ctx.r4 = Low(ctx.r11);
    ctx.f0 = Lfs(base, Low(ctx.r8) + lb::kAlpha);
    ConvertColour(ctx, base, kColourTemps + 24);
    ctx.r11 = Low(ctx.r11) << 16;
    ctx.r7 = Low(ctx.r7) << 8;
    ctx.r7 = Low(ctx.r7) | Low(ctx.r5) | Low(ctx.r11);
    ctx.r7 = Low(ctx.r7) << 8;
    ctx.r7 = Low(ctx.r7) | Low(ctx.r4);

    Vertex(ctx, base, 0, false, false, lb::kOneWord, lb::kOneWord);
    Vertex(ctx, base, 1, true, false, lb::kZeroWord, lb::kOneWord);
    Vertex(ctx, base, 2, true, true, lb::kZeroWord, lb::kZeroWord);
    Vertex(ctx, base, 3, false, true, lb::kOneWord, lb::kZeroWord);
}

}  // namespace

// Billboards::BuildVertices (0x8209C6E0): r3 = view, r4 = list, r5 = material.
// r3 = the vertices drawn.
PPC_FUNC_IMPL(__imp__sub_8209C6E0) {
    EnterScalar(ctx);
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, lb::kBuilderFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = Low(ctx.r4);
    ctx.r30 = Low(ctx.r5);

    // The primitive and the count: four vertices per light for the quad kinds.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + lb::kKind);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + lb::kLightCount);
    // qel-fix: for any other kind the title starts the count at the light
    // count and still writes four vertices per drawn light and takes four
    // per skipped one, so the draw's count and the ring's advance no longer
    // match what was written (and wrap below zero). No caller passes such a
    // kind; it draws nothing here (count 0, no light looked at).
    const bool quads = lb::DrawsQuads(Low(ctx.r11));
    if (quads) {
        ctx.r28 = Low(ctx.r10) << 2;
        ctx.r27 = lb::kPrimitiveQuads;
    } else {
        ctx.r28 = 0;
        ctx.r27 = 2;
    }

    // The vertex declaration.
    ReserveSlots(ctx, base, Low(ctx.r29), 1, lb::kDeclarationHeaderTag);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = lb::kDeclarationCommand;
        PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
        ctx.r11 = 1;
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r11));
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r11));
    }
    ReserveSlots(ctx, base, Low(ctx.r29), 1, lb::kDeclarationItemTag);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(lb::kDeclarationWord);
        PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
    }

    // start = ring + 28 x (4,096 x half + used).
    ctx.r26 = PPC_LOAD_U32(lb::kRingUsed);
    ctx.r11 = PPC_LOAD_U32(lb::kRingHalf);
    ctx.r11 = (Low(ctx.r11) << 12) + Low(ctx.r26);
    ctx.r25 = lb::kRing + Low(ctx.r11) * lb::kVertexSize;
    ctx.r25 = Low(ctx.r25);
    ctx.r10 = ctx.r25;

    ctx.r9 = 0;
    for (; quads;) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + lb::kLightCount);
        if (Low(ctx.r9) >= Low(ctx.r11)) break;
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r30) + lb::kLights);
        ctx.r8 = Low(ctx.r8 + Low(ctx.r9) * lb::kLightSize);
        bool drawn = false;
        ctx.f13 = Lfs(base, lb::kZeroWord);
        ctx.f0 = Lfs(base, Low(ctx.r8) + lb::kWidth);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        bool bright = ctx.cr6.gt;
        if (!bright) {
            ctx.f0 = Lfs(base, Low(ctx.r8) + lb::kHeight);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
            bright = ctx.cr6.gt;
        }
        if (bright) {
            ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + lb::kViewPass);
            if (InView(ctx, base)) {
                WriteQuad(ctx, base);
                ctx.r10 = Low(ctx.r10 + lb::kQuadBytes);
                drawn = true;
            }
        }
        if (!drawn) ctx.r28 = Low(ctx.r28 - lb::kQuadVertices);
        ctx.r9 = Low(ctx.r9 + 1);
    }

    if (Low(ctx.r28) != 0) {
        ReserveSlots(ctx, base, Low(ctx.r29), 1, lb::kDrawHeaderTag);
        if (Low(ctx.r3) != 0) {
            ctx.r11 = lb::kDrawInlineCommand;
            PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
            ctx.r11 = 1;
            PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r11));
            ctx.r11 = 0;
            PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r11));
        }
        ReserveSlots(ctx, base, Low(ctx.r29), 1, lb::kDrawItemTag);
        if (Low(ctx.r3) != 0) {
            PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r27));
            PPC_STORE_U16(Low(ctx.r3) + 4, Low(ctx.r28));
            ctx.r11 = lb::kVertexSize;
            PPC_STORE_U16(Low(ctx.r3) + 6, Low(ctx.r11));
            PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r25));
        }
        ctx.r11 = Low(ctx.r26 + ctx.r28);
        PPC_STORE_U32(lb::kRingUsed, Low(ctx.r11));
    }
    ctx.r3 = Low(ctx.r28);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

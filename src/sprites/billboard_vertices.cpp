#include "sprites/billboard_vertices.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "records/light_billboards.h"
#include "vector_library/float_rules.h"

namespace sprites {
namespace {

namespace lb = light_billboards;
using vector_library::AddF;
using vector_library::AddLanes;
using vector_library::DivLanes;
using vector_library::FlushZone;
using vector_library::MulF;
using vector_library::MulLanes;
using vector_library::Pin;
using vector_library::SqrtLanes;
using vector_library::SubF;
using vector_library::SubLanes;

float LoadF(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
uint32_t LoadU(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void StoreU(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
void StoreF(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

template <int K>
float Lane(__m128 v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(K, K, K, K)));
}

// What the vector unit answers for one light: the squared distance to the
// eye and the cosine between the horizontal directions to the light and of
// the view.
struct DistanceAndFacing {
    float dist2;
    float facing;
};

// The vector part, out of line so that no scalar step of the caller can be
// scheduled inside its flush zone. D, P and F are computed by the caller in
// its own mode; lanes 0, 1 and 2 carry D, P and F, so that one pass of sums
// gives D·D, P·P and F·F and one refined reciprocal root normalises P and F.
[[gnu::noinline]] DistanceAndFacing VectorTests(float dx, float dy, float dz, float px, float py, float pz, float fx,
                                                float fy, float fz, uint32_t control) {
    __m128 x = _mm_setr_ps(dx, px, fx, 0.0f);
    __m128 y = _mm_setr_ps(dy, py, fy, 0.0f);
    __m128 z = _mm_setr_ps(dz, pz, fz, 0.0f);
    __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    Pin(x);
    Pin(y);
    Pin(z);
    Pin(one);
    Pin(half);
    DistanceAndFacing out;
    {
        FlushZone zone(control);
        Pin(x);
        Pin(y);
        Pin(z);
        // s = (x·x + y·y) + z·z in every lane.
        const __m128 s = AddLanes(AddLanes(MulLanes(x, x), MulLanes(y, y)), MulLanes(z, z));
        const __m128 root = DivLanes(one, SqrtLanes(s));
        const __m128 t = SubLanes(MulLanes(MulLanes(root, root), MulLanes(s, half)), half);
        const __m128 refined = SubLanes(root, MulLanes(t, root));
        // A vector whose squared length is 0 stays the zero vector.
        const __m128 keep = _mm_cmpneq_ps(s, _mm_setzero_ps());
        const __m128 nx = _mm_and_ps(MulLanes(x, refined), keep);
        const __m128 ny = _mm_and_ps(MulLanes(y, refined), keep);
        const __m128 nz = _mm_and_ps(MulLanes(z, refined), keep);
        out.dist2 = Lane<0>(s);
        out.facing = AddF(AddF(MulF(Lane<1>(nx), Lane<2>(nx)), MulF(Lane<1>(ny), Lane<2>(ny))),
                          MulF(Lane<1>(nz), Lane<2>(nz)));
        Pin(out.dist2);
        Pin(out.facing);
    }
    Pin(out.dist2);
    Pin(out.facing);
    return out;
}

// fctidz by the host's rule, as far as its low word goes: NaN, 2^63 and
// values below -2^63 give 0x8000000000000000, values above 2^63
// 0x7FFFFFFFFFFFFFFF.
uint32_t LowWordTowardZero(float value) { return static_cast<uint32_t>(guest::HostTruncateToInt64(value)); }

// One light's quad at `at`: vertex k at ((L ± r) ± u) + f, the light's
// position read again for every vertex (the writes may land on it).
struct QuadAxes {
    float r[3], u[3], f[3];
};

void WriteVertex(uint8_t* base, uint32_t at, uint32_t light, const QuadAxes& axes, bool minus_r, bool minus_u,
                 uint32_t colour, uint32_t tu, uint32_t tv) {
    for (uint32_t c = 0; c < 3; ++c) {
        float p = LoadF(base, light + lb::kLightX + 4 * c);
        p = minus_r ? SubF(p, axes.r[c]) : AddF(p, axes.r[c]);
        p = minus_u ? SubF(p, axes.u[c]) : AddF(p, axes.u[c]);
        StoreF(base, at + lb::kVertexX + 4 * c, AddF(p, axes.f[c]));
    }
    StoreU(base, at + lb::kVertexW, LoadU(base, lb::kOneWord));
    StoreU(base, at + lb::kVertexColour, colour);
    StoreU(base, at + lb::kVertexU, LoadU(base, tu));
    StoreU(base, at + lb::kVertexV, LoadU(base, tv));
}

void WriteQuad(uint8_t* base, uint32_t at, uint32_t light, uint32_t pass) {
    const float scale = LoadF(base, lb::kSizeScale);
    const float a = MulF(LoadF(base, light + lb::kWidth), scale);
    const float b = MulF(LoadF(base, light + lb::kHeight), scale);
    const float depth = LoadF(base, lb::kDepthOffset);
    QuadAxes axes;
    for (uint32_t row = 0; row < 3; ++row) {
        axes.r[row] = MulF(LoadF(base, pass + lb::Element(lb::kViewMatrix, row, 0)), a);
        axes.u[row] = MulF(LoadF(base, pass + lb::Element(lb::kViewMatrix, row, 1)), b);
        axes.f[row] = MulF(LoadF(base, pass + lb::Element(lb::kViewMatrix, row, 2)), depth);
    }
    const uint32_t colour = PackBillboardColour(LoadF(base, light + lb::kRed), LoadF(base, light + lb::kGreen),
                                                LoadF(base, light + lb::kBlue), LoadF(base, light + lb::kAlpha));
    WriteVertex(base, at, light, axes, false, false, colour, lb::kOneWord, lb::kOneWord);
    WriteVertex(base, at + lb::kVertexSize, light, axes, true, false, colour, lb::kZeroWord, lb::kOneWord);
    WriteVertex(base, at + 2 * lb::kVertexSize, light, axes, true, true, colour, lb::kZeroWord, lb::kZeroWord);
    WriteVertex(base, at + 3 * lb::kVertexSize, light, axes, false, true, colour, lb::kOneWord, lb::kZeroWord);
}

// Whether the light passes the distance and facing tests seen from `pass`.
bool InView(const uint8_t* base, uint32_t light, uint32_t pass, float zero, uint32_t control) {
    const float ex = LoadF(base, pass + lb::kEyeX), ey = LoadF(base, pass + lb::kEyeY);
    const float ez = LoadF(base, pass + lb::kEyeZ);
    const float dx = SubF(ex, LoadF(base, light + lb::kLightX));
    const float dy = SubF(ey, LoadF(base, light + lb::kLightY));
    const float dz = SubF(ez, LoadF(base, light + lb::kLightZ));
    const float fx = SubF(LoadF(base, pass + lb::kTargetX), ex);
    const float fz = SubF(LoadF(base, pass + lb::kTargetZ), ez);
    const float glow = LoadF(base, pass + lb::kGlowDistance), limit = LoadF(base, lb::kGlowLimit);
    const float reach = glow < limit ? glow : limit;
    const float reach2 = MulF(reach, reach);
    DistanceAndFacing tests = VectorTests(dx, dy, dz, -dx, zero, -dz, fx, zero, fz, control);
    Pin(tests.dist2);
    Pin(tests.facing);
    return !(tests.dist2 > reach2) && !(zero > tests.facing);
}

}  // namespace

uint32_t PackBillboardColour(float red, float green, float blue, float alpha) {
    const uint32_t r = LowWordTowardZero(red), g = LowWordTowardZero(green);
    const uint32_t b = LowWordTowardZero(blue), a = LowWordTowardZero(alpha);
    return ((g | r << 8 | a << 16) << 8) | b;
}

uint32_t BuildBillboardVertices(uint8_t* base, uint32_t view, uint32_t material, const SlotAllocator& slots) {
    const uint32_t kind = LoadU(base, material + lb::kKind);
    const bool quads = lb::DrawsQuads(kind);
    // qel-fix: the title counts other kinds by lights, not vertices, while
    // it writes four vertices per drawn light and takes four per skipped one,
    // so the draw and the ring's advance no longer match what was written.
    // No caller passes such a kind: it draws nothing.
    uint32_t n = quads ? LoadU(base, material + lb::kLightCount) * lb::kQuadVertices : 0;
    const uint32_t primitive = quads ? lb::kPrimitiveQuads : 2;

    if (const uint32_t header = slots.Allocate(1, lb::kDeclarationHeaderTag)) {
        StoreU(base, header + 0, lb::kDeclarationCommand);
        StoreU(base, header + 4, 1);
        StoreU(base, header + 8, 0);
    }
    if (const uint32_t item = slots.Allocate(1, lb::kDeclarationItemTag)) {
        StoreU(base, item, LoadU(base, lb::kDeclarationWord));
    }

    const uint32_t used = LoadU(base, lb::kRingUsed);
    const uint32_t start = lb::kRing + lb::kVertexSize * ((LoadU(base, lb::kRingHalf) << 12) + used);
    uint32_t at = start;
    uint32_t written = 0;  // vertices
    const uint32_t control = _mm_getcsr();
    for (uint32_t i = 0; quads && i < LoadU(base, material + lb::kLightCount); ++i) {
        const uint32_t light = LoadU(base, material + lb::kLights) + lb::kLightSize * i;
        const float zero = LoadF(base, lb::kZeroWord);
        const bool bright = LoadF(base, light + lb::kWidth) > zero || LoadF(base, light + lb::kHeight) > zero;
        bool drawn = false;
        if (bright) {
            const uint32_t pass = LoadU(base, view + lb::kViewPass);
            // qel-fix: the title tests the used count at entry alone, so one
            // call could write past the end of the half, over the ring's own
            // words; a quad is drawn only while it ends inside the half.
            const bool room = used <= lb::kHalfVertices && lb::kHalfVertices - used >= written + lb::kQuadVertices;
            if (InView(base, light, pass, zero, control) && room) {
                WriteQuad(base, at, light, pass);
                at += lb::kQuadBytes;
                written += lb::kQuadVertices;
                drawn = true;
            }
        }
        if (!drawn) n -= lb::kQuadVertices;
    }

    if (n != 0) {
        if (const uint32_t header = slots.Allocate(1, lb::kDrawHeaderTag)) {
            StoreU(base, header + 0, lb::kDrawInlineCommand);
            StoreU(base, header + 4, 1);
            StoreU(base, header + 8, 0);
        }
        if (const uint32_t item = slots.Allocate(1, lb::kDrawItemTag)) {
            StoreU(base, item + 0, primitive);
            guest::store_be<uint16_t>(base, item + 4, static_cast<uint16_t>(n));
            guest::store_be<uint16_t>(base, item + 6, static_cast<uint16_t>(lb::kVertexSize));
            StoreU(base, item + 8, start);
        }
        StoreU(base, lb::kRingUsed, used + n);
    }
    return n;
}

}  // namespace sprites

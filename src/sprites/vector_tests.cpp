/*
 * Answers small questions about camera passes and four-float vectors, each answer logging its
 * helper's first-call line. Equality and the turn side share one lane comparison, so vectors that
 * Equal4 calls equal get side 0. The cross term is formed only for unequal vectors, inside a scope
 * of its own that flushes denormals.
 */
#include "sprites/vector_tests.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/overlay_views.h"
#include "sprites/once_lines.h"
#include "vector_library/float_rules.h"

namespace sprites {
namespace {

namespace lr = overlay_views::layer_rule;
using vector_library::FlushZone;
using vector_library::MulF;
using vector_library::NegF;
using vector_library::Pin;
using vector_library::SubF;

bool SameLanes(const Vec4& a, const Vec4& b) {
    for (size_t k = 0; k < 4; ++k) {
        if (!(a[k] == b[k])) return false;
    }
    return true;
}

// The cross term, out of line so that no scalar step of the caller is
// scheduled inside the flush zone.
[[gnu::noinline]] float CrossTerm(float ax, float az, float bx, float bz) {
    float n;
    {
        FlushZone zone;
        Pin(ax);
        Pin(az);
        Pin(bx);
        Pin(bz);
        // For a = (1, 0) and b = (0, 1) in x and z, 1 - 0 negated gives -1. The negation comes
        // last, so equal products give -0, whose word is 0x80000000 and not 0.
        n = NegF(SubF(MulF(ax, bz), MulF(az, bx)));
        Pin(n);
    }
    Pin(n);
    return n;
}

}  // namespace

uint32_t LayerFor(uint32_t index) {
    const uint32_t layer = index == lr::kPassA ? lr::kLayerA : index == lr::kPassB ? lr::kLayerB : lr::kOtherLayer;
    guest::LogRunning(once::kLayerForPass);
    return layer;
}

bool Equal4(const uint8_t* base, uint32_t a, uint32_t b) {
    const Vec4 va = {guest::load_be<float>(base, a), guest::load_be<float>(base, a + 4),
                     guest::load_be<float>(base, a + 8), guest::load_be<float>(base, a + 12)};
    const Vec4 vb = {guest::load_be<float>(base, b), guest::load_be<float>(base, b + 4),
                     guest::load_be<float>(base, b + 8), guest::load_be<float>(base, b + 12)};
    const bool equal = SameLanes(va, vb);
    guest::LogRunning(once::kEqual);
    return equal;
}

TurnSideAnswer TurnSideWithTerm(const Vec4& a, const Vec4& b, float zero) {
    TurnSideAnswer answer{0, 0};
    if (!SameLanes(a, b)) {
        const float n = CrossTerm(a[0], a[2], b[0], b[2]);
        // Unequal vectors never answer 0: parallel ones such as x = 1 and x = 2 with z = 0 give n
        // = -0, which is not above a zero of 0, hence -1.
        answer = {n > zero ? 1 : -1, std::bit_cast<uint32_t>(n)};
    }
    guest::LogRunning(once::kTurnSide);
    return answer;
}

}  // namespace sprites

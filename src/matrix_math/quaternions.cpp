/*
 * Multiplies two quaternions and normalizes one in place, on big-endian floats in guest memory.
 * Both routines load their operands into host structs before storing anything. The product is one
 * template built twice, with the fused instruction or with libm's fma, and a flag read on each
 * call picks the build. Normalizing scales by a single reciprocal of the length, so its roundings
 * differ from those of four divisions.
 */
#include "matrix_math/quaternions.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/set_ws_to_one.h"
#include "vector_library/float_rules.h"

namespace matrix_math {
namespace {

using vector_library::DivF;
using vector_library::FmaF;
using vector_library::HostMulF;
using vector_library::MulF;

struct Quaternion {
    float x, y, z, w;
};

Quaternion Load(const uint8_t* base, uint32_t q) {
    return {guest::load_be<float>(base, q), guest::load_be<float>(base, q + 4), guest::load_be<float>(base, q + 8),
            guest::load_be<float>(base, q + 12)};
}

}  // namespace

namespace {

// The product's sixteen steps, the fused ones taken `Way`.
template <class Way>
[[gnu::always_inline]] inline void Product(uint8_t* base, uint32_t out, uint32_t a_address, uint32_t b_address) {
    using vector_library::FmaFBy;
    using vector_library::FmsFBy;
    using vector_library::FnmaFBy;
    using vector_library::FnmsFBy;
    const Quaternion a = Load(base, a_address), b = Load(base, b_address);
    // In each chain the plain product is rounded first and every fused step rounds once more, so
    // the order of the terms is part of the result.
    const float x = FnmsFBy<Way>(b.y, a.z, FmaFBy<Way>(b.z, a.y, FmaFBy<Way>(b.x, a.w, MulF(b.w, a.x))));
    const float y = FnmsFBy<Way>(a.x, b.z, FmaFBy<Way>(b.w, a.y, FmaFBy<Way>(a.z, b.x, MulF(a.w, b.y))));
    const float z = FnmsFBy<Way>(b.x, a.y, FmaFBy<Way>(a.w, b.z, FmaFBy<Way>(b.y, a.x, MulF(a.z, b.w))));
    // The sign turns twice: for two identities the steps give 0, then 1, then -1, and the last
    // negation returns 1.
    const float w = FnmaFBy<Way>(a.z, b.z, FmsFBy<Way>(b.y, a.y, FmsFBy<Way>(a.w, b.w, MulF(a.x, b.x))));
    guest::store_be<float>(base, out + 4, y);
    guest::store_be<float>(base, out + 8, z);
    guest::store_be<float>(base, out + 0, x);
    guest::store_be<float>(base, out + 12, w);
}

// On a processor with the fused instruction the twelve fused steps run it
// inline instead of calling libm's fma.
[[gnu::target("fma"), gnu::noinline]] void ProductByInstruction(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    // The template is inlined here, under the fma target; noinline keeps those instructions out of
    // the caller, which also runs on processors without them.
    Product<guest::ThroughInstruction>(base, out, a, b);
}

}  // namespace

void QuaternionMultiply(uint8_t* base, uint32_t out, uint32_t a_address, uint32_t b_address) {
    if (guest::g_fma_instruction) {
        ProductByInstruction(base, out, a_address, b_address);
    } else {
        Product<guest::ThroughLibm>(base, out, a_address, b_address);
    }
    QEL_LOG_ONCE("sub_82293D78 Quaternion::Multiply");
}

void QuaternionNormalizeSelf(uint8_t* base, uint32_t q_address) {
    const Quaternion q = Load(base, q_address);
    // The sum starts from y: (0, 3, 0, 4) gives 9, 9, 9, 25, so the length is 5 and the result (0,
    // 0.6, 0, 0.8).
    const float n = FmaF(q.w, q.w, FmaF(q.z, q.z, FmaF(q.x, q.x, MulF(q.y, q.y))));
    const float length = vector_library::SqrtF(n);
    const float inverse = DivF(guest::load_be<float>(base, kOneConstant), length);
    // A zero quaternion's components are 0 x infinity: the host's default NaN.
    guest::store_be<float>(base, q_address + 0, HostMulF(q.x, inverse));
    guest::store_be<float>(base, q_address + 12, HostMulF(q.w, inverse));
    guest::store_be<float>(base, q_address + 4, HostMulF(q.y, inverse));
    guest::store_be<float>(base, q_address + 8, HostMulF(q.z, inverse));
    QEL_LOG_ONCE("sub_82293F10 Quaternion::NormalizeSelf");
}

}  // namespace matrix_math

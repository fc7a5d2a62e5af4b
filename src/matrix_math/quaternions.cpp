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
using vector_library::FmsF;
using vector_library::MulF;

struct Quaternion {
    float x, y, z, w;
};

Quaternion Load(const uint8_t* base, uint32_t q) {
    return {guest::load_be<float>(base, q), guest::load_be<float>(base, q + 4), guest::load_be<float>(base, q + 8),
            guest::load_be<float>(base, q + 12)};
}

float Negated(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ 0x80000000u); }

}  // namespace

void QuaternionMultiply(uint8_t* base, uint32_t out, uint32_t a_address, uint32_t b_address) {
    QEL_LOG_ONCE("sub_82293D78 Quaternion::Multiply");
    const Quaternion a = Load(base, a_address), b = Load(base, b_address);
    const float x = Negated(FmsF(b.y, a.z, FmaF(b.z, a.y, FmaF(b.x, a.w, MulF(b.w, a.x)))));
    const float y = Negated(FmsF(a.x, b.z, FmaF(b.w, a.y, FmaF(a.z, b.x, MulF(a.w, b.y)))));
    const float z = Negated(FmsF(b.x, a.y, FmaF(a.w, b.z, FmaF(b.y, a.x, MulF(a.z, b.w)))));
    const float w = Negated(FmaF(a.z, b.z, FmsF(b.y, a.y, FmsF(a.w, b.w, MulF(a.x, b.x)))));
    guest::store_be<float>(base, out + 4, y);
    guest::store_be<float>(base, out + 8, z);
    guest::store_be<float>(base, out + 0, x);
    guest::store_be<float>(base, out + 12, w);
}

void QuaternionNormalizeSelf(uint8_t* base, uint32_t q_address) {
    QEL_LOG_ONCE("sub_82293F10 Quaternion::NormalizeSelf");
    const Quaternion q = Load(base, q_address);
    const float n = FmaF(q.w, q.w, FmaF(q.z, q.z, FmaF(q.x, q.x, MulF(q.y, q.y))));
    const float length = vector_library::SqrtF(n);
    const float inverse = DivF(guest::load_be<float>(base, kOneConstant), length);
    guest::store_be<float>(base, q_address + 0, MulF(q.x, inverse));
    guest::store_be<float>(base, q_address + 12, MulF(q.w, inverse));
    guest::store_be<float>(base, q_address + 4, MulF(q.y, inverse));
    guest::store_be<float>(base, q_address + 8, MulF(q.z, inverse));
}

}  // namespace matrix_math

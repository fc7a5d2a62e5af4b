// The collision surfaces' natives and their overrides under
// native_car_physics. The getters A to D have no adapters of their own: the
// track response reaches them through OfA to OfD, whose natives log both
// labels; CollisionSurfaces::Reset is reached through ResetSurfaces.
#include "car_physics/collision_surfaces.h"

#include <bit>

#include "car_physics/flags.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/float_rules.h"

namespace car_physics {
namespace {

constexpr uint32_t kU = 0x82000A30u;
constexpr uint32_t kResetAC = 0x82001BE4u;

// One value's entries: read for a word with none of the kind bits, those of
// bits 24, 25 and 26, and the default entry that the setter and the reset
// write (for D not the one its getter reads).
struct Entries {
    uint32_t read_default, bit24, bit25, bit26, written_default;
};
constexpr Entries kA = {0x826C2DFCu, 0x826C2E20u, 0x826C2E04u, 0x826C2E18u, 0x826C2DFCu};
constexpr Entries kB = {0x826C2E08u, 0x826C2DF4u, 0x826C2E24u, 0x826C2E1Cu, 0x826C2E08u};
constexpr Entries kC = {0x826C2DF0u, 0x826C2E0Cu, 0x826C2E10u, 0x826C2E00u, 0x826C2DF0u};
constexpr Entries kD = {0x826C2E08u, 0x826C2DF8u, 0x826C2E28u, 0x826C2E2Cu, 0x826C2E14u};

// The entry a getter reads: the lowest kind bit set wins.
uint32_t EntryFor(const Entries& e, uint32_t word) {
    if (word & 0x01000000u) return e.bit24;
    if (word & 0x02000000u) return e.bit25;
    if (word & 0x04000000u) return e.bit26;
    return e.read_default;
}

float Get(uint8_t* base, const Entries& e, uint32_t word) {
    return std::bit_cast<float>(guest::load_be<uint32_t>(base, EntryFor(e, word)));
}

void Set(uint8_t* base, const Entries& e, uint32_t word, double value) {
    const uint32_t bits = std::bit_cast<uint32_t>(vector_library::ToFloat(value));
    if (word & kSurfaceKindBits) guest::store_be<uint32_t>(base, e.written_default, bits);
    if (word & 0x01000000u) guest::store_be<uint32_t>(base, e.bit24, bits);
    if (word & 0x02000000u) guest::store_be<uint32_t>(base, e.bit25, bits);
    if (word & 0x04000000u) guest::store_be<uint32_t>(base, e.bit26, bits);
}

void StoreAll(uint8_t* base, const Entries& e, uint32_t bits) {
    for (uint32_t entry : {e.written_default, e.bit24, e.bit25, e.bit26}) guest::store_be<uint32_t>(base, entry, bits);
}

}  // namespace

float CollisionSurfaceA(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC1F8 CollisionSurface::A");
    return Get(base, kA, word);
}
float CollisionSurfaceB(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC240 CollisionSurface::B");
    return Get(base, kB, word);
}
float CollisionSurfaceC(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC288 CollisionSurface::C");
    return Get(base, kC, word);
}
float CollisionSurfaceD(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC2D0 CollisionSurface::D");
    return Get(base, kD, word);
}

float CollisionSurfaceOfA(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC540 CollisionSurface::OfA");
    return CollisionSurfaceA(base, word);
}
float CollisionSurfaceOfB(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC548 CollisionSurface::OfB");
    return CollisionSurfaceB(base, word);
}
float CollisionSurfaceOfC(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC530 CollisionSurface::OfC");
    return CollisionSurfaceC(base, word);
}
float CollisionSurfaceOfD(uint8_t* base, uint32_t word) {
    QEL_LOG_ONCE("sub_820BC538 CollisionSurface::OfD");
    return CollisionSurfaceD(base, word);
}

void CollisionSurfaceSetA(uint8_t* base, uint32_t word, double value) {
    QEL_LOG_ONCE("sub_820BC318 CollisionSurface::SetA");
    Set(base, kA, word, value);
}
void CollisionSurfaceSetB(uint8_t* base, uint32_t word, double value) {
    QEL_LOG_ONCE("sub_820BC360 CollisionSurface::SetB");
    Set(base, kB, word, value);
}
void CollisionSurfaceSetC(uint8_t* base, uint32_t word, double value) {
    QEL_LOG_ONCE("sub_820BC3A8 CollisionSurface::SetC");
    Set(base, kC, word, value);
}
void CollisionSurfaceSetD(uint8_t* base, uint32_t word, double value) {
    QEL_LOG_ONCE("sub_820BC3F0 CollisionSurface::SetD");
    Set(base, kD, word, value);
}

void CollisionSurfacesReset(uint8_t* base) {
    QEL_LOG_ONCE("sub_820BC438 CollisionSurfaces::Reset");
    const uint32_t ac = guest::load_be<uint32_t>(base, kResetAC);
    const uint32_t bd = guest::load_be<uint32_t>(base, kU);
    StoreAll(base, kA, ac);
    StoreAll(base, kC, ac);
    StoreAll(base, kB, bd);
    StoreAll(base, kD, bd);
}

void CollisionWorldResetSurfaces(uint8_t* base) {
    QEL_LOG_ONCE("sub_820BC550 CollisionWorld::ResetSurfaces");
    CollisionSurfacesReset(base);
}

namespace {

// A getter's float into f1 as lfs widens it: the bits kept, a signalling NaN
// still signalling.
template <float (*Getter)(uint8_t*, uint32_t)>
void AdaptGetter(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const float value = Getter(base, static_cast<uint32_t>(ctx.r3));
    ctx.f1 = ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(value));
}

// A setter reads r4 and f1; r3 is not an argument.
template <void (*Setter)(uint8_t*, uint32_t, double)>
void AdaptSetter(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    Setter(base, static_cast<uint32_t>(ctx.r4), ctx.f1);
}

void AdaptResetSurfaces(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    CollisionWorldResetSurfaces(base);
    ctx.r3 = kSurfacesObject;
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820BC540, native_car_physics, (&car_physics::AdaptGetter<&car_physics::CollisionSurfaceOfA>))
QEL_OVERRIDE(sub_820BC548, native_car_physics, (&car_physics::AdaptGetter<&car_physics::CollisionSurfaceOfB>))
QEL_OVERRIDE(sub_820BC530, native_car_physics, (&car_physics::AdaptGetter<&car_physics::CollisionSurfaceOfC>))
QEL_OVERRIDE(sub_820BC538, native_car_physics, (&car_physics::AdaptGetter<&car_physics::CollisionSurfaceOfD>))
QEL_OVERRIDE(sub_820BC318, native_car_physics, (&car_physics::AdaptSetter<&car_physics::CollisionSurfaceSetA>))
QEL_OVERRIDE(sub_820BC360, native_car_physics, (&car_physics::AdaptSetter<&car_physics::CollisionSurfaceSetB>))
QEL_OVERRIDE(sub_820BC3A8, native_car_physics, (&car_physics::AdaptSetter<&car_physics::CollisionSurfaceSetC>))
QEL_OVERRIDE(sub_820BC3F0, native_car_physics, (&car_physics::AdaptSetter<&car_physics::CollisionSurfaceSetD>))
QEL_OVERRIDE(sub_820BC550, native_car_physics, (&car_physics::AdaptResetSurfaces))

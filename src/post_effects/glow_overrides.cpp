// The glow's parameter overrides. Every setter's adapter stores at its own
// offset (GlowSet with the offset known); SetFromSpeed's runs in a 112-byte
// guest frame of its own (the back chain at its foot, as the translated
// function leaves it) and reaches the glow's setters through a call object
// that captures one pointer to a record in this host frame (nothing
// allocated, the object inlined), its fused steps by the processor's
// instruction where there is one. Both clear the flush bits first (float
// arguments).
#include "post_effects/glow_overrides.h"

#include "guest/fp_mode.h"
#include "guest/libm_fma.h"
#include "guest/register_words.h"
#include "guest/trampoline.h"
#include "post_effects/flags.h"
#include "post_effects/glow_parameters.h"
#include "qel_pch.h"
#include "records/glow.h"

namespace post_effects {
namespace {

using guest::Low;
namespace speed = glow::speed;

template <uint32_t Offset>
void AdaptGlowSet(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    GlowSetAt<Offset>(base, Low(ctx.r3), ctx.f1);
}

// What the call object reaches through its one pointer.
struct SpeedCallRecord {
    PPCContext* ctx;
    uint8_t* base;
    uint32_t object;
};

// The override's body with the fused steps taken by `Way`.
template <class Way>
[[gnu::always_inline]] inline void SetFromSpeedBy(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint64_t r1 = ctx.r1, lr = ctx.lr;
    const uint32_t frame = Low(r1) - speed::kFrame;
    guest::store_be<uint32_t>(base, frame, Low(r1));  // stwu r1,-112(r1)'s back chain
    ctx.r1 = frame;
    SpeedCallRecord record{&ctx, base, Low(ctx.r3)};
    // The n-th call: the setter on this frame, returning to the n-th return point.
    const auto call = [record = &record](uint32_t n, uint32_t function, double value) {
        guest::CallGuestArgs(guest::GuestEnv{record->ctx, record->base}, function, Low(record->ctx->r1),
                             speed::kReturnPoints[n], {record->object}, value);
    };
    static_assert(sizeof(call) == sizeof(void*));
    GlowSetFromSpeed<Way>(base, record.object, ctx.f1, call);
    ctx.r1 = r1;
    ctx.lr = lr;
}

[[gnu::target("fma"), gnu::noinline]] void SetFromSpeedByInstruction(PPCContext& ctx, uint8_t* base) {
    SetFromSpeedBy<guest::ThroughInstruction>(ctx, base);
}

void AdaptSetFromSpeed(PPCContext& ctx, uint8_t* base) {
    if (guest::g_fma_instruction) {
        SetFromSpeedByInstruction(ctx, base);
    } else {
        SetFromSpeedBy<guest::ThroughLibm>(ctx, base);
    }
}

}  // namespace
}  // namespace post_effects

QEL_OVERRIDE(sub_82136EF8, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(0)>))
QEL_OVERRIDE(sub_82136F00, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(1)>))
QEL_OVERRIDE(sub_82136F08, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(2)>))
QEL_OVERRIDE(sub_82136F10, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(3)>))
QEL_OVERRIDE(sub_82136F18, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(4)>))
QEL_OVERRIDE(sub_82136F20, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(5)>))
QEL_OVERRIDE(sub_82136F28, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(6)>))
QEL_OVERRIDE(sub_82136F30, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(7)>))
QEL_OVERRIDE(sub_82136F38, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(8)>))
QEL_OVERRIDE(sub_82136F40, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(9)>))
QEL_OVERRIDE(sub_82136F48, native_post_effects, (&post_effects::AdaptGlowSet<post_effects::glow::Parameter(10)>))
QEL_OVERRIDE(sub_82133878, native_post_effects, (&post_effects::AdaptSetFromSpeed))

namespace post_effects {

namespace {
#define QEL_GLOW_SETTER_ROW(address, k)                                                                   \
    {0x##address##u, glow::kSetterLabels[k], &__imp__sub_##address, &AdaptGlowSet<glow::Parameter(k)>, \
     &FLAGS_native_post_effects_storage_}
constexpr std::array<guest::OverrideRow, kGlowOverrideCount> kRows = {{
    QEL_GLOW_SETTER_ROW(82136EF8, 0),
    QEL_GLOW_SETTER_ROW(82136F00, 1),
    QEL_GLOW_SETTER_ROW(82136F08, 2),
    QEL_GLOW_SETTER_ROW(82136F10, 3),
    QEL_GLOW_SETTER_ROW(82136F18, 4),
    QEL_GLOW_SETTER_ROW(82136F20, 5),
    QEL_GLOW_SETTER_ROW(82136F28, 6),
    QEL_GLOW_SETTER_ROW(82136F30, 7),
    QEL_GLOW_SETTER_ROW(82136F38, 8),
    QEL_GLOW_SETTER_ROW(82136F40, 9),
    QEL_GLOW_SETTER_ROW(82136F48, 10),
    {0x82133878u, "sub_82133878 Glow::SetFromSpeed", &__imp__sub_82133878, &AdaptSetFromSpeed,
     &FLAGS_native_post_effects_storage_},
}};
#undef QEL_GLOW_SETTER_ROW
static_assert(guest::AddressesUnique(kRows));
// Each setter's row carries its own address and offset.
constexpr bool RowsInOrder() {
    for (uint32_t k = 0; k < glow::kParameterCount; ++k)
        if (kRows[k].address != glow::fn::Setter(k)) return false;
    return true;
}
static_assert(RowsInOrder());
}  // namespace

const std::array<guest::OverrideRow, kGlowOverrideCount> kGlowOverrides = kRows;

}  // namespace post_effects

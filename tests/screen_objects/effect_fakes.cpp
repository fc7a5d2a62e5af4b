/*
 * Lays out two guest objects whose first word points at a function table of 24 entries, each entry
 * a fake code address of its own. Handlers are then bound to the addresses of the slots in use:
 * A's captures answer in f1, B's capture writes through pointers, and the set slots pass their
 * context on to the sink.
 */
#include "effect_fakes.h"

#include <bit>

#include "guest/byte_order.h"
#include "records/screen_objects.h"

namespace screen_objects_test {

namespace {
namespace slots = screen_objects::effect_slots;
constexpr uint32_t kTableA = test_support::kScratch + 0x1100;
constexpr uint32_t kTableB = test_support::kScratch + 0x2100;
constexpr uint32_t kSlotsA = 0x83000000u;  // slot n's fake at kSlotsA + 16 n
constexpr uint32_t kSlotsB = 0x83100000u;
}  // namespace

void BindEffects(const test_support::GuestImage& image, test_support::FakeCallees& fakes, EffectSetSink sink) {
    image.Write<uint32_t>(kEffectA, kTableA);
    image.Write<uint32_t>(kEffectB, kTableB);
    // 24 entries reach past 22, the highest slot bound; A's slot 22 holds 0x83000000 + 0x160.
    for (uint32_t slot = 0; slot < 24; ++slot) {
        image.Write<uint32_t>(kTableA + 4 * slot, kSlotsA + 16 * slot);
        image.Write<uint32_t>(kTableB + 4 * slot, kSlotsB + 16 * slot);
    }
    const uint32_t captures[3] = {slots::kCaptureA1, slots::kCaptureA2, slots::kCaptureA3};
    for (uint32_t k = 0; k < 3; ++k)
        fakes.Bind(kSlotsA + 16 * captures[k], [k](PPCContext& ctx, uint8_t*) { ctx.f1 = kCaptures[k]; });
    for (uint32_t slot : {slots::kSetA1, slots::kSetA2, slots::kSetA3})
        fakes.Bind(kSlotsA + 16 * slot, [sink, slot](PPCContext& ctx, uint8_t*) { sink(slot, ctx); });
    // r4 to r6 are guest addresses, so the floats go out as big-endian bit patterns.
    fakes.Bind(kSlotsB + 16 * slots::kCaptureB, [](PPCContext& ctx, uint8_t* base) {
        const uint64_t to[3] = {ctx.r4, ctx.r5, ctx.r6};
        for (int k = 0; k < 3; ++k)
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(to[k]), std::bit_cast<uint32_t>(kCapturesB[k]));
    });
    fakes.Bind(kSlotsB + 16 * slots::kSetB, [sink](PPCContext& ctx, uint8_t*) { sink(kEffectBSet, ctx); });
}

}  // namespace screen_objects_test

// The translated steps the car overlays object's functions share: the visit
// of one child, which every loop over the 38 child words takes, the release
// of one child, and one slot of every child in the children's order.
#pragma once

#include <array>
#include <cstdint>

#include "guest_frames.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"

namespace car_overlays_steps {

// lwz r3,child_word(object); lwz r11,0(r3); lwz r11,4*slot(r11); mtctr;
// bctrl: slot `slot` of the child, the other argument registers as the
// caller set them. False, with nothing called, for a 0 child word.
// qel-fix: the title calls through a 0 child too (the table word at guest
// 0), which only a failed allocation leaves; the child is skipped.
inline bool CallChildSlot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t child_word, uint32_t slot,
                          uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(static_cast<uint32_t>(object + child_word));
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        race_overlays::ReportMissingChild(object, child_word, slot);
        return false;
    }
    guest_frames::CallSlot(ctx, base, slot, return_address);
    return true;
}

// The child in `child_word` of the object for an update step, or 0 with one
// error line when the word is 0.
// qel-fix: the title's steps call the effect operations on a 0 child too
// (guest address 0), which only a failed allocation leaves; the step leaves
// that child out (no call, none of its state changed).
inline uint32_t StepChild(PPCContext&, uint8_t* base, uint32_t object, uint32_t child_word, uint32_t step) {
    const uint32_t child = PPC_LOAD_U32(static_cast<uint32_t>(object + child_word));
    if (child == 0) race_overlays::ReportMissingStepChild(object, child_word, step);
    return child;
}

// One child released: its slot 0 with flags 0, VirtualFree(child, 0,
// release), the word 0. A 0 word is skipped (CallChildSlot's line), so no
// VirtualFree(0) is asked for.
inline void ReleaseChild(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t child_word,
                         uint32_t destroy_site, uint32_t free_site) {
    ctx.r4 = car_overlays::setup::kDestroyFlags;                          // li r4,0
    if (!CallChildSlot(ctx, base, object, child_word, car_overlays::kSlotDestructor, destroy_site)) return;
    ctx.r3 = PPC_LOAD_U32(static_cast<uint32_t>(object + child_word));    // lwz r3,word(r31)
    ctx.r5 = car_overlays::kFreeType;                                     // li r5,0; ori r5,r5,32768
    ctx.r4 = 0;                                                           // li r4,0
    ctx.lr = free_site;
    sub_82295330(ctx, base);                                              // bl VirtualFree
    ctx.r11 = 0;                                                          // li r11,0
    PPC_STORE_U32(static_cast<uint32_t>(object + child_word), static_cast<uint32_t>(ctx.r11));  // stw r11,word(r31)
}

// Slot `slot` of every child, in the order the tick, the reset and the
// release visit them: for i = 0 to 3 trail i, smoke emitter i; for i = 0 to
// 3 light sprite i, particle set B i; sparks 0 to 7; model sprites 0 to 8;
// the marker; particle sets C 0 to 3. r31 is the object, r30 the index
// within each run; `sites` the return addresses by family.
inline void CallEveryChild(PPCContext& ctx, uint8_t* base, uint32_t slot,
                           const std::array<uint32_t, car_overlays::kFamilies>& sites) {
    using car_overlays::Family;
    const auto call = [&](Family family) {
        const uint32_t word = car_overlays::Child(family, static_cast<uint32_t>(ctx.r30));
        CallChildSlot(ctx, base, static_cast<uint32_t>(ctx.r31), word, slot, sites[static_cast<uint32_t>(family)]);
    };
    const auto run = [&](uint32_t count, Family first, auto... others) {
        for (ctx.r30 = 0; static_cast<uint32_t>(ctx.r30) < count; ctx.r30 = static_cast<uint32_t>(ctx.r30 + 1)) {
            call(first);                                                      // lwz r3,first(r30); ... bctrl
            (call(others), ...);                                              // lwz r3,other(r30); ... bctrl
        }                                                                     // addi r30,r30,4; cmplwi; blt
    };
    run(4, Family::kTrail, Family::kSmoke);
    run(4, Family::kLightSprite, Family::kParticlesB);
    run(car_overlays::Info(Family::kSparks).count, Family::kSparks);
    run(car_overlays::Info(Family::kModelSprite).count, Family::kModelSprite);
    run(car_overlays::Info(Family::kMarker).count, Family::kMarker);
    run(car_overlays::Info(Family::kParticlesC).count, Family::kParticlesC);
}

}  // namespace car_overlays_steps

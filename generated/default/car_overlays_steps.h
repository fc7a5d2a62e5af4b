// The step every pass over a car overlays object's children takes for one
// child: load its word, and call its virtual slot unless the word is 0.
#pragma once

#include <array>
#include <cstdint>

#include "guest_frames.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"

namespace car_overlays_steps {

// lwz r3,child_word(object); cmplwi r3,0; beq; lwz r11,0(r3); lwz
// r11,4*slot(r11); mtctr r11; bctrl. r3 is the child; the caller sets the
// other argument registers. False when the word was 0 and nothing was called;
// `function` names the caller in the error line.
inline bool CallChildSlot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t child_word, uint32_t slot,
                          uint32_t return_address, const char* function = "CarOverlays") {
    ctx.r3 = PPC_LOAD_U32(object + child_word);
    // qel-fix: a child whose block was never had is a 0 word; the title
    // called through the table at guest 0. It is skipped, with one error line.
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        race_overlays::ReportMissingChild(function, object, child_word, slot);
        return false;
    }
    guest_frames::CallSlot(ctx, base, slot, return_address);
    return true;
}

// Slot `slot` of every child, in the order the tick, the reset and the
// release visit them: for i = 0 to 3 trail i, smoke emitter i; for i = 0 to
// 3 light sprite i, particle set B i; sparks 0 to 7; model sprites 0 to 8;
// the marker; particle sets C 0 to 3. r31 is the object, r30 the index
// within each run; `sites` the return addresses by family.
inline void CallEveryChild(PPCContext& ctx, uint8_t* base, uint32_t slot,
                           const std::array<uint32_t, car_overlays::kFamilies>& sites, const char* function) {
    using car_overlays::Family;
    const auto call = [&](Family family) {
        const uint32_t word = car_overlays::Child(family, static_cast<uint32_t>(ctx.r30));
        CallChildSlot(ctx, base, static_cast<uint32_t>(ctx.r31), word, slot, sites[static_cast<uint32_t>(family)],
                      function);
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

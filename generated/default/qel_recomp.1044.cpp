// Translated functions: which of the course's optional objects a race shows.
// A flag-list model by a bit of the race's flag word, an event-list model by
// the race's mode and event kind (the kind's test is a function of its own,
// which the event test ends in), a placement item by the race's item mode and
// set-up key; and the race's event kind itself, from its set-up key, set-up
// flags, item mode and current stage.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_objects.h"
#include "title_word_loads.h"

namespace co = course_objects;
namespace race = course_objects::race;
namespace show = course_objects::show;
namespace ek = course_objects::event_kind;
namespace fr = course_objects::frames;
namespace sites = course_objects::sites;

using namespace ppc_ops;
using title_word_loads::LoadWord;

// sub_82147850 SceneryObjects::FlagSetShown(r3 list, r4 k) -> r3 1 or 0: a
// leaf.
PPC_FUNC_IMPL(__imp__sub_82147850) {
    ctx.r11 = LoadWord(ctx, base, race::kPointer);                      // lwz r11,23340(r11)
    // qel-fix: without race data nothing is shown; the title read its flag
    // word at address 24.
    if (U32(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + race::kFlagBits);                  // lwz r11,24(r11)
    if (U32(ctx.r4) >= show::kFlagBits.size()) {                        // cmplwi r4,11; bgt never
        ctx.r3 = 0;                                                     // li r3,0
        return;
    }
    ctx.r10 = show::kFlagBits[U32(ctx.r4)];                             // the case of k: li r10,bit
    ctx.r11 = U32(ctx.r11) & U32(ctx.r10);                              // and r11,r11,r10
    ctx.r3 = U32(ctx.r11) != 0 ? 1 : 0;                                 // neg; srwi r3,r11,31 (0 or 1)
}

// sub_82147958 SceneryObjects::EventSetShown(r3 list, r4 k) -> r3 1 or 0:
// modes 5, 3 and 4 here; every other mode goes on to the event kind's test
// at 0x82147A20 with the same arguments.
PPC_FUNC_IMPL(__imp__sub_82147958) {
    guest_frames::Open(ctx, base, fr::kShown, fr::kShownSaved);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    ctx.r30 = U32(ctx.r3);                                              // mr r30,r3
    ctx.r11 = LoadWord(ctx, base, race::kPointer);                      // lwz r11,23340(r11)
    // qel-fix: without race data nothing is shown; the title read the
    // mode word at address 670448.
    if (U32(ctx.r11) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, fr::kShown, fr::kShownSaved);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + race::kEventMode);                 // addis r10,r11,10; lwz r10,15088(r10)
    bool race_model = false;
    if (U32(ctx.r10) == show::kHiddenMode) {                            // cmpwi r10,5; beq none
        ctx.r3 = 0;                                                     // li r3,0
        guest_frames::Close(ctx, base, fr::kShown, fr::kShownSaved);
        return;
    }
    if (U32(ctx.r10) == show::kRaceModeA) {                             // cmpwi r10,3; beq the race model
        race_model = true;
    } else if (U32(ctx.r10) == show::kRaceModeB) {                      // cmpwi r10,4; bne the kind
        ctx.r4 = race::kCurrentStage;                                   // li r4,-1
        ctx.r3 = U32(ctx.r11 + race::kStages);                          // addis r3,r11,6; addi r3,r3,-27104
        Call(ctx, base, &sub_820FFBE8, sites::kEventStageType);         // bl Stages::Type
        race_model = U32(ctx.r3) == 0;                                  // cmpwi r3,0; bne the kind
    }
    if (race_model) {
        ctx.r3 = U32(ctx.r31) == show::kRaceModel ? 1 : 0;              // subfic; cntlzw; srwi r3,r3,5
        guest_frames::Close(ctx, base, fr::kShown, fr::kShownSaved);
        return;
    }
    ctx.r4 = ctx.r31;                                                   // mr r4,r31
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    guest_frames::Close(ctx, base, fr::kShown, fr::kShownSaved);
    sub_82147A20(ctx, base);                                            // b 0x82147A20
}

// sub_82147A20 SceneryObjects::EventKindShown(r3 list, r4 k) -> r3 1 or 0:
// the event list's model k against the race's event kind, the late models
// also against the race's object flags.
PPC_FUNC_IMPL(__imp__sub_82147A20) {
    guest_frames::Open(ctx, base, fr::kShown, fr::kShownSaved);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    Call(ctx, base, &sub_8228F408, sites::kEventKindCall);              // bl RaceData::EventKind
    const auto answer = [&](uint32_t shown) {
        ctx.r3 = shown;
        guest_frames::Close(ctx, base, fr::kShown, fr::kShownSaved);
    };
    if (U32(ctx.r3) == ek::kNone) return answer(0);                     // cmpwi r3,-1; beq none
    ctx.r11 = LoadWord(ctx, base, race::kPointer);                      // lwz r11,23340(r11)
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + race::kObjectFlags);               // addis r10,r11,6; lwz r10,-25884(r10)
    if ((U32(ctx.r10) & race::kHideBit) != 0) return answer(0);         // rlwinm. r9,r10,0,24,24; bne none
    if (U32(ctx.r31) >= show::kEventKinds.size()) return answer(0);     // cmplwi r31,23; bgt none
    ctx.r9 = static_cast<uint32_t>(show::kEventKinds[U32(ctx.r31)]);    // the case of k: li r9,kind
    if (U32(ctx.r3) != U32(ctx.r9)) return answer(0);                   // cmpw r3,r9; bne none
    if (U32(ctx.r31) >= show::kLateFirst && U32(ctx.r31) <= show::kLateLast) {  // addi r9,r31,-16; cmplwi r9,7
        if ((U32(ctx.r10) & race::kLateEventBits) == 0) return answer(0);  // rlwinm. r10,r10,0,25,26; beq none
    }
    answer(1);                                                          // li r3,1
}

// sub_82147B18 SceneryObjects::PlacementShown(r3 list, r4 item) -> r3 1 or
// 0: a leaf.
PPC_FUNC_IMPL(__imp__sub_82147B18) {
    ctx.r11 = LoadWord(ctx, base, race::kPointer);                      // lwz r11,23340(r11)
    ctx.r3 = 0;                                                         // li r3,0
    if (U32(ctx.r11) == 0) return;                                      // cmplwi r11,0; beq none
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + race::kObjectFlags);               // addis r10,r11,6; lwz r10,-25884(r10)
    if ((U32(ctx.r10) & race::kHideBit) != 0) return;                   // rlwinm. r10,r10,0,24,24; bne none
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + race::kEventMode);                 // addis r10,r11,10; lwz r10,15088(r10)
    if (U32(ctx.r10) == show::kHiddenMode) return;                      // cmpwi r10,5; beq none
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + race::kItemMode);                  // addis r10,r11,10; lwz r10,15092(r10)
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + race::kSetupKey);                   // lwz r9,4(r11)
    if (U32(ctx.r10) == show::kOwnKeyModeA || U32(ctx.r10) == show::kOwnKeyModeB) {  // cmpwi r10,4; cmpwi r10,7
        if (U32(ctx.r4) >= show::kKeyedItems) return;                   // cmplwi r4,7; bgt none
        ctx.r3 = U32(ctx.r9) == U32(ctx.r4) ? 1 : 0;                    // cmpw r9,r4
        return;
    }
    if (U32(ctx.r10) != show::kKeyedMode) return;                       // cmpwi r10,3; bne none
    ctx.r8 = U32(ctx.r4 - show::kKeyedItems);                           // addi r8,r4,-8
    if (U32(ctx.r8) >= show::kItemKeys.size()) return;                  // cmplwi r8,11; bgt none
    ctx.r8 = show::kItemKeys[U32(ctx.r8)];                              // the case of the item: li r8,key
    ctx.r3 = U32(ctx.r9) == U32(ctx.r8) ? 1 : 0;                        // cmpw r9,r8
}

// sub_8228F408 RaceData::EventKind() -> r3 the race's event kind 0 to 23,
// or -1 (its body goes on at 0x8228F484).
PPC_FUNC_IMPL(__imp__sub_8228F408) {
    guest_frames::Open(ctx, base, fr::kEventKind, fr::kEventKindSaved);
    const auto answer = [&](uint32_t kind) {
        ctx.r3 = kind;
        guest_frames::Close(ctx, base, fr::kEventKind, fr::kEventKindSaved);
    };
    ctx.r11 = LoadWord(ctx, base, race::kPointer);                      // lwz r11,23340(r11)
    if (U32(ctx.r11) == 0) return answer(ek::kNone);                    // cmplwi r11,0; beq none
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + race::kSetupKey);                  // lwz r31,4(r11)
    ctx.r30 = PPC_LOAD_U32(ctx.r11 + race::kSetupFlags);                // lwz r30,20(r11)
    ctx.r29 = PPC_LOAD_U32(ctx.r11 + race::kItemMode);                  // addis r29,r11,10; lwz r29,15092(r29)
    ctx.r4 = race::kCurrentStage;                                       // li r4,-1
    ctx.r3 = U32(ctx.r11 + race::kStages);                              // addis r3,r11,6; addi r3,r3,-27104
    Call(ctx, base, &sub_820FFBE8, sites::kEventKindStageType);         // bl Stages::Type
    const uint32_t key = U32(ctx.r31), flags = U32(ctx.r30), mode = U32(ctx.r29);
    if (mode == ek::kTimedMode) {                                       // cmpwi r29,8; bne
        if (key >= ek::kTimedKinds.size()) return answer(ek::kNone);    // cmplwi r31,7; bgt none
        return answer(ek::kTimedKinds[key]);                            // the case of the key: li r3,kind
    }
    if (mode == ek::kKeyedModeA || mode == ek::kKeyedModeB || mode == ek::kKeyedModeC ||
        U32(ctx.r3) == ek::kStageType) {                                // cmpwi r29,3/4/7; cmpwi r3,1
        if (key < ek::kOwnKeys) return answer(ek::kOwnKeysFirst + key);                // cmplwi r31,7; addi r3,r31,16
        if (key >= ek::kFirstLongKey && key <= ek::kLastLongKey) return answer(key - ek::kLongKeysDown);  // addi r3,r31,-7
        return answer(ek::kNone);
    }
    if (mode != ek::kCourseMode) return answer(ek::kNone);              // cmpwi r29,2; bne none
    if ((flags & ek::kFlagA) != 0) return answer(2);                    // rlwinm. r11,r30,0,26,26; li r3,2
    if ((flags & ek::kFlagB) != 0 && (flags & ek::kFlagC) != 0) return answer(3);  // li r3,3
    answer((flags & ek::kFlagD) != 0 ? 1 : 0);                          // rlwinm r3,r30,28,31,31
}

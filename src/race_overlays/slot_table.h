// The native forms of the race overlays task's slot table helpers: the 25
// slot words cleared, slot 0's texture table handed to the other slots'
// objects, and a view number kept inside the table. Each writes the guest
// words its translated function writes, in the same order, and leaves no
// frame behind. Slot addresses are formed in 32 bits, as the guest forms
// them.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8215DE80 RaceOverlays::Clear(record): the 25 slot words 0.
void RaceOverlaysClear(uint8_t* base, uint32_t record);
// sub_8215E000 RaceOverlays::ShareTextures(record): for slots 1 to 24 in
// order, each filled slot's object gets word +104 of slot 0's object as it
// is then (read again for every slot). Answers slot 24's word, which the
// translated form leaves in r3.
uint32_t ShareTextures(uint8_t* base, uint32_t record);
// sub_8215E048 RaceOverlays::SlotOf(n): n for 0 to 24, else 0.
uint32_t SlotOf(uint32_t n);

// The error line of a ShareTextures that found filled slots while slot 0
// held no object: "RaceOverlays::ShareTextures: the slot table at 0x<record>
// has no object in slot 0; no textures are shared". Both forms log it once
// per call.
void ReportShareWithoutSlotZero(uint32_t record);

}  // namespace race_overlays

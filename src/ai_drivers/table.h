// The driver table: its creation and release, the records' constructor step
// and the lookup of a record by racer slot.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kCreateLabel, "sub_8213B1E0 AiDrivers::Create")
QEL_AI_LABEL(kDestroyLabel, "sub_8213B2B8 AiDrivers::Destroy")
QEL_AI_LABEL(kOfLabel, "sub_82139728 AiDriver::Of")
QEL_AI_LABEL(kDestroyRingsLabel, "AiDrivers::DestroyRings")
QEL_AI_LABEL(kInitPathLabel, "AiDriver::InitPath")

// The frames of the translated table functions (no native form writes a word
// of them): Create keeps r29 to r31, Destroy r31, DestroyRings r30 and r31.
inline constexpr uint32_t kCreateFrame = 112;
inline constexpr uint32_t kDestroyFrame = 96;
inline constexpr uint32_t kDestroyRingsFrame = 112;

// The lines both forms of Create write where the title is silent: the
// allocation failed (an error line on every failure), or a table was still
// held and is now leaked (a warning, once per process).
void ReportTableNotCreated();
void NoteTableLeaked(uint32_t old_block);

// sub_8213B1E0 AiDrivers::Create: false (nothing written) when the native heap
// does not serve the 43,120 bytes; else the table is made and *result holds
// the r3 the translated function leaves.
bool Create(uint8_t* base, uint64_t* result);
// sub_8213B2B8 AiDrivers::Destroy: *result holds r3 on entry and on return the
// r3 the translated function leaves; false (nothing written) when the native
// heap does not own the block or may not release it.
bool Destroy(uint8_t* base, uint64_t* result);
// AiDrivers::DestroyRings: the path rings' element destructor, records 6 to 0.
void DestroyRings(uint8_t* base, uint32_t block);
// AiDriver::InitPath: the record's constructor step.
void InitPath(uint8_t* base, uint32_t record);
// sub_82139728 AiDriver::Of: the record of the slot held at slot_word, 0 without a table.
uint32_t Of(uint8_t* base, uint32_t slot_word);
// The same for the slot itself.
uint32_t OfIndex(uint8_t* base, uint32_t slot);

}  // namespace ai_drivers

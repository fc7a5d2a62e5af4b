// The engine's client list as native code sees it: the one registered list,
// its nodes by kind and its counts, and the input processor's held tests that
// the action mappers' update makes.
#pragma once

#include <cstdint>

#include "records/action_mapper.h"

namespace action_mappers {

inline constexpr uint32_t kProcessorHeldWord = 272;  // the input processor's held word

// The guest addresses the held tests are reported under.
inline constexpr uint32_t kAllHeldAddress = 0x825924E0;
inline constexpr uint32_t kTestHeldAddress = 0x8258CF10;
inline constexpr uint32_t kTestHeldInnerReturn = 0x8258CF30;

// The index-th node of the kind in the registered list, or 0.
uint32_t ClientListFind(uint8_t* base, uint32_t kind, uint32_t index);
// The client count (or bound count) of the kind; with the increment flag's low
// byte non-zero the count is raised by one first.
uint32_t ClientListCount(uint8_t* base, uint32_t list, uint32_t kind, uint32_t increment);
uint32_t ClientListBoundCount(uint8_t* base, uint32_t list, uint32_t kind, uint32_t increment);

// True when every bit of the mask is held by the processor.
bool ListenerHeld(uint8_t* base, uint32_t processor, uint32_t mask);
bool ListenerTestValue(uint8_t* base, uint32_t processor, uint32_t mask);
bool ListenerTest(uint8_t* base, uint32_t processor, uint32_t mask_address);
// The two input-read reports of one held test (inner all-held, outer test),
// made only while log_input_reads is set.
void NoteListenerTest(uint32_t caller, uint32_t processor, uint32_t mask, bool result);

}  // namespace action_mappers

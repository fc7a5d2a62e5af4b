// XACT's variables and the fader natively (records/xact.h).
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

void VariableConstruct(uint8_t* base, uint32_t var);
void VariableInit(uint8_t* base, uint32_t var, uint32_t engine, uint32_t cue, uint32_t index, uint32_t record);
// The value of NodePoolFreeChunks on the variable's pool.
uint32_t VariableDestruct(uint8_t* base, uint32_t var);
// flags bit 1: an array (its count at var - 4); bit 0: free the memory. The
// r3 value; declined for an array whose block the native heap does not own.
std::optional<uint32_t> VariableDeletingDestruct(uint8_t* base, uint32_t var, uint32_t flags);

void FaderConstruct(uint8_t* base, uint32_t fader);
void FaderDestruct(uint8_t* base, uint32_t fader);
// 0 for an idle fader; declined in states 1 and 2 (a fade under way).
std::optional<uint32_t> FaderStep(uint8_t* base, uint32_t fader);

}  // namespace xact

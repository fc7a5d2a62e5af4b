// The action mapper's native construction and reset steps: the same guest
// words as the title's constructor, with the repeat and curve objects' virtual
// resets replaced by their known effect.
#pragma once

#include <cstdint>

namespace action_mappers {

// True when slot 0 of the repeat and curve tables holds the title's resets
// (the repeat's stores counter := 0, the curve's does nothing).
bool MapperConstructKnown(uint8_t* base);
// The constructor over 2,896 bytes at `mapper` for the pad.
void MapperConstruct(uint8_t* base, uint32_t mapper, uint32_t pad);
// Over the words block (mapper + 448): every repeat named by the address
// table back to counter 0, and the six bit words cleared.
void ResetWords(uint8_t* base, uint32_t words);
// Over the analog block (mapper + 1072): raw values 0, analog values Z.
void ResetAnalog(uint8_t* base, uint32_t analog);

}  // namespace action_mappers

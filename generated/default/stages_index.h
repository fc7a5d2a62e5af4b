// A stage argument of the stage list's functions: -1 stands for one of the
// list's own indices, the current stage (+804) for the readers and most
// writers, the stage being built (+800, the count) for the appending writers.
// The title tests it with cmpwi rS,-1 and, when equal, loads the list's word
// in its place (lwz rS,offset(rList)).
#pragma once

#include <cstdint>

#include "qel_pch.h"
#include "records/race_data.h"

namespace stages_index {

// cmpwi cr6,rS,-1; bne cr6; lwz rS,offset(rList): the index as the function
// goes on with it.
inline uint64_t Resolve(uint8_t* base, uint64_t index, uint64_t list, uint32_t offset) {
    if (static_cast<int32_t>(index) == -1) return PPC_LOAD_U32(list + offset);
    return index;
}

// -1 as the current stage.
inline uint64_t Current(uint8_t* base, uint64_t index, uint64_t list) {
    return Resolve(base, index, list, race_data::stages::kCurrent);
}

// -1 as the stage being built.
inline uint64_t Building(uint8_t* base, uint64_t index, uint64_t list) {
    return Resolve(base, index, list, race_data::stages::kCount);
}

}  // namespace stages_index

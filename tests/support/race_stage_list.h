// The race data's stage list as the race suites set it up: the stage count,
// the current stage's index and, when given, the list's word +808. `memory`
// is anything that writes guest words (a GuestImage, the race world, a
// suite's fixture) over the race image's race data.
#pragma once

#include <cstdint>
#include <optional>

#include "records/race_data.h"
#include "support/race_image.h"

namespace test_support::race {

struct StageList {
    uint32_t count;
    uint32_t current;
    std::optional<uint32_t> word808 = std::nullopt;  // left as it is when not given
};

template <class Memory>
void WriteStageList(const Memory& memory, const StageList& list) {
    namespace st = ::race_data::stages;
    memory.template Write<uint32_t>(RaceField(::race_data::kStages + st::kCount), list.count);
    memory.template Write<uint32_t>(RaceField(::race_data::kStages + st::kCurrent), list.current);
    if (list.word808) memory.template Write<uint32_t>(RaceField(::race_data::kStages + st::kWord808), *list.word808);
}

}  // namespace test_support::race

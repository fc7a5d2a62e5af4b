// The race start module's handler table as the tests expect it, row by row
// in registration order: the state and message of the key (a = b = 0), the
// handler the row binds (kNone: the empty delegate, named "Empty"; the empty
// function 0x82106540 is named "Nothing") and the next state (0: keep).
// Written out as numbers from the module's state machine, not from the
// module's record header the registration reads, so that a wrong constant
// there shows too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace start_test {

inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kKeep = 0;

struct TableRow {
    const char* name;  // the case name
    uint32_t state;
    uint32_t message;
    uint32_t handler;
    uint32_t next_state;
    bool handler_posts;  // the handler posts a message the same pump delivers (while idle)
};

inline constexpr TableRow kTable[] = {
    {"BeginUpdatesThroughUpdateBegin", 1, 0, 0x82151408u, kKeep, true},
    {"BeginTakesTwoIntoLoadingThroughOnBegin", 1, 2, 0x82150DE0u, 3, false},
    {"LoadingUpdatesThroughUpdateLoading", 3, 0, 0x821514A0u, kKeep, false},
    {"LoadingTakesThreeIntoTheFadeOutThroughOnLoaded", 3, 3, 0x82150DD0u, 4, false},
    {"FadeOutUpdatesThroughUpdateFadeOut", 4, 0, 0x821515A0u, kKeep, false},
    {"FadeOutTakesFourIntoRacingThroughEmpty", 4, 4, kNone, 7, false},
    {"RacingTakesFortyFourIntoRestartThroughEmpty", 7, 44, kNone, 32, false},
    {"RestartUpdatesThroughUpdateRestart", 32, 0, 0x82151698u, kKeep, true},
    {"RacingTakesFortyNineIntoClosingThroughEmpty", 7, 49, kNone, 37, false},
    {"ClosingUpdatesThroughUpdateRelease", 37, 0, 0x821516F0u, kKeep, false},
    {"ClosingTakesFiftyIntoFinishedThroughNothing", 37, 50, 0x82106540u, 35, false},
};
inline constexpr size_t kTableSize = sizeof(kTable) / sizeof(kTable[0]);
static_assert(kTableSize == 11);

inline void PrintTo(const TableRow& row, std::ostream* os) { *os << row.name; }

// The module's states, for the negative sweep.
inline constexpr uint32_t kStates[] = {1, 3, 4, 7, 32, 35, 37};

// The row for (state, message), or nullptr.
inline const TableRow* FindRow(uint32_t state, uint32_t message) {
    for (const TableRow& row : kTable)
        if (row.state == state && row.message == message) return &row;
    return nullptr;
}

}  // namespace start_test

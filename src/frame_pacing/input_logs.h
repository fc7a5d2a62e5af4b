// The input logs of log_input and log_input_writes: which handlers run by
// pass state, and which of them change words of the input manager and its
// listener objects, written once a second at the start of a pass. Main guest
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"

namespace frame_pacing {

struct InputRange {
    uint32_t address;
    uint32_t words;
    std::string name;
    int number;
};

// The words the race's draw last logged (record0+588, record1, record2, the
// race mode, r31, r31+588); the pass state reads the first and the last.
void InputLogs_SetPauseSigns(const std::array<uint32_t, 6>& signs);
const std::array<uint32_t, 6>& InputLogs_PauseSigns();

// The pass state of the input logs, 0 to 15: render-only + 2 x in race +
// 4 x (r31+588 non-zero) + 8 x (record0+588 non-zero).
int InputLogs_PassState();

// The input manager's update on a logic pass, before the update runs (r3 =
// the manager): the object dump once a race (log_input), input listener 0
// and, with log_input_writes, the watched ranges.
void InputLogs_OnInputUpdate(PPCContext& ctx, uint8_t* base);
const std::vector<InputRange>& InputLogs_WatchedRanges();

// One handler run: kind 0 a message (id = the message), 1 a tick (id = the
// tick function).
void InputLog_Run(int kind, uint32_t id, uint32_t target);

// Around a handler call: the watched words before, and the words it changed
// after (while log_input_writes is set).
bool InputWatch_Active();
void InputWatch_Copy(uint8_t* base);
void InputWatch_After(uint8_t* base, int kind, uint32_t target);

// At the start of each pass (the pass's kind already set): the once-a-second
// lines and the pass tally.
void InputLogs_OnPassStart();

void ResetInputLogsForTesting();

}  // namespace frame_pacing

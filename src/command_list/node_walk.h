// The walk over a chain of command nodes, as the replay makes it: each node's
// commands by its kind (0 a counted run in the slot form; 1 to 5 a list-form
// run ended by command 36; 6 stop), then on to the next node as the kind
// says. The visitor does what the replay's executor would and answers how
// many slots after its header the command occupies.
//
// Malformed input ends the walk with one error line (rate-limited) instead of
// dispatching garbage or looping: a list-form id outside 1..35, an id past
// the executor table's entries, a node kind outside 0..6, and a walk longer
// than one buffer of the list can hold (kWalkBound nodes and commands in all).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace command_list {

enum class CommandForm { kList, kSlot };

struct VisitedCommand {
    CommandForm form;
    uint32_t id;
    uint32_t header;                // the header slot's address
    uint32_t node;                  // the node whose run it belongs to
    std::optional<uint32_t> slots;  // N from the format; none where only the executor knows
};

// Answers the slots after the header that the command occupies: normally
// `slots`, or what the executor returned. The next header is
// header + 16 + 16 x the answer (32-bit).
using CommandVisitor = std::function<uint32_t(const VisitedCommand&)>;

// Entries of the two executor tables: an id at or past its table's count has
// no executor.
struct ExecutorTableSizes {
    uint32_t list_entries;
    uint32_t slot_entries;
};

enum class WalkEnd {
    kDone,            // a node ended the walk, or a link of 0
    kUnknownCommand,  // a list-form id outside 1..35
    kPastTable,       // an id past its executor table
    kUnknownKind,     // a node kind outside 0..6
    kTooLong,         // more than kWalkBound nodes and commands in all
};

// The most nodes and commands of one walk, counted together. A buffer of the
// list holds 256,000 slots and every node and every command takes one at
// least, so a longer walk is going round in circles (a link that points back,
// or a count that does not move the walk on).
inline constexpr uint32_t kWalkBound = 256000;

WalkEnd WalkNodes(const uint8_t* base, uint32_t first_node, ExecutorTableSizes tables, const CommandVisitor& visit);

// For tests: the error lines of the walk are counted from zero again.
void ResetWalkReportsForTest();

}  // namespace command_list

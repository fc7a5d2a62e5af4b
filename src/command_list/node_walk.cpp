#include "command_list/node_walk.h"

#include <atomic>

#include "base/log.h"
#include "command_list/render_commands.h"
#include "command_list/reports.h"
#include "command_list/slot_words.h"

namespace command_list {
namespace {

std::atomic<uint32_t> g_walk_reports{0};
constexpr const char* kWalkReports = "malformed command nodes";

constexpr uint32_t kSlot = 16;

// The first command slot and the next node of each list-form kind.
uint32_t FirstCommand(const uint8_t* base, NodeKind kind, uint32_t node) {
    return kind == NodeKind::kIndirect || kind == NodeKind::kIndirectLast ? LoadWord(base, node + kNodeLink)
                                                                          : node + kSlot;
}

uint32_t NextNode(const uint8_t* base, NodeKind kind, uint32_t node, uint32_t end_slot) {
    switch (kind) {
        case NodeKind::kInline:
            return end_slot + kSlot;
        case NodeKind::kInlineLinked:
            return LoadWord(base, node + kNodeLink);
        case NodeKind::kIndirect:
            return node + kSlot;
        default:
            return 0;
    }
}

class Walk {
public:
    Walk(const uint8_t* base, uint32_t first_node, ExecutorTableSizes tables, const CommandVisitor& visit)
        : base_(base), first_node_(first_node), tables_(tables), visit_(visit) {}

    WalkEnd Run() {
        uint32_t node = first_node_;
        while (node != 0) {
            if (!Step()) return TooLong();
            const int16_t kind = LoadHalf(base_, node + kNodeKind);
            // qel-fix: the title's walk calls through whatever its handler
            // table holds past kind 6; a value that is no kind ends the walk.
            if (kind < 0 || kind > kLastNodeKind) {
                if (AdmitReport(g_walk_reports, kWalkReports)) {
                    base::Log(base::LogLevel::kError,
                              "command nodes: node 0x{:08X} has kind {}, which is no node kind; the walk from node "
                              "0x{:08X} stops there",
                              node, kind, first_node_);
                }
                return WalkEnd::kUnknownKind;
            }
            const auto node_kind = static_cast<NodeKind>(kind);
            if (node_kind == NodeKind::kStop) return WalkEnd::kDone;
            if (node_kind == NodeKind::kCounted) return CountedRun(node);
            uint32_t end_slot = 0;
            if (const WalkEnd end = ListRun(node, FirstCommand(base_, node_kind, node), end_slot);
                end != WalkEnd::kDone) {
                return end;
            }
            node = NextNode(base_, node_kind, node, end_slot);
        }
        return WalkEnd::kDone;
    }

private:
    // Commands from `p` up to an end slot, whose address is left in end_slot.
    WalkEnd ListRun(uint32_t node, uint32_t p, uint32_t& end_slot) {
        for (;;) {
            const uint32_t id = LoadWord(base_, p + kWord0);
            if (id == kEndCommand) {
                end_slot = p;
                return WalkEnd::kDone;
            }
            if (!Step()) return TooLong();
            // qel-fix: the title indexes its executor table by any id and
            // calls what it finds; an id that is no render command, or one
            // past the table, ends the walk.
            if (id < kFirstCommand || id > kLastCommand) {
                if (AdmitReport(g_walk_reports, kWalkReports)) {
                    base::Log(base::LogLevel::kError,
                              "command nodes: command id {} at 0x{:08X} (node 0x{:08X}) is no render command; the "
                              "walk from node 0x{:08X} stops there",
                              id, p, node, first_node_);
                }
                return WalkEnd::kUnknownCommand;
            }
            if (id >= tables_.list_entries) return PastTable(id, p, node, "list-form", tables_.list_entries);
            const uint32_t w1 = LoadWord(base_, p + kWord1), w2 = LoadWord(base_, p + kWord2);
            const uint32_t taken = visit_({CommandForm::kList, id, p, node, ListFormSlots(id, w1, w2)});
            p = p + kSlot + kSlot * taken;
        }
    }

    // The node's slot count of slot-form command slots after the node; a
    // counted node ends the walk.
    WalkEnd CountedRun(uint32_t node) {
        const uint32_t count = LoadWord(base_, node + kNodeSlotCount);
        for (uint32_t i = 0; i < count;) {
            if (!Step()) return TooLong();
            const uint32_t p = node + kSlot + kSlot * i;
            const uint32_t id = LoadWord(base_, p + kWord0);
            // qel-fix: as in the list form, an id past the table ends the walk.
            if (id >= tables_.slot_entries) return PastTable(id, p, node, "slot-form", tables_.slot_entries);
            const uint32_t taken = visit_({CommandForm::kSlot, id, p, node, SlotFormSlots(base_, p)});
            i = i + taken + 1;
        }
        return WalkEnd::kDone;
    }

    WalkEnd PastTable(uint32_t id, uint32_t p, uint32_t node, const char* table, uint32_t entries) {
        if (AdmitReport(g_walk_reports, kWalkReports)) {
            base::Log(base::LogLevel::kError,
                      "command nodes: command id {} at 0x{:08X} (node 0x{:08X}) is past the {} entries of the {} "
                      "executor table; the walk from node 0x{:08X} stops there",
                      id, p, node, entries, table, first_node_);
        }
        return WalkEnd::kPastTable;
    }

    // qel-fix: a link that points back, or a count that does not move the
    // walk on, kept the title's walk going for ever; the walk is bounded by
    // what one buffer of the list can hold. The bound is the whole walk's:
    // one per node or per run would still let a node linked to itself go
    // round kWalkBound times over all of its commands.
    bool Step() {
        if (steps_ == kWalkBound) return false;
        ++steps_;
        return true;
    }

    WalkEnd TooLong() {
        if (AdmitReport(g_walk_reports, kWalkReports)) {
            base::Log(base::LogLevel::kError,
                      "command nodes: the walk from node 0x{:08X} passed {} nodes and commands without ending (a "
                      "link or count that goes round?); it stops there",
                      first_node_, kWalkBound);
        }
        return WalkEnd::kTooLong;
    }

    const uint8_t* base_;
    uint32_t first_node_;
    ExecutorTableSizes tables_;
    const CommandVisitor& visit_;
    uint32_t steps_ = 0;  // nodes and commands passed
};

}  // namespace

WalkEnd WalkNodes(const uint8_t* base, uint32_t first_node, ExecutorTableSizes tables, const CommandVisitor& visit) {
    return Walk(base, first_node, tables, visit).Run();
}

void ResetWalkReportsForTest() { g_walk_reports.store(0, std::memory_order_relaxed); }

}  // namespace command_list

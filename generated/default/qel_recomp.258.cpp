// Translated functions: the command replay's six node handlers, one per node
// kind 0 to 5. Each is called with r3 = the render buckets and r4 = a node,
// runs the node's commands through the executor tables and returns in r3 the
// node that follows it, or 0 when the walk ends there: kind 0 (counted, slot
// form) 0; kind 1 (inline) the slot after the end slot; kind 2 (inline,
// linked) the node's link; kind 3 (indirect) the slot after the node; kinds
// 4 and 5 (indirect last, inline last) 0.
#include <atomic>

#include "qel_pch.h"

#include "base/log.h"
#include "command_list/node_walk.h"
#include "command_list/render_commands.h"
#include "command_list/reports.h"
#include "records/command_replay.h"
#include "records/guest_call.h"

namespace cr = command_replay;
namespace cl = command_list;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

std::atomic<uint32_t> g_handler_reports{0};

bool AdmitHandlerReport() { return cl::AdmitReport(g_handler_reports, "malformed command runs"); }

void ReportStop(uint32_t node, uint32_t header, uint32_t id, const char* why) {
    if (!AdmitHandlerReport()) return;
    base::Log(base::LogLevel::kError,
              "command nodes: command id {} at 0x{:08X} (node 0x{:08X}) {}; the walk stops there", id, header, node,
              why);
}

void ReportEmptyEntry(const char* table, uint32_t id, uint32_t header) {
    if (!AdmitHandlerReport()) return;
    base::Log(base::LogLevel::kError,
              "command replay: the {} executor table has no entry for command id {} (header 0x{:08X}); the command "
              "is skipped",
              table, id, header);
}

void ReportTooLong(uint32_t node) {
    if (!AdmitHandlerReport()) return;
    base::Log(base::LogLevel::kError,
              "command nodes: the run of node 0x{:08X} passed {} commands without ending (a count that goes "
              "round?); the walk stops there",
              node, cl::kWalkBound);
}

void CallExecutor(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.ctr = ctx.r11;
    ctx.lr = site;
    guest::CallIndirect(ctx, base, Low(ctx.r11));
}

// The list-form run from r30 up to its end slot, left in r30. r31 = the node.
// False when the run stopped on a malformed command.
bool ListRun(PPCContext& ctx, uint8_t* base, uint32_t site) {
    for (uint32_t commands = 0;; ++commands) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + cl::kWord0);  // the id
        if (Low(ctx.r10) == cl::kEndCommand) return true;
        // qel-fix: the title indexes its table by any id and calls what it
        // finds, and a run that never reaches its end slot never stops; an id
        // that is no render command, or a run longer than a buffer of the list
        // can hold, ends the walk.
        if (commands == cl::kWalkBound) {
            ReportTooLong(Low(ctx.r31));
            return false;
        }
        if (Low(ctx.r10) < cl::kFirstCommand || Low(ctx.r10) > cl::kLastCommand) {
            ReportStop(Low(ctx.r31), Low(ctx.r30), Low(ctx.r10), "is no render command");
            return false;
        }
        ctx.r9 = Low(ctx.r10 << 2);  // slwi
        ctx.r11 = PPC_LOAD_U32(cl::kListFormExecutors + Low(ctx.r9));
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + cl::kWord1);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r30) + cl::kWord2);
        if (Low(ctx.r11) == 0) {
            // qel-fix: an empty entry would be called as address 0; the
            // command is skipped over the slots its format gives.
            ReportEmptyEntry("list-form", Low(ctx.r10), Low(ctx.r30));
            ctx.r3 = cl::ListFormSlots(Low(ctx.r10), Low(ctx.r4), Low(ctx.r5)).value_or(0);
        } else {
            ctx.r3 = Low(ctx.r30 + 16);
            CallExecutor(ctx, base, site);
        }
        ctx.r11 = Low(ctx.r3 << 4);  // slwi
        ctx.r30 = Low(ctx.r30 + 16);
        ctx.r30 = Low(ctx.r30 + ctx.r11);
    }
}

enum class Next { kAfterEndSlot, kLink, kAfterNode, kNone };

// The handler of a list-form kind: its commands from the slot after the node
// or from the node's link, and the node that follows.
void ListNode(PPCContext& ctx, uint8_t* base, bool at_link, Next next, uint32_t site) {
    ctx.r3 = Low(ctx.r4);
    ctx.r4 = 0;
    const auto frame = cr::EnterItemLoop(ctx, base);  // r31 = the node
    ctx.r30 = at_link ? PPC_LOAD_U32(Low(ctx.r31) + cl::kNodeLink) : Low(ctx.r31 + 16);
    ctx.r29 = 0;
    if (ListRun(ctx, base, site)) {
        switch (next) {
            case Next::kAfterEndSlot:
                ctx.r29 = Low(ctx.r30 + 16);
                break;
            case Next::kLink:
                ctx.r29 = PPC_LOAD_U32(Low(ctx.r31) + cl::kNodeLink);
                break;
            case Next::kAfterNode:
                ctx.r29 = Low(ctx.r31 + 16);
                break;
            case Next::kNone:
                break;
        }
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

}  // namespace

namespace command_replay {
void RestartNodeHandlerReports() { g_handler_reports.store(0, std::memory_order_relaxed); }
}  // namespace command_replay

// CommandNodes::WalkCounted (0x8258E630): the node's slot count of slot-form
// command slots after it, each dispatched with its header through the
// slot-form table; i moves on by 1 + what the executor returns while it is
// below the count. A counted node ends the walk.
PPC_FUNC_IMPL(__imp__sub_8258E630) {
    ctx.r3 = Low(ctx.r4);
    ctx.r4 = 0;
    const auto frame = cr::EnterItemLoop(ctx, base);  // r31 = the node
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r31) + cl::kNodeSlotCount);
    ctx.r29 = 0;  // i
    for (uint32_t commands = 0; Low(ctx.r29) < Low(ctx.r28); ++commands) {
        ctx.r11 = Low(ctx.r29 << 4);
        ctx.r30 = Low(ctx.r31 + 16);
        ctx.r30 = Low(ctx.r30 + ctx.r11);  // the header
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + cl::kWord0);
        // qel-fix: as in the list form, an id past the slot-form table, or a
        // count that never lets the run end, ends the walk.
        if (commands == cl::kWalkBound) {
            ReportTooLong(Low(ctx.r31));
            break;
        }
        if (Low(ctx.r10) >= cl::kSlotFormExecutorsMost) {
            ReportStop(Low(ctx.r31), Low(ctx.r30), Low(ctx.r10), "is past the entries of the slot-form executor table");
            break;
        }
        ctx.r9 = Low(ctx.r10 << 2);
        ctx.r11 = PPC_LOAD_U32(cl::kSlotFormExecutors + Low(ctx.r9));
        if (Low(ctx.r11) == 0) {
            ReportEmptyEntry("slot-form", Low(ctx.r10), Low(ctx.r30));
            ctx.r3 = cl::SlotFormSlots(base, Low(ctx.r30)).value_or(0);
        } else {
            ctx.r3 = Low(ctx.r30);
            CallExecutor(ctx, base, 0x8258E66Cu);
        }
        ctx.r29 = Low(ctx.r29 + ctx.r3);
        ctx.r29 = Low(ctx.r29 + 1);
    }
    ctx.r29 = 0;
    cr::LeaveItemLoop(ctx, base, frame);
}

// CommandNodes::WalkInline (0x8258E698): the commands after the node; next,
// the slot after the end slot.
PPC_FUNC_IMPL(__imp__sub_8258E698) { ListNode(ctx, base, false, Next::kAfterEndSlot, 0x8258E6E0u); }

// CommandNodes::WalkInlineLinked (0x8258E718): the commands after the node;
// next, the node's link.
PPC_FUNC_IMPL(__imp__sub_8258E718) { ListNode(ctx, base, false, Next::kLink, 0x8258E75Cu); }

// CommandNodes::WalkIndirect (0x8258E780): the commands at the node's link;
// next, the slot after the node.
PPC_FUNC_IMPL(__imp__sub_8258E780) { ListNode(ctx, base, true, Next::kAfterNode, 0x8258E7C4u); }

// CommandNodes::WalkIndirectLast (0x8258E7E8): the commands at the node's
// link; the walk ends.
PPC_FUNC_IMPL(__imp__sub_8258E7E8) { ListNode(ctx, base, true, Next::kNone, 0x8258E82Cu); }

// CommandNodes::WalkInlineLast (0x8258E868): the commands after the node; the
// walk ends.
PPC_FUNC_IMPL(__imp__sub_8258E868) { ListNode(ctx, base, false, Next::kNone, 0x8258E8ACu); }

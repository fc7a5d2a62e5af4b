/*
 * Builds the guest-side tables and fake objects that the handler tree code calls through, and
 * records what it calls. The constructor fills the node's class and interface tables so that
 * virtual calls reach the node functions under test, then makes one class table shared by the fake
 * handlers and a component that answers with a fake game interface. Handler calls go to log_, node
 * deletions to node_deletes_ and interface calls to registrations_, which tests clear between
 * steps. The remaining helpers create handlers, nodes and trees and read their lists back from
 * guest memory.
 */
#include "tree_fixture.h"

#include "records/handler_map.h"
#include "records/handler_tree.h"

namespace game_core_test {

using namespace game_core;

namespace {
// The index is the slot number in the handler class table, so the order matters and the 11 names
// must match the loop that builds that table.
const char* const kSlotNames[] = {"delete",  "enter",     "leave",   "pauseEntered", "step",  "pauseLeft",
                                  "covered", "uncovered", "updateA", "updateB",      "after"};
}  // namespace

TreeTest::TreeTest() {
    // The node's class table: slot 0 the deleting destructor.
    const uint32_t node_delete = Handler("", [this](PPCContext& ctx, uint8_t*) {
        node_deletes_.push_back(static_cast<uint32_t>(ctx.r3));
        Call(&sub_820AD350, ctx.r3, ctx.r4);
    });
    Write<uint32_t>(handler_node::kClassTable, node_delete);
    // The node interface (r3 = node + 4): its slots reach the node functions.
    auto on_node = [this](PPCFunc* function) {
        return Handler("", [this, function](PPCContext& ctx, uint8_t*) {
            // The functions bound here expect the node itself, so the interface offset is taken
            // off first: a call with r3 = node + 4 passes node on.
            ctx.r3 = Call(function, ctx.r3 - handler_node::kInterface, ctx.r4);
        });
    };
    std::vector<uint32_t> interface_slots(12, Handler(""));
    interface_slots[handler_node::kInterfaceSlotShutdown] = on_node(&sub_820AD8D0);
    interface_slots[handler_node::kInterfaceSlotStep] = on_node(&sub_820AD5B0);
    interface_slots[handler_node::kInterfaceSlotPauseLeft] = on_node(&sub_820AD680);
    interface_slots[handler_node::kInterfaceSlotUpdateA] = on_node(&sub_820ADF00);
    interface_slots[handler_node::kInterfaceSlotUpdateB] = on_node(&sub_820AE010);
    // Unlike the slots above, this one passes r3 on unchanged, because sub_820ACE50 takes the
    // interface address.
    interface_slots[handler_node::kInterfaceSlotIsEmpty] = Handler("", [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = Call(&sub_820ACE50, ctx.r3);
    });
    for (uint32_t i = 0; i < interface_slots.size(); ++i) {
        Write<uint32_t>(handler_node::kInterfaceTable + 4 * i, interface_slots[i]);
    }

    // One class for every handler: each slot logs "<name>.<slot>" of the handler in r3.
    std::vector<uint32_t> handler_slots;
    for (uint32_t slot = 0; slot < 11; ++slot) {
        handler_slots.push_back(Handler("", [this, slot](PPCContext& ctx, uint8_t*) {
            const auto found = handlers_.find(static_cast<uint32_t>(ctx.r3));
            ASSERT_NE(found, handlers_.end()) << "a slot called on no handler";
            // Copied because a callback may create handlers and so change handlers_ while this
            // call is still using the name and callbacks.
            const HandlerInfo info = found->second;
            const std::string entry = info.name + "." + kSlotNames[slot];
            log_.push_back(entry);
            const uint32_t node = static_cast<uint32_t>(ctx.r4);
            if (slot == 0) {
                EXPECT_EQ(ctx.r4, 1u) << entry;
            }
            // Both callbacks run after the entry is logged, so whatever they cause is logged
            // later. Update B, slot 9, does not run on_update.
            if (slot == 1 && info.on_enter) info.on_enter(node);
            if (slot == 8 && info.on_update) info.on_update(node);
        }));
    }
    handler_table_ = Words(handler_slots);

    std::vector<uint32_t> interface_table(12);
    // Slots 1 to 4 add and slots 5 to 8 remove. A removal has no delegate to read, so its object
    // and function are recorded as 0.
    for (uint32_t slot = 1; slot <= 8; ++slot) {
        interface_table[slot] = Handler("", [this, slot](PPCContext& ctx, uint8_t*) {
            const uint32_t r5 = static_cast<uint32_t>(ctx.r5);
            const bool add = slot <= 4;
            registrations_.push_back({slot, Read<uint32_t>(static_cast<uint32_t>(ctx.r4)),
                                      add ? Read<uint32_t>(r5 + delegate::kObject) : 0,
                                      add ? Read<uint32_t>(r5 + delegate::kFunction) : 0});
            if (add) {
                EXPECT_EQ(Read<uint32_t>(r5 + delegate::kTable), delegate::kNarrowClassTable);
            }
        });
    }
    game_interface_ = Object(interface_table);
    const uint32_t answer_interface = Answering("", [this] { return game_interface_; });
    const uint32_t answer_context = Answering("", [] { return kContext; });
    component_ = Object({0, answer_interface, answer_context});
}

// The guest object is a single word, the shared class table. Its address is the key by which a
// slot call finds the name to log.
uint32_t TreeTest::NewHandler(const std::string& name, std::function<void(uint32_t)> on_enter,
                              std::function<void(uint32_t)> on_update) {
    const uint32_t handler = Words({handler_table_});
    handlers_[handler] = {name, std::move(on_enter), std::move(on_update)};
    return handler;
}

uint32_t TreeTest::NewTree() { return static_cast<uint32_t>(Call(&sub_820AE498, WordHolding(component_))); }

uint32_t TreeTest::Root(uint32_t tree) const { return Read<uint32_t>(tree + handler_tree::kRoot); }

// Nodes made here lie in a fixed area and not on the guest heap, one kSize apart: the third starts
// at kNodeArea + 2 * kSize. The first handler is queued and not yet on the stack.
uint32_t TreeTest::NewNode(uint32_t first_handler) {
    const uint32_t at = kNodeArea + handler_node::kSize * next_node_++;
    return static_cast<uint32_t>(Call(&sub_820ADBD8, at, kContext, first_handler));
}

uint32_t TreeTest::NewEmptyNode() {
    const uint32_t at = kNodeArea + handler_node::kSize * next_node_++;
    return static_cast<uint32_t>(Call(&sub_820AD118, at, kContext));
}

namespace {
// The list is circular and its head is a node without a value. The walk starts at the head's
// successor and ends on returning to the head, so an empty list, whose head points to itself,
// gives no values. The stored size is checked against the number of nodes walked.
std::vector<uint32_t> Values(const test_support::GuestImage& image, uint32_t list) {
    std::vector<uint32_t> out;
    const uint32_t head = image.Read<uint32_t>(list + ptr_list::kHead);
    for (uint32_t n = image.Read<uint32_t>(head); n != head; n = image.Read<uint32_t>(n)) {
        out.push_back(image.Read<uint32_t>(n + ptr_list::kValue));
    }
    EXPECT_EQ(image.Read<uint32_t>(list + ptr_list::kSize), out.size());
    return out;
}
}  // namespace

std::vector<uint32_t> TreeTest::Stack(uint32_t node) const { return Values(image_, node + handler_node::kStack); }
std::vector<uint32_t> TreeTest::Children(uint32_t node) const { return Values(image_, node + handler_node::kChildren); }
// Takes the stored size without walking the list, unlike Stack and Children.
uint32_t TreeTest::PendingCount(uint32_t node) const {
    return Read<uint32_t>(node + handler_node::kPending + ptr_list::kSize);
}

}  // namespace game_core_test

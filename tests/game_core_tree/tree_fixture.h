// A guest world for the handler tree: handler objects whose slots log
// "<name>.<slot>", the node tables over the translated node functions, and a
// stand-in game component whose game interface records each registration.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace game_core_test {

struct Registration {
    uint32_t slot, key, object, function;
};

class TreeTest : public CoreTest {
protected:
    TreeTest();

    // A handler whose slots log "<name>.delete", "<name>.enter", ... ; `on_enter`
    // runs inside its slot 1, `on_update` inside slot 8.
    uint32_t NewHandler(const std::string& name, std::function<void(uint32_t node)> on_enter = {},
                        std::function<void(uint32_t node)> on_update = {});

    uint32_t NewTree();  // through HandlerTree::Create on the stand-in component
    uint32_t Root(uint32_t tree) const;
    uint32_t NewNode(uint32_t first_handler);  // a free node built by HandlerNode::HandlerNode
    uint32_t NewEmptyNode();                   // a free node built by HandlerNode::ConstructEmpty
    std::vector<uint32_t> Stack(uint32_t node) const;     // top first
    std::vector<uint32_t> Children(uint32_t node) const;  // in the order added
    uint32_t PendingCount(uint32_t node) const;

    uint32_t component_ = 0;       // the stand-in game component
    uint32_t game_interface_ = 0;  // what its slot 1 answers
    std::vector<Registration> registrations_;  // adds (r5 set) and removals through the game interface
    std::vector<uint32_t> node_deletes_;       // nodes deleted through their slot 0

    struct HandlerInfo {
        std::string name;
        std::function<void(uint32_t node)> on_enter, on_update;
    };
    std::map<uint32_t, HandlerInfo> handlers_;
    uint32_t handler_table_ = 0;

    static constexpr uint32_t kContext = 0x0C0C7E47u;
    static constexpr uint32_t kNodeArea = test_support::kScratch + 0x00800000u;
    uint32_t next_node_ = 0;
};

}  // namespace game_core_test

// A seeded run of node constructions and destructions over three lists and
// a pool of nodes (a destroyed node built again later), every list and node
// word compared after each step with a model that keeps the words as the
// engine's list rules state them: append at the tail, the four unlink cases,
// the count, and a destroyed node's own words left as they were.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine_lists/lists_world.h"
#include "qel_pch.h"

namespace engine_lists_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// The model: guest words by address.
class ListModel {
public:
    uint32_t& operator[](uint32_t address) { return words_[address]; }
    const std::map<uint32_t, uint32_t>& words() const { return words_; }

    void Init(uint32_t list) {
        words_[list + 0] = 0;  // head
        words_[list + 8] = 0;  // count
    }
    void Construct(uint32_t node, uint32_t list) {
        words_[node + 0] = 0x8206CCB0u;
        words_[node + 4] = list;
        words_[node + 8] = 0;
        words_[node + 12] = 0;
        if (words_[list + 0] == 0) {
            words_[list + 0] = node;
            words_[list + 4] = node;
        } else {
            const uint32_t tail = words_[list + 4];
            words_[tail + 8] = node;
            words_[node + 12] = tail;
            words_[list + 4] = node;
        }
        words_[list + 8] += 1;
    }
    void Destroy(uint32_t node) {
        words_[node + 0] = 0x8206CCB0u;
        const uint32_t list = words_[node + 4];
        if (list == 0) return;
        const uint32_t p = words_[node + 12], n = words_[node + 8];
        if (p != 0 && n != 0) {
            words_[p + 8] = n;
            words_[n + 12] = p;
        } else if (p != 0) {
            words_[list + 4] = p;
            words_[p + 8] = 0;
        } else if (n != 0) {
            words_[list + 0] = n;
            words_[n + 12] = 0;
        } else {
            words_[list + 0] = 0;
            words_[list + 4] = 0;
        }
        words_[list + 8] -= 1;
    }

private:
    std::map<uint32_t, uint32_t> words_;
};

class ListSequence : public testing::Test, public ListsWorld {};

TEST_F(ListSequence, EveryWordFollowsTheModelAfterEachStep) {
    const uint32_t lists[] = {kScratch + 0x1000, kScratch + 0x1010, kScratch + 0x1020};
    std::vector<uint32_t> pool;
    for (uint32_t k = 0; k < 20; ++k) pool.push_back(kScratch + 0x2000 + 0x20 * k);
    ListModel model;
    for (uint32_t list : lists) {
        Put(list + el::kListTail, 0);
        model[list + 4] = 0;
        Call(&sub_82593FB0, list);
        model.Init(list);
    }
    std::vector<uint32_t> live, free_nodes = pool;
    std::mt19937 random(20261231u);
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const bool build = live.empty() || (!free_nodes.empty() && random() % 5 < 3);
        if (build) {
            const size_t pick = random() % free_nodes.size();
            const uint32_t node = free_nodes[pick];
            const uint32_t list = lists[random() % 3];
            free_nodes.erase(free_nodes.begin() + static_cast<std::ptrdiff_t>(pick));
            live.push_back(node);
            Call(&sub_82594050, node, list);
            model.Construct(node, list);
        } else {
            const size_t pick = random() % live.size();
            const uint32_t node = live[pick];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
            free_nodes.push_back(node);
            Call(&sub_825940B0, node);
            model.Destroy(node);
        }
        for (const auto& [address, value] : model.words()) {
            ASSERT_EQ(U32(address), value)
                << std::hex << "guest word 0x" << address << " after " << (build ? "a construction" : "a destruction");
        }
    }
    EXPECT_TRUE(arena_.calls.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_lists_test

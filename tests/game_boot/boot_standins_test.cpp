// The functions the boot world once stood in for although the title's own
// forms are built, each now running for real on the boot's path: the
// platform's string comparison beneath the named sounds, the pointer lists'
// node allocation and the program's input in the headless boot.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boot_pad.h"
#include "boot_world.h"
#include "input/input_manager.h"
#include "records/action_mapper.h"
#include "records/bank_pairs.h"
#include "records/guest_heap.h"
#include "records/race_flow.h"
#include "support/title_constants.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace tc = test_support::physics;

// The named sounds look their banks up by the texts of the title's names.
// The scrambled set's menu bank name is the text of name 11 (searched at
// position 5) at an address of its own, and name 12, searched just before
// it, begins with that text; the menu music's name is name 0 (the last
// searched, position 17). So the menu sounds' pair is resources 22990 + 5
// and 22972 + 5, the music's 22990 + 17 and 22972 + 17. A comparison that
// answers unequal loads the fall-back pair twice; one that compares the
// addresses, the same; one that stops at the end of either string loads
// name 12's pair (position 4) for the menu sounds.
TEST_F(BootWorld, TheNamedSoundsFindTheirBanksByTheTextsOfTheTitlesNames) {
    ASSERT_EQ(services_set_, tc::ConstantSet::kScrambled);
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    std::vector<std::pair<uint32_t, uint32_t>> reads;
    for (const auto& read : sound_archive_.Requests()) reads.emplace_back(read.id, read.callback);
    const uint32_t wave = bank_pairs::fn::kOnWaveBankLoaded, sound = bank_pairs::fn::kOnSoundBankLoaded;
    EXPECT_EQ(reads, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {22995, wave}, {22977, sound}, {23007, wave}, {22989, sound}}));
    // Both pairs loaded into bank slots 0 and 1 by mode 4's tick.
    ASSERT_EQ(sound_at_mode4_.ready.size(), 2u);
    EXPECT_EQ(sound_at_mode4_.ready, (std::vector<std::pair<uint8_t, uint8_t>>{{1, 1}, {1, 1}}));
}

// The pointer lists' nodes come from the title's own PtrList::AllocateNodes
// (its native declines while the world has no process heap): it calls
// operator new from its return address 0x82099C30 with twelve bytes a
// node. The world's old body called operator new from the caller's own
// return address.
class NodeAllocation : public BootWorld {
protected:
    NodeAllocation() {
        fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t* base) {
            const bool from_nodes = static_cast<uint32_t>(ctx.lr) == kAllocateNodesReturn;
            const uint32_t bytes = static_cast<uint32_t>(ctx.r3);
            kivo::runtime::FindBoundFunction(kOperatorNew)(ctx, base);
            if (from_nodes) from_nodes_.push_back({bytes, static_cast<uint32_t>(ctx.r3)});
        });
    }
    static constexpr uint32_t kAllocateNodesReturn = 0x82099C30u;
    struct Request {
        uint32_t bytes = 0, block = 0;
    };
    std::vector<Request> from_nodes_;
};

TEST_F(NodeAllocation, ThePointerListsTakeTheirNodesThroughTheTitlesOwnAllocation) {
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_FALSE(from_nodes_.empty()) << "no node was allocated from PtrList::AllocateNodes";
    for (size_t n = 0; n < from_nodes_.size(); ++n) {
        const Request& request = from_nodes_[n];
        EXPECT_NE(request.bytes, 0u) << n;
        EXPECT_EQ(request.bytes % 12, 0u) << n << ": twelve bytes a node";
        EXPECT_NE(request.block, 0u) << n;
    }
    // A list's head node is one node.
    EXPECT_EQ(from_nodes_.front().bytes, 12u);
}

// The headless boot's input is the program's own: Input::Create makes the
// input manager, the action mappers bind to its pads, and every pass reads
// the pads through it: a pad plugged into slot 0 shows as connected there,
// the other three not.
class HeadlessInput : public BootWorld {
protected:
    HeadlessInput() {
        on_pass_ = [this] {
            pad_.Pump();
            if (input_manager_ == 0) return;
            Seen now;
            for (uint32_t p = 0; p < ::input::kPhysicalPadCount; ++p) {
                now.connected.push_back(Read<uint32_t>(::input::ManagerPhysicalPad(input_manager_, p) +
                                                       ::input::kPhysicalPadFlags) & 1);
                const uint32_t mapper = Read<uint32_t>(race_flow::pads::kMapperTable + race_flow::pads::kEntrySize * p);
                now.bound.push_back(mapper == 0 ? 0 : Read<uint8_t>(mapper + action_mappers::kBound));
            }
            seen_.push_back(now);
        };
    }
    struct Seen {
        std::vector<uint32_t> connected, bound;
    };
    BootPad pad_;
    std::vector<Seen> seen_;
};

TEST_F(HeadlessInput, TheHeadlessBootReadsItsPadsThroughTheProgramsInputManager) {
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_NE(input_manager_, 0u) << "Input::Create made no manager";
    ASSERT_EQ(seen_.size(), static_cast<size_t>(passes_)) << "every pass is noted in the manager's update";
    ASSERT_GE(seen_.size(), 4u);
    // Each note is taken on the way into a pass's update: the first sees
    // no pad read yet, every later one the pad the update before it read.
    // The mappers are bound by the game systems' start-up, before the first pass.
    for (size_t n = 0; n < seen_.size(); ++n) {
        EXPECT_EQ(seen_[n].connected, (std::vector<uint32_t>{n == 0 ? 0u : 1u, 0, 0, 0})) << "pass " << n;
        EXPECT_EQ(seen_[n].bound, (std::vector<uint32_t>{1, 1, 1, 1})) << "pass " << n;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test

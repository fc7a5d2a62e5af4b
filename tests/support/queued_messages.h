// The ids of the messages waiting in a game message queue, oldest first: as
// many as are pending, from the read index round the ring of twelve-byte
// messages.
#pragma once

#include <cstdint>
#include <vector>

#include "records/message_tables.h"

namespace test_support {

// `memory` is anything with Read<uint32_t>(address): a guest image or a world.
template <typename Memory>
std::vector<uint32_t> QueuedIds(const Memory& memory, uint32_t queue) {
    namespace gm = game_core::game_messages;
    const uint32_t pending = memory.template Read<uint32_t>(queue + gm::kQueuePending);
    const uint32_t read = memory.template Read<uint32_t>(queue + gm::kQueueReadCounter);
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < pending && k < gm::kRingCapacity; ++k)
        ids.push_back(memory.template Read<uint32_t>(
            queue + gm::kQueueRing + game_core::message::kSize * ((read + k) % gm::kRingCapacity)));
    return ids;
}

}  // namespace test_support

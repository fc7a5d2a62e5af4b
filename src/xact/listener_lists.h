// The listener lists XACT's sound banks, wave banks and cues keep in an
// embedded node pool, natively: `pool` and `head` count from the interface
// pointer the caller passes.
#pragma once

#include <cstdint>

#include "records/xact.h"
#include "xact/guest_words.h"
#include "xact/node_pools.h"

namespace xact {

// The new node at the list's tail, or 0.
inline uint32_t AddListenerAt(uint8_t* base, uint32_t host, uint32_t pool, uint32_t listener) {
    return NodePoolPushBack(base, host + pool, listener);
}

// Frees the first node from the head holding the listener and gives the
// pool; the interface when none holds it.
inline uint32_t RemoveListenerAt(uint8_t* base, uint32_t host, uint32_t pool, uint32_t head, uint32_t listener) {
    for (uint32_t n = Word(base, host + head); n != 0; n = Word(base, n + node::kNext)) {
        if (Word(base, n + node::kValue) != listener) continue;
        NodePoolFree(base, host + pool, n);
        return host + pool;
    }
    return host;
}

}  // namespace xact

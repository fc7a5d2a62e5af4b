// XACT's name hash and node pools natively: the same words as the
// translated functions of qel_recomp.1400.cpp, frames aside.
#include "xact/node_pools.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "records/xact.h"
#include "xact/guest_words.h"

namespace xact {
namespace {

// The 16 nodes of a chunk's node area pushed onto the free list, the first
// node first, so that the last ends up at the head.
void PushChunkNodes(uint8_t* base, uint32_t pool, uint32_t first_node) {
    for (uint32_t k = 0; k < chunk::kNodeCount; ++k) {
        const uint32_t n = first_node + k * node::kSize;
        // Each node points to the one pushed before it, and the first to the old head. Node 15
        // ends up at the head, so NodePoolAlloc hands out a new chunk from its last node down.
        Put(base, n + node::kNext, Word(base, pool + pool::kFreeHead));
        Put(base, pool + pool::kFreeHead, n);
    }
}

}  // namespace

bool HashName(uint8_t* base, uint32_t name, uint32_t bucket_count, uint32_t* out) {
    QEL_LOG_ONCE("sub_825BFC50 XACTHashName");
    // The count is cut to 16 bits, so 0x10000 is treated like 0: the result is false and the
    // output is not written.
    const uint32_t n = bucket_count & 0xFFFFu;
    if (n == 0) return false;
    uint32_t h = 0;
    for (uint32_t at = name;; ++at) {
        const uint8_t c = base[at];
        if (c == 0) break;
        // Characters are added as signed bytes and the sum is cut to 16 bits at every step. For
        // "ab", 97 is followed by 291 + 48 + 98 = 437, which is bucket 5 of 16. An empty name
        // hashes to 0.
        h = (h * 3 + (h >> 1) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)))) & 0xFFFFu;
    }
    *out = h % n;
    return true;
}

void NodePoolConstruct(uint8_t* base, uint32_t p) {
    Put(base, p + pool::kChunks, p + pool::kInline);
    Put(base, p + pool::kInline + chunk::kLink, 0);
    // The free head must be cleared before the push, which stores it as the first node's next
    // link.
    Put(base, p + pool::kFreeHead, 0);
    PushChunkNodes(base, p, p + pool::kInline + chunk::kFirstNode);
    Put(base, p + pool::kHead, 0);
    Put(base, p + pool::kTail, 0);
    Put(base, p + pool::kCount, 0);
    QEL_LOG_ONCE("sub_825C2060 XACTNodePool::XACTNodePool");
}

uint32_t NodePoolAlloc(uint8_t* base, uint32_t p) {
    QEL_LOG_ONCE("sub_825C2CC8 XACTNodePool::Alloc");
    uint32_t n = Word(base, p + pool::kFreeHead);
    if (n == 0) {
        const uint32_t c = memory::crt::XMemAlloc(base, chunk::kSize, kChunkAttributes);
        // When the allocation fails the pool is still as it was.
        if (c == 0) return 0;
        PushChunkNodes(base, p, c + chunk::kFirstNode);
        Put(base, c + chunk::kLink, Word(base, p + pool::kChunks));
        Put(base, p + pool::kChunks, c);
        n = Word(base, p + pool::kFreeHead);
    }
    // Taking a node changes neither its value nor the count; NodePoolPushBack sets those when it
    // links the node.
    Put(base, p + pool::kFreeHead, Word(base, n + node::kNext));
    return n;
}

void NodePoolFree(uint8_t* base, uint32_t p, uint32_t n) {
    const uint32_t next = Word(base, n + node::kNext);
    const uint32_t previous = Word(base, n + node::kPrevious);
    if (n == Word(base, p + pool::kHead)) {
        Put(base, p + pool::kHead, next);
    } else {
        Put(base, previous + node::kNext, next);
    }
    // The tail's test reads N's links again: a node whose previous link is
    // itself has just had its next link changed.
    const uint32_t previous_now = Word(base, n + node::kPrevious);
    if (n == Word(base, p + pool::kTail)) {
        Put(base, p + pool::kTail, previous_now);
    } else {
        Put(base, Word(base, n + node::kNext) + node::kPrevious, previous_now);
    }
    // The next link is reused for the free list, so this must follow the unlinking above. The node
    // must be in the list, since the count drops by one without a test.
    Put(base, n + node::kNext, Word(base, p + pool::kFreeHead));
    Put(base, p + pool::kFreeHead, n);
    Put(base, p + pool::kCount, Word(base, p + pool::kCount) - 1);
    QEL_LOG_ONCE("sub_825C2C60 XACTNodePool::Free");
}

uint32_t NodePoolFreeChunks(uint8_t* base, uint32_t p) {
    QEL_LOG_ONCE("sub_825C1F30 XACTNodePool::FreeChunks");
    if (Word(base, p + pool::kChunks) == 0) return p;
    const uint32_t inline_chunk = p + pool::kInline;
    uint32_t link;
    do {
        const uint32_t c = Word(base, p + pool::kChunks);
        link = Word(base, c + chunk::kLink);
        Put(base, p + pool::kChunks, link);
        // The inline chunk is part of the pool object and was not allocated separately, so it is
        // unlinked but not freed.
        if (c != inline_chunk) memory::crt::XMemFree(c, kChunkAttributes);
        link = Word(base, p + pool::kChunks);
    } while (link != 0);
    // The chunk chain is now empty, but the free head and the list ends keep their old values; the
    // pool needs NodePoolConstruct before it is used again.
    return inline_chunk;
}

uint32_t NodePoolPushBack(uint8_t* base, uint32_t p, uint32_t value) {
    QEL_LOG_ONCE("sub_825C60C0 XACTNodePool::PushBack");
    const uint32_t n = NodePoolAlloc(base, p);
    if (n == 0) return 0;
    const uint32_t tail = Word(base, p + pool::kTail);
    Put(base, n + node::kValue, value);
    Put(base, n + node::kNext, 0);
    Put(base, n + node::kPrevious, tail);
    // This list ends in 0 instead of a sentinel, so an empty one has no tail and the new node
    // becomes the head as well.
    if (tail != 0) {
        Put(base, tail + node::kNext, n);
    } else {
        Put(base, p + pool::kHead, n);
    }
    Put(base, p + pool::kTail, n);
    Put(base, p + pool::kCount, Word(base, p + pool::kCount) + 1);
    return n;
}

}  // namespace xact

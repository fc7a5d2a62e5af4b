/*
 * Gives the drawable nodes of a loaded tree their draw priorities, using guest stack memory as the
 * sorting space. LayersFit has to accept a tree before AssignLayers walks it, because the
 * assignment itself tests neither depth, child count nor negative layers. Both recurse alike: a
 * scene child lists its own children, while a group child's are still looked up in the enclosing
 * scene.
 */
#include "ui_movies/game_layers.h"

#include <atomic>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/ui_movies.h"

namespace ui_movies {
namespace {

namespace ly = layers;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// Child k of a node whose children are listed in scene `s`: the first word of
// the scene's table entry (base index + k), in 32-bit arithmetic as the
// title's.
uint32_t Child(const uint8_t* base, uint32_t s, uint32_t k) {
    const uint32_t index = Word(base, s + scene::kFirstNode) + k;
    return Word(base, (index << entry::kShift) + s + scene::kTable);
}

// The deepest level a fitting tree reaches (levels 0 to 32).
constexpr uint32_t kDeepest = ly::kDepthLimit - 1;

bool LayersFitAt(const uint8_t* base, uint32_t s, uint32_t n, uint32_t depth) {
    // Each level opens another 16,800-byte frame, so 33 levels take 554,400 bytes of guest stack.
    // The limit also ends the walk on a tree that loops back on itself.
    if (depth > kDeepest) return false;
    const int32_t first = static_cast<int32_t>(Word(base, n + group::kFirstChild));
    const int32_t last = static_cast<int32_t>(Word(base, n + group::kFirstChild) + Word(base, n + group::kChildCount) - 1);
    // All children may share one bucket, so their number is what is capped: first 10 with count 64
    // gives last 73 and a difference of 63, which passes. A count of 0 gives -1 and skips the
    // loop.
    if (static_cast<int32_t>(static_cast<uint32_t>(last) - static_cast<uint32_t>(first)) > ly::kTopBucket) return false;
    for (int32_t k = last; k >= first; --k) {
        const uint32_t child = Child(base, s, static_cast<uint32_t>(k));
        // The assignment clamps layers only from above, so a negative one would index in front of
        // the buckets.
        if (static_cast<int32_t>(Word(base, child + node::kLayer)) < 0) return false;
        const uint32_t kind = Word(base, child + chunk::kTag);
        if (kind == tag::kScene && !LayersFitAt(base, child, child, depth + 1)) return false;
        if (kind == tag::kGroup && !LayersFitAt(base, s, child, depth + 1)) return false;
    }
    return true;
}

std::atomic<uint8_t> set_layer_once{0};

}  // namespace

bool LayersFit(const uint8_t* base, uint32_t s, uint32_t n) { return LayersFitAt(base, s, n, 0); }

uint32_t LayerPriority(uint32_t layer) {
    if (layer < ly::kLowLayers) {
        const uint32_t value = ly::kLowBase + 2 * layer;
        return value > ly::kLowLimit ? ly::kLowLimit : value;
    }
    if (layer < ly::kHighLayers) return ly::kHighBase + 2 * layer;
    return ly::kHighLimit;
}

void AssignLayers(uint8_t* base, uint32_t stack, uint32_t movie, uint32_t s, uint32_t n, uint32_t layer,
                  bool top_level) {
    const uint32_t frame = stack - frames::kAssignLayers;
    Store(base, frame, stack);  // the back-chain word
    const uint32_t buckets = frame + frames::kLayerBuckets;
    auto bucket_at = [&](uint32_t b) { return buckets + b * ly::kBucketBytes; };
    for (uint32_t b = 0; b < ly::kBuckets; ++b) Store(base, bucket_at(b) + ly::kBucketCount, 0);
    const uint32_t first = Word(base, n + group::kFirstChild);
    const uint32_t last = first + Word(base, n + group::kChildCount) - 1;
    // Walking down puts children 4, 5 and 6 of one layer into their bucket as 6, 5, 4. The signed
    // comparison ends the loop when first is 0 and k wraps to 0xFFFFFFFF.
    for (uint32_t k = last; static_cast<int32_t>(k) >= static_cast<int32_t>(first); --k) {
        const uint32_t child = Child(base, s, k);
        const int32_t word = static_cast<int32_t>(Word(base, child + node::kLayer));
        const uint32_t at = bucket_at(static_cast<uint32_t>(word >= ly::kTopBucket ? ly::kTopBucket : word));
        const uint32_t count = Word(base, at + ly::kBucketCount);
        Store(base, at + 4 * count, child);
        Store(base, at + ly::kBucketCount, count + 1);
    }
    for (uint32_t b = 0; b < ly::kBuckets; ++b) {
        const uint32_t at = bucket_at(b);
        // The count is read again for every place, as the title's loop does:
        // the recursion below works in frames of its own.
        for (uint32_t place = 0; place < Word(base, at + ly::kBucketCount); ++place) {
            const uint32_t child = Word(base, at + 4 * place);
            // Nested calls keep the layer handed down, so a picture with layer 9 inside a
            // top-level group of layer 3 gets the priority for 3.
            if (top_level) layer = b;
            const uint32_t kind = Word(base, child + chunk::kTag);
            if (kind == tag::kPicture || kind == tag::kPrimitive || kind == tag::kText) {
                // This overwrites the word the sort above reads, so a second pass over the tree
                // would sort by priorities instead of layers.
                Store(base, child + node::kLayer, LayerPriority(layer));
                guest::LogOnce(set_layer_once, "sub_8211A660 SetLayer");
            } else if (kind == tag::kScene) {
                AssignLayers(base, frame, movie, child, child, layer, false);
            } else if (kind == tag::kGroup) {
                AssignLayers(base, frame, movie, s, child, layer, false);
            }
        }
    }
}

}  // namespace ui_movies

// Recorded drawing in a guest image, for the graphics tests: a CommandList
// record with its two buffers, the RenderQueue that owns it and the words it
// publishes, and a writer that lays command nodes and render commands into
// slots one after another, as the title's recorders do.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "command_list/render_commands.h"
#include "support/guest_image.h"

namespace test_support {

// Where the fixture puts things unless told otherwise (free scratch memory).
inline constexpr uint32_t kRenderQueue = kScratch + 0x00400000u;
inline constexpr uint32_t kListStorage = kScratch + 0x00800000u;
inline constexpr uint32_t kListCapacity = 4096;  // slots per buffer

// The RenderQueue record: its class table word and the records inside it.
inline constexpr uint32_t kRenderQueueClass = 0x82000F3Cu;
inline constexpr uint32_t kQueueList = 8;      // the CommandList
inline constexpr uint32_t kQueueBuckets = 64;  // the RenderBuckets
// The words the queue's constructor publishes.
inline constexpr uint32_t kPublishedList = 0x8296B918u;
inline constexpr uint32_t kPublishedBuckets = 0x8296B91Cu;
inline constexpr uint32_t kReplayList = 0x82970BD8u;
inline constexpr uint32_t kReplayBuckets = 0x82970BD4u;

struct ListLayout {
    uint32_t storage = kListStorage;  // one block for both buffers
    uint32_t capacity = kListCapacity;
    uint32_t buffer_index = 0;  // the buffer being written
};

// A CommandList at `list` as CreateBuffers leaves it: class table, buffer
// bases storage and storage + capacity x 16, used and previous used 0, and
// between chunks at the base of the current buffer. The buffers are left as
// they are.
void WriteCommandList(const GuestImage& image, uint32_t list, const ListLayout& layout = {});

// A RenderQueue at `queue` with its list at +8 (WriteCommandList) and the
// four published words: 0x8296B918 and 0x82970BD8 the list, 0x8296B91C and
// 0x82970BD4 the buckets at +64. Returns the list's address.
uint32_t WriteRenderQueue(const GuestImage& image, uint32_t queue = kRenderQueue, const ListLayout& layout = {});

// The render buckets' class table as the title holds it (slots 0 and 2 to
// 8: the destructor, the recording's begin, the add, the targets' capture,
// the queues' swap and the two queue getters) and the bucket queue's (its
// destructor), which the buckets' constructor and their users reach.
void WriteRenderBucketClasses(const GuestImage& image);

// A bucket queue's submissions in submission order, each with its bucket,
// node and depth. Read without a guest call, so from any thread while no one
// writes the queue.
struct Submission {
    uint32_t bucket, node;
    float depth;
};
std::vector<Submission> SubmittedIn(const GuestImage& image, uint32_t queue);

// The four words of a slot.
using SlotWords = std::array<uint32_t, 4>;

// Writes slots one after another from a start address and answers where each
// thing it wrote begins.
class SlotWriter {
public:
    SlotWriter(const GuestImage& image, uint32_t start) : image_(image), next_(start) {}

    uint32_t next() const { return next_; }  // the next free slot
    void MoveTo(uint32_t slot) { next_ = slot; }

    // One slot of four words.
    uint32_t Slot(const SlotWords& words);

    // A node slot: kind at +2 (any i16, so that bad kinds can be written),
    // link at +4, slot count at +8; bytes +0, +1 and +12 to +15 zero.
    uint32_t Node(int16_t kind, uint32_t link = 0, uint32_t slot_count = 0);
    uint32_t Node(command_list::NodeKind kind, uint32_t link = 0, uint32_t slot_count = 0) {
        return Node(static_cast<int16_t>(kind), link, slot_count);
    }

    // A list-form header {id, w1, w2, 0} and its items, one slot each.
    uint32_t ListCommand(uint32_t id, uint32_t w1, uint32_t w2, std::initializer_list<SlotWords> items = {});
    uint32_t ListCommand(command_list::CommandId id, uint32_t w1, uint32_t w2 = 0,
                         std::initializer_list<SlotWords> items = {}) {
        return ListCommand(static_cast<uint32_t>(id), w1, w2, items);
    }
    // A list-form header followed by raw data, padded with zero to whole
    // slots (vertices, indices, skipped bytes, packed items, blocks).
    uint32_t ListCommandWithData(uint32_t id, uint32_t w1, uint32_t w2, std::span<const uint8_t> data);
    // A header followed by `data_slots` slots of a filler pattern: the shape
    // of a command without caring for what its items hold.
    uint32_t ListCommandSpanning(uint32_t id, uint32_t w1, uint32_t w2, uint32_t data_slots);

    // A slot-form header {id, w1, w2, w3} and the `following` slots after it
    // (filled with a pattern).
    uint32_t SlotCommand(uint32_t id, uint32_t w1, uint32_t w2 = 0, uint32_t w3 = 0, uint32_t following = 0);

    // The end slot {36, 0, 0, 0}.
    uint32_t End();

    // A whole InlineLast node, as a recorder writes one draw: the node
    // {kind 5, link 0}, the commands `body` writes, and the end slot.
    template <class Body>
    uint32_t Draw(Body body) {
        const uint32_t node = Node(command_list::NodeKind::kInlineLast);
        body(*this);
        End();
        return node;
    }

    static constexpr uint32_t kFiller = 0x5A5A5A5Au;

private:
    const GuestImage& image_;
    uint32_t next_;
};

}  // namespace test_support

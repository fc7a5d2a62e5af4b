/*
 * Lays out command-list and render-queue records in guest memory and reads a bucket queue's
 * submissions back out of it. WriteRenderQueue fills its embedded list through WriteCommandList,
 * then points the four published words at that queue. SlotWriter shares nothing with the list
 * record: it moves only its own cursor, so the list's used count and write pointer stay as
 * WriteCommandList left them. SubmittedIn only reads, following the entry chains that hang off the
 * queue's buckets.
 */
#include "support/render_recording.h"

#include <algorithm>
#include <utility>

#include "command_list/list_record.h"
#include "records/render_buckets.h"

namespace test_support {

namespace cl = command_list;

// Both buffers share one block: with the default capacity of 4096 slots of 16 bytes, buffer 1
// starts 65,536 bytes after buffer 0. Any nonzero buffer index selects buffer 1, though the index
// is stored as given.
void WriteCommandList(const GuestImage& image, uint32_t list, const ListLayout& layout) {
    const uint32_t buffer0 = layout.storage;
    const uint32_t buffer1 = layout.storage + layout.capacity * cl::kSlotSize;
    const uint32_t current = layout.buffer_index == 0 ? buffer0 : buffer1;
    image.Write<uint32_t>(list + cl::kVtable, cl::kClassTable);
    image.Write<uint32_t>(list + cl::kBufferIndex, layout.buffer_index);
    image.Write<uint32_t>(list + cl::kCapacity, layout.capacity);
    image.Write<uint32_t>(list + cl::kUsed, 0);
    image.Write<uint32_t>(list + cl::kPreviousUsed, 0);
    image.Write<uint32_t>(list + cl::kStorage, layout.storage);
    image.Write<uint32_t>(list + cl::kBuffer0Base, buffer0);
    image.Write<uint32_t>(list + cl::kBuffer1Base, buffer1);
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin}) {
        image.Write<uint32_t>(list + field, current);
    }
    image.Write<uint32_t>(list + cl::kOpenFlag, 0);  // the flag byte and its padding
}

// The buckets record is only addressed here, not filled in. A second call with another queue
// redirects all four published words to it.
uint32_t WriteRenderQueue(const GuestImage& image, uint32_t queue, const ListLayout& layout) {
    const uint32_t list = queue + kQueueList;
    const uint32_t buckets = queue + kQueueBuckets;
    image.Write<uint32_t>(queue, kRenderQueueClass);
    WriteCommandList(image, list, layout);
    image.Write<uint32_t>(kPublishedList, list);
    image.Write<uint32_t>(kPublishedBuckets, buckets);
    image.Write<uint32_t>(kReplayList, list);
    image.Write<uint32_t>(kReplayBuckets, buckets);
    return list;
}

// The cursor is not checked against a capacity; the caller keeps the slots inside the buffer.
uint32_t SlotWriter::Slot(const SlotWords& words) {
    const uint32_t at = next_;
    for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(at + 4 * i, words[i]);
    next_ += cl::kSlotSize;
    return at;
}

uint32_t SlotWriter::Node(int16_t kind, uint32_t link, uint32_t slot_count) {
    const uint32_t at = Slot({0, link, slot_count, 0});
    // Must follow the Slot call, whose zero first word would otherwise overwrite the kind.
    image_.Write<int16_t>(at + cl::kNodeKind, kind);
    return at;
}

uint32_t SlotWriter::ListCommand(uint32_t id, uint32_t w1, uint32_t w2, std::initializer_list<SlotWords> items) {
    const uint32_t header = Slot({id, w1, w2, 0});
    for (const SlotWords& item : items) Slot(item);
    return header;
}

uint32_t SlotWriter::ListCommandWithData(uint32_t id, uint32_t w1, uint32_t w2, std::span<const uint8_t> data) {
    const uint32_t header = Slot({id, w1, w2, 0});
    // Rounds up to whole slots: 20 bytes give 35 / 16 = 2 slots with 12 zero bytes at the end, and
    // empty data gives none.
    const uint32_t slots = static_cast<uint32_t>((data.size() + 15) / 16);
    for (uint32_t i = 0; i < slots * cl::kSlotSize; ++i) {
        image_.Write<uint8_t>(next_ + i, i < data.size() ? data[i] : 0);
    }
    // The bytes were written without Slot, so the cursor is advanced here.
    next_ += slots * cl::kSlotSize;
    return header;
}

// The caller must make data_slots agree with the size that the header words imply; nothing here
// compares them.
uint32_t SlotWriter::ListCommandSpanning(uint32_t id, uint32_t w1, uint32_t w2, uint32_t data_slots) {
    const uint32_t header = Slot({id, w1, w2, 0});
    for (uint32_t i = 0; i < data_slots; ++i) Slot({kFiller, kFiller, kFiller, kFiller});
    return header;
}

uint32_t SlotWriter::SlotCommand(uint32_t id, uint32_t w1, uint32_t w2, uint32_t w3, uint32_t following) {
    const uint32_t header = Slot({id, w1, w2, w3});
    for (uint32_t i = 0; i < following; ++i) Slot({kFiller, kFiller, kFiller, kFiller});
    return header;
}

uint32_t SlotWriter::End() { return Slot({cl::kEndCommand, 0, 0, 0}); }

namespace {

// Pairs of class table index and function address; an index is scaled by 4 to reach its word.
// Table words not listed keep their contents.
constexpr std::pair<uint32_t, uint32_t> kBucketSlots[] = {
    {0, 0x82590EA0u},  // RenderBuckets::Destroy
    {render_buckets::kSlotBeginRecording, 0x8258ED78u},
    {render_buckets::kSlotAdd, 0x8258EDC8u},
    {render_buckets::kSlotCaptureTargets, 0x8258ED00u},
    {render_buckets::kSlotSwapQueues, 0x8258ECE0u},
    {render_buckets::kSlotRecordingQueue, 0x8258ECF0u},
    {render_buckets::kSlotReplayQueue, 0x8258ECF8u},
};
constexpr uint32_t kBucketQueueDestroy = 0x82590C48u;

}  // namespace

void WriteRenderBucketClasses(const GuestImage& image) {
    for (const auto& [slot, function] : kBucketSlots) image.Write<uint32_t>(render_buckets::kBucketsClass + 4 * slot, function);
    image.Write<uint32_t>(render_buckets::kQueueClass, kBucketQueueDestroy);
}

std::vector<Submission> SubmittedIn(const GuestImage& image, uint32_t queue) {
    namespace rb = render_buckets;
    const auto w = [&](uint32_t at) { return image.Read<uint32_t>(at); };
    // Carries the sort key, which Submission has no field for.
    struct Numbered {
        float number;
        Submission s;
    };
    std::vector<Numbered> all;
    const uint32_t buckets = w(queue + rb::kQueueBuckets);
    for (uint32_t b = 0; b < w(queue + rb::kQueueBucketCount); ++b)
        for (uint32_t e = w(buckets + rb::kBucketSize * b + rb::kBucketFirst); e != 0; e = w(e + rb::kEntryNext))
            all.push_back({image.Read<float>(e + rb::kEntryNumber),
                           {b, w(e + rb::kEntryNode), image.Read<float>(e + rb::kEntryDepth)}});
    // The walk gathers entries bucket by bucket, so the number restores the order across buckets:
    // numbers 1 and 3 in bucket 0 and 2 in bucket 1 come out as buckets 0, 1, 0. Equal numbers
    // keep the walk's order.
    std::stable_sort(all.begin(), all.end(), [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    std::vector<Submission> out;
    for (const Numbered& n : all) out.push_back(n.s);
    return out;
}

}  // namespace test_support

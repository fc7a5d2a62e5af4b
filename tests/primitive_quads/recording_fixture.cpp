/*
 * Builds the guest memory that primitive recorders run against and reads back what they left
 * there. The constructor lays out the render queue, its list and the buckets object, and fills
 * slots and the first bytes of memory with known patterns. A test then writes its batch, calls
 * RunGuest and compares the list with a Golden image, whose unset words default to the fill
 * pattern. Calls out of the recorder land in fakes_, from which Submissions and OwnerCalls take
 * registers and order. The list and buckets must be in place before RunGuest, because the recorder
 * finds them through guest memory.
 */
#include "recording_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "records/primitive_quads.h"

namespace primitive_quads_test {

namespace cl = command_list;
namespace pq = primitive_quads;

namespace {

constexpr uint32_t kSecondQueue = kScratch + 0x00500000u;
// The second list's slots start 12 MB above kScratch, well clear of the small objects placed from
// +0x1000 to +0x4300.
constexpr uint32_t kSecondStorage = kScratch + 0x00C00000u;
constexpr uint32_t kZeroPageBytes = 256;

// The render owner's interface and render queue, and the functions of their
// tables (addresses of no guest function).
constexpr uint32_t kInterface = kScratch + 0x4000;
constexpr uint32_t kInterfaceTable = kScratch + 0x4100;
constexpr uint32_t kQueue = kScratch + 0x4200;
constexpr uint32_t kQueueTable = kScratch + 0x4300;
constexpr uint8_t kZeroPagePattern = 0xE7;

// Fills 64 slots of four words, 1024 bytes; an expected kKept word holds only within that range.
void FillSlots(const test_support::GuestImage& image, uint32_t from) {
    for (uint32_t i = 0; i < kFilledSlots * 4; ++i) image.Write<uint32_t>(from + 4 * i, kKept);
}

}  // namespace

Golden& Golden::Slot(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    words_.insert(words_.end(), {w0, w1, w2, w3});
    return *this;
}

// The kind shares its word with bytes +0 and +1: Node(5, 0) expects 0xC5C50005, or 0x00000005 with
// zero_top. The cast to uint16_t keeps the sign bits of a negative kind out of the upper half.
Golden& Golden::Node(int16_t kind, uint32_t link, uint32_t w2, uint32_t w3, bool zero_top) {
    const uint32_t top = zero_top ? 0u : (kKept & 0xFFFF0000u);
    return Slot(top | static_cast<uint16_t>(kind), link, w2, w3);
}

Golden& Golden::TransformHeader() {
    // Bytes +12 = first register 0, +13 = four registers; +14 and +15 kept.
    return Slot(7, 0, 1, 0x00040000u | (kKept & 0xFFFFu));
}

// Six words are one and a half slots, and vertices are packed without a gap: four fill 6 slots
// exactly, while five end halfway through the eighth and need PadSlot.
Golden& Golden::Vertex(float x, float y, float z, uint32_t colour, uint32_t u, uint32_t v) {
    words_.insert(words_.end(), {Bits(x), Bits(y), Bits(z), colour, u, v});
    return *this;
}

Golden& Golden::PadSlot() {
    while (words_.size() % 4 != 0) words_.push_back(kKept);
    return *this;
}

RecordingWorld::RecordingWorld() {
    list_ = test_support::WriteRenderQueue(image_);
    buckets_ = test_support::kRenderQueue + test_support::kQueueBuckets;
    // BufferBase reads the list record, so the list has to be written before its slots can be
    // filled.
    FillSlots(image_, BufferBase(list_));
    image_.Write<uint32_t>(kBucketsTable + 4 * pq::kBucketsAddSlot, kAdd);
    WriteBuckets(buckets_);
    image_.Write<uint32_t>(pq::kBuckets, buckets_);
    image_.Write<uint32_t>(pq::kList, list_);
    image_.Write<float>(pq::kQuadDepthWord, kQuadZ);
    image_.Write<float>(pq::kSubmitDepthWord, kDepth);
    for (uint32_t i = 0; i < kZeroPageBytes; ++i) image_.Write<uint8_t>(i, kZeroPagePattern);
    fakes_.Bind(kAdd);
}

void RecordingWorld::RunGuest(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    function(ctx, image_.base());
    // The stack pointer must be back where MakeContext put it, which catches a function that
    // leaves its frame behind.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100) << "the frame was not given back";
}

// Checks just the words the golden image holds, so a test that wants to show nothing was written
// further on must add a kept slot at the end. A difference at word 9 is reported as slot 2, word
// 1, counted from first_slot.
std::string RecordingWorld::Compare(const Golden& golden, uint32_t list, uint32_t first_slot) const {
    std::string differences;
    const uint32_t from = BufferBase(list) + first_slot * cl::kSlotSize;
    const auto& words = golden.words();
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t actual = image_.Read<uint32_t>(from + 4 * static_cast<uint32_t>(i));
        if (actual != words[i]) {
            differences += fmt::format("slot {} word {}: 0x{:08X}, expected 0x{:08X}\n", first_slot + i / 4, i % 4,
                                       actual, words[i]);
        }
    }
    return differences;
}

// Leaves the primitive targets alone: a test that wants this list used must store the returned
// address itself.
uint32_t RecordingWorld::WriteSecondList() {
    test_support::ListLayout layout;
    layout.storage = kSecondStorage;
    const uint32_t list = kSecondQueue + test_support::kQueueList;
    test_support::WriteCommandList(image_, list, layout);
    FillSlots(image_, BufferBase(list));
    return list;
}

void RecordingWorld::WriteBuckets(uint32_t buckets) const { image_.Write<uint32_t>(buckets, kBucketsTable); }

void RecordingWorld::WriteRenderOwner(uint32_t list, uint32_t buckets) {
    image_.Write<uint32_t>(pq::kRenderOwner, kInterface);
    image_.Write<uint32_t>(kInterface, kInterfaceTable);
    image_.Write<uint32_t>(kInterfaceTable + 4 * pq::kOwnerQueueSlot, kOwnerQueue);
    image_.Write<uint32_t>(kQueue, kQueueTable);
    image_.Write<uint32_t>(kQueueTable + 4 * pq::kQueueListSlot, kQueueList);
    image_.Write<uint32_t>(kQueueTable + 4 * pq::kQueueBucketsSlot, kQueueBuckets);
    // Each fake answers in r3 with the object the next lookup starts from: interface to queue,
    // then queue to list or buckets. The lambdas capture by value because they run after this
    // function has returned.
    fakes_.Bind(kOwnerQueue, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kQueue; });
    fakes_.Bind(kQueueList, [list](PPCContext& ctx, uint8_t*) { ctx.r3 = list; });
    fakes_.Bind(kQueueBuckets, [buckets](PPCContext& ctx, uint8_t*) { ctx.r3 = buckets; });
}

std::vector<uint32_t> RecordingWorld::OwnerCalls() const {
    std::vector<uint32_t> order;
    for (const auto& call : fakes_.Calls()) {
        // Submissions go through the same fakes, so they are dropped to leave the owner lookups.
        if (call.address != kAdd) order.push_back(call.address);
    }
    return order;
}

bool RecordingWorld::ZeroPageUntouched() const {
    for (uint32_t i = 0; i < kZeroPageBytes; ++i) {
        if (image_.Read<uint8_t>(i) != kZeroPagePattern) return false;
    }
    return true;
}

std::vector<Submission> RecordingWorld::Submissions() const {
    std::vector<Submission> submissions;
    for (const auto& call : fakes_.CallsTo(kAdd)) {
        // Registers are taken as they were on entry to the fake; f1 holds a double, which is why
        // tests widen kDepth before comparing.
        submissions.push_back({static_cast<uint32_t>(call.at_entry.r3), static_cast<uint32_t>(call.at_entry.r4),
                               static_cast<uint32_t>(call.at_entry.r5), call.at_entry.f1});
    }
    return submissions;
}

uint32_t RecordingWorld::Used(uint32_t list) const { return image_.Read<uint32_t>(list + cl::kUsed); }

// Follows the list's current buffer index on each call instead of assuming the first buffer.
uint32_t RecordingWorld::BufferBase(uint32_t list) const {
    const uint32_t index = image_.Read<uint32_t>(list + cl::kBufferIndex);
    return image_.Read<uint32_t>(list + cl::BufferBaseField(index));
}

// The words in rest land from kQuadRed onwards: red, green, blue and alpha for a plain quad, or
// u0, v0, u1, v1, texture and selector for a textured one. Words not given keep their earlier
// value.
void RecordingWorld::WriteQuad(uint32_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                               std::initializer_list<uint32_t> rest) {
    image_.Write<uint32_t>(kBatch + pq::kKind, kind);
    image_.Write<int32_t>(kBatch + pq::kQuadX, x);
    image_.Write<int32_t>(kBatch + pq::kQuadY, y);
    image_.Write<int32_t>(kBatch + pq::kQuadWidth, w);
    image_.Write<int32_t>(kBatch + pq::kQuadHeight, h);
    WriteWords(kBatch + pq::kQuadRed, rest);
}

void RecordingWorld::WriteMatrix(uint32_t at, const float (&m)[16]) const {
    for (uint32_t i = 0; i < 16; ++i) image_.Write<float>(at + 4 * i, m[i]);
}

void RecordingWorld::WriteWords(uint32_t at, std::initializer_list<uint32_t> words) const {
    uint32_t offset = 0;
    for (uint32_t word : words) {
        image_.Write<uint32_t>(at + offset, word);
        offset += 4;
    }
}

}  // namespace primitive_quads_test

// The model drawing's guest world and its host model. The world: a model
// record with a test class table (slot 1 the per-entry hook), parts with
// their mesh blocks and entries built from small plans, a shader table, a
// package list whose slots 5 and 6 answer textures made from their
// arguments, float4 and 32-byte track sets, the render queue's command list
// with its buffer pre-filled with a pattern, and a draw queue whose slot 4
// notes each run of items. The host model writes, from the drawing's rules,
// every word each recorder writes into a copy of the buffer's words and the
// queue calls it makes, so that a test compares the whole image.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <xmmintrin.h>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/model.h"
#include "records/model_drawing.h"
#include "records/track_sets.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/title_constants.h"

namespace drawing_test {

namespace md = model_drawing;
namespace ts = track_sets;
using test_support::kScratch;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kModel = kScratch + 0x00100000u;
inline constexpr uint32_t kModelClass = kScratch + 0x00100800u;
inline constexpr uint32_t kParts = kScratch + 0x00101000u;
inline constexpr uint32_t kMeshBlocks = kScratch + 0x00102000u;  // 0x4000 per part
inline constexpr uint32_t kShaderTable = kScratch + 0x0010A000u;
inline constexpr uint32_t kWeightTable = kScratch + 0x0010B000u;
inline constexpr uint32_t kSkinnedHeaders = kScratch + 0x0010B100u;  // +412 and +420 of a computed part
inline constexpr uint32_t kPackageList = kScratch + 0x0010C000u;
inline constexpr uint32_t kPackageClass = kScratch + 0x0010C100u;
inline constexpr uint32_t kFloat4Block = kScratch + 0x0010D000u;
inline constexpr uint32_t kFloat4Slots = kScratch + 0x0010D100u;
inline constexpr uint32_t kBlock32 = kScratch + 0x0010D800u;
inline constexpr uint32_t kSlots32 = kScratch + 0x0010D900u;
inline constexpr uint32_t kMatrixA = kScratch + 0x0010E000u;
inline constexpr uint32_t kMatrixB = kScratch + 0x0010E040u;
inline constexpr uint32_t kPixelVector = kScratch + 0x0010E100u;
inline constexpr uint32_t kRange = kScratch + 0x0010E110u;
inline constexpr uint32_t kQueueObject = kScratch + 0x0010F000u;
inline constexpr uint32_t kQueueClass = kScratch + 0x0010F010u;
inline constexpr uint32_t kLibraryTables = kScratch + 0x00110000u;  // first at +0, second at +0x100
inline constexpr uint32_t kSecondBlockProbe = kScratch + 0x00111000u;

inline constexpr uint32_t kFakeCode = 0x825E8000u;
inline constexpr uint32_t kHook = kFakeCode + 0x00u;
inline constexpr uint32_t kQueueAdd = kFakeCode + 0x10u;
inline constexpr uint32_t kResourceAt = kFakeCode + 0x20u;
inline constexpr uint32_t kSpecialLookup = kFakeCode + 0x30u;

inline constexpr uint32_t kFloat4Count = 6;
inline constexpr uint32_t kCount32 = 3;
inline constexpr uint32_t kPairs = 3;

// The engine's words the draw reads that the engine writes at its set-up
// (not title data): the shader tables' registration, the declaration tables
// and their selectors, the vectors and the lighting state.
inline constexpr uint32_t kFirstShaderTable = 0x8296B7B4u;
inline constexpr uint32_t kSecondShaderTable = 0x8296B7B8u;
inline constexpr uint32_t kDeclarationTables = 0x8296B7BCu;  // 77 words to 0x8296B8EF
inline constexpr uint32_t kEntrySelector = 0x8265EC00u;
inline constexpr uint32_t kVariantSelector = 0x8265EC48u;
inline constexpr uint32_t kBucketWords = 0x8296B8FCu;  // five words

// What a fake texture lookup answers: its slot and arguments in one word.
inline uint32_t TextureWord(uint32_t slot, uint32_t package, uint32_t resource) {
    return (slot == md::kSpecialSampler ? 0x5E000000u : 0x7E000000u) | (package & 0xFFu) << 8 | (resource & 0xFFu);
}
// The pattern a buffer word holds before the draw.
inline uint32_t Pattern(uint32_t address) { return 0xA5000000u | ((address >> 2) & 0x00FFFFFFu); }
inline uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }
inline float AsFloat(uint32_t word) { return std::bit_cast<float>(word); }

struct EntryPlan {
    uint32_t textures = 0;                       // +128
    std::array<int32_t, 4> tracks{-1, -1, -1, -1};  // +208
    int32_t track32 = -1;                        // +396
    uint32_t flags = 0;                          // +104
    int32_t special_package = -1, special_resource = -1;
    uint32_t marked = 0;        // +388
    uint32_t mask_bits = 0;     // +404
    uint32_t library = 0;       // +392
    uint32_t pair = 1;          // +96
    uint32_t blend = 2;         // +108
};

struct PartPlan {
    uint32_t kind = 0;
    std::array<uint32_t, 3> codes{4, 5, 7};
    std::vector<EntryPlan> list0{EntryPlan{}};
    std::vector<EntryPlan> list1;
    uint32_t wait_handle = 0;  // of a computed part's weight table
};

struct QueueCall {
    uint32_t items = 0;
    uint32_t bucket = 0;
    uint32_t sort = 0;  // f1's single bits
    std::vector<std::pair<uint16_t, uint32_t>> item_words;  // kind, sequence of each item
    bool operator==(const QueueCall&) const = default;
};
inline void PrintTo(const QueueCall& c, std::ostream* os) {
    *os << std::hex << "{items 0x" << c.items << ", bucket 0x" << c.bucket << ", sort 0x" << c.sort << ", [";
    for (const auto& [kind, at] : c.item_words) *os << " {" << kind << ", 0x" << at << "}";
    *os << " ]}";
}

class DrawingWorld {
public:
    explicit DrawingWorld(ConstantSet set = ConstantSet::kPlausible);

    const test_support::GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    uint32_t list() const { return list_; }
    ConstantSet set() const { return set_; }
    test_support::FakeCallees& fakes() { return fakes_; }

    // Writes the parts (part i at kParts + 544 i) and their entries.
    void WriteParts(const std::vector<PartPlan>& parts);
    uint32_t Part(uint32_t part) const { return kParts + model::kPartSize * part; }
    uint32_t Entry(uint32_t part, uint32_t list, uint32_t index) const;
    void SetCapacity(uint32_t slots) const { image_.Write<uint32_t>(list_ + command_list::kCapacity, slots); }
    // The model has no package list (+48 = 0).
    void DropPackageList() const { image_.Write<uint32_t>(kModel + model::kPackageList, 0); }

    const std::vector<QueueCall>& queued() const { return queued_; }

    // Runs a guest function with the given argument registers.
    PPCContext Run(PPCFunc* function, std::initializer_list<uint64_t> args);

    // The buffer's words from its base, `slots` slots long, as they are now.
    std::vector<uint32_t> BufferWords(uint32_t slots) const;

private:
    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t list_ = 0;
    std::vector<QueueCall> queued_;
};

// The host model's list: slots written from a start, word by word.
class HostList {
public:
    HostList(const DrawingWorld& world, uint32_t start) : world_(world), next_(start) {}
    uint32_t next() const { return next_; }
    // A command slot {id, count, third} and `items` item slots after it; the
    // answer is the header's address.
    uint32_t Command(uint32_t id, uint32_t count, uint32_t third, uint32_t items);
    uint32_t Command(uint32_t id, uint32_t count, uint32_t third) { return Command(id, count, third, count); }
    void Word(uint32_t address, uint32_t value) { writes[address] = value; }
    void Words(uint32_t address, std::initializer_list<uint32_t> values);
    void CopyWords(uint32_t to, uint32_t from, uint32_t count);  // from the guest image
    uint32_t Guest(uint32_t address) const { return world_.image().Read<uint32_t>(address); }
    void Skip(uint32_t slots) { next_ += md::kSlotSize * slots; }

    std::map<uint32_t, uint32_t> writes;

private:
    const DrawingWorld& world_;
    uint32_t next_;
};

struct Expected {
    std::map<uint32_t, uint32_t> writes;
    std::vector<QueueCall> queued;
    uint32_t end = 0;  // the first slot after everything written
};

// The host model's recorders, from the list's current write pointer.
struct RecordArgs {
    uint32_t part = 0;
    uint32_t simple = 0;
    uint32_t pixel = 0;
    uint32_t range = 0;
};
Expected HostRecord(const DrawingWorld& world, const RecordArgs& args);
struct SimpleArgs {
    uint32_t part = 0;
    uint32_t list_selector = 0;
    uint32_t mask = 0;
    uint32_t marked = 0;
};
Expected HostRecordSimple(const DrawingWorld& world, const SimpleArgs& args);
// IsPartVisible from its rules, with M = B x A as given.
bool HostVisible(const DrawingWorld& world, const std::array<float, 16>& m, uint32_t part);
// Lighting::FillBlock's 35 registers (140 words), flush-to-zero on.
std::vector<uint32_t> HostFill(const DrawingWorld& world);

// Checks the buffer against the pattern and the expected writes, through
// `slots` slots from the buffer's base.
void ExpectImage(const DrawingWorld& world, const std::map<uint32_t, uint32_t>& writes, uint32_t slots);

std::array<float, 16> ReadMatrix(const DrawingWorld& world, uint32_t at);
void WriteMatrix(const DrawingWorld& world, uint32_t at, const std::array<float, 16>& m);
std::array<float, 16> Product(const std::array<float, 16>& a, const std::array<float, 16>& b);

}  // namespace drawing_test

// The model recorders' guest world: an engine model with the game model's
// override words, parts with their mesh blocks and entries built from small
// plans, a shader-pair table, a texture source whose sixth and seventh
// operations answer textures made from their arguments, float4 and 32-byte
// track sets, the render queue's command list with its buffer pre-filled with
// a pattern (so that words no recorder names are checked to survive), a group
// collector whose fifth operation notes every group handed to it with the
// group's slots as they stood, the key words and the title's tables written
// from the shared constant sets. HostSlots is the host side: the words a
// recording should leave, written from the recorders' rules, compared with
// the whole buffer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::model_recording {

using physics::ConstantSet;

// Where the world's records lie. The default is free scratch memory; a test
// may move the model, its parts, its mesh blocks or the ModelPart record to
// the top of the window.
struct Layout {
    uint32_t model = kScratch + 0x00100000u;       // 464 bytes (a game model)
    uint32_t parts = kScratch + 0x00101000u;       // 544 bytes a part
    uint32_t meshes = kScratch + 0x00108000u;      // one block a part, `mesh_stride` apart
    uint32_t mesh_stride = 0x4000u;
    uint32_t model_part = kScratch + 0x0010F800u;  // the 240-byte ModelPart record
};

inline constexpr uint32_t kModelClass = kScratch + 0x00110000u;
inline constexpr uint32_t kShaderPairs = kScratch + 0x00110100u;
inline constexpr uint32_t kSource = kScratch + 0x00110400u;  // the texture source object
inline constexpr uint32_t kSourceClass = kScratch + 0x00110410u;
inline constexpr uint32_t kCollectorObject = kScratch + 0x00110500u;
inline constexpr uint32_t kCollectorClass = kScratch + 0x00110510u;
inline constexpr uint32_t kTrackBlock = kScratch + 0x00111000u;
inline constexpr uint32_t kTrackValues = kScratch + 0x00111100u;
inline constexpr uint32_t kColourBlock = kScratch + 0x00111800u;
inline constexpr uint32_t kColourSlots = kScratch + 0x00111900u;
inline constexpr uint32_t kSkinRecord = kScratch + 0x00112000u;
inline constexpr uint32_t kExternalHeaders = kScratch + 0x00112100u;  // +412 and +420 of an external part
inline constexpr uint32_t kCameraMatrix = kScratch + 0x00113000u;
inline constexpr uint32_t kObjectMatrix = kScratch + 0x00113040u;
inline constexpr uint32_t kLibraryTables = kScratch + 0x00114000u;  // First at +0, Second at +0x1000

// Fake code addresses of the world's virtual operations.
inline constexpr uint32_t kFakeCode = 0x825E9000u;
inline constexpr uint32_t kHook = kFakeCode + 0x00u;       // the model's slot 1
inline constexpr uint32_t kProvider = kFakeCode + 0x10u;   // the source's sixth operation
inline constexpr uint32_t kStage6Op = kFakeCode + 0x20u;   // the source's seventh operation
inline constexpr uint32_t kCollectorAdd = kFakeCode + 0x30u;

inline constexpr uint32_t kPairs = 3;         // shader pairs of the model
inline constexpr uint32_t kTrackCount = 5;    // float4 tracks
inline constexpr uint32_t kColourTrackCount = 3;
inline constexpr uint32_t kLibraryEntries = 0x400;  // of each shader table

// The key words the world's globals hold.
inline constexpr uint32_t kKeyList0 = 0x6B300C01u;
inline constexpr uint32_t kKeyList1 = 0x6B300002u;
inline constexpr uint32_t kKeyPlain = 0x6B300803u;

inline uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }
inline float AsFloat(uint32_t word) { return std::bit_cast<float>(word); }
// The pattern a buffer word holds before the recording.
inline uint32_t Pattern(uint32_t address) { return 0xA5000000u | ((address >> 2) & 0x00FFFFFFu); }
// What the fake texture source answers: its slot (5 or 6) and both arguments
// in one word.
inline uint32_t TextureWord(uint32_t slot, uint32_t a, uint32_t b) {
    return (slot == 6 ? 0x6E000000u : 0x7E000000u) | (a & 0xFFFu) << 12 | (b & 0xFFFu);
}

struct EntryPlan {
    uint32_t kind = 0;                              // +392
    uint32_t source = 0;                            // +408
    int32_t stages = 0;                             // +128
    uint32_t flags = 0;                             // +104
    uint32_t material = 1;                          // +96
    uint32_t blend = 2;                             // +108
    std::array<int32_t, 4> tracks{-1, -1, -1, -1};  // +208
    int32_t colour_track = -1;                      // +396
    uint32_t marked = 0;                            // +388
    uint32_t cull = 2;                              // +344
    // Texture numbers (+176); 0 keeps the world's own ones.
    std::array<uint32_t, 4> numbers{};
};

struct PartPlan {
    uint32_t kind_a = 4;     // block A's kind (+260)
    uint32_t variant_b = 5;  // block B's variant (+276)
    uint32_t external = 0;   // +428
    uint32_t skin_word = 0;  // the skin record's +20
    std::vector<EntryPlan> list0{EntryPlan{}};
    std::vector<EntryPlan> list1;
};

// A group as the collector saw it when it was handed over.
struct HandedGroup {
    uint32_t group = 0, key = 0, depth = 0;  // depth: f1's single bits
    std::vector<std::pair<uint16_t, uint32_t>> slots;  // halfword +2 and word +4 of each slot up to the last
    uint32_t lr = 0;
    bool operator==(const HandedGroup&) const = default;
};
void PrintTo(const HandedGroup& g, std::ostream* os);

class World {
public:
    explicit World(ConstantSet set = ConstantSet::kPlausible, const Layout& layout = {});

    const GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    ConstantSet set() const { return set_; }
    const Layout& layout() const { return layout_; }
    FakeCallees& fakes() { return fakes_; }
    uint32_t list() const { return list_; }
    uint32_t model() const { return layout_.model; }

    // Writes the parts (part i at layout.parts + 544 i) and their entries;
    // the model's part count follows.
    void WriteParts(const std::vector<PartPlan>& parts);
    uint32_t Part(uint32_t part) const { return layout_.parts + 544 * part; }
    uint32_t Entry(uint32_t part, uint32_t list, uint32_t index) const;
    // The ModelPart record bound to `part_index` of the model (by part name).
    void WriteModelPart(int32_t part_index) const;

    void SetCapacity(uint32_t slots) const;
    uint32_t WritePointer() const;
    bool ChunkOpen() const;
    // The model has no texture source (+48 = 0).
    void DropTextureSource() const;
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    const std::vector<HandedGroup>& handed() const { return handed_; }

    // Runs a guest function with the given argument registers.
    PPCContext Run(PPCFunc* function, std::initializer_list<uint64_t> args, uint32_t lr = 0x82400000u);

private:
    ConstantSet set_;
    Layout layout_;
    GuestImage image_;
    FakeCallees fakes_{image_};
    uint32_t list_ = 0;
    std::vector<HandedGroup> handed_;
};

// The expected words: slots written from a start, word by word, over the
// pattern the buffer held.
class HostSlots {
public:
    HostSlots(const World& world, uint32_t start) : world_(world), next_(start) {}
    uint32_t next() const { return next_; }
    void MoveTo(uint32_t slot) { next_ = slot; }
    void Skip(uint32_t slots) { next_ += 16 * slots; }
    // A command slot {id, count, third} (word 3 untouched) and `items` item
    // slots after it; the answer is the header's address.
    uint32_t Command(uint32_t id, uint32_t count, uint32_t third, uint32_t items);
    uint32_t Command(uint32_t id, uint32_t count, uint32_t third = 0) { return Command(id, count, third, count); }
    // The words of the next item slot, from its word 0.
    void Item(std::initializer_list<uint32_t> words);
    void Word(uint32_t address, uint32_t value) { writes[address] = value; }
    // A guest word as the world holds it (an entry's, a table's).
    uint32_t Guest(uint32_t address) const { return world_.Word(address); }
    // A reference slot: halfword +2 and word +4, the rest untouched.
    void Reference(uint32_t slot, uint16_t kind, uint32_t chunk);

    std::map<uint32_t, uint32_t> writes;

private:
    const World& world_;
    uint32_t next_;
    uint32_t item_ = 0;  // where Item writes next
};

// Checks `slots` slots from `from` against the pattern and the expected
// writes, naming every word that differs.
void ExpectSlots(const World& world, const std::map<uint32_t, uint32_t>& writes, uint32_t from, uint32_t slots);

}  // namespace test_support::model_recording

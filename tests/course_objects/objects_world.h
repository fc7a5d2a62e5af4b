// The course objects' world: a scenery record whose course area model holds
// the fixed, flag, event and placement lists over models of its own, the
// race data the show tests read, the race-flow record that gives the first
// placement group, a camera pass with distinct matrices, the placement blocks
// of the title's data, and the shared title constants. The model recorder,
// the light billboards' draw, the package's entry lookup and the pointer
// vector's bind are recording fakes that note what each call sees; the host
// model below is written from the title's rules, with the show tables of the
// second transcription.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "records/course_objects.h"
#include "support/course_scenery_image.h"
#include "support/title_constants.h"

namespace test_support::course_objects_world {

using physics::ConstantSet;

// Where the world's records lie.
inline constexpr uint32_t kScenery = 0x48000000u;
inline constexpr uint32_t kArea = 0x48001000u;       // the course area model (3,824 bytes)
inline constexpr uint32_t kVectorTable = 0x48002000u;
inline constexpr uint32_t kView = 0x48003000u;
inline constexpr uint32_t kSets = 0x48004000u;       // animation sets a test writes
inline constexpr uint32_t kLightTables = 0x48008000u;
inline constexpr uint32_t kModels = 0x48010000u;     // model m at + 0x200 m
inline constexpr uint32_t kModelStride = 0x200u;
inline constexpr uint32_t kRace = 0x48100000u;       // 670,464 bytes
inline constexpr uint32_t kRaceFlow = 0x48200000u;
inline constexpr uint32_t kPassIndex = 3;
inline constexpr uint32_t kBindMethod = 0x82594718u;  // PtrVector::Set, the vector table's slot 4
inline constexpr uint32_t kEntryBase = 0x5A000000u;   // the package fake's entry of key k: + 16 k
inline constexpr uint32_t kTestReturn = 0x82100004u;

constexpr uint32_t Model(uint32_t m) { return kModels + kModelStride * m; }
uint32_t PassAddress();

// What a Scenery::DrawModel call saw.
struct ModelDraw {
    uint32_t lr = 0;
    uint32_t model = 0, part = 0, plain = 0, a = 0, b = 0;
    std::array<uint32_t, 16> view{}, world{};
    std::array<uint32_t, 4> colour{};
    uint32_t texture_source = 0, state = 0, animation_set = 0, shader_override = 0;
    uint32_t key0 = 0, key1 = 0;
    bool operator==(const ModelDraw&) const = default;
};
// What a LightBillboards::DrawIfAny call saw.
struct LightDraw {
    uint32_t lr = 0, view = 0;
    std::array<uint32_t, 10> list{};
    bool operator==(const LightDraw&) const = default;
};

// A model list's node chain: `links[j]` the next of node j (nodes not named
// end), node `first` the first; slot j holds node j's model unless `slots`
// names another.
struct Chain {
    uint16_t first = 0;
    std::vector<uint16_t> next;  // next[j] for node j; the others 0xFFFF
    std::vector<uint16_t> slots; // empty: slot j
};
Chain Straight(uint32_t models);

// The race's words.
struct Race {
    uint32_t key = 0;            // +4
    uint32_t setup_flags = 0;    // +20
    uint32_t flag_bits = 0;      // +24
    uint32_t object_flags = 0;   // +367332
    uint32_t event_mode = 0;     // +670448
    uint32_t item_mode = 0;      // +670452
    uint32_t stage_type = 0;     // the current stage's type
};

class ObjectsWorld {
public:
    explicit ObjectsWorld(ConstantSet set);

    uint32_t Word(uint32_t at) const { return s.Word(at); }
    void Put(uint32_t at, uint32_t value) const { s.Put(at, value); }
    void PutF(uint32_t at, float value) const;

    // A model list at `list`: its count word and chain, slot j's model
    // `models[j]` (Model(first_model + j) when empty).
    void WriteList(uint32_t list, uint32_t count, const Chain& chain, uint32_t first_model = 0) const;
    void WriteRace(const Race& race) const;
    void NoRace() const { Put(::course_objects::race::kPointer, 0); }
    // The race-flow record's first placement group g (through index q).
    void WriteFirstGroup(uint32_t g, uint32_t q = 2) const;
    // Block i of the title's data: placement (group, index) at (x, y, z, a).
    void WriteBlocks() const;
    static std::array<float, 4> PlacementOf(uint32_t item, uint32_t group, uint32_t index);
    // The placement list at `list` (normally kArea + 3180) with its 20
    // block addresses and item count.
    void WritePlacementWords(uint32_t list, uint32_t items) const;

    PPCContext Run(uint32_t address, std::initializer_list<uint64_t> args) { return s.RunArgs(address, args, kTestReturn); }

    // The event kind answered by the suite's stand-in of RaceData::EventKind
    // (unset: the translation runs).
    void AnswerEventKind(uint32_t kind);

    course_scenery::CourseSceneryImage s;
    ConstantSet set;
    std::vector<ModelDraw> draws;
    std::vector<LightDraw> lights;

private:
    static constexpr uint32_t kNoAnswer = 0xFFFFFFFEu;
    uint32_t event_kind_ = kNoAnswer;
};

// ---------------------------------------------------------------------------
// The host model.
namespace host {
// The k-th model of a list, as far as its count and chain reach.
std::optional<uint32_t> ModelAt(const GuestImage& image, uint32_t list, uint32_t k);
uint32_t WalkCount(const GuestImage& image, uint32_t list);
bool FlagShown(const Race& race, uint32_t k);
bool EventShown(const Race& race, int32_t kind, uint32_t k);
bool PlacementShown(const Race& race, uint32_t item);
// The event kind as the race's words give it (-1 none).
int32_t EventKind(const Race& race);
// W of a placement: the identity turned by the title's own RotateY twice and
// moved by its MultiplyTranslation, run on `copy` (a clone of the image).
std::array<uint32_t, 16> PlacementWorld(const GuestImage& copy, uint32_t placement);
std::array<uint32_t, 16> Identity();
std::array<uint32_t, 16> Matrix(const GuestImage& image, uint32_t at);
std::array<uint32_t, 4> ObjectColour(ConstantSet set);
// The draws of DrawPlacements(list, item, pass) on `image`.
std::vector<ModelDraw> Placements(const GuestImage& image, ConstantSet set, uint32_t list, uint32_t item,
                                  uint32_t pass);
// The draws of SceneryObjects::Draw(kScenery, kView).
std::vector<ModelDraw> Draw(const GuestImage& image, ConstantSet set, const Race& race, int32_t kind);
}  // namespace host

}  // namespace test_support::course_objects_world

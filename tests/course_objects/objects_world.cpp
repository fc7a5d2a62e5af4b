/*
 * Builds in guest memory the scenery, area model, view, race and placements that the course
 * objects' draw reads, and replaces the functions it calls with fakes that record each call. A
 * test fills the lists and the race, asks the host namespace for the expected draws, then runs the
 * guest function and compares the two. The host model starts from the models' words in the same
 * image, so it has to be asked before the run changes them. Floats are kept as their bits, so
 * comparisons are exact.
 */
#include "objects_world.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/course_objects.h"
#include "records/course_scenery.h"
#include "records/race_data.h"
#include "support/course_show_tables_second.h"
#include "support/race_image.h"

namespace test_support::course_objects_world {
namespace {

namespace co = ::course_objects;
namespace ml = ::course_scenery::model_list;
namespace second = ::test_support::course_show_second;

uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }

}  // namespace

uint32_t PassAddress() { return camera_pass::Pass(kPassIndex); }

// Links node j to j + 1 and ends the last one: Straight(3) gives 1, 2, kEnd. More models than
// nodes are cut to kNodeCount, and 0 gives a chain whose first node is already the end. Slots stay
// empty, which WriteList reads as slot j for node j.
Chain Straight(uint32_t models) {
    Chain chain;
    for (uint32_t j = 0; j < models && j < ml::kNodeCount; ++j)
        chain.next.push_back(j + 1 < models && j + 1 < ml::kNodeCount ? static_cast<uint16_t>(j + 1) : ml::kEnd);
    if (models == 0) chain.first = ml::kEnd;
    return chain;
}

// Leaves a world that draws nothing until a test fills a list. The fakes capture this, so the
// object has to stay at its address while they are installed.
ObjectsWorld::ObjectsWorld(ConstantSet constants) : s(constants), set(constants) {
    // The scenery record, its pointer vector's class table and the course
    // area model; the view record names the pass and two group keys.
    Put(kScenery + co::scenery::kAreaModel, kArea);
    // The pointer vector's first word is its class table, whose bind slot leads to kBindMethod;
    // the draw's virtual call therefore lands in a logged fake.
    Put(kScenery + co::scenery::kPointerVector, kVectorTable);
    Put(kVectorTable + 4 * co::scenery::kBindSlot, kBindMethod);
    Put(kArea + co::area_model::kAnimationSet, 0x4C0FFEE0u);
    for (uint32_t list : {co::area_model::kFixedList, co::area_model::kFlagList, co::area_model::kEventList,
                          co::area_model::kPlacementList})
        WriteList(kArea + list, 0, Straight(0));
    // The same index PassAddress uses, so the pass filled below is the one the view names.
    Put(kView + co::view::kPassIndex, kPassIndex);
    Put(kView + co::view::kKey0, 0x1D0B0001u);
    Put(kView + co::view::kKey1, 0x1D0B0002u);
    // The camera pass: every word distinct, the view at +144 among them.
    for (uint32_t w = 0; w < camera_pass::kRecordSize / 4; ++w) PutF(PassAddress() + 4 * w, 0.5f + 0.03125f * w);
    // Every model's words distinct, so that a word the draw did not write shows.
    for (uint32_t m = 0; m < 70; ++m)
        for (uint32_t word : {co::model::kTextureSource, co::model::kStateValue, co::model::kAnimationSet,
                              co::model::kShaderOverride})
            Put(Model(m) + word, 0x6D000000u + (m << 12) + word);
    WriteRace({});
    WriteFirstGroup(0);
    WriteBlocks();
    // The fakes.
    s.FakeUnlisted(kBindMethod);
    // Everything behind a pointer is read at the moment of the call, since the draw may rewrite a
    // model's words, its matrices and the key lists before the next one.
    s.Fake(co::fn::kDrawModel, [this](PPCContext& ctx, uint8_t*) {
        ModelDraw d;
        d.lr = static_cast<uint32_t>(ctx.lr);
        d.model = static_cast<uint32_t>(ctx.r3);
        d.part = static_cast<uint32_t>(ctx.r6);
        d.plain = static_cast<uint32_t>(ctx.r7);
        d.a = static_cast<uint32_t>(ctx.r8);
        d.b = static_cast<uint32_t>(ctx.r10);
        d.view = host::Matrix(s.image, static_cast<uint32_t>(ctx.r4));
        d.world = host::Matrix(s.image, static_cast<uint32_t>(ctx.r5));
        for (uint32_t k = 0; k < 4; ++k) d.colour[k] = Word(static_cast<uint32_t>(ctx.r9) + 4 * k);
        d.texture_source = Word(d.model + co::model::kTextureSource);
        d.state = Word(d.model + co::model::kStateValue);
        d.animation_set = Word(d.model + co::model::kAnimationSet);
        d.shader_override = Word(d.model + co::model::kShaderOverride);
        d.key0 = Word(co::k::kKeyList0);
        d.key1 = Word(co::k::kKeyList1);
        draws.push_back(d);
    });
    // Copies the ten words of the light list during the call, as the next group's list may take
    // the same memory.
    s.Fake(co::fn::kDrawIfAny, [this](PPCContext& ctx, uint8_t*) {
        LightDraw d;
        d.lr = static_cast<uint32_t>(ctx.lr);
        d.view = static_cast<uint32_t>(ctx.r3);
        for (uint32_t k = 0; k < 10; ++k) d.list[k] = Word(static_cast<uint32_t>(ctx.r4) + 4 * k);
        lights.push_back(d);
        ctx.r3 = 1;
    });
    // Gives every key an address of its own, so a test can tell from the address which key was
    // asked for: key 0x7A1 becomes kEntryBase + 0x7A10.
    s.Fake(co::fn::kEntryAddress, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = static_cast<uint32_t>(kEntryBase + 16 * static_cast<uint32_t>(ctx.r4));
    });
}

void ObjectsWorld::PutF(uint32_t at, float value) const { Put(at, F(value)); }

// Writes the count as given, even when it disagrees with the chain, and fills every node, so
// nothing of an earlier list remains. Nodes the chain leaves out end the walk and use their own
// index as slot. With first_model 30, slot 24 holds Model(54).
void ObjectsWorld::WriteList(uint32_t list, uint32_t count, const Chain& chain, uint32_t first_model) const {
    Put(list + ml::kCount, count);
    for (uint32_t j = 0; j < ml::kNodeCount; ++j) {
        s.image.Write<uint16_t>(list + ml::Next(j), j < chain.next.size() ? chain.next[j] : ml::kEnd);
        s.image.Write<uint16_t>(list + ml::Slot(j), j < chain.slots.size() ? chain.slots[j] : static_cast<uint16_t>(j));
        Put(list + ml::kModels + 4 * j, Model(first_model + j));
    }
    // Stored unchecked, so a test can start the walk outside the nodes.
    s.image.Write<uint16_t>(list + ml::kFirst, chain.first);
}

void ObjectsWorld::WriteRace(const Race& race) const {
    namespace rd = ::race_data;
    Put(rd::kPointer, kRace);
    Put(kRace + rd::kSetupKey, race.key);
    Put(kRace + rd::kSetupFlags, race.setup_flags);
    Put(kRace + rd::kWord24, race.flag_bits);
    Put(kRace + rd::kRaceFlags, race.object_flags);
    Put(kRace + rd::kSetupOrigin, race.event_mode);
    Put(kRace + rd::kRaceMode, race.item_mode);
    // The current stage is index 2, so the stage type goes into the third record; a draw that read
    // the first record would miss it.
    Put(kRace + rd::kStages + rd::stages::kCurrent, 2);
    Put(kRace + rd::kStages + rd::stages::kCount, 3 * rd::stages::kRecordSize);
    Put(kRace + rd::kStages + 2 * rd::stages::kRecordSize + rd::stage::kType, race.stage_type);
}

void ObjectsWorld::WriteFirstGroup(uint32_t g, uint32_t q) const {
    Put(co::race_flow::kPointer, kRaceFlow);
    Put(kRaceFlow + co::race_flow::kIndex, q);
    // The four marker values make a read of the wrong entry show. They have to be written before
    // g, as with q of 0 the first marker would otherwise replace it.
    for (uint32_t other = 0; other < 4; ++other) Put(kRaceFlow + co::race_flow::kGroups + 76 * other, 0xBAD00000u + other);
    Put(kRaceFlow + co::race_flow::kGroups + co::race_flow::kGroupStride * q, g);
}

// Gives each placement its own n, so that no two share a position or turn. Item 1, group 2, index
// 3 has n = 16 + 8 + 3 = 27 and so x 37, y 9.75, z -18.5 and a turn word of 2.375.
std::array<float, 4> ObjectsWorld::PlacementOf(uint32_t item, uint32_t group, uint32_t index) {
    const float n = static_cast<float>(16 * item + 4 * group + index);
    // Every placement above the lowest y but one per group (index 1), which
    // lies below it in both sets.
    const float y = index == 1 ? -2000.0f - n : 3.0f + 0.25f * n;
    return {10.0f + n, y, -5.0f - 0.5f * n, 0.125f * n - 1.0f};
}

// Fills the blocks that WritePlacementWords points the list at, one of pb::kSize bytes per item.
void ObjectsWorld::WriteBlocks() const {
    namespace pb = co::placement_block;
    for (uint32_t item = 0; item < co::placement_list::kItemCount; ++item)
        for (uint32_t group = 0; group < pb::kGroups; ++group)
            for (uint32_t index = 0; index < pb::kPerGroup; ++index) {
                const auto p = PlacementOf(item, group, index);
                for (uint32_t k = 0; k < 4; ++k)
                    PutF(pb::kData + pb::kSize * item + pb::Placement(group, index) + 4 * k, p[k]);
            }
}

void ObjectsWorld::WritePlacementWords(uint32_t list, uint32_t items) const {
    namespace pl = co::placement_list;
    for (uint32_t i = 0; i < pl::kItemCount; ++i)
        Put(list + pl::kBlocks + 4 * i, co::placement_block::kData + co::placement_block::kSize * i);
    // These three words are markers for host::Draw, which takes the values from the scenery, the
    // area and the race flow instead, so a word the draw failed to store would show.
    // host::Placements does read them from here.
    Put(list + pl::kAnimationSet, 0x11110000u);
    Put(list + pl::kPointerVector, 0x22220000u);
    Put(list + pl::kFirstGroup, 0);
    Put(list + pl::kItems, items);
}

// The fake is installed at the first call only and reads event_kind_ when it runs, so later calls
// just change the answer. Before the first call the function is not faked.
void ObjectsWorld::AnswerEventKind(uint32_t kind) {
    if (event_kind_ == kNoAnswer) s.Fake(co::fn::kEventKind, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = event_kind_; });
    event_kind_ = kind;
}

// ---------------------------------------------------------------------------
namespace host {

// The count is signed: 0xFFFFFFFF is -1 and gives no steps, while 65 is cut to the 64 nodes.
uint32_t WalkCount(const GuestImage& image, uint32_t list) {
    const int32_t count = static_cast<int32_t>(image.Read<uint32_t>(list + ml::kCount));
    if (count <= 0) return 0;
    return std::min<uint32_t>(static_cast<uint32_t>(count), ml::kNodeCount);
}

// Follows the chain k links from the first node and gives nothing once the index leaves the nodes,
// which is checked before each read. A looping chain still ends, after k links. The slot wraps, so
// 0x1234 reads model 52.
std::optional<uint32_t> ModelAt(const GuestImage& image, uint32_t list, uint32_t k) {
    uint32_t node = image.Read<uint16_t>(list + ml::kFirst);
    for (uint32_t step = 0; step < k && node < ml::kNodeCount; ++step) node = image.Read<uint16_t>(list + ml::Next(node));
    if (node >= ml::kNodeCount) return std::nullopt;
    const uint32_t slot = image.Read<uint16_t>(list + ml::Slot(node)) % ml::kNodeCount;
    return image.Read<uint32_t>(list + ml::kModels + 4 * slot);
}

// The size test comes first, so a list longer than the flag table hides its further models instead
// of reading past the table.
bool FlagShown(const Race& race, uint32_t k) {
    return k < second::kFlagBit.size() && (race.flag_bits & second::kFlagBit[k]) != 0;
}

// The order of the tests matters: mode 3, and mode 4 on a stage of type 0, show model 24 before
// bit 0x80 or the event kind is looked at. After that, index k has to match the kind, and from
// index 16 on bit 0x20 or 0x40 is needed too.
bool EventShown(const Race& race, int32_t kind, uint32_t k) {
    if (race.event_mode == 5) return false;
    if (race.event_mode == 3 || (race.event_mode == 4 && race.stage_type == 0)) return k == 24;
    if (kind == -1 || (race.object_flags & 0x80) != 0) return false;
    if (k >= second::kEventKind.size() || second::kEventKind[k] != kind) return false;
    return k < 16 || (race.object_flags & 0x60) != 0;
}

// An item shows when the key matches its entry and the item mode is either of the entry's two; key
// 2 with item mode 4 shows item 2.
bool PlacementShown(const Race& race, uint32_t item) {
    if ((race.object_flags & 0x80) != 0 || race.event_mode == 5 || item >= second::kPlacementKey.size()) return false;
    const auto& entry = second::kPlacementKey[item];
    return (race.item_mode == entry.mode_a || race.item_mode == entry.mode_b) && race.key == entry.key;
}

// Works out the kind from the race alone, with -1 for none. In mode 3, key 5 gives 21, key 21
// gives 14 and key 9 gives -1. Mode 8 is tested first, so a stage of type 1 does not change its
// answer.
int32_t EventKind(const Race& race) {
    const uint32_t c = race.key, f = race.setup_flags, m = race.item_mode;
    if (m == 8) {
        static constexpr int32_t kTimed[8] = {16, 17, 18, 19, 23, 23, 22, 23};
        return c < 8 ? kTimed[c] : -1;
    }
    if (m == 3 || m == 4 || m == 7 || race.stage_type == 1) {
        if (c <= 7) return static_cast<int32_t>(16 + c);
        if (c >= 11 && c <= 22) return static_cast<int32_t>(c - 7);
        return -1;
    }
    if (m != 2) return -1;
    // The first match wins: flags 0x3C give 2, 0x1C give 3, 0x14 give 1 because bit 0x8 is
    // missing, and 0 gives 0.
    if (f & 0x20) return 2;
    if ((f & 0x4) && (f & 0x8)) return 3;
    return (f & 0x10) ? 1 : 0;
}

std::array<uint32_t, 16> Matrix(const GuestImage& image, uint32_t at) {
    std::array<uint32_t, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = image.Read<uint32_t>(at + 4 * k);
    return m;
}

std::array<uint32_t, 16> Identity() {
    std::array<uint32_t, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = k % 5 == 0 ? F(1.0f) : 0;
    return m;
}

// Runs the title's own matrix functions, so the result has the same rounding as the draw's. They
// write to scratch memory, so copy has to be a clone and not the image under test.
std::array<uint32_t, 16> PlacementWorld(const GuestImage& copy, uint32_t placement) {
    constexpr uint32_t kOut = kScratch + 0x300000u;
    const auto identity = Identity();
    for (uint32_t k = 0; k < 16; ++k) copy.Write<uint32_t>(kOut + 4 * k, identity[k]);
    const float turn = std::bit_cast<float>(copy.Read<uint32_t>(placement + 12)) *
                       std::bit_cast<float>(copy.Read<uint32_t>(co::k::kTurnScale));
    copy.Write<uint32_t>(kOut + 0x400, F(turn));
    // Each call takes the matrix the one before it wrote, 64 bytes further on; the order counts,
    // because matrix products do not commute.
    race::Call(copy, &__imp__sub_820A67F8, {kOut + 64, kOut, kOut + 0x400});
    race::Call(copy, &__imp__sub_820A67F8, {kOut + 128, kOut + 64, co::k::kBaseTurn});
    race::Call(copy, &__imp__sub_820B0D68, {kOut + 192, kOut + 128, placement});
    return Matrix(copy, kOut + 192);
}

// Blue and alpha come from the same title word, which differs between the constant sets.
std::array<uint32_t, 4> ObjectColour(ConstantSet set) {
    const uint32_t zero = physics::TitleWordValue(co::k::kColourBA, set);
    return {physics::TitleWordValue(co::k::kColourR, set), physics::TitleWordValue(co::k::kColourG, set), zero, zero};
}

namespace {

// The models' words as the host's draws change them.
struct ModelWords {
    const GuestImage& image;
    std::map<uint32_t, std::array<uint32_t, 4>> changed;
    // Loads a model's words from the image at first use and afterwards returns the changed ones,
    // so a model in two lists keeps what the first list left. The order is texture source, state,
    // animation set, shader override.
    std::array<uint32_t, 4>& Of(uint32_t model) {
        auto [it, fresh] = changed.try_emplace(model);
        if (fresh)
            it->second = {image.Read<uint32_t>(model + co::model::kTextureSource),
                          image.Read<uint32_t>(model + co::model::kStateValue),
                          image.Read<uint32_t>(model + co::model::kAnimationSet),
                          image.Read<uint32_t>(model + co::model::kShaderOverride)};
        return it->second;
    }
    // Leaves the texture source alone but clears the animation set, so callers have to store
    // theirs afterwards.
    void Reset(uint32_t model) {
        auto& w = Of(model);
        w[1] = 1;
        w[2] = 0;
        w[3] = 0;
    }
    // Copies the words as they are now, so later changes to the model do not reach draws already
    // listed. Fields not set here keep ModelDraw's defaults, which the recorded call has to match.
    ModelDraw Drawn(uint32_t model, uint32_t lr, const std::array<uint32_t, 16>& view,
                    const std::array<uint32_t, 16>& world, const std::array<uint32_t, 4>& colour, uint32_t key0,
                    uint32_t key1) {
        const auto& w = Of(model);
        ModelDraw d;
        d.lr = lr;
        d.model = model;
        d.view = view;
        d.world = world;
        d.colour = colour;
        d.texture_source = w[0];
        d.state = w[1];
        d.animation_set = w[2];
        d.shader_override = w[3];
        d.key0 = key0;
        d.key1 = key1;
        return d;
    }
};

void PlacementDraws(const GuestImage& image, ConstantSet set, uint32_t list, uint32_t item, uint32_t pass,
                    uint32_t vector, uint32_t animation_set, uint32_t g, ModelWords& words, uint32_t key0,
                    uint32_t key1, std::vector<ModelDraw>& out) {
    namespace pl = co::placement_list;
    namespace pb = co::placement_block;
    if (item >= pl::kItemCount) return;
    const auto view = Matrix(image, pass + camera_pass::kViewProjection);
    const uint32_t block = image.Read<uint32_t>(list + pl::kBlocks + 4 * item);
    const float lowest = std::bit_cast<float>(physics::TitleWordValue(co::k::kLowestY, set));
    const uint32_t count = WalkCount(image, list);
    const GuestImage copy = image.Clone();
    const auto draw_group = [&](uint32_t model, uint32_t group, uint32_t lr) {
        for (uint32_t index = 0; index < pb::kPerGroup; ++index) {
            const uint32_t p = block + pb::Placement(group, index);
            // A placement exactly at the lowest y is still drawn; only one below it is skipped.
            if (std::bit_cast<float>(image.Read<uint32_t>(p + pb::kY)) < lowest) continue;
            out.push_back(words.Drawn(model, lr, view, PlacementWorld(copy, p), ObjectColour(set), key0, key1));
        }
    };
    const auto set_up = [&](uint32_t model) {
        words.Reset(model);
        words.Of(model)[0] = vector;
        words.Of(model)[2] = animation_set;
    };
    const auto first = count > 0 ? ModelAt(image, list, 0) : std::nullopt;
    if (!first) return;
    // Done even when g is 3 and the loop below draws nothing, so the first model's words change
    // either way.
    set_up(*first);
    for (uint32_t group = g; group < 3; ++group) draw_group(*first, group, co::sites::kFirstDraw);
    const auto second_model = count > 1 ? ModelAt(image, list, 1) : std::nullopt;
    if (!second_model) return;
    set_up(*second_model);
    // Group 3 belongs to the second model and is drawn whatever g is.
    draw_group(*second_model, 3, co::sites::kSecondDraw);
}

}  // namespace

// Expects the placement draw called on its own, so the pointer vector, animation set, first group
// and keys are those already in memory.
std::vector<ModelDraw> Placements(const GuestImage& image, ConstantSet set, uint32_t list, uint32_t item,
                                  uint32_t pass) {
    namespace pl = co::placement_list;
    ModelWords words{image, {}};
    std::vector<ModelDraw> out;
    PlacementDraws(image, set, list, item, pass, image.Read<uint32_t>(list + pl::kPointerVector),
                   image.Read<uint32_t>(list + pl::kAnimationSet), image.Read<uint32_t>(list + pl::kFirstGroup),
                   words, image.Read<uint32_t>(co::k::kKeyList0), image.Read<uint32_t>(co::k::kKeyList1), out);
    return out;
}

std::vector<ModelDraw> Draw(const GuestImage& image, ConstantSet set, const Race& race, int32_t kind) {
    namespace am = co::area_model;
    // One set of words serves all the lists, in the order they are drawn.
    ModelWords words{image, {}};
    std::vector<ModelDraw> out;
    const uint32_t area = image.Read<uint32_t>(kScenery + co::scenery::kAreaModel);
    const uint32_t vector = kScenery + co::scenery::kPointerVector;
    const uint32_t animation_set = image.Read<uint32_t>(area + am::kAnimationSet);
    const uint32_t key0 = image.Read<uint32_t>(kView + co::view::kKey0);
    const uint32_t key1 = image.Read<uint32_t>(kView + co::view::kKey1);
    const uint32_t pass = camera_pass::Pass(image.Read<uint32_t>(kView + co::view::kPassIndex));
    const auto view = Matrix(image, pass + camera_pass::kViewProjection);
    const auto draw_list = [&](uint32_t list, auto shown, bool reset, uint32_t lr) {
        const uint32_t count = WalkCount(image, list);
        for (uint32_t k = 0; k < count; ++k) {
            // k counts places in the chain, not models drawn, so a hidden model still uses up its
            // index.
            if (!shown(k)) continue;
            const auto model = ModelAt(image, list, k);
            // Once place k lies outside the nodes, every later place does too, so the list is
            // finished.
            if (!model) break;
            // Has to come before the two stores, or it would clear the animation set again. The
            // fixed list passes false and keeps the state and shader override found in the image.
            if (reset) words.Reset(*model);
            words.Of(*model)[0] = vector;
            words.Of(*model)[2] = animation_set;
            out.push_back(words.Drawn(*model, lr, view, Identity(), ObjectColour(set), key0, key1));
        }
    };
    draw_list(area + am::kFixedList, [](uint32_t) { return true; }, false, co::sites::kDrawFixedModel);
    draw_list(area + am::kFlagList, [&](uint32_t k) { return FlagShown(race, k); }, true, co::sites::kDrawFlagModel);
    draw_list(area + am::kEventList, [&](uint32_t k) { return EventShown(race, kind, k); }, true,
              co::sites::kDrawEventModel);
    const uint32_t list = area + am::kPlacementList;
    // Signed, so a count with its top bit set draws no item; the loop below also stops at 20.
    const int32_t items = static_cast<int32_t>(image.Read<uint32_t>(list + co::placement_list::kItems));
    const uint32_t flow = image.Read<uint32_t>(co::race_flow::kPointer);
    const uint32_t q = image.Read<uint32_t>(flow + co::race_flow::kIndex);
    const uint32_t g = image.Read<uint32_t>(flow + co::race_flow::kGroups + co::race_flow::kGroupStride * q);
    for (int32_t i = 0; i < items && i < 20; ++i)
        if (PlacementShown(race, static_cast<uint32_t>(i)))
            PlacementDraws(image, set, list, static_cast<uint32_t>(i), pass, vector, animation_set, g, words, key0,
                           key1, out);
    return out;
}

}  // namespace host

}  // namespace test_support::course_objects_world

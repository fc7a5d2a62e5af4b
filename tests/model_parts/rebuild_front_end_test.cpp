// The front end's rebuilds: a record constructed as the scene's set-up does
// and linked to its body and model set, then a scripted sequence of
// ModelParts::SetParams with changed P0..P12 in scene mode 0, the model set
// answering each slot with one of three stand-in models (each missing other
// names of the slot's sets) by the choice words; after every rebuild each
// part of the block is bound, named and placed exactly as in a record
// constructed fresh and given the same parameters once. The constructors,
// set initialisers and binders run as built.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/rebuild_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_parts_test;

constexpr uint32_t kFreshAt = 0x40180000u;
constexpr uint32_t kParamsAt = 0x40005000u;
constexpr uint32_t kListsAt = 0x40005800u;  // a pool list (head, tail, count) for each record

// A record as the scene's set-up constructs it, in a list of its own, then
// linked to the body and given the model set, as the car model's claim does.
void Construct(RebuildWorld& world, uint32_t record, uint32_t list) {
    for (uint32_t at = 0; at < kRecordSize; at += 4) world.image.Write<uint32_t>(record + at, 0xA5A5A5A5u);
    for (uint32_t at = 0; at < 64; at += 4) world.image.Write<uint32_t>(list + at, 0);
    world.Call(&sub_820E2F18, {record, list});
    world.image.Write<uint32_t>(record + 24, kBodyAt);
    world.image.Write<uint32_t>(record + 104, kModelSetAt);
}

// Every set's parts by B offset (first part, count), in block order.
struct SetParts {
    uint32_t at, count;
};
const SetParts kSetParts[] = {{0, 11},     {2656, 1},   {2896, 7},   {4592, 1},       {4832, 3},
                              {5552, 2},   {6032, 25},  {12128, 25}, {18224, 23},     {23760, 1},
                              {24000, 1},  {24240, 1},  {24480, 13}, {27680, 15},     {31280, 7},
                              {32960, 5},  {34160, 2},  {34640 + 256, 5}, {36096, 4}};

// The variant of a slot's model that the choice words pick: 1 .. 3.
uint32_t Variant(uint32_t first, uint32_t second) { return 1 + (first * 3 + second) % 3; }

// The names a variant lacks: a different part of each of the slot's tables.
std::vector<std::string> Missing(uint32_t slot, uint32_t variant) {
    std::vector<std::string> missing;
    for (const NameTable& t : NameTables())
        if (t.slot == slot && t.entries > 1) missing.push_back(NameText(t.address, (variant * 5 + slot) % t.entries));
    return missing;
}

TEST(ModelPartsFrontEnd, EachRebuildBindsAsAFreshRecordWould) {
    RebuildWorld world;
    world.BindModelSetFakes();
    world.SetMode(0);
    for (uint32_t slot = 0; slot < kSlots; ++slot)
        for (uint32_t v = 1; v <= 3; ++v) world.WriteVariantModel(slot, v, Missing(slot, v));
    world.ScriptSlotModels([&world](uint32_t slot, uint32_t first, uint32_t second) {
        return first == 0xFFu ? 0u : world.VariantModel(slot, Variant(first, second));
    });
    Construct(world, world.record, kListsAt);

    // P0..P12 for each step (0xFF: the slot gets no model; P4 = 13: slot 4
    // none); P13 and P14 as the parameter block's initialiser leaves them.
    const std::vector<std::vector<uint32_t>> steps = {
        {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
        {1, 1, 0, 2, 13, 0, 2, 0, 1, 1, 0xFF, 2, 1},
        {2, 0xFF, 1, 1, 2, 1, 1, 2, 0xFF, 2, 2, 0, 2},
        {0, 2, 0xFF, 0, 0, 2, 0xFF, 0, 0, 0xFF, 1, 1, 0xFF},
        {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        std::vector<uint32_t> params = steps[k];
        params.push_back(3);
        params.push_back(0);
        for (uint32_t p = 0; p < 15; ++p) world.image.Write<uint32_t>(kParamsAt + 4 * p, params[p]);
        world.Call(&sub_820E08B0, {world.record, kParamsAt});  // ModelParts::SetParams

        Construct(world, kFreshAt, kListsAt + 64);
        world.Call(&sub_820E08B0, {kFreshAt, kParamsAt});

        uint32_t bound = 0;
        for (const SetParts& s : kSetParts) {
            for (uint32_t i = 0; i < s.count; ++i) {
                const uint32_t at = kBlockOffset + s.at + 240 * i;
                bound += world.image.Read<uint32_t>(world.record + at + 4) != 0;
                ASSERT_EQ(PartState(world.image, world.record + at), PartState(world.image, kFreshAt + at))
                    << "step " << k << ", B+" << s.at << " part " << i;
            }
        }
        EXPECT_GT(bound, 30u) << "step " << k << ": too few parts bound to compare";
        EXPECT_EQ(Words(world.image, world.record + 32, kSlots), Words(world.image, kFreshAt + 32, kSlots))
            << "step " << k;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

#include "model_parts/rebuild_world.h"

#include <bit>
#include <algorithm>
#include <cstdio>

#include "support/engine_model_stand_ins.h"
#include "support/race_image.h"

namespace model_parts_test {
namespace {

namespace stand_ins = test_support::engine_model_stand_ins;

constexpr uint32_t kSceneGlobal = 0x826C2E44u;
constexpr uint32_t kNodeStates = 136;  // of the skeleton (model + 112)
constexpr uint32_t kNodeStateSize = 144;
constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;
constexpr uint32_t kPosingCalls[] = {0x82599AF0u, 0x82599C58u, 0x825998A0u};

// Joins the names of all the slot's tables in table order. A slot without a table gives an empty
// list, and so a model of zero nodes unless a node count is passed.
std::vector<std::string> SlotNames(uint32_t slot) {
    std::vector<std::string> names;
    for (const NameTable& t : NameTables())
        if (t.slot == slot)
            for (uint32_t p = 0; p < t.entries; ++p) names.push_back(NameText(t.address, p));
    return names;
}

}  // namespace

RebuildWorld::RebuildWorld(ConstantSet constants, uint32_t record_at) : set(constants), record(record_at) {
    test_support::physics::WriteTitleConstants(image, set);
    image.Write<uint32_t>(kSceneGlobal, kSceneAt);
    SetMode(0);
    image.Write<uint32_t>(kBodyAt + 24, kBodyObjectAt);
    image.Write<uint32_t>(kBodyObjectAt + 6700, kBodyWord6700);
    image.Write<uint32_t>(kBodyObjectAt + 6708, kBodyWord6708);
    image.Write<uint32_t>(record + 24, kBodyAt);
    image.Write<uint32_t>(record + 104, kModelSetAt);
    part_sets_test::WriteNameTables(image);
    for (uint32_t slot = 0; slot < kSlots; ++slot) WriteSlotModel(slot);
    // The default script captures this, so the world has to stay at its address for as long as the
    // script can be called.
    script_ = [this](uint32_t slot, uint32_t, uint32_t) { return SlotModel(slot); };
}

void RebuildWorld::SetParams(const std::vector<uint32_t>& params) const {
    // Only as many words as the list holds are written; later parameters keep their values.
    for (size_t k = 0; k < params.size(); ++k) image.Write<uint32_t>(record + 108 + 4 * static_cast<uint32_t>(k), params[k]);
}

void RebuildWorld::WriteSlotModel(uint32_t slot, const std::vector<std::string>& missing, uint32_t nodes) const {
    WriteModelAt(SlotModel(slot), slot, missing, nodes);
}

// Slot 2's variant 1 has index 17 * 1 + 2 = 19 and so lies at 0x409F0000, clear of the 17 default
// models.
void RebuildWorld::WriteVariantModel(uint32_t slot, uint32_t variant, const std::vector<std::string>& missing) const {
    WriteModelAt(VariantModel(slot, variant), slot, missing, 0);
}

void RebuildWorld::WriteModelAt(uint32_t at, uint32_t slot, const std::vector<std::string>& missing,
                                uint32_t nodes) const {
    std::vector<std::string> names;
    for (const std::string& name : SlotNames(slot)) {
        bool left_out = false;
        for (const std::string& m : missing) left_out = left_out || m == name;
        if (!left_out) names.push_back(name);
    }
    // The count comes from the full list, not from the names left: with 11 names and one missing,
    // the model still has 11 nodes.
    uint32_t count = static_cast<uint32_t>(SlotNames(slot).size());
    if (nodes != 0) {
        count = nodes;
        if (names.size() > nodes) names.resize(nodes);
        std::vector<std::string> padded;
        char other[24];
        // Padding goes in front so that a part's node index differs from its place in the set.
        // With 20 nodes and 11 names, nine fillers take nodes 0 to 8 and the first slot name is
        // node 9.
        for (uint32_t k = 0; padded.size() + names.size() < nodes; ++k) {
            std::snprintf(other, sizeof other, "other%u_%u", slot, k);
            padded.push_back(other);
        }
        padded.insert(padded.end(), names.begin(), names.end());
        names = std::move(padded);
    }
    const stand_ins::Layout layout = stand_ins::PackedLayout(at, count, count);
    stand_ins::WriteNamedModel(image, layout, names);
    // Bones in the reverse order of the parts, so that a part's bone index
    // is not its place in its set.
    stand_ins::WriteSkeleton(image, layout, std::vector<std::string>(names.rbegin(), names.rend()));
    // The node states start right behind the packed model, so they overlap none of its tables.
    const uint32_t states = at + stand_ins::PackedSize(count, count);
    image.Write<uint32_t>(at + 112 + kNodeStates, states);
    for (uint32_t n = 0; n < count; ++n)
        image.Write<uint32_t>(states + kNodeStateSize * n + 16, NodeStateValue(slot, n));
}

uint32_t RebuildWorld::NodeStateValue(uint32_t slot, uint32_t node) const {
    // Each term is exact in a float: slot 2, node 3 gives 1.531982421875, bits 0x3FC41800. Values
    // differ between slots only while nodes stay below 64, since 64 / 4096 equals one slot's step
    // of 1 / 64.
    return std::bit_cast<uint32_t>(1.5f + static_cast<float>(slot) / 64.0f + static_cast<float>(node) / 4096.0f);
}

void RebuildWorld::ScriptSlotModels(SlotScript script) { script_ = std::move(script); }

void RebuildWorld::BindModelSetFakes() {
    // The script is looked up at each call, so it may be replaced before or after the fakes are
    // bound.
    fakes.BindBody(0x820D6E10u, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = script_(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6));
    });
    fakes.BindBody(0x820D6EB8u);
    fakes.BindBody(0x820D4588u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = HookFor(static_cast<uint32_t>(ctx.r3)); });
    for (uint32_t a : kPosingCalls) fakes.BindBody(a);
    fakes.BindBody(kSetEntryValueAndWord);
}

void RebuildWorld::FakeSetRoutines() {
    for (uint32_t a : kInitialisers) fakes.BindBody(a);
    for (uint32_t a : kBinders) fakes.BindBody(a);
}

PPCContext RebuildWorld::Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const {
    return test_support::race::Call(image, function, arguments);
}

std::vector<uint32_t> Words(const GuestImage& image, uint32_t at, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < count; ++k) words.push_back(image.Read<uint32_t>(at + 4 * k));
    return words;
}

std::string Text(const GuestImage& image, uint32_t at) {
    std::string text;
    for (char c; (c = static_cast<char>(image.Read<uint8_t>(at))) != 0; ++at) text += c;
    return text;
}

std::string PartState(const GuestImage& image, uint32_t part) {
    std::string state;
    char word[16];
    for (uint32_t at = 0; at < 160; at += 4) {
        std::snprintf(word, sizeof word, "%08X ", image.Read<uint32_t>(part + at));
        state += word;
    }
    // Each byte is raised by one so that a zero byte does not put a NUL into the string. The
    // mapping is one to one, so different bytes still give different strings.
    for (uint32_t at = 160; at < 224; ++at) state += static_cast<char>(image.Read<uint8_t>(part + at) + 1);
    std::snprintf(word, sizeof word, " %08X", image.Read<uint32_t>(part + 224));
    state += word;
    std::snprintf(word, sizeof word, " %08X", image.Read<uint32_t>(part + 228));
    state += word;
    return state;
}

}  // namespace model_parts_test

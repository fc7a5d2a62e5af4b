// The texture step of a mesh entry: for each case of the table, the slots it
// records (all four words, over the pre-filled buffer) are those of a host
// writer given the case's texture choice, the texture source is asked for
// the stages the case names in that order, and nothing is written past the
// reserved slots. Then the hidden render target, a full list at every slot
// boundary, and an entry ending at the top of the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command_list/checked_slots.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "model_draw_guest.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/model_draw.h"
#include "support/model_recording_image.h"
#include "support/render_recording.h"
#include "support/scoped_switch.h"

namespace {

using namespace test_support::model_recording;
namespace mdr = model_draw;
namespace en = model_draw::entry;
using test_support::kListStorage;

constexpr uint32_t kTargetTexture = 0x7A7A0C00u;
constexpr uint32_t kSceneTexture = 0x5CE0E7E0u;

// A texture as a case names it.
struct Tex {
    enum What { kProvider, kLiteral } what;
    uint32_t value;  // the stage asked for, or the texture itself
};
Tex P(uint32_t stage) { return {Tex::kProvider, stage}; }
Tex L(uint32_t texture) { return {Tex::kLiteral, texture}; }

// The game model's override words (+432 ... +460).
struct Overrides {
    uint32_t on = 0, replaced = 0xFFFFFFFFu, special = 0, source3 = 0, override_texture = 0, replacement = 0;
};

struct TextureCase {
    std::string name;
    EntryPlan entry;
    Overrides g{};
    bool no_source = false;
    uint32_t scene_texture = 0;
    std::vector<Tex> textures;  // stage j's texture for j = 0 ..
    bool samplers = true;       // a sampler command for the textures' stages follows
    bool stage6 = false;
    Tex t6{Tex::kLiteral, 0};
};

uint32_t Texture(const World& world, uint32_t entry, const Tex& t, bool source) {
    if (t.what == Tex::kLiteral) return t.value;
    if (!source) return 0;
    return TextureWord(5, world.Word(entry + en::kTextureWords + 4 * t.value),
                       world.Word(entry + en::kTextureNumbers + 4 * t.value));
}

void Prepare(World& world, const TextureCase& c) {
    world.WriteParts({PartPlan{.list0 = {c.entry}}});
    const uint32_t m = world.model();
    world.SetWord(m + mdr::model::kOverrideSwitch, c.g.on);
    world.SetWord(m + mdr::model::kReplacedNumber, c.g.replaced);
    world.SetWord(m + mdr::model::kSpecialTexture, c.g.special);
    world.SetWord(m + mdr::model::kSource3Texture, c.g.source3);
    world.SetWord(m + mdr::model::kOverrideTexture, c.g.override_texture);
    world.SetWord(m + mdr::model::kReplacement, c.g.replacement);
    if (c.no_source) world.DropTextureSource();
    world.SetWord(mdr::global::kSceneTexture, c.scene_texture);
    world.SetWord(camera_passes::kTargetWords[0], kTargetTexture);  // render target 0's texture word
}

// The host writer: the texture command with its items, the sampler command
// of its stages, then stage 6; from the chunk's first slot.
HostSlots Expected(const World& world, const TextureCase& c, uint32_t entry) {
    HostSlots host(world, world.WritePointer());
    const bool source = !c.no_source;
    if (!c.textures.empty() || c.samplers) {
        const uint32_t n = static_cast<uint32_t>(c.textures.size());
        host.Command(mdr::command::kTextures, n);
        for (uint32_t j = 0; j < n; ++j) host.Item({j, Texture(world, entry, c.textures[j], source)});
        if (c.samplers) {
            host.Command(mdr::command::kSamplerStates, 2 * n);
            for (uint32_t j = 0; j < n; ++j) {
                host.Item({j, 0, host.Guest(entry + en::kSampler0 + 4 * j)});
                host.Item({j, 4, host.Guest(entry + en::kSampler4 + 4 * j)});
            }
        }
    }
    if (c.stage6) {
        host.Command(mdr::command::kTextures, 1);
        host.Item({6, c.t6.what == Tex::kLiteral ? c.t6.value
                                                 : (source ? TextureWord(6, host.Guest(entry + en::kStage6First),
                                                                         host.Guest(entry + en::kStage6Second))
                                                           : 0)});
        host.Command(mdr::command::kSamplerStates, 3);
        host.Item({6, 16, 4});
        host.Item({6, 20, 4});
        host.Item({6, 36, 3});
    }
    return host;
}

// The seventh operation's answer, as a case names it.
const Tex kSeventh{Tex::kProvider, 6};

std::vector<TextureCase> Cases() {
    std::vector<TextureCase> cases;
    const auto add = [&](TextureCase c) { cases.push_back(std::move(c)); };
    const auto nulls = std::vector<Tex>{L(0), L(0), L(0), L(0)};
    // Kind 0 with no source or no stages: four null textures, no samplers.
    add({"plain without a source", {.stages = 2}, {}, true, 0, nulls, false, true, kSeventh});
    add({"plain without a source, scene texture", {.stages = 2}, {}, true, kSceneTexture, nulls, false, true,
         L(kSceneTexture)});
    add({"plain with no stages", {.stages = 0}, {}, false, 0, nulls, false, true, kSeventh});
    add({"plain with stage count -1", {.stages = -1}, {}, false, 0, nulls, false, true, kSeventh});
    // Kind 0, source 0: the provider per stage, or the overrides.
    add({"plain, two stages", {.stages = 2}, {}, false, 0, {P(0), P(1)}, true, true, kSeventh});
    add({"plain, scene texture on stage 6", {.stages = 1}, {}, false, kSceneTexture, {P(0)}, true, true,
         L(kSceneTexture)});
    add({"plain, stage count 5", {.stages = 5}, {}, false, 0, {P(0), P(1), P(2), P(3)}, true, true, kSeventh});
    add({"plain, stage count 0x7FFFFFFF", {.stages = 0x7FFFFFFF}, {}, false, 0, {P(0), P(1), P(2), P(3)}, true,
         true, kSeventh});
    add({"override texture on every stage", {.stages = 3}, {.on = 1, .override_texture = 0x0E1D0456u}, false, 0,
         {L(0x0E1D0456u), L(0x0E1D0456u), L(0x0E1D0456u)}, true, true, kSeventh});
    add({"override texture without the switch", {.stages = 2}, {.on = 0, .override_texture = 0x0E1D0456u}, false, 0,
         {P(0), P(1)}, true, true, kSeventh});
    add({"replacement when stage 0's number is replaced", {.stages = 2, .numbers = {7, 9}},
         {.replaced = 7, .replacement = 0x0E1D0460u}, false, 0, {L(0x0E1D0460u), L(0x0E1D0460u)}, true, true,
         kSeventh});
    add({"no replacement when stage 0's number differs", {.stages = 2, .numbers = {9, 7}},
         {.replaced = 7, .replacement = 0x0E1D0460u}, false, 0, {P(0), P(1)}, true, true, kSeventh});
    // Source 3 and source 5.
    add({"source 3, one stage", {.source = 3, .stages = 1}, {.source3 = 0x0E1D0452u}, false, 0, {L(0x0E1D0452u)},
         true, true, kSeventh});
    add({"source 3, two stages", {.source = 3, .stages = 2}, {.source3 = 0x0E1D0452u}, false, 0, {P(0), P(1)}, true,
         true, kSeventh});
    add({"source 3 without its texture", {.source = 3, .stages = 1}, {}, false, 0, {P(0)}, true, true, kSeventh});
    add({"source 5, one stage: render target 0", {.source = 5, .stages = 1}, {}, false, 0, {L(kTargetTexture)}, true,
         true, kSeventh});
    add({"source 5, two stages", {.source = 5, .stages = 2}, {}, false, 0, {P(0), P(1)}, true, true, kSeventh});
    // Kinds 1000 to 1004.
    add({"kind 1000", {.kind = 1000, .stages = 3}, {.special = 0x0E1D0444u}, false, 0, {L(0x0E1D0444u)}});
    add({"kind 1004", {.kind = 1004, .stages = 0}, {.special = 0x0E1D0444u}, false, 0, {L(0x0E1D0444u)}});
    add({"kind 1001", {.kind = 1001, .stages = 2}, {}, false, 0, {P(0)}});
    add({"kind 1001 without a source", {.kind = 1001, .stages = 2}, {}, true, 0, {L(0)}});
    add({"kind 1002", {.kind = 1002, .stages = 1}, {.special = 0x0E1D0444u}, false, 0, {P(0), L(0x0E1D0444u)}});
    add({"kind 1002 without a source", {.kind = 1002}, {.special = 0x0E1D0444u}, true, 0, {L(0), L(0x0E1D0444u)}});
    add({"kind 1003, stages 7 and 9", {.kind = 1003, .stages = 2, .numbers = {7, 9}},
         {.replaced = 7, .replacement = 0x0E1D0460u}, false, 0, {L(0x0E1D0460u), P(1)}});
    add({"kind 1003, stages 9 and 7", {.kind = 1003, .stages = 2, .numbers = {9, 7}},
         {.replaced = 7, .replacement = 0x0E1D0460u}, false, 0, {P(0)}});
    add({"kind 1003 without a replacement", {.kind = 1003, .stages = 2, .numbers = {7, 7}}, {.replaced = 7}, false,
         0, {P(0)}});
    add({"kind 1003, stage count 5", {.kind = 1003, .stages = 5, .numbers = {7, 1, 7, 1}},
         {.replaced = 7, .replacement = 0x0E1D0460u}, false, 0,
         {L(0x0E1D0460u), P(1), L(0x0E1D0460u), P(3)}});
    // Other kinds: stage 6 only when asked.
    add({"kind 7", {.kind = 7, .stages = 2}, {}, false, 0, {}, false});
    add({"kind 7 with flag 4", {.kind = 7, .flags = 4}, {}, false, 0, {}, false, true, kSeventh});
    add({"kind 7, flag 4, no source", {.kind = 7, .flags = 4}, {}, true, 0, {}, false, true, kSeventh});
    for (uint32_t source : {1u, 2u, 7u, 9u, 10u})
        add({"kind 7, source " + std::to_string(source), {.kind = 7, .source = source}, {}, false, 0, {}, false, true,
             kSeventh});
    add({"kind 7, source 3", {.kind = 7, .source = 3}, {}, false, 0, {}, false});
    add({"kind 1000 with flag 2 only", {.kind = 1000, .flags = 2}, {.special = 0x0E1D0444u}, false, 0,
         {L(0x0E1D0444u)}});
    return cases;
}

// The stages the source's sixth operation is asked for, in order.
std::vector<uint32_t> AskedStages(World& world, uint32_t entry) {
    std::vector<uint32_t> stages;
    for (const auto& call : world.fakes().CallsTo(kProvider)) {
        const uint32_t word = static_cast<uint32_t>(call.at_entry.r4);
        EXPECT_EQ(call.at_entry.r3, kSource);
        EXPECT_EQ(call.at_entry.lr, model_draw_parts::kTextureProvider);
        uint32_t j = 0;
        while (j < 4 && world.Word(entry + en::kTextureWords + 4 * j) != word) ++j;
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r5), world.Word(entry + en::kTextureNumbers + 4 * j));
        stages.push_back(j);
    }
    return stages;
}

class TextureStep : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(TextureStep, EachCaseRecordsItsTexturesAndSamplers) {
    for (const TextureCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        World world(GetParam());
        Prepare(world, c);
        const uint32_t entry = world.Entry(0, 0, 0);
        const HostSlots host = Expected(world, c, entry);
        const uint32_t start = world.WritePointer();
        const PPCContext ctx = world.Run(&model_draw_guest::RecordEntryTextures, {world.model(), entry, world.list()});
        EXPECT_EQ(ctx.r3, 1u);
        ExpectSlots(world, host.writes, kListStorage, 64);
        EXPECT_EQ(world.WritePointer(), host.next());
        // The provider: once per stage named, in ascending order.
        std::vector<uint32_t> expected_stages;
        for (const Tex& t : c.textures)
            if (t.what == Tex::kProvider && !c.no_source) expected_stages.push_back(t.value);
        EXPECT_EQ(AskedStages(world, entry), expected_stages);
        const bool seventh = c.stage6 && c.t6.what == Tex::kProvider && !c.no_source;
        const auto stage6_calls = world.fakes().CallsTo(kStage6Op);
        ASSERT_EQ(stage6_calls.size(), seventh ? 1u : 0u);
        if (seventh) {
            EXPECT_EQ(stage6_calls[0].at_entry.r4, world.Word(entry + en::kStage6First));
            EXPECT_EQ(stage6_calls[0].at_entry.r5, world.Word(entry + en::kStage6Second));
            EXPECT_EQ(stage6_calls[0].at_entry.lr, model_draw_parts::kTextureStage6);
        }
        EXPECT_GE(start, kListStorage);
    }
}

TEST_P(TextureStep, AHiddenRenderTargetGivesTextureZero) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "8209F7A8");
    debug::ResetDrawStepsForTesting();
    World world(GetParam());
    const TextureCase c{"source 5 hidden", {.source = 5, .stages = 1}, {}, false, 0, {L(0)}, true, true, kSeventh};
    Prepare(world, c);
    const uint32_t entry = world.Entry(0, 0, 0);
    const HostSlots host = Expected(world, c, entry);
    EXPECT_EQ(world.Run(&model_draw_guest::RecordEntryTextures, {world.model(), entry, world.list()}).r3, 1u);
    ExpectSlots(world, host.writes, kListStorage, 16);
}

// A list whose capacity runs out at every slot boundary of the step: the
// step answers 0, writes nothing past the slots it was given, and what it
// wrote is the start of the whole recording.
TEST_P(TextureStep, AFullListEndsTheStepAtEverySlotBoundary) {
    const TextureCase c{"plain, two stages", {.stages = 2}, {}, false, 0, {P(0), P(1)}, true, true, kSeventh};
    uint32_t whole = 0;
    {
        World world(GetParam());
        Prepare(world, c);
        whole = (Expected(world, c, world.Entry(0, 0, 0)).next() - kListStorage) / 16;
    }
    for (uint32_t room = 0; room < whole; ++room) {
        SCOPED_TRACE(room);
        command_list::ResetRecorderReportsForTest();
        World world(GetParam());
        Prepare(world, c);
        world.SetCapacity(room + 1);  // used + n must stay below the capacity
        const uint32_t entry = world.Entry(0, 0, 0);
        HostSlots host = Expected(world, c, entry);
        // Only the commands that fit whole are written.
        std::map<uint32_t, uint32_t> fits;
        const uint32_t commands[] = {0, 3, 8, 10};  // first slots of the four commands
        const uint32_t ends[] = {3, 8, 10, 14};
        for (uint32_t k = 0; k < 4; ++k)
            if (ends[k] <= room)
                for (const auto& [at, v] : host.writes)
                    if (at >= kListStorage + 16 * commands[k] && at < kListStorage + 16 * ends[k]) fits[at] = v;
        ASSERT_EQ(whole, 14u);
        EXPECT_EQ(world.Run(&model_draw_guest::RecordEntryTextures, {world.model(), entry, world.list()}).r3, 0u);
        ExpectSlots(world, fits, kListStorage, 32);
        EXPECT_EQ(world.Word(0), Pattern(0));
    }
}

TEST_P(TextureStep, AnEntryEndingAtTheTopOfTheWindow) {
    Layout layout;
    layout.meshes = 0xFFFFFDF0u;  // a one-entry block: 16 + 512 bytes end at 2^32
    World world(GetParam(), layout);
    const TextureCase c{"kind 1003 at the top", {.kind = 1003, .stages = 4, .numbers = {7, 7, 9, 7}},
                        {.replaced = 7, .replacement = 0x0E1D0460u}, false, 0,
                        {L(0x0E1D0460u), L(0x0E1D0460u), P(2), L(0x0E1D0460u)}};
    Prepare(world, c);
    const uint32_t entry = world.Entry(0, 0, 0);
    ASSERT_EQ(uint64_t{entry} + en::kSize, uint64_t{1} << 32);
    const HostSlots host = Expected(world, c, entry);
    EXPECT_EQ(world.Run(&model_draw_guest::RecordEntryTextures, {world.model(), entry, world.list()}).r3, 1u);
    ExpectSlots(world, host.writes, kListStorage, 16);
}

INSTANTIATE_TEST_SUITE_P(BothSets, TextureStep, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace

// One light list drawn through LightBillboards::DrawIfAny: the chunk's slots
// against tables written out from the material's kind, depth mode and
// texture, its hand-over to the view's bucket, the list without lights, and
// the shaders' release.
#include <string>

#include "billboard_world.h"
#include "command_list/list_record.h"
#include "sprites/flags.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

// Lets the release test bind its own body at this address and record what is released.
QEL_TEST_STAND_IN(822A67B0)  // Resource::Release

namespace light_billboards_test {
namespace {
namespace QEL_TEST_UNIT {

using States = std::vector<std::pair<uint32_t, uint32_t>>;

// Appends a header slot with the number of states, then one slot for each. {{96, 1}, {100, 64}}
// becomes three slots; an empty list adds nothing, not even a header with count 0.
void AddStates(std::vector<SlotWords>& slots, const States& states) {
    if (states.empty()) return;
    slots.push_back({lb::kRenderStatesCommand, static_cast<uint32_t>(states.size()), 0, 0});
    for (const auto& [state, value] : states) slots.push_back({state, value, 0, 0});
}

// The transform constants: the view times the diagonal projection (through
// the identity), row by row.
std::vector<SlotWords> ConstantBlock() {
    std::vector<SlotWords> rows;
    for (uint32_t row = 0; row < 4; ++row) {
        SlotWords words{};
        for (uint32_t column = 0; column < 4; ++column) {
            // Slots are compared as raw words, where -0 and +0 differ. Adding 0.0f turns a product
            // of -0 into +0 and changes no other value.
            words[column] = Bits(kViewRows[row][column] * kProjectionDiagonal[column] + 0.0f);
        }
        rows.push_back(words);
    }
    return rows;
}

// A material's three inputs and the states they should record. The order within blend and depth
// matters, since the slots are compared in sequence.
struct MaterialCase {
    const char* name;
    uint32_t kind, depth_mode, texture;
    States blend, depth;
};

const MaterialCase kMaterialCases[] = {
    {"Kind32DepthMode2BindsItsTexture", 32, 2, 0x7E470000u, {{56, 0}}, {{96, 1}, {100, 64}}},
    {"Kind16DepthMode1", 16, 1, 0x7E470000u, {{56, 0}}, {{96, 0}}},
    {"Kind64DepthMode4", 64, 4, 0x7E470000u, {{56, 0}}, {{60, 1}, {80, 0}, {76, 1}, {72, 1}}},
    {"Kind256DepthMode8", 256, 8, 0x7E470000u, {{56, 0}}, {{76, 4}, {72, 0}}},
    {"Kind1024SetsState208FromItsWord", 1024, 16, 0x7E470000u, {{56, 0}, {208, kState208Bits}},
     {{80, 4}, {76, 1}, {72, 6}}},
    {"Kind512RecordsNoBlendStatesButDraws", 512, 2, 0x7E470000u, {}, {{96, 1}, {100, 64}}},
    {"DepthMode3RecordsNoDepthStates", 32, 3, 0x7E470000u, {{56, 0}}, {}},
    {"TextureZeroUnbindsSamplersZeroToThree", 32, 2, 0, {{56, 0}}, {{96, 1}, {100, 64}}},
};

class DrawnList : public BillboardWorld, public testing::WithParamInterface<std::tuple<MaterialCase, bool>> {
protected:
    // Passes the view in r3 and the material in r4, as the guest function takes them, and returns
    // the low word of r3: 1 if it drew, 0 if the material has no lights.
    uint32_t DrawIfAny() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kView;
        ctx.r4 = kMaterial;
        sub_8209CDB0(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    test_support::ScopedSwitch native_{FLAGS_native_billboards_storage_(), std::get<1>(GetParam())};
};

TEST_P(DrawnList, RecordsTheChunkAndQueuesItsNode) {
    const MaterialCase& c = std::get<0>(GetParam());
    WriteLights({kNearLight});
    SetMaterial(c.kind, c.depth_mode, c.texture, 1);
    // An empty first half puts the quad at RingVertex(0, 0), the address the draw slot must carry,
    // and makes the used count at the end exactly the 4 vertices of one quad.
    SetRing(0, 0);
    EXPECT_EQ(DrawIfAny(), 1u);

    // From here the slots are written out in the order the draw must record them; a missing, extra
    // or swapped slot fails the comparison below.
    std::vector<SlotWords> expected = {{lb::kInlineLastNode, 0, 0, 0}};
    AddStates(expected, c.blend);
    AddStates(expected, c.depth);
    AddStates(expected, {{48, 0}, {40, 1}});
    expected.push_back({lb::kShaderConstantsCommand, 4, lb::kTransformDescriptor, 0});
    for (const SlotWords& row : ConstantBlock()) expected.push_back(row);
    expected.push_back({lb::kVertexShaderCommand, 1, 0, 0});
    expected.push_back({kVertexShader, 0, 0, 0});
    expected.push_back({lb::kPixelShaderCommand, 1, 0, 0});
    expected.push_back({kPixelShader, 0, 0, 0});
    // Without a texture the command covers four samplers, each set to 0; with one it covers
    // sampler 0 alone.
    if (c.texture == 0) {
        expected.push_back({lb::kTextureCommand, 4, 0, 0});
        for (uint32_t sampler = 0; sampler < 4; ++sampler) expected.push_back({sampler, 0, 0, 0});
    } else {
        expected.push_back({lb::kTextureCommand, 1, 0, 0});
        expected.push_back({0, c.texture, 0, 0});
    }
    expected.push_back({lb::kDeclarationCommand, 1, 0, 0});
    expected.push_back({kDeclaration, 0, 0, 0});
    expected.push_back({lb::kDrawInlineCommand, 1, 0, 0});
    // The second word packs the vertex count into the upper half and the vertex size into the
    // lower: one quad has 4 vertices, so 4 << 16 = 0x40000 is combined with the size.
    expected.push_back({lb::kPrimitiveQuads, 4u << 16 | lb::kVertexSize, RingVertex(0, 0), 0});
    // Closing states, the same for every material: 48 goes back from 0 to 1, and 208 is set to the
    // zero constant even where the kind never set it.
    AddStates(expected, {{208, Bits(kZero)}, {48, 1}});
    expected.push_back({lb::kEndCommand, 0, 0, 0});
    EXPECT_EQ(RecordedSlots(), expected);

    // The chunk must be queued exactly once. The assertion stops the test before adds[0] is read
    // from an empty list.
    const auto adds = fakes_.CallsTo(kAddFake);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].at_entry.r3, kBuckets);
    EXPECT_EQ(adds[0].at_entry.r4, ListBase()) << "the chunk's node";
    EXPECT_EQ(adds[0].at_entry.r5, kBucket);
    EXPECT_EQ(adds[0].at_entry.f1, static_cast<double>(kZero));
    EXPECT_EQ(image_.Read<uint32_t>(command_list::kOpenChunkCount), 0u) << "the chunk is closed";
    EXPECT_EQ(image_.Read<uint32_t>(lb::kRingUsed), 4u);
}

INSTANTIATE_TEST_SUITE_P(Materials, DrawnList,
                         testing::Combine(testing::ValuesIn(kMaterialCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Native" : "Translated");
                         });

// Takes no parameter and sets no switch, so these tests run whichever form the flag selects by
// default.
class Draw : public BillboardWorld {
protected:
    uint32_t DrawIfAny() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kView;
        ctx.r4 = kMaterial;
        sub_8209CDB0(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
};

TEST_F(Draw, AMaterialWithoutLightsRecordsNothing) {
    WriteLights({kNearLight});
    // The last argument is the light count. With 0 the draw returns before it opens a chunk,
    // although a light lies in memory.
    SetMaterial(32, 2, 0, 0);
    EXPECT_EQ(DrawIfAny(), 0u);
    EXPECT_TRUE(RecordedSlots().empty());
    EXPECT_TRUE(fakes_.Calls().empty()) << "not even the render owner is asked";
}

TEST_F(Draw, NoQuadDrawnClosesTheChunkWithoutQueueingIt) {
    WriteLights({{0.0f, 10.0f, -50.0f, 255.0f, 255.0f, 255.0f, 255.0f, 2.0f, 2.0f}});  // behind the eye
    // Kind 1024 does draw quads, so the missing quad here comes from the light's position and not
    // from the kind.
    SetMaterial(1024, 3, 0x7E470000u, 1);
    EXPECT_EQ(DrawIfAny(), 1u) << "it drew, though nothing shows";
    const auto slots = RecordedSlots();
    // The size is unsigned, so with fewer than six slots the subtractions below would wrap and
    // index out of bounds.
    ASSERT_GE(slots.size(), 6u);
    EXPECT_EQ(slots[slots.size() - 6], (SlotWords{lb::kDeclarationCommand, 1, 0, 0}));
    EXPECT_EQ(slots[slots.size() - 5], (SlotWords{kDeclaration, 0, 0, 0}));
    // The closing states follow the declaration directly, which shows that no inline draw was
    // recorded between them. Header, two states and end command make up the last four slots.
    EXPECT_EQ(slots[slots.size() - 4], (SlotWords{lb::kRenderStatesCommand, 2, 0, 0}));
    EXPECT_EQ(slots.back(), (SlotWords{lb::kEndCommand, 0, 0, 0}));
    EXPECT_TRUE(fakes_.CallsTo(kAddFake).empty());
    EXPECT_EQ(image_.Read<uint32_t>(command_list::kOpenChunkCount), 0u);
}

TEST_F(Draw, ReleaseShadersReleasesThePixelShaderThenTheVertexShader) {
    std::vector<uint64_t> released;
    // Records r3, the resource handed over, in call order, so the comparison below checks the
    // order of the releases as well as their targets.
    fakes_.BindBody(0x822A67B0u, [&](PPCContext& ctx, uint8_t*) { released.push_back(ctx.r3); });
    PPCContext ctx = test_support::MakeContext();
    sub_8209C158(ctx, image_.base());
    EXPECT_EQ(released, (std::vector<uint64_t>{kPixelShader, kVertexShader}));
    EXPECT_EQ(image_.Read<uint32_t>(lb::kPixelShaderWord), kPixelShader) << "the words keep their values";
    // Clearing one word separates the two checks: the pixel shader is now skipped, while the
    // vertex shader is released again because the first call left its word in place.
    image_.Write<uint32_t>(lb::kPixelShaderWord, 0);
    released.clear();
    sub_8209C158(ctx, image_.base());
    EXPECT_EQ(released, (std::vector<uint64_t>{kVertexShader})) << "a word of 0 is not released";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace light_billboards_test

/*
 * Builds a guest image for the two draws that Run can start and checks the part draws they record.
 * The constructor lays out the scene, passes, block, record and set, and binds fakes for the light
 * lookup and the part draw. Apply must come before each Run, since it writes the switches and pass
 * enables and clears the records. CheckRecords then compares what was recorded with the list from
 * Expect and with matrices from W, Lit and View. W and Lit cache their products, so a new world
 * matrix needs Forget, which WriteBlock calls.
 */
#include "lit_model/lit_passes_fixture.h"

#include <gtest/gtest.h>

#include <bit>

#include "support/race_image.h"

namespace lit_passes_test {

namespace {

constexpr uint32_t kProductScratch = test_support::kScratch + 0x400000u;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

Matrix Identity() {
    Matrix m{};
    // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix stored row by row.
    for (uint32_t e = 0; e < 16; ++e) m[e] = e % 5 == 0 ? Bits(1.0f) : 0u;
    return m;
}

void WriteMatrix(const test_support::GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t e = 0; e < 16; ++e) image.Write<uint32_t>(at + 4 * e, m[e]);
}

// A matrix of words no identity, copy of another or transpose would give.
Matrix Seeded(float first, float step, float wobble) {
    Matrix m{};
    // For example, Seeded(1.5, 0.625, 3.0) at e = 7 gives 1.5 + 4.375 - 3.0 + 0.125 = 3.0, as 7 %
    // 3 is 1 and 7 % 4 is 3.
    for (uint32_t e = 0; e < 16; ++e)
        m[e] = Bits(first + step * static_cast<float>(e) - (e % 3 == 1 ? wobble : 0.0f) + (e % 4 == 3 ? 0.125f : 0.0f));
    return m;
}

}  // namespace

// Runs the guest's own product routine on a clone, so the scratch writes never reach the caller's
// image. With into_first the output overlies the first operand, otherwise the three matrices lie
// apart.
Matrix TitleProduct(const test_support::GuestImage& image, const Matrix& first, const Matrix& second,
                    bool into_first) {
    test_support::GuestImage copy = image.Clone();
    const uint32_t out = kProductScratch, a = out + 64, b = out + 128;
    WriteMatrix(copy, b, second);
    if (into_first) {
        WriteMatrix(copy, out, first);
    } else {
        WriteMatrix(copy, a, first);
        // The last word of each output row is filled before the call, so one that the routine
        // leaves unwritten comes back as the word at kOneWord.
        for (uint32_t row = 0; row < 4; ++row) copy.Write<uint32_t>(out + 16 * row + 12, copy.Read<uint32_t>(kOneWord));
    }
    test_support::race::Call(copy, &__imp__sub_8209BD50, {out, into_first ? out : a, b});
    Matrix m{};
    for (uint32_t e = 0; e < 16; ++e) m[e] = copy.Read<uint32_t>(out + 4 * e);
    return m;
}

LitWorld::LitWorld(ConstantSet constants) : set(constants) {
    test_support::physics::WriteTitleConstants(image, set);
    image.Write<uint32_t>(kSceneGlobal, kScene);
    image.Write<uint32_t>(kScene + 4, 1);
    image.Write<uint32_t>(kScene + 5072, kCurrentPass);
    image.Write<uint32_t>(kScene + 5076, kSpecialPass);
    image.Write<uint32_t>(kScene + 5080, kMainPass);
    for (uint32_t k = 0; k < 5; ++k) image.Write<uint32_t>(kScene + 5104 + 4 * k, kStates[k]);
    WriteMatrix(image, Pass(kSpecialPass) + 144, Seeded(3.5f, -0.75f, 1.5f));
    WriteMatrix(image, Pass(kMainPass) + 144, Seeded(-9.0f, 1.375f, 0.5f));
    WriteMatrix(image, Pass(kCurrentPass) + 144, Seeded(0.25f, 2.0f, 7.0f));
    image.Write<uint32_t>(Pass(kCurrentPass) + 588, 1);
    WriteBlock(kBlock);
    WriteRecord(kRecord);
    WriteSet(kSet);
    // A null model's part count would be read here.
    image.Write<int32_t>(412, 1);

    fakes.BindBody(kForObject, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t block = static_cast<uint32_t>(ctx.r3);
        // The block is copied before the fake writes to it, so this holds what the caller passed
        // in at the latest call.
        light_block_at_entry.clear();
        for (uint32_t o = 0; o < 688; o += 4) light_block_at_entry.push_back(image.Read<uint32_t>(block + o));
        for (uint32_t k = 0; k < 3; ++k) {
            // With lights = 5 the three words become kLightWords[0], 0 and kLightWords[2]. The
            // matrices are written for unlit lights as well, so only the word tells a light is
            // off.
            image.Write<uint32_t>(block + 4 * k, (lights >> k) & 1 ? kLightWords[k] : 0u);
            WriteMatrix(image, block + 48 + 64 * k, LightMatrix(k));
        }
    });
    // The matrices and engine words are copied at the time of the call, because the caller may
    // reuse that memory for a later pass.
    fakes.BindBody(kRecordSimple, [this](PPCContext& ctx, uint8_t*) {
        records.push_back({ctx, image.Read<uint32_t>(kEngine0), image.Read<uint32_t>(kEngine1),
                           WordsAt(static_cast<uint32_t>(ctx.r4)), WordsAt(static_cast<uint32_t>(ctx.r5))});
    });
    fakes.BindBody(kDrawParts);
}

void LitWorld::WriteRecord(uint32_t at) const {
    for (uint32_t n = 0; n < 6; ++n) {
        image.Write<uint32_t>(at + 9768 + 4 * n, kModelWords[n]);
        // A zero model word stays in the record but gets no part count, and Expect skips it too.
        if (kModelWords[n] != 0) image.Write<int32_t>(kModelWords[n] + 412, kPartCounts[n]);
    }
    image.Write<uint32_t>(at + 9796, kScene);
}

// Fills the model and node words of parts 0 and 3, 240 bytes apart: 724 is 720 + 4 and 948 is 720
// + 228. Expect pairs both nodes with the model at +4.
void LitWorld::WriteSet(uint32_t at) const {
    image.Write<uint32_t>(at + 4, kSlot16Model);
    image.Write<uint32_t>(at + 228, kSlot16Node0);
    image.Write<uint32_t>(at + 724, kSlot16Part3Model);
    image.Write<uint32_t>(at + 948, kSlot16Node3);
}

// The car's world matrix, with a -0.0 that the identity's product turns into
// +0.0, so that a copy in place of the product shows.
void LitWorld::WriteBlock(uint32_t at) {
    Matrix world = Seeded(1.5f, 0.625f, 3.0f);
    world[6] = Bits(-0.0f);
    WriteMatrix(image, at + 16, world);
    image.Write<float>(at + 632, 0.8125f);
    // W reads the world matrix through block_at, and without Forget it would go on returning the
    // previous block's product.
    block_at = at;
    Forget();
}

// Returns raw words, not floats, so that comparisons tell -0.0 from +0.0.
Matrix LitWorld::WordsAt(uint32_t address) const {
    Matrix m{};
    for (uint32_t e = 0; e < 16; ++e) m[e] = image.Read<uint32_t>(address + 4 * e);
    return m;
}

// Depends on k alone, so the matrix the fake writes and the one Lit multiplies by are the same.
Matrix LitWorld::LightMatrix(unsigned k) const {
    return Seeded(0.5f + 2.25f * static_cast<float>(k), -0.3125f * static_cast<float>(k + 1), 0.75f);
}

// Every kind but the special one, the lit kinds included, uses the main pass's matrix.
Matrix LitWorld::View(unsigned pass_kind) const {
    return WordsAt(Pass(pass_kind == kSpecialKind ? kSpecialPass : kMainPass) + 144);
}

// The slot-16 form takes the world matrix unchanged; the lit model form takes the identity times
// it, multiplied in place over the identity.
Matrix LitWorld::W(Form form) const {
    std::optional<Matrix>& w = w_[static_cast<int>(form)];
    if (!w) {
        const Matrix world = WordsAt(block_at + 16);
        w = form == Form::kSlot16 ? world : TitleProduct(image, Identity(), world, true);
    }
    return *w;
}

Matrix LitWorld::Lit(Form form, unsigned k) const {
    std::optional<Matrix>& lit = lit_[static_cast<int>(form)][k];
    if (!lit) lit = TitleProduct(image, W(form), LightMatrix(k), false);
    return *lit;
}

// Both caches go together, because each lit matrix is derived from W.
void LitWorld::Forget() {
    for (auto& w : w_) w.reset();
    for (auto& row : lit_)
        for (auto& lit : row) lit.reset();
}

void LitWorld::Apply(const Case& c) {
    image.Write<uint32_t>(kScene + 5132, c.switches | kOtherSwitches);
    image.Write<uint32_t>(Pass(kSpecialPass) + 588, c.special_on ? 1u : 0u);
    // Enabled is written as 7 here, so a draw that tested for exactly 1 would miss the main
    // records.
    image.Write<uint32_t>(Pass(kMainPass) + 588, c.main_on ? 7u : 0u);
    // The two slots get different values, so that a swap of untouched slots would show.
    image.Write<uint32_t>(kScene + 5148, kSlotCanary);
    image.Write<uint32_t>(kScene + 5152, kSlotCanary + 1);
    image.Write<uint32_t>(kEngine0, kEngine0Before);
    image.Write<uint32_t>(kEngine1, kEngine1Before);
    lights = c.lights;
    records.clear();
}

// An address of 0 picks the form's default record or set. The block should be the one last given
// to WriteBlock, since CheckRecords derives its matrices from that one.
PPCContext LitWorld::Run(Form form, uint32_t sp, uint32_t at, uint32_t block) {
    PPCContext ctx = test_support::MakeContext(sp);
    ctx.r3 = at != 0 ? at : (form == Form::kLitModel ? kRecord : kSet);
    ctx.r4 = block;
    ctx.r5 = 0xDEAD0005u;  // DrawMode1 hands on r5 and r6; the slot-16 draw reads neither
    ctx.r6 = 0xDEAD0006u;
    ctx.lr = test_support::race::kReturnAddress;
    if (form == Form::kLitModel)
        sub_820E6A40(ctx, image.base());
    else
        sub_820E1D88(ctx, image.base());
    return ctx;
}

// Lists the draws in call order: each unit goes through its special, main and lit passes before
// the next unit starts. A unit is one part of a model in the lit model form, and the whole set in
// the slot-16 form.
std::vector<Expected> LitWorld::Expect(Form form, const Case& c) const {
    struct Unit {
        uint32_t model;
        std::vector<std::array<uint32_t, 2>> special, other;  // (node, variant)
    };
    std::vector<Unit> units;
    if (form == Form::kLitModel) {
        for (uint32_t n = 0; n < 6; ++n) {
            if (kModelWords[n] == 0) continue;
            for (int32_t j = 0; j < kPartCounts[n]; ++j) {
                const uint32_t part = static_cast<uint32_t>(j);
                // The special pass draws variants 0 and 1 of a part, the other passes variant 0
                // alone.
                units.push_back({kModelWords[n], {{part, 0}, {part, 1}}, {{part, 0}}});
            }
        }
    } else {
        const std::vector<std::array<uint32_t, 2>> four = {
            {kSlot16Node0, 0}, {kSlot16Node0, 1}, {kSlot16Node3, 0}, {kSlot16Node3, 1}};
        units.push_back({kSlot16Model, four, four});
    }
    std::vector<Expected> out;
    for (const Unit& unit : units) {
        // With both passes on, switches 0x54 and lights 2, a lit model part gives two special
        // draws, one main and one for light 1 (0x20 << 1 is 0x40). The slot-16 set gives four of
        // each, twelve in all.
        if (c.special_on && (c.switches & 0x4))
            for (const auto& [node, variant] : unit.special) out.push_back({unit.model, node, variant, kSpecialKind});
        // A disabled main pass drops the lit draws too, whatever their switches say.
        if (!c.main_on) continue;
        if (c.switches & 0x10)
            for (const auto& [node, variant] : unit.other) out.push_back({unit.model, node, variant, kMainKind});
        for (unsigned k = 0; k < 3; ++k) {
            if (!((c.lights >> k) & 1) || !(c.switches & (0x20u << k))) continue;
            for (const auto& [node, variant] : unit.other) out.push_back({unit.model, node, variant, kLit0Kind + k});
        }
    }
    return out;
}

void LitWorld::CheckRecords(Form form, const Case& c) const {
    const std::vector<Expected> expected = Expect(form, c);
    // A wrong count ends the check here, so the loop never indexes past the records.
    ASSERT_EQ(records.size(), expected.size());
    const Matrix w = W(form);
    std::array<Matrix, 3> lit{};
    for (unsigned k = 0; k < 3; ++k)
        if ((c.lights >> k) & 1) lit[k] = Lit(form, k);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        const Recorded& got = records[i];
        const Expected& want = expected[i];
        EXPECT_EQ(static_cast<uint32_t>(got.ctx.r3), want.model);
        EXPECT_EQ(static_cast<uint32_t>(got.ctx.r6), want.node);
        EXPECT_EQ(got.ctx.r7, want.variant);
        EXPECT_EQ(got.ctx.r8, 0u);
        if (form == Form::kSlot16) { EXPECT_EQ(got.ctx.r9, 0u); }
        EXPECT_EQ(got.engine0, kStates[want.pass]);
        EXPECT_EQ(got.engine1, kStates[want.pass]);
        EXPECT_EQ(got.view, View(want.pass));
        EXPECT_EQ(got.world, want.pass >= kLit0Kind ? lit[want.pass - kLit0Kind] : w);
    }
    // Both engine words must be back at their values from before the run, also when nothing was
    // drawn.
    EXPECT_EQ(image.Read<uint32_t>(kEngine0), kEngine0Before);
    EXPECT_EQ(image.Read<uint32_t>(kEngine1), kEngine1Before);
    // The save slots keep the last saved values, or are untouched.
    EXPECT_EQ(image.Read<uint32_t>(kScene + 5148), expected.empty() ? kSlotCanary : kEngine1Before);
    // The slots are crossed: +5152 keeps engine word 0 and +5148 engine word 1.
    EXPECT_EQ(image.Read<uint32_t>(kScene + 5152), expected.empty() ? kSlotCanary + 1 : kEngine0Before);
}

}  // namespace lit_passes_test

// The builder's structured constructs and emitters, and the guest-memory and
// byte-order conversions, emitted at an ALU instruction of a real translation
// and checked in the module and by spirv-val.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::ConditionalBlock;
using kivo::graphics::DecodedAluInstruction;
using kivo::graphics::kVertexShader;
using kivo::graphics::SpirvBuilder;
using kivo::graphics::SwitchBlock;

// A translator that runs a test's emitter at every ALU instruction.
class EmittingTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;
    // May be left empty, in which case an ALU instruction adds nothing of its own to the module.
    // It runs once for each ALU instruction processed, so a lambda that saves ids into captured
    // variables needs a program with a single one, as OneAlu gives; with more, later runs
    // overwrite the earlier ids.
    std::function<void(EmittingTranslator&)> emit;

protected:
    // The base class's version is not called, so the guest instruction itself is never translated.
    // Its operands don't matter to these tests; it only marks a place in the body, after the
    // prologue, where the builder has a function and a block to write to.
    void ProcessAluInstruction(const DecodedAluInstruction&, uint8_t) override {
        // After an exece the current block may already have its terminator, and SPIR-V allows no
        // instruction after one. This opens a new block when that is so and otherwise keeps the
        // current one.
        EnsureInsertionBlock();
        if (emit) emit(*this);
    }
};

// The translator is local, so emit and whatever it captures by reference are used only until this
// returns. Builder state such as blocks must be examined inside emit; afterwards a test has plain
// ids and the finished module.
Translated TranslateEmitting(const std::vector<uint32_t>& words, std::function<void(EmittingTranslator&)> emit,
                             SpirvShaderTranslator::Features features = {}, uint32_t stage = kVertexShader) {
    auto shader = AnalyzedShader(words, stage);
    EmittingTranslator translator(features);
    translator.emit = std::move(emit);
    return TranslateWith(translator, *shader, 0);
}

// The smallest program that reaches emit, and reaches it once. It has no jump or loop, hence no
// labels, so the control flow adds no switch and no Phi to those a test counts.
std::vector<uint32_t> OneAlu() {
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {AluInto(1)});
}

// Guest memory made writable: the shader writes eM0 and vertex shaders may store.
std::vector<uint32_t> OneAluExportingMemory() {
    mc::Alu export_data;
    export_data.is_export = true;
    export_data.vector_dest = 33;
    export_data.vector_mask = "x";
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {mc::Encode(export_data)});
}

// The range decides how many bindings guest memory is split into: 0x10000000 gives two and
// 0x08000000 gives four. Stores stay off unless asked for, since the load test has no need of
// them.
SpirvShaderTranslator::Features WithRange(uint32_t range, bool stores = false) {
    SpirvShaderTranslator::Features features;
    features.max_storage_buffer_range_ = range;
    features.vertex_stores_and_atomics_ = stores;
    return features;
}

// A failure here doesn't stop the test, so the checks on the module's shape still run and are
// reported along with the validator's message.
void ExpectValid(const Translated& translated) {
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
}

// OpSwitch has no result, so its operands are the selector, the default label and then pairs of
// literal and label. Operands {selector, default, 0, A, 1, B} give {0, 1}. This holds for 32-bit
// selectors, whose literals take one word each.
std::vector<uint32_t> SwitchLiterals(const Instruction& instruction) {
    std::vector<uint32_t> literals;
    for (size_t i = 2; i < instruction.operands.size(); i += 2) literals.push_back(instruction.operands[i]);
    return literals;
}

// The stores into "xe_var_previous_scalar" keep a value alive without
// needing any type the tests can't reach.
void Keep(EmittingTranslator& t, spv::Id value) {
    SpirvBuilder& b = *t.builder();
    // The type comes from the value itself, so scalars and vectors are both accepted. Each call
    // makes a variable of its own, which lets a test keep several values of different types.
    const spv::Id variable = b.createVariable(spv::NoPrecision, spv::StorageClassFunction, b.getTypeId(value), "kept");
    b.createStore(value, variable);
}

TEST(SpirvValidator, RejectsAModuleThatIsNotSpirv) {
    // A proper five-word header followed by a word that claims an instruction of 0xFFFF words, far
    // past the end. Should Validate accept this, for example because the validator never ran,
    // every ExpectValid in these tests would mean nothing.
    const Validation validation = Validate({0x07230203, 0x00010500, 0, 5, 0, 0xFFFFFFFF});
    EXPECT_FALSE(validation.ok);
    EXPECT_FALSE(validation.output.empty());
}

// ---- Dead code ----

TEST(DeadCode, NoContractionOnCodeAfterAnExeceLeavesNoUndefinedIds) {
    // ALU instructions after an exece go into blocks that no branch reaches;
    // their exact arithmetic must not leave decorations on dropped ids.
    const auto words = mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = "a"}), mc::Alloc(1),
         mc::Encode(mc::Exec{.opcode = 6, .address = 3, .sequence = "aa", .condition = true}), mc::MarkFetchDone()},
        {AluInto(1), AluInto(2), AluInto(3)});
    // The emitter runs for the instruction in the exece and again for those after it, so several
    // products are made while one block with a product can be reached.
    const Translated translated = TranslateEmitting(words, [](EmittingTranslator& t) {
        SpirvBuilder& b = *t.builder();
        // The exact form marks its result NoContraction. The decoration is written apart from the
        // function body, so dropping the block that defines the product doesn't by itself remove
        // the decoration naming it.
        const spv::Id product =
            b.EmitExactBinaryOp(spv::OpFMul, t.type_float(), b.makeFloatConstant(2.0f), b.makeFloatConstant(3.0f));
        Keep(t, product);
    }, {}, kivo::graphics::kPixelShader);  // a vertex shader's epilogue has exact arithmetic of its own
    ExpectValid(translated);
    size_t exact = 0;
    // The operands of OpDecorate are the target and then the decoration, so index 1 tells the
    // kind. The comparison adds 0 or 1.
    for (const Instruction* d : translated.module.All(op::kDecorate)) exact += d->operands[1] == decoration::kNoContraction;
    EXPECT_EQ(exact, 1u)
        << "only the reachable product keeps its decoration";
}

TEST(DeadCode, EmittingAfterABranchLandsInAFreshUnreachableBlock) {
    const Translated translated = TranslateEmitting(OneAlu(), [](EmittingTranslator& t) {
        SpirvBuilder& b = *t.builder();
        // createBranch ends this block but leaves it as the build point, which is the state
        // EnsureInsertionBlock has to notice.
        spv::Block* before = b.getBuildPoint();
        spv::Block& target = b.makeNewBlock();
        b.createBranch(&target);
        t.EnsureInsertionBlock();
        EXPECT_NE(b.getBuildPoint(), before);
        EXPECT_NE(b.getBuildPoint(), &target);
        // The new block must not be the branch's target either: code written after a branch is
        // dead, and placing it in the target would make it run.
        EXPECT_TRUE(b.getBuildPoint()->isUnreachable());
        t.EnsureInsertionBlock();
        spv::Block* fresh = b.getBuildPoint();
        t.EnsureInsertionBlock();
        EXPECT_EQ(b.getBuildPoint(), fresh) << "an open block is kept";
        // The rest of the translation continues in the target. Left as it is, the target would be
        // reached by the branch yet have no terminator, and the module would be invalid.
        b.setBuildPoint(&target);
    });
    ExpectValid(translated);
}

// ---- Structured constructs ----

TEST(StructuredConstructs, AnIfWithoutElseMergesTheFalseValueFromTheHeader) {
    // Filled in by the emitter and compared with the module's operands once the translation is
    // done, when the blocks themselves are no longer at hand.
    spv::Id header_label = 0, merge_label = 0, phi = 0;
    const Translated translated = TranslateEmitting(OneAlu(), [&](EmittingTranslator& t) {
        SpirvBuilder& b = *t.builder();
        // Compares 3 with 3, but through a bitcast instruction, so the condition is the result of
        // an instruction and not a constant.
        const spv::Id condition = b.createBinOp(spv::OpIEqual, b.makeBoolType(),
                                                b.createUnaryOp(spv::OpBitcast, t.type_uint(), b.makeIntConstant(3)),
                                                b.makeUintConstant(3));
        // Constructing the block opens the selection: what is emitted from here to Close lands in
        // the then block.
        ConditionalBlock block(condition, spv::SelectionControlDontFlattenMask, b);
        const spv::Id inside = b.createBinOp(spv::OpIAdd, t.type_uint(), b.makeUintConstant(1), b.makeUintConstant(2));
        // Closing moves on to the merge block. This must come before MergeValues, because a Phi
        // has to stand at the start of the block where the two paths meet.
        block.Close();
        header_label = block.header_block().getId();
        merge_label = block.merge_block().getId();
        phi = block.MergeValues(inside, b.makeUintConstant(9));
        Keep(t, phi);
    });
    ExpectValid(translated);
    const auto phis = translated.module.All(op::kPhi);
    // A Phi's operands are its type, its result and then pairs of value and parent block. Index 1
    // finds the right Phi among any that the vertex stage adds.
    auto it = std::find_if(phis.begin(), phis.end(), [&](const Instruction* p) { return p->operands[1] == phi; });
    ASSERT_NE(it, phis.end());
    // With no else block, the false path goes straight from header to merge, so the second pair's
    // parent is the header. The first pair's parent is the end of the then block and must differ.
    EXPECT_EQ((*it)->operands[5], header_label);
    EXPECT_NE((*it)->operands[3], header_label);
    EXPECT_NE(merge_label, 0u);
}

// OpKill is allowed in fragment shaders only, hence the pixel stage.
TEST(StructuredConstructs, AKillInsideTheThenBlockAddsNoBranchAfterIt) {
    const Translated translated = TranslateEmitting(
        OneAlu(),
        [](EmittingTranslator& t) {
            SpirvBuilder& b = *t.builder();
            const spv::Id condition = b.createLoad(
                b.createVariable(spv::NoPrecision, spv::StorageClassFunction, b.makeBoolType(), "c",
                                 b.makeBoolConstant(true)),
                spv::NoPrecision);
            ConditionalBlock block(condition, spv::SelectionControlDontFlattenMask, b);
            // glslang ends the block with the kill and moves on to a new block that nothing
            // branches to. Close therefore meets a build point other than the then block it
            // opened, and must still leave a valid selection.
            b.makeStatementTerminator(spv::OpKill, "post-kill");
            block.Close();
        },
        {}, kivo::graphics::kPixelShader);
    ExpectValid(translated);
}

TEST(StructuredConstructs, ASwitchWithoutCasesHasOnlyItsDefault) {
    const Translated translated = TranslateEmitting(OneAlu(), [](EmittingTranslator& t) {
        SwitchBlock block(t.builder()->makeUintConstant(2), spv::SelectionControlDontFlattenMask, *t.builder());
        block.Close();
    });
    ExpectValid(translated);
    const auto switches = translated.module.All(op::kSwitch);
    ASSERT_EQ(switches.size(), 1u);
    // SPIR-V permits a switch with no literal and label pairs. OneAlu has no labels, so the single
    // switch found is the one made here.
    EXPECT_EQ(switches[0]->operands.size(), 2u) << "selector and default only";
}

TEST(StructuredConstructs, BroadcastKeepsConstantsConstant) {
    spv::Id composite = 0, smeared = 0;
    const Translated translated = TranslateEmitting(OneAlu(), [&](EmittingTranslator& t) {
        SpirvBuilder& b = *t.builder();
        const spv::Id float3 = b.makeVectorType(t.type_float(), 3);
        composite = t.BroadcastScalar(b.makeFloatConstant(0.5f), float3);
        // Broadcasting to the scalar's own type gives back the same id, with no composite made.
        EXPECT_EQ(t.BroadcastScalar(b.makeFloatConstant(0.5f), t.type_float()), b.makeFloatConstant(0.5f));
        // The sum of two constants is still the result of an instruction, so its broadcast can't
        // be a constant and has to be built in the body.
        const spv::Id value = b.createBinOp(spv::OpFAdd, t.type_float(), b.makeFloatConstant(1.0f),
                                            b.makeFloatConstant(2.0f));
        smeared = t.BroadcastScalar(value, float3);
        Keep(t, composite);
        Keep(t, smeared);
    });
    ExpectValid(translated);
    size_t composite_constants = 0;
    // Opcode 44 is OpConstantComposite and 80, used below, is OpCompositeConstruct. Both have the
    // result id at index 1, so each broadcast is found by its id whatever other composites the
    // module has.
    for (const Instruction* c : translated.module.All(44)) composite_constants += c->operands[1] == composite;
    EXPECT_EQ(composite_constants, 1u);
    size_t constructs = 0;
    for (const Instruction* c : translated.module.All(80)) constructs += c->operands[1] == smeared;
    EXPECT_EQ(constructs, 1u);
}

// ---- Guest memory ----

struct MemoryCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    uint32_t range;
    // The switch's literals in the order of the module, one per binding. Empty means one binding,
    // where no switch is expected at all.
    std::vector<uint32_t> cases;
};
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class SharedMemoryAccessTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(SharedMemoryAccessTest, LoadsSwitchOverTheBindingsThatExist) {
    const MemoryCase& c = GetParam();
    const Translated translated = TranslateEmitting(
        OneAlu(),
        [](EmittingTranslator& t) { Keep(t, t.LoadSharedMemoryDword(t.builder()->makeIntConstant(0x2000005))); },
        WithRange(c.range), kivo::graphics::kPixelShader);  // a vertex shader's index byte swap has Phis of its own
    ExpectValid(translated);
    const auto switches = translated.module.All(op::kSwitch);
    // A single binding needs no choice, and the Phi checks below apply only when there is a
    // switch.
    if (c.cases.empty()) {
        EXPECT_TRUE(switches.empty());
        return;
    }
    ASSERT_EQ(switches.size(), 1u);
    // One case more than the stores have: the tail after guest memory.
    std::vector<uint32_t> with_tail = c.cases;
    // The tail takes the number after the last binding: {0, 1} becomes {0, 1, 2}.
    with_tail.push_back(static_cast<uint32_t>(c.cases.size()));
    EXPECT_EQ(SwitchLiterals(*switches[0]), with_tail);
    // The switch's Phi takes 0 from before the switch, one load per binding
    // and the tail's bounded load (itself a Phi of the load and 0).
    const auto phis = translated.module.All(op::kPhi);
    // Phis come in module order: the tail's own first, then the one in the switch's merge block.
    // With two bindings the second has four pairs, ten operands with its type and result; with
    // four bindings it has six pairs, fourteen operands.
    ASSERT_EQ(phis.size(), 2u);
    EXPECT_EQ(phis[0]->operands.size(), 2 + 2 * 2u);
    EXPECT_EQ(phis[1]->operands.size(), 2 + 2 * (with_tail.size() + 1));
}

TEST_P(SharedMemoryAccessTest, MaskedStoresSwitchOverTheBindingsThatExist) {
    // A store switch with a case for each binding 0 to count - 1, never past
    // the bindings declared.
    const MemoryCase& c = GetParam();
    const Translated translated = TranslateEmitting(
        OneAluExportingMemory(),
        [](EmittingTranslator& t) {
            SpirvBuilder& b = *t.builder();
            t.WriteSharedMemoryDword(b.makeUintConstant(0x12345678), b.makeIntConstant(0x6000001),
                                     b.makeUintConstant(0x00FF00FF));
        },
        WithRange(c.range, true));
    ExpectValid(translated);
    // The memory export at the end of the program has switches and atomics
    // of its own; the store's come first, in the body.
    const Translated baseline =
        TranslateEmitting(OneAluExportingMemory(), [](EmittingTranslator&) {}, WithRange(c.range, true));
    // The index relies on the order of the module: the store is emitted in the body, ahead of the
    // export at the end, so its switch is the first. The baseline is the same program with the
    // same features and an empty emitter, so any difference in counts is due to the store.
    const auto switches = translated.module.All(op::kSwitch);
    const size_t baseline_switches = baseline.module.Count(op::kSwitch);
    if (c.cases.empty()) {
        EXPECT_EQ(switches.size(), baseline_switches);
    } else {
        ASSERT_EQ(switches.size(), baseline_switches + 1);
        EXPECT_EQ(SwitchLiterals(*switches[0]), c.cases);
    }
    // Opcodes 240 and 241 are OpAtomicAnd and OpAtomicOr. One binding still needs its pair
    // although its list of cases is empty, hence the maximum with 1: the expected numbers are 2, 4
    // and 8.
    EXPECT_EQ(translated.module.Count(240) + translated.module.Count(241) - baseline.module.Count(240) -
                  baseline.module.Count(241),
              2 * std::max<size_t>(1, c.cases.size()))
        << "an AtomicAnd and an AtomicOr per binding";
}

// In each case the range times the number of bindings is 0x20000000: once 0x20000000, twice
// 0x10000000, four times 0x08000000.
INSTANTIATE_TEST_SUITE_P(Ranges, SharedMemoryAccessTest,
                         testing::Values(MemoryCase{"OneBindingNeedsNoSwitch", 0x20000000, {}},
                                         MemoryCase{"TwoBindings", 0x10000000, {0, 1}},
                                         MemoryCase{"FourBindings", 0x08000000, {0, 1, 2, 3}}),
                         [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

// ---- Byte orders and gamma ----

TEST(Conversions, EndianSwapsOfScalarsAndVectorsValidate) {
    // SPIR-V 1.5, and 1.0, where a selection between vectors needs a vector
    // condition.
    for (const SpirvShaderTranslator::Features& features :
         {SpirvShaderTranslator::Features{}, SpirvShaderTranslator::Features(false)}) {
        const Translated translated = TranslateEmitting(OneAlu(), [](EmittingTranslator& t) {
            SpirvBuilder& b = *t.builder();
            // The bitcast makes the byte order the result of an instruction, so the swaps can't be
            // settled while translating and their selections must appear in the module.
            const spv::Id endian = b.createUnaryOp(spv::OpBitcast, t.type_uint(), b.makeIntConstant(2));
            Keep(t, t.SwapEndian32(b.makeUintConstant(0x11223344), endian));
            const spv::Id word = b.makeUintConstant(7);
            Keep(t, t.SwapEndian128(b.makeCompositeConstant(t.type_uint4(), {word, word, word, word}), endian));
        }, features, kivo::graphics::kPixelShader);  // a vertex shader's index byte swap has Phis of its own
        ExpectValid(translated);
        // Two halves of the swap, each a selection with a Phi, per call.
        EXPECT_EQ(translated.module.Count(op::kPhi), 4u);
    }
}

TEST(Conversions, GammaRampsOfScalarsAndVectorsValidate) {
    const Translated translated = TranslateEmitting(OneAlu(), [](EmittingTranslator& t) {
        SpirvBuilder& b = *t.builder();
        // Loaded from a variable so that x is not a constant. A constant would be broadcast as a
        // constant composite, and the count of constructed vectors below would be 0 and not 2.
        const spv::Id x = b.createLoad(b.createVariable(spv::NoPrecision, spv::StorageClassFunction, t.type_float(),
                                                        "x", b.makeFloatConstant(0.25f)),
                                       spv::NoPrecision);
        Keep(t, t.GammaRampToLinear(x, false));
        Keep(t, t.LinearToGammaRamp(x, true));
        Keep(t, t.GammaRampToLinear(t.BroadcastScalar(x, t.type_float4()), true));
        Keep(t, t.LinearToGammaRamp(t.BroadcastScalar(x, t.type_float4()), false));
    }, {}, kivo::graphics::kPixelShader);  // a vertex shader's epilogue builds vectors of its own
    ExpectValid(translated);
    // Opcode 80 is OpCompositeConstruct. Each of the two vector calls broadcasts x anew, which
    // makes two; the ramps must add none, so the vectors they need have to come from constants or
    // from other instructions.
    EXPECT_EQ(translated.module.Count(80), 2u) << "only the two smeared inputs are built in the body";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test

// One ALU instruction: the vector half, then the scalar half chained through
// the previous-scalar register, both results, and the predicate written by
// either half. The scalar operations with their special cases: zero factors,
// clamped and flushed reciprocals, a0 loads, predicate sets and kills.
#include <limits>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// GLSL.std.450 instruction numbers.
constexpr uint32_t kTrunc = 3;
constexpr uint32_t kFAbs = 4;
constexpr uint32_t kFloor = 8;
constexpr uint32_t kFract = 10;
constexpr uint32_t kSin = 13;
constexpr uint32_t kCos = 14;
constexpr uint32_t kExp2 = 29;
constexpr uint32_t kLog2 = 30;
constexpr uint32_t kSqrt = 31;
constexpr uint32_t kInverseSqrt = 32;
constexpr uint32_t kNClamp = 81;

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Scalar opcodes.
enum ScalarOp : uint32_t {
    // Values follow from position, so an entry may not be moved or left out. Other code leans on
    // the order too: kMulsc0 to kSubsc1 is tested as a range, the four compares from kSetpEq index
    // a table, and anything above kRetainPrev, which is 50, is rejected.
    kAdds = 0, kAddsPrev, kMuls, kMulsPrev, kMulsPrev2, kMaxs, kMins, kSeqs, kSgts, kSges, kSnes, kFrcs, kTruncs,
    kFloors, kExp, kLogc, kLog, kRcpc, kRcpf, kRcp, kRsqc, kRsqf, kRsq, kMaxAs, kMaxAsf, kSubs, kSubsPrev, kSetpEq,
    kSetpNe, kSetpGt, kSetpGe, kSetpInv, kSetpPop, kSetpClr, kSetpRstr, kKillsEq, kKillsGt, kKillsGe, kKillsNe,
    kKillsOne, kSqrt_, kOpcode41, kMulsc0, kMulsc1, kAddsc0, kAddsc1, kSubsc0, kSubsc1, kSin_, kCos_, kRetainPrev,
};

// 20 to 23 are the predicate pushes, 24 to 27 the kills and 29 the maximum that loads the address
// register. TranslateVectorOperation tests for the same set through its own enum; the two have to
// agree, or an instruction wanted for its side effect alone could be skipped.
bool VectorOpHasSideEffect(uint32_t op) { return (op >= 20 && op <= 27) || op == 29; }

}  // namespace

// Both halves are evaluated before either result is written, so the scalar half reads the
// registers as they stood before the vector result. Side effects such as kills, predicate and
// address register writes are emitted while their half is translated, the vector half first.
void SpirvShaderTranslator::ProcessAluInstruction(const DecodedAluInstruction& instruction,
                                                  uint8_t export_data_pending) {
    // A translation without a body has no emulated state to run it on.
    if (features_.no_shader_body_) return;
    if (instruction.scalar_op == kRetainPrev && !instruction.vector_result.UsedWriteMask() &&
        !instruction.scalar_result.UsedWriteMask() && !VectorOpHasSideEffect(instruction.vector_op)) {
        return;
    }
    SetInstructionPredicate(instruction.predicated, instruction.predicate_sense);

    bool vector_wrote_predicate = false;
    const spv::Id vector_value = TranslateVectorOperation(instruction, export_data_pending, vector_wrote_predicate);

    spv::Id operands[2] = {};
    for (uint32_t k = 0; k < instruction.scalar_operand_count && k < 2; ++k) {
        operands[k] = LoadOperandVector(instruction.scalar_operands[k]);
    }
    EnsureInsertionBlock();
    bool scalar_wrote_predicate = false;
    spv::Id scalar_value = TranslateScalarOperation(instruction, operands, export_data_pending, scalar_wrote_predicate);

    SpirvBuilder& b = *builder_;
    // A scalar value becomes the previous scalar even if its write mask is empty, as a later
    // instruction may read it. With kRetainPrev no value comes back, and the register is loaded if
    // the result is to be stored.
    if (scalar_value) {
        EnsureInsertionBlock();
        b.createStore(scalar_value, var_main_previous_scalar_);
    } else if (instruction.scalar_result.UsedWriteMask()) {
        EnsureInsertionBlock();
        scalar_value = b.createLoad(var_main_previous_scalar_, spv::NoPrecision);
    }

    // The scalar store comes second and so prevails where both results name the same component.
    WriteResult(instruction.vector_result, vector_value, instruction.ExportStreamConstant() != 0xFFFFFFFF);
    WriteResult(instruction.scalar_result, scalar_value, false);

    // The block opened for this instruction tested the old predicate, so the next predicated
    // instruction has to test again. Closing waits until both results are stored, since they still
    // belong under the old test.
    if (vector_wrote_predicate || scalar_wrote_predicate) {
        exec_predicate_written_ = true;
        EndInstructionPredicate();
    }
}

// Returns the id of a float, or 0 if the previous scalar is to be kept. The lambdas emit code when
// they are called, so the order of calls in a case is the order of instructions in the shader.
spv::Id SpirvShaderTranslator::TranslateScalarOperation(const DecodedAluInstruction& instruction,
                                                        const spv::Id operands[2], uint8_t export_data_pending,
                                                        bool& wrote_predicate) {
    wrote_predicate = false;
    SpirvBuilder& b = *builder_;
    const uint32_t op = instruction.scalar_op;
    const DecodedOperand& first = instruction.scalar_operands[0];
    const DecodedOperand& second = instruction.scalar_operands[1];
    if (op == kOpcode41 || op > kRetainPrev) {
        EmitTranslationError("Unknown ALU scalar operation", true);
        return 0;
    }
    if (op == kRetainPrev) return 0;

    auto x = [&]() { return LoadOperandComponents(operands[0], first, 1); };
    auto pair = [&](spv::Id& a, spv::Id& c) {
        // These opcodes take one component from each of two operands; the other two-input ones
        // read both inputs from the first operand.
        if (op >= kMulsc0 && op <= kSubsc1) {
            a = LoadOperandComponents(operands[0], first, 1);
            c = LoadOperandComponents(operands[1], second, 1);
        } else {
            LoadScalarOperandPair(operands[0], first, a, c);
        }
    };
    auto previous = [&]() { return b.createLoad(var_main_previous_scalar_, spv::NoPrecision); };
    auto exact = [&](spv::Op binary, spv::Id a, spv::Id c) { return b.EmitExactBinaryOp(binary, type_float_, a, c); };
    auto ext = [&](uint32_t instruction_number, spv::Id a) {
        return b.EmitExtUnary(type_float_, glsl_std_450_, instruction_number, a);
    };
    auto compare = [&](spv::Op compare_op, spv::Id a, spv::Id c) { return b.createBinOp(compare_op, type_bool_, a, c); };
    auto select = [&](spv::Id condition, spv::Id if_true, spv::Id if_false) {
        return b.createTriOp(spv::OpSelect, type_float_, condition, if_true, if_false);
    };
    auto absolute = [&](spv::Id value, const DecodedOperand& source) { return AbsoluteOperandValue(value, source); };
    // Infinite results become the largest finite value of their sign.
    auto clamp_infinities = [&](spv::Id r) {
        r = select(compare(spv::OpFOrdEqual, r, FloatConst(-kInfinity)), FloatConst(-kFloatMax), r);
        return select(compare(spv::OpFOrdEqual, r, FloatConst(kInfinity)), FloatConst(kFloatMax), r);
    };
    // Infinite results become zero of their sign.
    auto flush_infinities = [&](spv::Id r) {
        r = select(compare(spv::OpFOrdEqual, r, FloatConst(kInfinity)), const_float_0_, r);
        // The choice is made on bit patterns because 0x80000000 is -0, the zero that keeps the
        // sign of a negative infinity.
        const spv::Id bits = b.createUnaryOp(spv::OpBitcast, type_uint_, r);
        return b.createUnaryOp(spv::OpBitcast, type_float_,
                               b.createTriOp(spv::OpSelect, type_uint_,
                                             compare(spv::OpFOrdEqual, r, FloatConst(-kInfinity)),
                                             UintConst(0x80000000u), bits));
    };
    // Equal ids mean one and the same value, which needs no select. If either input is NaN the
    // comparison fails and c is returned.
    auto greater_of = [&](spv::Id a, spv::Id c) {
        return a == c ? a : select(compare(spv::OpFOrdGreaterThanEqual, a, c), a, c);
    };
    // The clamp has to precede the conversion, as OpConvertFToS is undefined for values the
    // integer cannot hold. 300 becomes 255, and NaN becomes -256, the lower bound of NClamp.
    auto load_address_register = [&](spv::Id rounded) {
        b.createStore(b.createUnaryOp(spv::OpConvertFToS, type_int_,
                                      b.EmitExtTernary(type_float_, glsl_std_450_, kNClamp, rounded,
                                                       FloatConst(-256.0f), FloatConst(255.0f))),
                      var_main_address_register_);
    };
    auto set_predicate = [&](spv::Id predicate) {
        b.createStore(predicate, var_main_predicate_);
        wrote_predicate = true;
        return predicate;
    };
    auto kill = [&](spv::Op compare_op, float against) {
        DiscardPixelIf(compare(compare_op, x(), FloatConst(against)), export_data_pending);
        return const_float_0_;
    };

    spv::Id a = 0, c = 0;
    switch (op) {
        case kAdds:
        case kAddsc0:
        case kAddsc1:
            pair(a, c);
            return exact(spv::OpFAdd, a, c);
        case kAddsPrev:
            return exact(spv::OpFAdd, x(), previous());
        case kSubs:
        case kSubsc0:
        case kSubsc1:
            pair(a, c);
            return exact(spv::OpFSub, a, c);
        case kSubsPrev:
            return exact(spv::OpFSub, x(), previous());
        case kMuls: {
            pair(a, c);
            const spv::Id product = exact(spv::OpFMul, a, c);
            // With one id for both factors this is a square: zero meets only itself, so zero times
            // infinity cannot arise and the guard is dropped.
            if (a == c) return product;
            return ZeroWhenFactorZero(product, absolute(a, first), absolute(c, first));
        }
        case kMulsc0:
        case kMulsc1: {
            pair(a, c);
            const spv::Id product = exact(spv::OpFMul, a, c);
            // The two operands are loaded separately and may have different ids for one value, so
            // sameness is decided from source, index, modifiers and component instead.
            if (first.source == second.source && first.index == second.index &&
                first.index_mode == second.index_mode && first.negate == second.negate &&
                first.absolute == second.absolute && first.components[0] == second.components[0]) {
                return product;
            }
            return ZeroWhenFactorZero(product, absolute(a, first), absolute(c, second));
        }
        case kMulsPrev: {
            const spv::Id value = x(), prev = previous();
            return ZeroWhenFactorZero(exact(spv::OpFMul, value, prev), absolute(value, first), ext(kFAbs, prev));
        }
        case kMulsPrev2: {
            const spv::Id prev = previous();
            const spv::Id abs_prev = ext(kFAbs, prev);
            // The product is formed only if the previous scalar is finite and not -kFloatMax, and
            // y is finite and above 0; otherwise the result is -kFloatMax. With 2 as previous
            // scalar, x = 3 and y = 1 give 6, whereas y = -1 gives -kFloatMax. A NaN passes the
            // first, unordered test but fails the second.
            spv::Id guard = b.createBinOp(
                spv::OpLogicalAnd, type_bool_, compare(spv::OpFUnordNotEqual, prev, FloatConst(-kFloatMax)),
                compare(spv::OpFOrdGreaterThanEqual, b.EmitExactUnaryOp(spv::OpFNegate, type_float_, abs_prev),
                        FloatConst(-kFloatMax)));
            const spv::Id y = LoadOperandComponents(operands[0], first, 2);
            // Aims at -|y| without redundant work: with absolute and negate on the operand y is
            // that already, with absolute alone it lacks the negation, and otherwise it needs both
            // steps.
            spv::Id negative_abs_y = first.absolute ? y : ext(kFAbs, y);
            if (!(first.absolute && first.negate)) {
                negative_abs_y = b.EmitExactUnaryOp(spv::OpFNegate, type_float_, negative_abs_y);
            }
            guard = b.createBinOp(spv::OpLogicalAnd, type_bool_, guard,
                                  compare(spv::OpFOrdGreaterThanEqual, negative_abs_y, FloatConst(-kFloatMax)));
            guard = b.createBinOp(spv::OpLogicalAnd, type_bool_, guard,
                                  compare(spv::OpFOrdGreaterThan, y, const_float_0_));
            ConditionalBlock guarded(guard, spv::SelectionControlMaskNone, b);
            const uint32_t entries = first.component_count ? first.component_count : 1;
            const bool same = entries <= 1 || (first.components[0] & 3) == (first.components[1] & 3);
            const spv::Id value = same ? y : x();
            spv::Id product = exact(spv::OpFMul, value, prev);
            product = ZeroWhenFactorZero(product, absolute(value, first), abs_prev);
            // The block is closed first because the merged value is a Phi, which belongs in the
            // merge block.
            guarded.Close();
            return guarded.MergeValues(product, FloatConst(-kFloatMax));
        }
        case kMaxs:
            pair(a, c);
            return greater_of(a, c);
        case kMins:
            pair(a, c);
            return a == c ? a : select(compare(spv::OpFOrdLessThan, a, c), a, c);
        case kSeqs: return select(compare(spv::OpFOrdEqual, x(), const_float_0_), const_float_1_, const_float_0_);
        case kSgts: return select(compare(spv::OpFOrdGreaterThan, x(), const_float_0_), const_float_1_, const_float_0_);
        case kSges:
            return select(compare(spv::OpFOrdGreaterThanEqual, x(), const_float_0_), const_float_1_, const_float_0_);
        case kSnes:
            // The unordered compare makes NaN count as different from zero and return 1; the three
            // compares above return 0 for it.
            return select(compare(spv::OpFUnordNotEqual, x(), const_float_0_), const_float_1_, const_float_0_);
        case kFrcs: return ext(kFract, x());
        case kTruncs: return ext(kTrunc, x());
        case kFloors: return ext(kFloor, x());
        case kExp: return ext(kExp2, x());
        case kLogc: {
            const spv::Id r = ext(kLog2, x());
            // log2 of 0 is negative infinity and becomes -kFloatMax; a positive infinity is kept.
            return select(compare(spv::OpFOrdEqual, r, FloatConst(-kInfinity)), FloatConst(-kFloatMax), r);
        }
        case kLog: return ext(kLog2, x());
        case kRcpc: return clamp_infinities(exact(spv::OpFDiv, const_float_1_, x()));
        case kRcpf: return flush_infinities(exact(spv::OpFDiv, const_float_1_, x()));
        case kRcp: return exact(spv::OpFDiv, const_float_1_, x());
        case kRsqc: return clamp_infinities(ext(kInverseSqrt, x()));
        case kRsqf: return flush_infinities(ext(kInverseSqrt, x()));
        case kRsq: return ext(kInverseSqrt, x());
        case kMaxAs:
            pair(a, c);
            // Rounds to the nearest integer with halves going up, 2.5 to 3 and -2.5 to -2, while
            // kMaxAsf below rounds down, 2.7 to 2. The first input alone drives the address
            // register; both take part in the maximum.
            load_address_register(ext(kFloor, exact(spv::OpFAdd, a, FloatConst(0.5f))));
            return greater_of(a, c);
        case kMaxAsf:
            pair(a, c);
            load_address_register(ext(kFloor, a));
            return greater_of(a, c);
        case kSetpEq:
        case kSetpNe:
        case kSetpGt:
        case kSetpGe: {
            static constexpr spv::Op kCompares[4] = {spv::OpFOrdEqual, spv::OpFUnordNotEqual, spv::OpFOrdGreaterThan,
                                                     spv::OpFOrdGreaterThanEqual};
            // The result is the reverse of the predicate, 0 where the test passes and 1 where it
            // fails. The operations below likewise pair a true predicate with 0.
            const spv::Id p = set_predicate(compare(kCompares[op - kSetpEq], x(), const_float_0_));
            return select(p, const_float_0_, const_float_1_);
        }
        case kSetpInv: {
            const spv::Id value = x();
            // An input of 1 gives a true predicate and the result 0, an input of 0 gives false and
            // 1, and another value such as 3 gives false and stays 3.
            const spv::Id p = set_predicate(compare(spv::OpFOrdEqual, value, const_float_1_));
            const spv::Id t = select(compare(spv::OpFOrdEqual, value, const_float_0_), const_float_1_, value);
            return select(p, const_float_0_, t);
        }
        case kSetpPop: {
            // Takes one off a count that the vector predicate pushes raise: 3 becomes 2 with the
            // predicate false, 1 becomes 0 with it true. A difference below 0 is also returned as
            // 0 with the predicate true.
            const spv::Id t = exact(spv::OpFSub, x(), const_float_1_);
            const spv::Id p = set_predicate(compare(spv::OpFOrdLessThanEqual, t, const_float_0_));
            return select(p, const_float_0_, t);
        }
        case kSetpClr:
            set_predicate(b.makeBoolConstant(false));
            // kFloatMax minus 1 rounds back to kFloatMax, so a later kSetpPop on this value keeps
            // the predicate false.
            return FloatConst(kFloatMax);
        case kSetpRstr: {
            const spv::Id value = x();
            const spv::Id p = set_predicate(compare(spv::OpFOrdEqual, value, const_float_0_));
            return select(p, const_float_0_, value);
        }
        case kKillsEq: return kill(spv::OpFOrdEqual, 0.0f);
        case kKillsGt: return kill(spv::OpFOrdGreaterThan, 0.0f);
        case kKillsGe: return kill(spv::OpFOrdGreaterThanEqual, 0.0f);
        // The unordered compare kills for NaN too, unlike the other four.
        case kKillsNe: return kill(spv::OpFUnordNotEqual, 0.0f);
        case kKillsOne: return kill(spv::OpFOrdEqual, 1.0f);
        case kSqrt_: return ext(kSqrt, x());
        case kSin_: return ext(kSin, x());
        case kCos_: return ext(kCos, x());
        default:
            break;
    }
    return 0;
}

}  // namespace kivo::graphics

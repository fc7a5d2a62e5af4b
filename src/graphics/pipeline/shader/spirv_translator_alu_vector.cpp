// The vector half of an ALU instruction: only the components the result
// stores are computed, products with a zero factor are +0, and the composite
// operations (dot products, cube-map coordinates, the distance vector, the
// four-way maximum) and the predicate-push, kill and a0 side effects.
#include <bit>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// GLSL.std.450 instruction numbers.
constexpr uint32_t kTrunc = 3;
constexpr uint32_t kFAbs = 4;
constexpr uint32_t kFloor = 8;
constexpr uint32_t kFract = 10;
constexpr uint32_t kNMin = 79;
constexpr uint32_t kNMax = 80;
constexpr uint32_t kNClamp = 81;

// Vector opcodes.
enum VectorOp : uint32_t {
    // Values follow from position, and the code depends on them: kSetpEqPush to kKillNe is tested
    // as a range, and the push and kill opcodes become table indices by subtraction. The two
    // groups are ordered differently, with not equal second among the pushes but last among the
    // kills.
    kAdd = 0, kMul, kMax, kMin, kSeq, kSgt, kSge, kSne, kFrc, kTrunc_, kFloor_, kMad, kCndEq, kCndGe, kCndGt,
    kDp4, kDp3, kDp2Add, kCube, kMax4, kSetpEqPush, kSetpNePush, kSetpGtPush, kSetpGePush, kKillEq, kKillGt,
    kKillGe, kKillNe, kDst, kMaxA,
};

// The rank of component bit `bit` among the set bits of `mask`.
uint32_t RankIn(uint32_t mask, uint32_t bit) { return uint32_t(std::popcount(mask & ((1u << bit) - 1))); }

}  // namespace

// Returns a value that holds just the needed components, packed in ascending order, or a scalar
// that stands for all of them, as the dot products and kills do; WriteResult undoes the packing.
// With y and w needed, an addition comes back as a two-component vector. 0 means that there is no
// value.
spv::Id SpirvShaderTranslator::TranslateVectorOperation(const DecodedAluInstruction& instruction,
                                                        uint8_t export_data_pending, bool& wrote_predicate) {
    wrote_predicate = false;
    // These are the components the result reads from the value, not those it writes. WriteResult
    // works out the same set as read_set, and the two have to match or it would pick wrong
    // positions.
    const uint32_t needed = instruction.vector_result.UsedSourceComponents() & 0xF;
    const uint32_t op = instruction.vector_op;
    const bool side_effect = (op >= kSetpEqPush && op <= kKillNe) || op == kMaxA;
    // A result that nobody reads is worth translating only for what else the opcode does: setting
    // the predicate, killing or loading the address register.
    if (!needed && !side_effect) return 0;

    const uint32_t operand_count = op == kCube ? 1 : instruction.vector_operand_count;
    spv::Id vectors[3] = {};
    for (uint32_t k = 0; k < operand_count && k < 3; ++k) vectors[k] = LoadOperandVector(instruction.vector_operands[k]);
    EnsureInsertionBlock();
    if (op > kMaxA) {
        EmitTranslationError("Unknown ALU vector operation", true);
        return 0;
    }

    SpirvBuilder& b = *builder_;
    const DecodedOperand* operands = instruction.vector_operands;
    const uint32_t count = uint32_t(std::popcount(needed));
    const spv::Id type = FloatTypeOfWidth(count);
    const spv::Id bool_type = BoolTypeOfWidth(count);
    auto operand = [&](uint32_t k, uint32_t mask) { return LoadOperandComponents(vectors[k], operands[k], mask); };
    auto component = [&](spv::Id value, uint32_t position) {
        if (b.getNumComponents(value) <= 1) return value;
        return b.createCompositeExtract(value, type_float_, position);
    };
    auto absolute = [&](spv::Id value, const DecodedOperand& source) {
        // With absolute alone the value is non-negative already. If negate is set too, the
        // negation comes after the absolute value, so FAbs is still needed.
        if (source.absolute && !source.negate) return value;
        return b.EmitExtUnary(b.getTypeId(value), glsl_std_450_, kFAbs, value);
    };
    auto select = [&](spv::Id result_type, spv::Id condition, spv::Id if_true, spv::Id if_false) {
        return b.createTriOp(spv::OpSelect, result_type, condition, if_true, if_false);
    };
    auto compare = [&](spv::Op compare_op, spv::Id x, spv::Id y) {
        return b.createBinOp(compare_op, BoolTypeOfWidth(uint32_t(b.getNumComponents(x))), x, y);
    };

    // The product of operands 0 and 1 over the needed components, +0 where
    // a factor is zero unless both factors read the same value.
    auto multiply = [&]() {
        const spv::Id a = operand(0, needed), c = operand(1, needed);
        spv::Id product = b.EmitExactBinaryOp(spv::OpFMul, type, a, c);
        // Components where both operands read the same value are squares; zero times infinity
        // cannot occur there, so they keep the plain product.
        const uint32_t guarded = needed & ~MatchingOperandComponents(operands[0], operands[1]);
        if (!guarded) return product;
        const uint32_t k = uint32_t(std::popcount(guarded));
        spv::Id a_part = a, c_part = c, product_part = product;
        if (guarded != needed) {
            std::vector<unsigned int> positions;
            // Picks the guarded components out of the packed values: with needed 0b1011 and
            // guarded 0b1001, positions becomes 0 and 2.
            for (uint32_t i = 0; i < 4; ++i) {
                if ((guarded >> i) & 1) positions.push_back(RankIn(needed, i));
            }
            auto part = [&](spv::Id value) {
                if (k == 1) return b.createCompositeExtract(value, type_float_, positions[0]);
                return b.createRvalueSwizzle(spv::NoPrecision, FloatTypeOfWidth(k), value, positions);
            };
            a_part = part(a), c_part = part(c), product_part = part(product);
        }
        // The smaller magnitude is 0 exactly when a factor is 0, so one compare covers both. NMin
        // passes over a NaN, which makes zero times NaN +0 as well.
        const spv::Id smaller = b.EmitExtBinary(FloatTypeOfWidth(k), glsl_std_450_, kNMin, absolute(a_part, operands[0]),
                                                absolute(c_part, operands[1]));
        const spv::Id zero = FloatConstOfWidth(0.0f, k);
        const spv::Id guarded_product =
            select(FloatTypeOfWidth(k), compare(spv::OpFOrdEqual, smaller, zero), zero, product_part);
        if (guarded == needed) return guarded_product;
        if (k == 1) {
            return b.createCompositeInsert(guarded_product, product, type,
                                           RankIn(needed, uint32_t(std::countr_zero(guarded))));
        }
        auto shuffle = std::make_unique<spv::Instruction>(b.getUniqueId(), type, spv::OpVectorShuffle);
        shuffle->addIdOperand(product);
        shuffle->addIdOperand(guarded_product);
        for (uint32_t i = 0; i < 4; ++i) {
            if (!((needed >> i) & 1)) continue;
            // Literals from count upwards select guarded products. With needed 0b1011 and guarded
            // 0b1001, count is 3 and the list is 3, 1, 4: x and w from the guarded product, y from
            // the plain one.
            shuffle->addImmediateOperand(((guarded >> i) & 1) ? count + RankIn(guarded, i) : RankIn(needed, i));
        }
        const spv::Id merged = shuffle->getResultId();
        b.getBuildPoint()->addInstruction(std::move(shuffle));
        return merged;
    };

    auto maximum_or_minimum = [&](spv::Op compare_op) -> spv::Id {
        spv::Id a;
        if (op == kMaxA) {
            // The address register takes the first operand's w, which is loaded along with the
            // needed components and, being the highest, ends up last.
            a = operand(0, needed | 8);
            const spv::Id w = component(a, uint32_t(b.getNumComponents(a)) - 1);
            // Rounds to nearest with halves going up, then clamps before the conversion, as
            // OpConvertFToS is undefined for values out of integer range; 300.2 ends as 255 and
            // NaN as -256.
            const spv::Id rounded = b.EmitExtUnary(
                type_float_, glsl_std_450_, kFloor, b.EmitExactBinaryOp(spv::OpFAdd, type_float_, w, FloatConst(0.5f)));
            b.createStore(b.createUnaryOp(spv::OpConvertFToS, type_int_,
                                          b.EmitExtTernary(type_float_, glsl_std_450_, kNClamp, rounded,
                                                           FloatConst(-256.0f), FloatConst(255.0f))),
                          var_main_address_register_);
            if (!needed) return 0;
        } else {
            a = operand(0, needed);
        }
        const uint32_t identical = MatchingOperandComponents(operands[0], operands[1]) & needed;
        // Removes the extra w when a is used whole: with needed 0b0011, a holds x, y, w and is cut
        // to x, y. The per-component path below reads by rank, and since w comes last it disturbs
        // none of those positions.
        if (op == kMaxA && !(needed & 8) && (!identical || identical == needed)) {
            if (count == 1) {
                a = b.createCompositeExtract(a, type_float_, 0);
            } else {
                std::vector<unsigned int> first;
                for (uint32_t j = 0; j < count; ++j) first.push_back(j);
                a = b.createRvalueSwizzle(spv::NoPrecision, type, a, first);
            }
        }
        // The maximum or minimum of a value with itself is that value, so matching components take
        // the first operand without a compare.
        if (identical == needed) return a;
        const spv::Id c = operand(1, needed);
        // A failed compare picks the second operand, and so does a NaN on either side.
        if (!identical) return select(type, compare(compare_op, a, c), a, c);
        std::vector<spv::Id> components;
        for (uint32_t i = 0; i < 4; ++i) {
            if (!((needed >> i) & 1)) continue;
            const uint32_t j = RankIn(needed, i);
            const spv::Id a_j = b.createCompositeExtract(a, type_float_, j);
            if ((identical >> i) & 1) {
                components.push_back(a_j);
            } else {
                const spv::Id c_j = b.createCompositeExtract(c, type_float_, j);
                components.push_back(select(type_float_, compare(compare_op, a_j, c_j), a_j, c_j));
            }
        }
        return b.createCompositeConstruct(type, components);
    };

    // Sums from x upwards, guarding each product by itself, and returns a scalar. For kDp2Add,
    // where n is 2, the x component of the third operand is added at the end.
    auto dot = [&](uint32_t n) {
        const uint32_t mask = (1u << n) - 1;
        const spv::Id a = operand(0, mask), c = operand(1, mask);
        const uint32_t identical = MatchingOperandComponents(operands[0], operands[1]);
        spv::Id sum = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const spv::Id a_i = b.createCompositeExtract(a, type_float_, i);
            const spv::Id c_i = b.createCompositeExtract(c, type_float_, i);
            spv::Id product = b.EmitExactBinaryOp(spv::OpFMul, type_float_, a_i, c_i);
            if (!((identical >> i) & 1)) {
                product = ZeroWhenFactorZero(product, absolute(a_i, operands[0]), absolute(c_i, operands[1]));
            }
            sum = sum ? b.EmitExactBinaryOp(spv::OpFAdd, type_float_, sum, product) : product;
        }
        if (n == 2) sum = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, sum, operand(2, 1));
        return sum;
    };

    // NaN fails the ordered compares and yields 0, but it passes the unordered one of kSne and
    // yields 1.
    auto per_component_select = [&](spv::Op compare_op) {
        const spv::Id a = operand(0, needed), c = operand(1, needed);
        return select(type, compare(compare_op, a, c), FloatConstOfWidth(1.0f, count), FloatConstOfWidth(0.0f, count));
    };
    // The first operand is tested against zero per component; a passing test takes the second
    // operand, a failing one or a NaN the third.
    auto conditional_move = [&](spv::Op compare_op) {
        const spv::Id a = operand(0, needed), c = operand(1, needed), d = operand(2, needed);
        return select(type, compare(compare_op, a, FloatConstOfWidth(0.0f, count)), c, d);
    };

    switch (op) {
        case kAdd:
            return b.EmitExactBinaryOp(spv::OpFAdd, type, operand(0, needed), operand(1, needed));
        case kMul:
            return multiply();
        case kMad: {
            // The zero rule applies before the addition, so zero times infinity plus 5 is 5 and
            // not NaN.
            const spv::Id product = multiply();
            return b.EmitExactBinaryOp(spv::OpFAdd, type, product, operand(2, needed));
        }
        case kMax:
        case kMaxA:
            return maximum_or_minimum(spv::OpFOrdGreaterThanEqual);
        case kMin:
            return maximum_or_minimum(spv::OpFOrdLessThan);
        case kSeq: return per_component_select(spv::OpFOrdEqual);
        case kSgt: return per_component_select(spv::OpFOrdGreaterThan);
        case kSge: return per_component_select(spv::OpFOrdGreaterThanEqual);
        case kSne: return per_component_select(spv::OpFUnordNotEqual);
        case kFrc: return b.EmitExtUnary(type, glsl_std_450_, kFract, operand(0, needed));
        case kTrunc_: return b.EmitExtUnary(type, glsl_std_450_, kTrunc, operand(0, needed));
        case kFloor_: return b.EmitExtUnary(type, glsl_std_450_, kFloor, operand(0, needed));
        case kCndEq: return conditional_move(spv::OpFOrdEqual);
        case kCndGe: return conditional_move(spv::OpFOrdGreaterThanEqual);
        case kCndGt: return conditional_move(spv::OpFOrdGreaterThan);
        case kDp4: return dot(4);
        case kDp3: return dot(3);
        case kDp2Add: return dot(2);

        case kCube: {
            const DecodedOperand& source = operands[0];
            // The operand's x, z and w positions carry the z, x and y coordinates; its y position
            // is not read.
            const spv::Id v = operand(0, 0b1101);
            const spv::Id z = b.createCompositeExtract(v, type_float_, 0);
            const spv::Id x = b.createCompositeExtract(v, type_float_, 1);
            const spv::Id y = b.createCompositeExtract(v, type_float_, 2);
            const spv::Id abs_x = absolute(x, source), abs_y = absolute(y, source), abs_z = absolute(z, source);
            // The result has face coordinates in x and y, twice the major axis in z and a face
            // number in w, 0 to 5 for +x, -x, +y, -y, +z, -z. The coordinates (1, 2, -4) have z as
            // major axis and give x = -2, y = -1, z = -8 and face 5.
            const bool need_x = needed & 1, need_y = needed & 2, need_z = needed & 4, need_w = needed & 8;
            spv::Id minus_x = 0, minus_y = 0, minus_z = 0;
            // The negations are made ahead of the branches because an id used in several blocks
            // has to be defined in one that dominates them.
            if (need_x) minus_y = b.EmitExactUnaryOp(spv::OpFNegate, type_float_, y);
            if (need_y) minus_x = b.EmitExactUnaryOp(spv::OpFNegate, type_float_, x);
            // qel-fix: the y-major x component selects -z too, so -z is
            // needed for x as well as for y; made for y alone, a write of x
            // without y named an id that was never defined.
            if (need_x || need_y) minus_z = b.EmitExactUnaryOp(spv::OpFNegate, type_float_, z);
            auto negative = [&](spv::Id value) { return compare(spv::OpFOrdLessThan, value, const_float_0_); };

            // z wins a tie with either axis, and further down y wins one with x, so (1, 1, 1)
            // lands on face 4. A compare with NaN fails and passes the choice on to the next axis.
            ConditionalBlock z_major(
                b.createBinOp(spv::OpLogicalAnd, type_bool_, compare(spv::OpFOrdGreaterThanEqual, abs_z, abs_x),
                              compare(spv::OpFOrdGreaterThanEqual, abs_z, abs_y)),
                spv::SelectionControlMaskNone, b);
            spv::Id z_y = 0, z_face = 0;
            if (need_y || need_w) {
                const spv::Id zn = negative(z);
                if (need_y) z_y = select(type_float_, zn, minus_x, x);
                if (need_w) z_face = select(type_float_, zn, FloatConst(5.0f), FloatConst(4.0f));
            }
            z_major.OpenElse();
            spv::Id other[4] = {};
            {
                ConditionalBlock y_major(compare(spv::OpFOrdGreaterThanEqual, abs_y, abs_x),
                                         spv::SelectionControlMaskNone, b);
                spv::Id y_x = 0, y_face = 0;
                if (need_x || need_w) {
                    const spv::Id yn = negative(y);
                    if (need_x) y_x = select(type_float_, yn, minus_z, z);
                    if (need_w) y_face = select(type_float_, yn, FloatConst(3.0f), FloatConst(2.0f));
                }
                y_major.OpenElse();
                spv::Id x_y = 0, x_face = 0;
                if (need_y || need_w) {
                    const spv::Id xn = negative(x);
                    if (need_y) x_y = select(type_float_, xn, z, minus_z);
                    if (need_w) x_face = select(type_float_, xn, FloatConst(1.0f), FloatConst(0.0f));
                }
                // The inner selection is closed and merged before the outer one is, so that the
                // Phis of the outer merge can take these ids from its else path.
                y_major.Close();
                if (need_x) other[0] = y_major.MergeValues(y_x, minus_y);
                if (need_y) other[1] = y_major.MergeValues(x, x_y);
                if (need_z) other[2] = y_major.MergeValues(y, x);
                if (need_w) other[3] = y_major.MergeValues(y_face, x_face);
            }
            z_major.Close();
            spv::Id result[4] = {};
            if (need_x) result[0] = z_major.MergeValues(minus_y, other[0]);
            if (need_y) result[1] = z_major.MergeValues(z_y, other[1]);
            if (need_z) result[2] = z_major.MergeValues(z, other[2]);
            if (need_w) result[3] = z_major.MergeValues(z_face, other[3]);
            // After the merges: Phis lead their block.
            if (need_z) result[2] = b.EmitExactBinaryOp(spv::OpFMul, type_float_, FloatConst(2.0f), result[2]);
            std::vector<spv::Id> components;
            for (spv::Id value : result) {
                // Unneeded components kept the id 0 and are skipped, which leaves the packed order
                // WriteResult expects.
                if (value) components.push_back(value);
            }
            return components.size() == 1 ? components[0] : b.createCompositeConstruct(type, components);
        }

        case kMax4: {
            const DecodedOperand& source = operands[0];
            const spv::Id value = ModifyOperandValue(vectors[0], source, false, false);
            // Collects which components the swizzle names, repeating the last entry of a short
            // swizzle, so each is compared once: xxyy gives 0b0011 and a single NMax.
            uint32_t named = 0;
            for (uint32_t i = 0; i < 4; ++i) {
                const uint32_t entries = source.component_count ? source.component_count : 1;
                named |= 1u << (source.components[i < entries ? i : entries - 1] & 3);
            }
            spv::Id result = 0;
            for (uint32_t c = 0; c < 4; ++c) {
                if (!((named >> c) & 1)) continue;
                const spv::Id next = b.createCompositeExtract(value, type_float_, c);
                // NMax returns the other input if one is NaN, so a NaN survives just when every
                // named component is NaN.
                result = result ? b.EmitExtBinary(type_float_, glsl_std_450_, kNMax, result, next) : next;
            }
            return result;
        }

        case kSetpEqPush:
        case kSetpNePush:
        case kSetpGtPush:
        case kSetpGePush: {
            static constexpr spv::Op kCompares[4] = {spv::OpFOrdEqual, spv::OpFUnordNotEqual, spv::OpFOrdGreaterThan,
                                                     spv::OpFOrdGreaterThanEqual};
            const spv::Op compare_op = kCompares[op - kSetpEqPush];
            // The predicate comes from w and the result from x, so x is loaded only if the result
            // is read. Loaded together, x sits at 0 and w at 1; alone, w is a scalar.
            const uint32_t mask = needed ? 0b1001 : 0b1000;
            const spv::Id a = operand(0, mask), c = operand(1, mask);
            const uint32_t w = needed ? 1 : 0;
            const spv::Id a_w = component(a, w), c_w = component(c, w);
            b.createStore(b.createBinOp(spv::OpLogicalAnd, type_bool_, compare(spv::OpFOrdEqual, a_w, const_float_0_),
                                        compare(compare_op, c_w, const_float_0_)),
                          var_main_predicate_);
            wrote_predicate = true;
            if (!needed) return 0;
            const spv::Id a_x = component(a, 0), c_x = component(c, 0);
            const spv::Id both = b.createBinOp(spv::OpLogicalAnd, type_bool_,
                                               compare(spv::OpFOrdEqual, a_x, const_float_0_),
                                               compare(compare_op, c_x, const_float_0_));
            // Gives 0 where both tests pass, as -1 + 1, and otherwise the first operand's x plus
            // 1. A count of 0 whose compare fails becomes 1, and a count of 2 becomes 3, which
            // kSetpPop in the scalar half can lower again.
            return b.EmitExactBinaryOp(spv::OpFAdd, type_float_, select(type_float_, both, FloatConst(-1.0f), a_x),
                                       const_float_1_);
        }

        case kKillEq:
        case kKillGt:
        case kKillGe:
        case kKillNe: {
            static constexpr spv::Op kCompares[4] = {spv::OpFOrdEqual, spv::OpFOrdGreaterThan,
                                                     spv::OpFOrdGreaterThanEqual, spv::OpFUnordNotEqual};
            // All four components take part whatever the result reads, and one passing compare is
            // enough to kill.
            const spv::Id a = operand(0, 0xF), c = operand(1, 0xF);
            DiscardPixelIf(b.createUnaryOp(spv::OpAny, type_bool_, compare(kCompares[op - kKillEq], a, c)),
                           export_data_pending);
            return const_float_0_;
        }

        case kDst: {
            spv::Id a = 0, c = 0;
            // The result is 1, the product of both y, the first operand's z and the second's w.
            // Each operand is loaded with just the parts needed from it, so y, where loaded, is at
            // position 0, and z or w is last.
            if (needed & 0b0110) a = operand(0, needed & ~0b1001u);
            if (needed & 0b1010) c = operand(1, needed & ~0b0101u);
            spv::Id product = 0;
            if (needed & 2) {
                const spv::Id a_y = component(a, 0), c_y = component(c, 0);
                product = b.EmitExactBinaryOp(spv::OpFMul, type_float_, a_y, c_y);
                if (!(MatchingOperandComponents(operands[0], operands[1]) & 2)) {
                    product = ZeroWhenFactorZero(product, absolute(a_y, operands[0]), absolute(c_y, operands[1]));
                }
            }
            std::vector<spv::Id> components;
            if (needed & 1) components.push_back(const_float_1_);
            if (needed & 2) components.push_back(product);
            if (needed & 4) components.push_back(component(a, uint32_t(b.getNumComponents(a)) - 1));
            if (needed & 8) components.push_back(component(c, uint32_t(b.getNumComponents(c)) - 1));
            return components.size() == 1 ? components[0] : b.createCompositeConstruct(type, components);
        }
        default:
            break;
    }
    (void)bool_type;
    return 0;
}

}  // namespace kivo::graphics

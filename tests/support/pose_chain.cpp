/*
 * Builds the expected matrices of a posed part by running the guest's own matrix routines on a
 * clone, with inputs, products and the angle all in one scratch area there. PoseChain reads each
 * stage back as raw words before a later step reuses its matrix. The remaining helpers filter and
 * check recorded call sites.
 */
#include "support/pose_chain.h"

#include <gtest/gtest.h>

#include <bit>

#include "qel_pch.h"
#include "support/race_image.h"

namespace model_parts_pose {
namespace {

using test_support::GuestImage;

constexpr uint32_t kOneWord = 0x82000A30u;
// The model's own matrices in the clone, away from the title's words and the
// test stack.
constexpr uint32_t kArea = test_support::kScratch + 0x00F00000u;
// Each matrix takes 64 bytes, so the areas abut: kT3 ends at +448, where the angle word begins.
constexpr uint32_t kR = kArea, kQ = kArea + 64, kP = kArea + 128, kWorld = kArea + 192;
constexpr uint32_t kT1 = kArea + 256, kT2 = kArea + 320, kT3 = kArea + 384;
constexpr uint32_t kAngle = kArea + 448;

void SetRowsW(const GuestImage& image, uint32_t m) {
    const uint32_t w = image.Read<uint32_t>(kOneWord);
    for (uint32_t row = 0; row < 4; ++row) image.Write<uint32_t>(m + 16 * row + 12, w);
}

// The w words of out are set before the operands are read, so out must differ from first and
// second, as it does in each call below.
void Multiply(const GuestImage& image, uint32_t out, uint32_t first, uint32_t second) {
    SetRowsW(image, out);
    test_support::race::Call(image, &__imp__sub_8209BD50, {out, first, second});
}

}  // namespace

Matrix ReadMatrix(const GuestImage& image, uint32_t at) {
    Matrix m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = image.Read<uint32_t>(at + 4 * k);
    return m;
}

void WriteMatrix(const GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(at + 4 * k, m[k]);
}

Matrix Identity() {
    Matrix m{};
    for (uint32_t k = 0; k < 4; ++k) m[5 * k] = std::bit_cast<uint32_t>(1.0f);
    return m;
}

std::vector<interpolation::MatrixHookCall> CallsFrom(const std::vector<interpolation::MatrixHookCall>& calls,
                                                     uint32_t begin, uint32_t end) {
    std::vector<interpolation::MatrixHookCall> own;
    // Unsigned subtraction tests both bounds at once: with begin 0x100 and end 0x140, caller 0x13C
    // gives 0x3C and is kept, while 0xF0 wraps to 0xFFFFFFF0 and is dropped.
    for (const auto& call : calls)
        if (call.caller - begin < end - begin) own.push_back(call);
    return own;
}

void ExpectSitesInOrder(const std::vector<uint32_t>& in_order, uint32_t begin, uint32_t end,
                        std::set<uint32_t>& seen) {
    for (size_t k = 0; k < in_order.size(); ++k) {
        EXPECT_GT(in_order[k], begin) << std::hex << in_order[k];
        EXPECT_LT(in_order[k], end) << std::hex << in_order[k];
        if (k > 0) {
            EXPECT_LT(in_order[k - 1], in_order[k]) << std::hex << in_order[k];
        }
        // The set outlives the call, so a site repeated in a later list fails too.
        EXPECT_TRUE(seen.insert(in_order[k]).second) << std::hex << in_order[k];
    }
}

Chain PoseChain(const GuestImage& image, std::initializer_list<Rotation> steps, const Matrix& base, const Matrix& rest,
                const Matrix& world) {
    const GuestImage copy = image.Clone();
    WriteMatrix(copy, kR, Identity());
    WriteMatrix(copy, kQ, base);
    WriteMatrix(copy, kP, rest);
    WriteMatrix(copy, kWorld, world);
    for (const Rotation& step : steps) {
        copy.Write<uint32_t>(kAngle, std::bit_cast<uint32_t>(step.angle));
        PPCFunc* rotate = step.axis == Axis::kX   ? &__imp__sub_820A65F0
                          : step.axis == Axis::kY ? &__imp__sub_820A67F8
                                                  : &__imp__sub_820A2D30;
        // R is both source and target, so the steps accumulate; with no steps it stays the
        // identity.
        test_support::race::Call(copy, rotate, {kR, kR, kAngle});
    }
    Chain chain{};
    // Must be read here, since the copies below overwrite kR.
    chain.rotation = ReadMatrix(copy, kR);
    Multiply(copy, kT1, kQ, kR);
    chain.turned = ReadMatrix(copy, kT1);
    Multiply(copy, kT2, kT1, kP);
    chain.posed = ReadMatrix(copy, kT2);
    // The posed matrix goes back into R (or the set's matrix) and is
    // multiplied from there.
    test_support::race::Call(copy, &__imp__sub_820A0AC0, {kR, kT2});
    Multiply(copy, kT3, kR, kWorld);
    test_support::race::Call(copy, &__imp__sub_820A0AC0, {kR, kT3});
    chain.world = ReadMatrix(copy, kR);
    return chain;
}

}  // namespace model_parts_pose

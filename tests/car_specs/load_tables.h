// A small guest image for the Params tests: an archive index whose entries
// 72 to 83 carry chosen sizes, a Params record laid out as the set-up leaves
// it, tables of little-endian records, and the load callbacks run in either
// form.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "car_specs/params.h"
#include "car_specs/records.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace load_test {

using test_support::GuestImage;
using Sizes = std::array<uint32_t, 12>;  // resources 72 to 83

// The index table of the first archive, and where hand-made records go.
inline constexpr uint32_t kIndexTable = 0x50000000;
inline constexpr uint32_t kParams = 0x51000000;
inline constexpr uint32_t kBuffer = 0x52000000;

// Entries 72 to 83: even ids give a non-zero size as the unpacked word (with
// a stored word that must not be read), odd ids as the stored word.
inline void WriteIndex(const GuestImage& image, const Sizes& sizes) {
    image.Write<uint32_t>(0x826A5120, kIndexTable);
    for (uint32_t k = 0; k < 12; ++k) {
        const uint32_t entry = kIndexTable + (72 + k + 1) * 16;
        if (k % 2 == 0) {
            image.Write<uint32_t>(entry + 4, sizes[k] != 0 ? sizes[k] / 2 + 7 : 0);
            image.Write<uint32_t>(entry + 8, sizes[k]);
        } else {
            image.Write<uint32_t>(entry + 4, sizes[k]);
            image.Write<uint32_t>(entry + 8, 0);
        }
    }
}

// The table addresses the set-up gives a buffer at `buffer`, by id.
inline std::array<uint32_t, 12> Layout(uint32_t buffer, const Sizes& sizes) {
    std::array<uint32_t, 12> at{};
    uint32_t off = 0;
    for (uint32_t k = 0; k < 12; ++k) {
        at[k] = buffer + off;
        off += sizes[k];
    }
    return at;
}

// The Params record as the set-up leaves it, at kParams over kBuffer.
inline void WriteParams(const GuestImage& image, const Sizes& sizes) {
    namespace p = car_specs::params;
    image.Write<uint32_t>(car_specs::kParamsPointer, kParams);
    image.Write<uint32_t>(kParams + p::kPending, 12);
    image.Write<uint32_t>(kParams + p::kBuffer, kBuffer);
    const auto at = Layout(kBuffer, sizes);
    for (uint32_t k = 0; k < 12; ++k) image.Write<uint32_t>(kParams + car_specs::tables::AddressWord(72 + k), at[k]);
    image.Write<uint32_t>(kParams + p::kSpecCount, 0);
    image.Write<uint32_t>(kParams + p::kWheelCount, 0);
    for (uint32_t m = 0; m < 100; ++m) image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * m, 0xFFFFFFFFu);
    image.Write<uint32_t>(kParams + p::kModelEnd, 0xA5A5A5A5u);
}

// Every byte of table `k` a different value, wheels' file models (word +40,
// little-endian) from `models`.
inline void FillTables(const GuestImage& image, const Sizes& sizes, const std::vector<uint32_t>& models = {}) {
    const auto at = Layout(kBuffer, sizes);
    for (uint32_t k = 0; k < 12; ++k)
        for (uint32_t b = 0; b < sizes[k]; ++b)
            image.Write<uint8_t>(at[k] + b, static_cast<uint8_t>(b * 7 + k * 31 + (b >> 8) * 3 + 1));
    for (size_t i = 0; i < models.size(); ++i) {
        const uint32_t word = at[1] + 48 * static_cast<uint32_t>(i) + 40;
        for (uint32_t b = 0; b < 4; ++b) image.Write<uint8_t>(word + b, static_cast<uint8_t>(models[i] >> (8 * b)));
    }
}

enum class Form { kTranslated, kNative };

// One load callback for resource `id`, as the streaming thread calls it
// (r6 = Params); the native form through the adapter's steps.
inline void RunCallback(Form form, uint32_t id, PPCContext& ctx, uint8_t* base) {
    ctx.r6 = kParams;
    if (form == Form::kTranslated) {
        ctx.lr = 0x8209E000;
        if (id == 72) return __imp__sub_820CC248(ctx, base);
        if (id == 73) return __imp__sub_820CC0A8(ctx, base);
        if (id == 83) return __imp__sub_820CBD90(ctx, base);
        return __imp__sub_820C9DF0(ctx, base);
    }
    if (id != 72 && id != 73 && id != 83) return car_specs::OnLoaded(base, static_cast<uint32_t>(ctx.r6));
    ctx.r3 = id;
    sub_8209D868(ctx, base);
    const uint32_t index = static_cast<uint32_t>(ctx.r3);
    const uint32_t params = static_cast<uint32_t>(ctx.r6);
    if (id == 72) ctx.r3 = car_specs::OnCarSpecsLoaded(base, params, index);
    if (id == 73) ctx.r3 = car_specs::OnWheelsLoaded(base, params, index);
    if (id == 83) ctx.r3 = car_specs::OnTable83Loaded(base, params, index);
}

// The guest stack, where the translated forms keep their frames.
inline bool OffStack(uint32_t address) {
    return address < test_support::kStackTop - test_support::kStackSize || address >= test_support::kStackTop;
}

}  // namespace load_test

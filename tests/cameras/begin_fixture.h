// What the begin suite's tests share: the passes' words set to values of
// their own, the slot images a begin leaves (written as tables of expected
// slots, with the words the recorders leave alone marked), and the ways of
// running the begin in either form.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cameras/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "support/camera_recording.h"
#include "support/scoped_switch.h"

namespace begin_test {

namespace tc = test_support::camera;
namespace cp = camera_pass;

// The words of pass n the begin reads.
inline uint32_t ColourSurfaceOf(uint32_t n) { return 0x47100000u + 0x100u * n; }
inline uint32_t DepthSurfaceOf(uint32_t n) { return 0x47200000u + 0x100u * n; }
inline uint32_t ClearColourOf(uint32_t n) { return 0xFF102030u + n; }
inline constexpr uint32_t kClearDepthInteger = 3;  // 3.0f: 0x40400000
inline constexpr uint32_t kClearDepthBits = 0x40400000u;

// The record a pass number is recorded from: its own, and for 21 (no such
// pass) record 20 with its number word set to 21.
inline uint32_t RecordOf(uint32_t n) { return cp::Pass(n < 21 ? n : 20); }

// Every pass's number, surfaces, clear colour and depth; pass 10 disabled.
inline void SetUpPasses(const tc::RecordingWorld& world) {
    for (uint32_t n = 0; n < 21; ++n) {
        world.SetPassWord(n, cp::kNumber, n);
        world.SetPassWord(n, cp::kColourSurface, ColourSurfaceOf(n));
        world.SetPassWord(n, cp::kDepthSurface, DepthSurfaceOf(n));
        world.SetPassWord(n, cp::kClearColour, ClearColourOf(n));
        world.SetPassWord(n, cp::kClearDepth, kClearDepthInteger);
    }
    world.image().Write<uint32_t>(camera_recording::kPass10Enabled, 0);
}

// Pass number n's record ready to be recorded (21 in record 20).
inline uint32_t PreparePass(const tc::RecordingWorld& world, uint32_t n) {
    if (n >= 21) world.SetPassWord(20, cp::kNumber, n);
    return RecordOf(n);
}

// One form of the whole call: the override with native_cameras set or not.
inline PPCContext RunBegin(tc::RecordingWorld& world, bool native, const PPCContext& start) {
    test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), native);
    return world.Run([](PPCContext& ctx, uint8_t* base) { sub_820A0CC0(ctx, base); }, start);
}

// An expected slot word: a value, or one of the marks below.
inline constexpr uint64_t kKept = 1ull << 32;         // left as the buffer held it
inline constexpr uint64_t kHeaderWord = 2ull << 32;   // halfword +0 kept, halfword +2 = 5
inline constexpr uint64_t kColour = 3ull << 32;       // the pass's colour surface
inline constexpr uint64_t kDepth = 4ull << 32;        // the pass's depth-stencil surface
inline constexpr uint64_t kClearColour = 5ull << 32;  // the pass's clear colour word
inline constexpr uint64_t kClearDepth = 6ull << 32;   // the pass's clear depth as a single
inline constexpr uint64_t kNearDepth = 7ull << 32;    // the word at 0x82000A34
using Row = std::array<uint64_t, 4>;

inline constexpr Row kHeader = {kHeaderWord, 0, kKept, kKept};
inline constexpr Row kEnd = {36, 0, 0, kKept};
inline constexpr Row kUntouched = {kKept, kKept, kKept, kKept};

// Header, {23, 4, 0}, four items of `surface`, {24, 1, 0} and its item.
inline std::vector<Row> TargetsRows(uint64_t surface) {
    return {kHeader,
            {23, 4, 0, kKept},
            {0, surface, kKept, kKept},
            {1, surface, kKept, kKept},
            {2, surface, kKept, kKept},
            {3, surface, kKept, kKept},
            {24, 1, 0, kKept},
            {kDepth, kKept, kKept, kKept}};
}

// {26, 1, 0} and its 18 block slots: no rectangles, flags at +8, colour at
// +268 (slot 16, word 3), depth at +272 and stencil 0 at +276 (slot 17).
inline std::vector<Row> ClearRows(uint64_t flags, uint64_t colour, uint64_t depth) {
    std::vector<Row> rows = {{26, 1, 0, kKept}, {0, 0, flags, kKept}};
    for (int i = 1; i < 16; ++i) rows.push_back(kUntouched);
    rows.push_back({kKept, kKept, kKept, colour});
    rows.push_back({depth, 0, kKept, kKept});
    return rows;
}

inline std::vector<Row> ConstantsRows() { return {kHeader, {7, 1, 0x01020001, kKept}, {1, kKept, kKept, kKept}, kEnd}; }

inline std::vector<Row> Join(std::initializer_list<std::vector<Row>> parts) {
    std::vector<Row> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace begin_test

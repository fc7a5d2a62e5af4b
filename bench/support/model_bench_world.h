// What the model recorders' benchmarks share: the scratch layout of a
// command list with its buffer and a model with one part, the guest word
// helpers, host stand-ins placed in the guest function table, and the list
// each call starts empty.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "qel_pch.h"

namespace bench_support::model_world {

inline constexpr uint32_t kScratch = 0x40000000u;
inline constexpr uint32_t kList = kScratch;
inline constexpr uint32_t kBuffer = kScratch + 0x01000000u;
inline constexpr uint32_t kCapacity = 1'000'000;
inline constexpr uint32_t kModel = kScratch + 0x00100000u;
inline constexpr uint32_t kModelClass = kScratch + 0x00100800u;
inline constexpr uint32_t kPart = kScratch + 0x00101000u;
inline constexpr uint32_t kMeshes = kScratch + 0x00102000u;
inline constexpr uint32_t kPairs = kScratch + 0x00120000u;
inline constexpr uint32_t kFloat4 = kScratch + 0x00123000u;
inline constexpr uint32_t kStack = 0x7000FF00u;
inline constexpr uint32_t kFakeCode = 0x825E8000u;  // the host stand-ins' guest addresses
inline constexpr int kRounds = 7;
inline constexpr int64_t kCallsPerRound = 2'000;

inline void W(uint8_t* base, uint32_t at, uint32_t value) { guest::store_be<uint32_t>(base, at, value); }
inline uint32_t R(uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
inline uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

inline void Nothing(PPCContext&, uint8_t*) {}
// A texture source's lookup: a texture named by its number.
inline void TextureOf(PPCContext& ctx, uint8_t*) { ctx.r3 = 0x7E000000u | static_cast<uint32_t>(ctx.r5); }
inline void Place(uint8_t* base, uint32_t guest_address, PPCFunc* host) {
    std::memcpy(base + guest::LookupSlotAddress(guest_address), &host, sizeof(host));
}

inline void EmptyList(uint8_t* base) {
    namespace cl = command_list;
    W(base, kList + cl::kCapacity, kCapacity);
    W(base, kList + cl::kUsed, 0);
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
        W(base, kList + field, kBuffer);
    guest::store_be<uint8_t>(base, kList + cl::kOpenFlag, 0);
    W(base, cl::kOpenChunkCount, 0);
}

}  // namespace bench_support::model_world

// Frame memory as the render set-up leaves it, over areas in scratch memory,
// with the vertex-buffer header set-up and its base offsetting faked: the
// set-up writes its length and offset into the header, the offsetting adds the
// base to the offset word.
#pragma once

#include <cstdint>
#include <vector>

#include "pool_fixture.h"

namespace engine_memory_test {

inline constexpr uint32_t kVertexArea0 = kScratch + 0x02000000u;
inline constexpr uint32_t kVertexArea1 = kScratch + 0x02400000u;
inline constexpr uint32_t kBlockArea0 = kScratch + 0x02800000u;
inline constexpr uint32_t kBlockArea1 = kScratch + 0x02A00000u;
inline constexpr uint32_t kHeaderLength = 0;  // what the fake set-up writes
inline constexpr uint32_t kHeaderData = 4;

class FrameWorld : public PoolWorld {
protected:
    FrameWorld() {
        image_.Write<uint32_t>(fm::kFrameIndex, 0);
        image_.Write<uint32_t>(fm::kVertexCapacity, fm::kQueueVertexBytes);
        image_.Write<uint32_t>(fm::kVertexArea + 0, kVertexArea0);
        image_.Write<uint32_t>(fm::kVertexArea + 4, kVertexArea1);
        image_.Write<uint32_t>(fm::kBlockCapacity, fm::kQueueBlocks);
        image_.Write<uint32_t>(fm::kBlockArea + 0, kBlockArea0);
        image_.Write<uint32_t>(fm::kBlockArea + 4, kBlockArea1);
        fakes_.Bind(fm::kSetUpVertexBuffer, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t header = static_cast<uint32_t>(ctx.r7);
            guest::store_be<uint32_t>(base, header + kHeaderLength, static_cast<uint32_t>(ctx.r3));
            guest::store_be<uint32_t>(base, header + kHeaderData, static_cast<uint32_t>(ctx.r6));
        });
        fakes_.Bind(fm::kOffsetBase, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t header = static_cast<uint32_t>(ctx.r3);
            const uint32_t offset = guest::load_be<uint32_t>(base, header + kHeaderData);
            guest::store_be<uint32_t>(base, header + kHeaderData, offset + static_cast<uint32_t>(ctx.r4));
        });
    }

    uint32_t Pair(uint32_t pair, uint32_t half) const { return image_.Read<uint32_t>(pair + 4 * half); }
    void SetPair(uint32_t pair, uint32_t half, uint32_t value) const { image_.Write<uint32_t>(pair + 4 * half, value); }

    // Bytes [address, address + length) all equal to `fill`.
    bool Untouched(uint32_t address, uint32_t length, uint8_t fill = 0) const {
        for (uint32_t i = 0; i < length; ++i) {
            if (image_.Read<uint8_t>(address + i) != fill) return false;
        }
        return true;
    }

    // A matrix of 16 floats in row order.
    void WriteMatrix(uint32_t at, const float (&m)[16]) const {
        for (int i = 0; i < 16; ++i) image_.Write<float>(at + 4 * i, m[i]);
    }
    std::vector<float> ReadMatrix(uint32_t at) const {
        std::vector<float> m(16);
        for (int i = 0; i < 16; ++i) m[i] = image_.Read<float>(at + 4 * i);
        return m;
    }
};

}  // namespace engine_memory_test

// SkinningService and SkinningJob: vertex skinning submitted to the job pools.
#pragma once

#include <cstdint>

namespace game_core {

namespace skinning_service {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kQueue = 4;  // a pool's job-queue interface
inline constexpr uint32_t kSize = 8;

inline constexpr uint32_t kTableA = 0x82002848u;
inline constexpr uint32_t kTableB = 0x82002840u;
inline constexpr uint32_t kBaseTable = 0x82000AB4u;

inline constexpr uint32_t kApplicationSlotQueue = 1;
}  // namespace skinning_service

namespace skinning_job {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kFlag = 4;    // byte
inline constexpr uint32_t kBlockA = 8;  // 48 bytes
inline constexpr uint32_t kBlockB = 56; // 128 bytes
inline constexpr uint32_t kJob = 184;   // DeferredCall
inline constexpr uint32_t kDelegate = 208;
inline constexpr uint32_t kKind = 220;  // 0 = block A, 1 = block B
inline constexpr uint32_t kSize = 224;

inline constexpr uint32_t kBlockSizeA = 48;
inline constexpr uint32_t kBlockSizeB = 128;

inline constexpr uint32_t kClassTable = 0x8200286Cu;
inline constexpr uint32_t kBaseTable = 0x8200285Cu;
inline constexpr uint32_t kSlotRun = 4;

inline constexpr uint32_t kVirtualCallSlot4 = 0x820AC9C0u;
inline constexpr uint32_t kBlendVertices = 0x8258BCD8u;
inline constexpr uint32_t kBlendJobVertices = 0x8258BD28u;
}  // namespace skinning_job

}  // namespace game_core

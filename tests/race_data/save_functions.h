// The guest functions the save link's suites call or fake.
#pragma once

#include <cstdint>

namespace save_test::fn {

inline constexpr uint32_t kStoreToSave = 0x82104F68u;
inline constexpr uint32_t kLoadFromSave = 0x82105228u;
inline constexpr uint32_t kSnapshotsCopy = 0x82104EA8u;
inline constexpr uint32_t kBlockConstruct = 0x82104C20u;
inline constexpr uint32_t kSnapshotsDestroy = 0x82104630u;
inline constexpr uint32_t kStoreDelete = 0x82104CE0u;
inline constexpr uint32_t kCarRefresh = 0x820C4998u;

}  // namespace save_test::fn

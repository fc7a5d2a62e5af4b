// The scene's records as the pools and the scene code read them (the record
// layouts are records/scene.h's; these are the car tables' names): the pooled
// record's header, pool A's 140-byte record, the scene record's pool B and
// its request slots, and the guest globals that hold the two records. All
// words big-endian; offsets in bytes.
#pragma once

#include <array>
#include <cstdint>

#include "records/scene.h"

namespace car_specs::scene {

// Globals: the pool-A record's and the scene record's addresses.
inline constexpr uint32_t kPoolAGlobal = scene_core::global::kPoolA;
inline constexpr uint32_t kSceneGlobal = scene_core::global::kScene;

// An engine list: head node, tail node, signed count; a node's next link.
inline constexpr uint32_t kListSize = scene_core::list::kSize;
inline constexpr uint32_t kListHead = scene_core::list::kHead, kListTail = scene_core::list::kTail,
                          kListCount = scene_core::list::kCount;
inline constexpr uint32_t kNodeNext = scene_core::pool_object::kNext;

// A pooled record: the list node (+0: virtual table, owning list, next,
// previous), then its claim state.
inline constexpr uint32_t kRecordState = scene_core::pool_object::kState;
inline constexpr uint32_t kStateFree = scene_core::pool_object::kFree, kStateClaimed = scene_core::pool_object::kClaimed;
inline constexpr uint32_t kRecordCheckWord = 24;  // kind 0: the block its readiness check takes
inline constexpr uint32_t kRecordModelKey = 32;    // kind 7: the car model's key
inline constexpr uint32_t kModelNotReady = 5040;   // kind 7: non-zero while the model is not ready
inline constexpr uint32_t kBlockRequestState = 4088;  // kind 0: in the +24 block, 2 while outstanding

// Pool A's record (140 bytes): holder count, state, the kinds' lists.
inline constexpr uint32_t kPoolASize = scene_core::pool_a::kSize;
inline constexpr uint32_t kPoolAHolders = scene_core::pool_a::kHolders, kPoolAState = scene_core::pool_a::kState;
inline constexpr uint32_t kPoolALists = scene_core::pool_a::kLists;
inline constexpr uint32_t kPoolAKinds = scene_core::pool_a::kKinds;
inline constexpr uint32_t kPoolASharedHolders = scene_core::pool_a::kSharedHolders,
                          kPoolAShared = scene_core::pool_a::kShared;

// The scene record (5,536 bytes): pool B's lists, the pool-A record's address.
inline constexpr uint32_t kSceneSize = scene_core::record::kSize;
inline constexpr uint32_t kPoolBLists = scene_core::record::kPoolB;
inline constexpr uint32_t kPoolBKinds = scene_core::record::kPoolBKinds;
inline constexpr uint32_t kScenePoolA = scene_core::record::kPoolA;

// Request slots: word +20 is the state, 2 while outstanding, 3 delivered.
inline constexpr uint32_t kRequestOutstanding = scene_core::resource_block::kReading,
                          kRequestDelivered = scene_core::resource_block::kUsed;
// The request states the readiness test reads, in its order.
inline constexpr std::array<uint32_t, 8> kReadinessStates{84, 132, 156, 268, 472, 964, 4156, 4764};

// The scene record's own words: its state (3 set up, 4 shared after a
// reset) and its reference word (2 after a reset).
inline constexpr uint32_t kSceneState = scene_core::record::kState, kSceneReference = scene_core::record::kHolders;
inline constexpr uint32_t kSceneShared = scene_core::record::kShared,
                          kSceneSharedReference = scene_core::record::kSharedHolders;
// The resources sub-record (scene + 64) that the member operations take; its
// members are given as scene offsets. A request slot (24 bytes): +4 the id,
// +16 the word a model's load takes, +20 the state.
inline constexpr uint32_t kResources = scene_core::record::kResources;
inline constexpr uint32_t kRequestSlotSize = scene_core::resource_block::kSize,
                          kRequestId = scene_core::resource_block::kRequest,
                          kRequestModelWord = scene_core::resource_block::kBuffer,
                          kRequestState = scene_core::resource_block::kState;
inline constexpr uint32_t kMainModel = 480, kMainModelEntries = 892;
inline constexpr uint32_t kPaintEntry = 992, kPaintPages = 1012;
inline constexpr uint32_t kCarModels = 1248, kGameModelSize = scene_core::game_model::kSize, kLastModel = 4160;
// The 19 texture entries (20 bytes each) and their words, in five groups
// with the bases 0, 4, 7, 11, 15.
inline constexpr uint32_t kTextureEntries = 3732, kTextureEntrySize = 20, kTextureWords = 3656;
inline constexpr uint32_t kTextureEntryCount = 19;
inline constexpr uint32_t kCarModelList = kPoolBLists + kListSize * 7;  // pool B kind 7

// The pools' per-kind handlers: pool A's set-up and release handlers (kinds 0
// to 6) and its objects' readiness checks, pool B's set-up and release
// handlers (kinds 0 to 7).
inline constexpr std::array<uint32_t, kPoolAKinds> kPoolASetUp{0x820D5EC8u, 0x820D7510u, 0x820D67E8u, 0x820D79B0u,
                                                               0x820D6B48u, 0x820D9110u, 0x820D8A08u};
inline constexpr std::array<uint32_t, kPoolAKinds> kPoolARelease{0x820D4508u, 0x820D6D00u, 0x820D6238u, 0x820D75F8u,
                                                                 0x820D6A20u, 0x820D8E68u, 0x820D7B90u};
inline constexpr std::array<uint32_t, kPoolAKinds> kPoolAChecks{0x820D4048u, 0x820E2E68u, 0x820DBFF8u, 0x820E4140u,
                                                                0x820DDA60u, 0x820E7328u, 0x820E5A68u};
inline constexpr std::array<uint32_t, kPoolBKinds> kPoolBSetUp{0x820DB818u, 0x820DF1D0u, 0x820DBE80u, 0x820E37F0u,
                                                               0x820DCAA0u, 0x820E70C0u, 0x820E5998u, 0x820DB458u};
inline constexpr std::array<uint32_t, kPoolBKinds> kPoolBRelease{0x820DB6C0u, 0x820E0590u, 0x820DBF88u, 0x820E3890u,
                                                                 0x820DCB20u, 0x820E89B0u, 0x820E5A18u, 0x820DA5D0u};

}  // namespace car_specs::scene

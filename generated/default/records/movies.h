// The title's movie object: its guest record, its functions' addresses and
// the platform movie player's calls it makes.
#pragma once

#include <cstdint>

namespace movies::guest_movie {

// The record, 312 bytes, big-endian.
inline constexpr uint32_t kTable = 0;       // virtual table (0x82002910)
inline constexpr uint32_t kOwner = 4;       // the application object
inline constexpr uint32_t kWrapper = 8;     // the engine's movie wrapper, or 0
inline constexpr uint32_t kJob = 12;        // the load job (36 bytes)
inline constexpr uint32_t kJobStatus = 24;  // 3 once loaded
inline constexpr uint32_t kName = 48;       // 260 bytes, zero-padded
inline constexpr uint32_t kNameBytes = 260;
inline constexpr uint32_t kState = 308;
inline constexpr uint32_t kSize = 312;
static_assert(kName + kNameBytes == kState && kState + 4 == kSize);

inline constexpr uint32_t kLoaded = 3;  // the job's status once loaded

// States.
inline constexpr uint32_t kNothingLoaded = 0;
inline constexpr uint32_t kStopped = 1;
inline constexpr uint32_t kPlaying = 2;
inline constexpr uint32_t kPaused = 3;

// The functions.
inline constexpr uint32_t kStart = 0x820AE4E0u;
inline constexpr uint32_t kRelease = 0x820AE528u;
inline constexpr uint32_t kOpen = 0x820AE5D0u;
inline constexpr uint32_t kRecordFrame = 0x820AE688u;
inline constexpr uint32_t kStop = 0x820AE828u;
inline constexpr uint32_t kPause = 0x820AE898u;
inline constexpr uint32_t kResume = 0x820AE8F8u;
inline constexpr uint32_t kRenderFrame = 0x820AE958u;
inline constexpr uint32_t kGetState = 0x820AEA80u;
inline constexpr uint32_t kConstruct = 0x820AEA88u;
inline constexpr uint32_t kPlay = 0x820AEC10u;

// The platform movie player's calls and its end-of-movie status; the
// wrapper's slot 5 gives the player.
inline constexpr uint32_t kWrapperSlotPlayer = 5;
inline constexpr uint32_t kPlayerRender = 0x82481A70u;
inline constexpr uint32_t kPlayerSetRectangle = 0x82481A80u;
inline constexpr uint32_t kPlayerPause = 0x82481B58u;
inline constexpr uint32_t kPlayerResume = 0x82481B68u;
inline constexpr uint32_t kPlayerStop = 0x82481B78u;
inline constexpr uint32_t kEndOfMovie = 0x16660026u;
inline constexpr uint32_t kRectangleRight = 1280;
inline constexpr uint32_t kRectangleBottom = 720;

// The Direct3D device's address while the render thread replays a list.
inline constexpr uint32_t kDeviceWord = 0x8296BD90u;

}  // namespace movies::guest_movie

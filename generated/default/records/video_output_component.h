// VideoOutputComponent: the render thread, the engine's video output and the
// render-handler registry; created by the application's initialisation.
#pragma once

#include <cstdint>

namespace game_core::video_output_component {

inline constexpr uint32_t kThread = 0;            // the engine's 20-byte thread record
inline constexpr uint32_t kRegistry = 20;         // render-handler registry interface (the application keeps it)
inline constexpr uint32_t kApplication = 24;      // the application interface it was given
inline constexpr uint32_t kRenderHandlers = 28;   // HandlerMap
inline constexpr uint32_t kRequests = 40;         // RequestQueue: first +44, end +48, end of storage +52
inline constexpr uint32_t kVideoOutput = 64;      // the engine's 320-byte video output
inline constexpr uint32_t kDevice = 384;          // the device of the current render frame
inline constexpr uint32_t kStartFrameEvent = 388;
inline constexpr uint32_t kFrameDoneEvent = 392;
inline constexpr uint32_t kRunning = 396;         // byte
inline constexpr uint32_t kSize = 400;

inline constexpr uint32_t kRequestsFirst = kRequests + 4;
inline constexpr uint32_t kRequestsEnd = kRequests + 8;
inline constexpr uint32_t kRequestsEndOfStorage = kRequests + 12;

inline constexpr uint32_t kClassTable = 0x82000D7Cu;      // slot 0 deleting destructor, slot 1 the render loop
inline constexpr uint32_t kRegistryTable = 0x82000D6Cu;
inline constexpr uint32_t kRegistryBaseTable = 0x82000D48u;

// The device word that names the thread owning it.
inline constexpr uint32_t kDeviceOwnerThread = 10760;

// Scheduler keys.
inline constexpr uint32_t kStartFrameTick = 2;
inline constexpr uint32_t kWaitForFrameTick = 16;
inline constexpr uint32_t kListenerKey = 6;

// Render-handler keys of its own.
inline constexpr uint32_t kResolveKey = 3;
inline constexpr uint32_t kPresentKey = 5;

// What the constructor passes to the engine.
inline constexpr uint32_t kThreadProcessor = 2;
inline constexpr uint32_t kThreadPriority = 1;
inline constexpr uint32_t kNoTimeout = 0xFFFFFFFFu;
inline constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

// Its functions.
inline constexpr uint32_t kStartFrame = 0x82091A58u;
inline constexpr uint32_t kWaitForFrame = 0x820920D8u;
inline constexpr uint32_t kOnMessage = 0x82091DC0u;
inline constexpr uint32_t kRenderLoop = 0x82091EF8u;
inline constexpr uint32_t kResolveFrontBufferHandler = 0x82091BC0u;
inline constexpr uint32_t kPresentHandler = 0x82091A60u;
inline constexpr uint32_t kDeletingDestructor = 0x82092268u;
inline constexpr uint32_t kAddRenderHandler = 0x820922B8u;
inline constexpr uint32_t kRemoveRenderHandler = 0x82092318u;

}  // namespace game_core::video_output_component

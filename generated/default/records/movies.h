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

// The rest of the record and the functions around it.
namespace movies::guest_movie {

inline constexpr uint32_t kClassTable = 0x82002910u;
// The load job at +12: its two tables, words and bytes, and its delegate.
inline constexpr uint32_t kJobSecondTable = 16;
inline constexpr uint32_t kJobBegin = 20;
inline constexpr uint32_t kJobCancelled = 28;  // u8
inline constexpr uint32_t kJobAttach = 29;     // u8
inline constexpr uint32_t kJobPending = 30;    // u8, the deferred-call flag
inline constexpr uint32_t kDelegate = 36;      // {table, target, function}
inline constexpr uint32_t kDelegateTarget = 40;
inline constexpr uint32_t kDelegateFunction = 44;
inline constexpr uint32_t kJobTableValue = 0x820066DCu;
inline constexpr uint32_t kJobSecondTableValue = 0x82002908u;
inline constexpr uint32_t kDelegateTableValue = 0x82002850u;
// The base tables the destructor leaves: the delegate's, the second table
// twice (its class, then its root) and the job's.
inline constexpr uint32_t kDelegateBaseTable = 0x82000ABCu;
inline constexpr uint32_t kJobSecondBaseTable = 0x82000BA8u;
inline constexpr uint32_t kJobSecondRootTable = 0x82000AB4u;
inline constexpr uint32_t kJobBaseTable = 0x82000EB8u;

// The constructor's argument record: {event object, owner}.
inline constexpr uint32_t kArgumentsEvents = 0;
inline constexpr uint32_t kArgumentsOwner = 4;
inline constexpr uint32_t kWrapperBytes = 8;
inline constexpr uint32_t kEventId = 1;  // the id word of both registrations
inline constexpr uint32_t kEventsSlotFirst = 2;   // registers the delegate to slot 9
inline constexpr uint32_t kEventsSlotSecond = 1;  // registers the delegate to slot 10

// The owner's slots and what they lead to.
inline constexpr uint32_t kOwnerSlotJobs = 2;      // the job queue
inline constexpr uint32_t kOwnerSlotGraphics = 3;  // the graphics object
inline constexpr uint32_t kOwnerSlotVideo = 4;     // its slot 3 gives the video output
inline constexpr uint32_t kVideoSlotOutput = 3;
inline constexpr uint32_t kJobsSlotSubmit = 1;     // (queue, job, 1)
inline constexpr uint32_t kGraphicsSlotCommands = 1;
inline constexpr uint32_t kGraphicsSlotDraws = 2;
inline constexpr uint32_t kDrawsSlotAdd = 4;       // (draw list, header, f1 depth)
inline constexpr uint32_t kDepthWord = 0x82000A34u;

// The wrapper's slots: open (wrapper, device, path), close (wrapper, 0),
// the deleting destructor (wrapper, 1).
inline constexpr uint32_t kWrapperSlotOpen = 0;
inline constexpr uint32_t kWrapperSlotClose = 6;
inline constexpr uint32_t kWrapperSlotDelete = 7;

// The movie's own slots the thunks reach, and the event handler's message.
inline constexpr uint32_t kSlotLoaded = 8;
inline constexpr uint32_t kSlotFirstEvent = 9;
inline constexpr uint32_t kSlotSecondEvent = 10;
inline constexpr uint32_t kHandledMessage = 6;
inline constexpr uint32_t kSenderSlotFirst = 6;
inline constexpr uint32_t kSenderSlotSecond = 5;

// Render command 28: the chunk header and the command slot.
inline constexpr uint32_t kRenderCommand = 28;
inline constexpr uint32_t kSlotBytes = 16;
inline constexpr uint32_t kHeaderCount = 8;  // the slots after the header

inline constexpr uint32_t kDestroy = 0x820AE9F8u;
inline constexpr uint32_t kDelete = 0x820AEBC0u;
inline constexpr uint32_t kThunkLoaded = 0x820AE7F8u;
inline constexpr uint32_t kThunkFirstEvent = 0x820AE808u;
inline constexpr uint32_t kThunkSecondEvent = 0x820AE818u;
inline constexpr uint32_t kOnEvent = 0x820AE780u;

// Callees by address.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kWrapperCreate = 0x82593DC0u;
inline constexpr uint32_t kStrncpy = 0x825A7F50u;
inline constexpr uint32_t kDeferredCallRun = 0x82094B10u;
inline constexpr uint32_t kPathConstruct = 0x82593C28u;
inline constexpr uint32_t kPathBuild = 0x82593CA0u;
inline constexpr uint32_t kPathDestroy = 0x82593C48u;
inline constexpr uint32_t kPathRoom = 512;
inline constexpr uint32_t kLockDevice = 0x8258D8C8u;
inline constexpr uint32_t kUnlockDevice = 0x8258D908u;
inline constexpr uint32_t kShowDiscError = 0x8209AC78u;
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;
inline constexpr uint32_t kChunkSlots = 0x8258CA88u;
inline constexpr uint32_t kAllocateSlots = 0x8258CAA0u;

}  // namespace movies::guest_movie

// GameComponent, 132 bytes: the per-pass dispatcher whose game interface the
// application keeps, and the housekeeping component beside it.
#pragma once

#include <cstdint>

#include "records/game_component_events.h"

namespace game_core::game_component {

inline constexpr uint32_t kSize = 132;

// The six interfaces: their final and base tables.
inline constexpr uint32_t kInterfaceCount = 6;
inline constexpr uint32_t kFinalTables[kInterfaceCount] = {0x82000EA0u, 0x82000E94u, 0x82000E80u,
                                                           0x82000E70u, 0x82000E38u, 0x82000E08u};
inline constexpr uint32_t kBaseTables[kInterfaceCount] = {0x82000ABCu, 0x82000ABCu, 0x82000A74u,
                                                          0x82000D48u, 0x82000DD0u, 0x82000DA0u};
inline constexpr uint32_t kInterface16 = 16;

inline constexpr uint32_t kOwner = 24;  // the application interface it was created with
inline constexpr uint32_t kUpdaters = 28;
inline constexpr uint32_t kPausedUpdaters = 40;
inline constexpr uint32_t kConstantUpdaters = 52;
inline constexpr uint32_t kEventQueue = 76;  // vector of u32: first +80, end +84, end of storage +88
inline constexpr uint32_t kEventsFirst = 80;
inline constexpr uint32_t kEventsEnd = 84;
inline constexpr uint32_t kEventsEndOfStorage = 88;
inline constexpr uint32_t kRequests = 96;  // RequestQueue: first +100, end +104, end of storage +108
inline constexpr uint32_t kRequestsFirst = 100;
inline constexpr uint32_t kRequestsEnd = 104;
inline constexpr uint32_t kRequestsEndOfStorage = 108;
inline constexpr uint32_t kPaused = 112;  // u8
inline constexpr uint32_t kStep = 113;    // u8
inline constexpr uint32_t kSpare = 114;   // u8, cleared
inline constexpr uint32_t kHandlerTree = 116;
inline constexpr uint32_t kCameraUpdater = 120;
inline constexpr uint32_t kAudioManager = 124;
inline constexpr uint32_t kMovie = 128;

inline constexpr uint32_t kCameraUpdaterSize = 368;
inline constexpr uint32_t kMovieSize = 312;
inline constexpr uint32_t kAudioManagerData = 0x82000EACu;

// Slots of the game interface (r3 = component + 20).
inline constexpr uint32_t kSlotStart = 9;
inline constexpr uint32_t kSlotPostEvent = 10;
inline constexpr uint32_t kSlotIsRunning = 11;

// Events the tick posts.
inline constexpr uint32_t kEventPauseEntered = 0;
inline constexpr uint32_t kEventStep = 1;
inline constexpr uint32_t kEventPauseLeft = 2;

// Buttons of pad 0.
inline constexpr uint32_t kPauseButton = 0x00100000u;
inline constexpr uint32_t kStepButton = 0x00200000u;

// Request kinds: add and remove on each of the four maps.
inline constexpr uint32_t kRequestKinds = 8;

// The functions around it.
inline constexpr uint32_t kUpdate = 0x82093DC0u;
inline constexpr uint32_t kOnMessage = 0x82092DE0u;
inline constexpr uint32_t kCameraUpdaterCreate = 0x820A8B88u;
inline constexpr uint32_t kMovieConstruct = 0x820AEA88u;
inline constexpr uint32_t kAudioManagerCreate = 0x82119B38u;
inline constexpr uint32_t kGameSystemsInit = 0x82106548u;
inline constexpr uint32_t kGameSystemsRelease = 0x82106718u;
inline constexpr uint32_t kTestPressed = 0x8258CEB0u;
inline constexpr uint32_t kTestRepeat = 0x8258CEE0u;

}  // namespace game_core::game_component

namespace game_core::housekeeping {

inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kApplication = 4;  // the application interface (application + 40)
inline constexpr uint32_t kSize = 8;
inline constexpr uint32_t kClassTable = 0x82000D84u;
inline constexpr uint32_t kTickKey = 4;
inline constexpr uint32_t kListenerKey = 2;
inline constexpr uint32_t kCallSlot0 = 0x82096330u;  // virtual-call thunks: slot 0 and slot 1 of the object
inline constexpr uint32_t kCallSlot1 = 0x82096340u;
inline constexpr uint32_t kProcessFrees = 0x8258E1D8u;
inline constexpr uint32_t kFrameBudget = 64;  // the two values the tick hands on

}  // namespace game_core::housekeeping

namespace game_core::game_interface {

inline constexpr uint32_t kHandlerTree = 96;  // the word +96 of the interface: the component's handler tree
inline constexpr uint32_t kTreeSlotSpawn = 1;
inline constexpr uint32_t kTreeSlotIdle = 3;

// The boot list the boot modes read.
inline constexpr uint32_t kBootList = 0x826C5BACu;
inline constexpr uint32_t kBootListFill = 11;
inline constexpr uint32_t kBootListFilled = 5;  // words 0x826C5BAC .. 0x826C5BBC
inline constexpr uint32_t kBootFirst = 10;
inline constexpr uint32_t kBootSixth = 0x826C5BC0u;
inline constexpr uint32_t kBootSixthValue = 4;
inline constexpr uint32_t kBootSeventh = 0x826C5BC4u;
inline constexpr uint32_t kBootCounter = 0x826C5BC8u;
inline constexpr uint32_t kStartedState = 0x826364ECu;
inline constexpr uint32_t kStartedValue = 2;

inline constexpr uint32_t kGameSystemsSize = 8;
inline constexpr uint32_t kGameSystemsConstruct = 0x821067F8u;
inline constexpr uint32_t kStartMode = 3;

}  // namespace game_core::game_interface

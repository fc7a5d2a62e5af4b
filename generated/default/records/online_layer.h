// The online layer's globals that its start-up and shutdown set (the request
// words, the listeners, the sign-in monitor's words), the voice record's
// fields and the engine's parameter block, the online core's two words, and
// the routines these call.
#pragma once

#include <cstdint>

namespace online_layer {

// Requests, results and sockets.
namespace state {
inline constexpr uint32_t kAsyncBlock = 0x826C6080u;  // 28 bytes, status word first
inline constexpr uint32_t kAsyncBlockBytes = 28;
inline constexpr uint32_t kLeaderboardBlock = 0x826C6650u;  // 60 bytes
inline constexpr uint32_t kLeaderboardBlockBytes = 60;
inline constexpr uint32_t kMainSocket = 0x826C6AA0u;
inline constexpr uint32_t kRequestState = 0x826C6AA8u;
inline constexpr uint32_t kSearchResults = 0x826C6AB0u;
inline constexpr uint32_t kInviteListener = 0x826C6AB4u;
inline constexpr uint32_t kMuteListener = 0x826C6AB8u;
inline constexpr uint32_t kLeaderboardWord = 0x826C6ABCu;  // -1 after the start-up
inline constexpr uint32_t kStatsRows = 0x826C6AD4u;
inline constexpr uint32_t kInvitePending = 0x826C72FCu;
inline constexpr uint32_t kGameComponent = 0x826C7300u;
inline constexpr uint32_t kPadMapChanged = 0x826C7938u;
inline constexpr uint32_t kProfileReadStarted = 0x826C793Cu;
inline constexpr uint32_t kTalkersChanged = 0x826C7940u;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;  // a socket or handle word without one
// A listener or handle word holds one unless it is 0 or -1.
constexpr bool HoldsHandle(uint32_t word) { return word != 0 && word != kNone; }
}  // namespace state

// The sign-in monitor's words.
namespace sign_in {
inline constexpr uint32_t kMinSignedIn = 0x826C7944u;
inline constexpr uint32_t kMaxSignedIn = 0x82618B7Cu;
inline constexpr uint32_t kRequireOnline = 0x826C7948u;
inline constexpr uint32_t kPanes = 0x82618B80u;
inline constexpr uint32_t kListener = 0x826C794Cu;
inline constexpr uint32_t kNeeded = 0x826C7964u;
inline constexpr uint32_t kSystemEvents = 0x826C7994u;
inline constexpr uint32_t kComponent = 0x826C799Cu;
// What the start-up configures: any count of signed-in users from 0 to 4,
// online-enabled users not required, one pane.
inline constexpr uint32_t kStartMin = 0, kStartMax = 4, kStartRequireOnline = 0, kStartPanes = 1;
}  // namespace sign_in

// The notification areas each listener asks for: the sign-in monitor the
// system's and the online service's (sign-in, system UI and profile changes,
// connection changes), the invitation listener the online service's, the
// mute-list listener the system's.
namespace areas {
inline constexpr uint32_t kSystem = 1, kOnlineService = 2;
inline constexpr uint32_t kSignIn = kSystem | kOnlineService, kInvite = kOnlineService, kMute = kSystem;
}  // namespace areas

// The local peer record (this console's players).
namespace local_peer {
inline constexpr uint32_t kRecord = 0x826C7670u;
inline constexpr uint32_t kBytes = 384;
}  // namespace local_peer

// OnlineVoice, the voice record (460 bytes).
namespace voice {
inline constexpr uint32_t kRecord = 0x826C74A0u;
inline constexpr uint32_t kEngine = 0;           // u32, 0 when there is none
inline constexpr uint32_t kLastSendTick = 444;   // u32 ms
inline constexpr uint32_t kHandle = 448;         // u32
inline constexpr uint32_t kLocalPeer = 456;      // u32 guest address
inline constexpr uint32_t kBytes = 460;
// The two processing modes the title image holds.
inline constexpr uint32_t kModeA = 0x8206752Cu, kModeB = 0x82067528u;
}  // namespace voice

// The engine's parameter block (44 bytes).
namespace voice_params {
inline constexpr uint32_t kMaxRemoteTalkers = 0;   // u32
inline constexpr uint32_t kMaxLocalTalkers = 4;    // u32
inline constexpr uint32_t kLocalModes = 8;         // u32 address of the local mode array
inline constexpr uint32_t kLocalModeCount = 12;    // u32
inline constexpr uint32_t kRemoteModes = 16;       // u32 address of the remote mode array
inline constexpr uint32_t kRemoteModeCount = 20;   // u32
inline constexpr uint32_t kBytes = 44;
inline constexpr uint32_t kRemoteTalkers = 8, kLocalTalkers = 4, kLocalCount = 2, kRemoteCount = 1;
}  // namespace voice_params

// The online core's words.
namespace core {
inline constexpr uint32_t kKind = 0x82816110u;
inline constexpr uint32_t kSelection = 0x82816114u;
}  // namespace core

namespace fn {
inline constexpr uint32_t kInit = 0x8214E190u;             // (r3 game component interface)
inline constexpr uint32_t kInitState = 0x82148868u;        // (r3 game component interface)
inline constexpr uint32_t kShutdown = 0x8214E240u;
inline constexpr uint32_t kCloseListeners = 0x82148920u;
inline constexpr uint32_t kSignInConfigure = 0x8214F1C0u;  // (r3 min, r4 max, r5 online only, r6 panes, r7 component)
inline constexpr uint32_t kSignInShutdown = 0x8214F240u;
inline constexpr uint32_t kVoiceCreate = 0x8214F6E8u;      // (r3 voice record, r4 local peer record)
inline constexpr uint32_t kCoreCreate = 0x8225FB70u;
inline constexpr uint32_t kOnlineStartup = 0x82575B08u;    // () -> r3 0 or 1627
inline constexpr uint32_t kCreateListener = 0x822952B8u;   // (r3 areas) -> r3 handle
inline constexpr uint32_t kTitleAddress = 0x82459D50u;     // (r3 36-byte record) -> r3, 0 while acquiring
inline constexpr uint32_t kVoiceEngineCreate = 0x82578C78u;  // (r3 params, r4 thread handle, r5 engine out)
inline constexpr uint32_t kHandleClose = 0x82294E20u;      // (r3 handle)
inline constexpr uint32_t kTickCount = 0x822956F0u;        // () -> r3 ms
inline constexpr uint32_t kMemset = 0x825A71D0u;           // (r3 address, r4 byte, r5 count)
}  // namespace fn

}  // namespace online_layer

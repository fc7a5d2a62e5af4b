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

// The command entry: the words its commands set and clear, and the routines
// they call.
namespace command {
inline constexpr uint32_t kRequestState = 0x826C6AA8u;  // the number of the last command
inline constexpr uint32_t kSearchResults = 0x826C6AB0u, kStatsRows = 0x826C6AD4u;
inline constexpr uint32_t kPeerConnected = 0x826C6AA4u, kPeerLinkActive = 0x826C6ADCu;
inline constexpr uint32_t kGameType = 0x826C6E14u, kHosting = 0x826C7824u, kEndReason = 0x826C7878u;
inline constexpr uint32_t kSessionRecord = 0x826C7820u, kSessionFlags = 0x826C7870u;
inline constexpr uint32_t kLastPingTick = 0x826C72F0u;
inline constexpr uint32_t kAcceptedSocket = 0x82618B60u, kPeerSocket = 0x82618B5Cu;
// The search words: its kind, the contexts' and properties' values.
inline constexpr uint32_t kSearchA = 0x826C7278u, kSearchB = 0x826C727Cu, kSearchC = 0x826C7280u;
inline constexpr uint32_t kSearchD = 0x826C7284u, kSearchSlots = 0x826C72E8u;
// The peer vector (+4 the first record, +8 past the last) and the host record.
inline constexpr uint32_t kPeerVector = 0x826C7308u, kFirst = 4, kEnd = 8;
inline constexpr uint32_t kHostRecord = 0x826C7318u, kLocalRecord = 0x826C7670u, kPeerBytes = 384;
inline constexpr uint32_t kPeerCounters = 256, kPeerCounterBytes = 16;  // filled by message type 7
// The socket sets whose counts command 5 clears.
inline constexpr uint32_t kMasterReadSet = 0x826C6300u, kReadSet = 0x826C60A0u;
inline constexpr uint32_t kMasterWriteSet = 0x826C61B0u, kWriteSet = 0x826C6498u;
inline constexpr uint32_t kTypeFlags = 0x826C6AE8u, kPeerLinkWords[5] = {0x826C6AF8u, 0x826C6AFCu, 0x826C6B00u,
                                                                        0x826C6B04u, 0x826C6B08u};
// Command 0x1006's targets of message type 12.
inline constexpr uint32_t kInputMark = 0x826C659Cu, kInputIndex = 0x826C609Cu, kCarInput = 0x826C62CCu;
inline constexpr uint32_t kInputWords[10] = {0x826C62B4u, 0x826C6404u, 0x826C61A4u, 0x826C62B8u, 0x826C6408u,
                                             0x826C61A8u, 0x826C62BCu, 0x826C640Cu, 0x826C61ACu, 0x826C62C0u};
inline constexpr uint32_t kInputByte = 0x826C6B0Cu;
// Command 0x1008's words on a game type but 1, 11's column-set and started
// words, 0x100E's four words.
inline constexpr uint32_t kWriteCounter = 0x826C6B12u, kWord6AEC = 0x826C6AECu, kWriteState = 0x826C6AACu;
inline constexpr uint32_t kColumnSet = 0x826C6AE0u, kEnumerationStarted = 0x826C6AE4u;
inline constexpr uint32_t kChoiceWords = 0x826C72D8u, kChoiceWordCount = 4;
inline constexpr uint32_t kNoPeersReason = 0x82008FD8u;  // endReason's text when a host has no peers
// The commands.
inline constexpr uint32_t kSetGameType = 2, kClearSearch = 4, kHost = 5, kSearchSettings = 7, kSearch = 8;
inline constexpr uint32_t kSearchWithSettings = 9, kClearPeers = 10, kReadStats = 11, kPing = 0x1000;
inline constexpr uint32_t kEndRace = 0x1005, kResetRace = 0x1006, kFinishRace = 0x1008, kEndSession = 0x100A;
inline constexpr uint32_t kLeave = 0x100C, kClearChoice = 0x100E;
// The values they store.
inline constexpr uint32_t kOnlineGameType = 1, kOnlineFlags = 46, kSearchBAny = 6, kSearchSide = 2;
inline constexpr uint32_t kSessionStateLeft = 11, kSessionStateEnding = 8, kSessionStateNoPeers = 2;
inline constexpr uint32_t kSessionStateRacing = 6, kSessionStateHosting = 1, kListenBacklog = 5;
}  // namespace command

namespace command_fn {
inline constexpr uint32_t kCommand = 0x8214B330u;          // Online::Command (r3 command)
inline constexpr uint32_t kClosePeerSockets = 0x821489D8u; // OnlineNet::ClosePeerSockets
inline constexpr uint32_t kOpenPeerSocket = 0x82148A80u;   // OnlineNet::OpenPeerSocket
inline constexpr uint32_t kSearchBegin = 0x82148D00u;      // SessionSearch::Begin
inline constexpr uint32_t kStatsEnumerate = 0x821495E8u;   // OnlineStats::BeginEnumerate (r3 rank, r4 XUID)
inline constexpr uint32_t kSendType4 = 0x8214AFE8u;        // OnlineMessages::SendType4
inline constexpr uint32_t kSetState = 0x8214ED30u;         // OnlineSession::SetState (r3 record, r4 state, r5 word)
inline constexpr uint32_t kSetUserProperties = 0x82148B60u;  // OnlineSession::SetUserProperties
inline constexpr uint32_t kRemoveRemoteTalkers = 0x8214F790u;  // OnlineVoice::RemoveRemoteTalkers (r3 voice)
inline constexpr uint32_t kCarInputClear = 0x820C96E8u;    // CarInput::Clear (r3 record)
inline constexpr uint32_t kFree = 0x825A9B58u;             // (r3 block)
// The platform's socket listen (r3 socket, r4 backlog): its place in the
// title is not known, so it is called at a mark outside the title's code.
inline constexpr uint32_t kListen = 0x83F001E0u;
}  // namespace command_fn

// OnlineProfile::BeginRead: the profile read's results, its 26 setting
// records and the routines it calls.
namespace profile_read {
inline constexpr uint32_t kBeginRead = 0x82149178u;        // (r3 user)
inline constexpr uint32_t kSettings = 0x826C6690u;         // 26 records of 40 bytes
inline constexpr uint32_t kSettingBytes = 40, kSettingCount = 26;
inline constexpr uint32_t kDataSize = 32, kData = 36;      // u32 each, in a setting record
inline constexpr uint32_t kResultsSize = 0x826C6ACCu;      // u32 byte size of the results buffer
inline constexpr uint32_t kResults = 0x826C6AD0u;          // u32 guest address, 0 when none
inline constexpr uint32_t kSettingIds = 0x82008EA0u;       // the title image's 26 setting ids
// The first 23 records get 512-byte buffers that they call 256 bytes, not
// cleared; the last three 1,000-byte buffers, cleared.
inline constexpr uint32_t kShortSettings = 23;
inline constexpr uint32_t kShortSize = 256, kShortBuffer = 512, kLongSize = 1000;
inline constexpr uint32_t kReadSettings = 0x82576E78u;     // XUserReadProfileSettings
inline constexpr uint32_t kOperatorNew = 0x825A6880u;      // (r3 bytes) -> r3 block
inline constexpr uint32_t kFree = 0x825A9B58u;             // (r3 block)
}  // namespace profile_read

// The static records' set-up before main and release at exit: the session
// record's construction and delete, the voice record's clear and release.
namespace static_records {
inline constexpr uint32_t kSessionConstruct = 0x8214E608u;  // (r3 record) -> r3 the record
inline constexpr uint32_t kSessionDelete = 0x8214E678u;     // (r3 record)
inline constexpr uint32_t kVoiceClearNine = 0x8214F660u;    // (r3 record)
inline constexpr uint32_t kVoiceRelease = 0x8214F690u;      // (r3 record)
inline constexpr uint32_t kSessionRecord = 0x826C7820u;
// The session record's words the construction sets (u32 each): the handle
// (-1, no platform session), +4, the 60 bytes +8 to +67, the flags (46),
// the user, +88, the public and private slots (1 each), +136 and +140.
inline constexpr uint32_t kHandle = 0, kWord4 = 4, kInfo = 8, kInfoBytes = 60, kFlags = 80, kUser = 84;
inline constexpr uint32_t kWord88 = 88, kPublicSlots = 120, kPrivateSlots = 124, kWord136 = 136, kWord140 = 140;
inline constexpr uint32_t kNoSession = 0xFFFFFFFFu, kStartFlags = 46;
inline constexpr uint32_t kClearedWords = 9;  // the voice record's words +0 to +32
inline constexpr uint32_t kEngineReleaseSlot = 1;
inline constexpr uint32_t kPlatformSessionDelete = 0x82576080u;  // (r3 handle, r4 block)
inline constexpr uint32_t kHandleClose = 0x82294E20u;            // (r3 handle)
}  // namespace static_records

}  // namespace online_layer

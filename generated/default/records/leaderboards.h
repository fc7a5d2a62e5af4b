// The leaderboard request object (1,297,744 bytes of pages, pointer at
// 0x82816E3C) and the online layer's words its request machine reads.
#pragma once

#include <cstdint>

namespace leaderboards {

namespace statics {
inline constexpr uint32_t kRequest = 0x82816E3Cu;       // leaderboardRequest
inline constexpr uint32_t kRequestState = 0x826C6AA8u;  // the online layer's request word
inline constexpr uint32_t kStatsRows = 0x826C6AD4u;     // the statistics results, 0 when none
inline constexpr uint32_t kProfileChoice = 0x826C7288u; // the profile value the choice word takes
inline constexpr uint32_t kView = 0x826C72F4u;          // leaderboardView
inline constexpr uint32_t kSignedInCount = 0x826C7958u, kMinSignedIn = 0x826C7944u, kMaxSignedIn = 0x82618B7Cu;
inline constexpr uint32_t kSignedInPads = 0x826C7954u, kOnlinePads = 0x826C795Cu;
inline constexpr uint32_t kPlayerPad = 0x826BABA4u;     // player 0's pad number
}  // namespace statics

namespace request {
inline constexpr uint32_t kBytes = 1297744;
inline constexpr uint32_t kBrowsePending = 144, kSelector = 160, kXuid = 168;
inline constexpr uint32_t kBrowseStatus = 180, kViewId = 188, kFirstRank = 192;
inline constexpr uint32_t kRaceTime = 200, kOwnValue = 208, kSubmitValue = 216, kChoice = 220;
inline constexpr uint32_t kWriteDone = 224, kUnused228 = 228, kWriteFailed = 232, kUploadGate = 236;
inline constexpr uint32_t kResults240 = 240, kResults244 = 244;
inline constexpr uint32_t kName = 248, kNameBytes = 256;
inline constexpr uint32_t kAroundMe = 1297712, kPath = 1297716, kSubState = 1297720, kSubmitTime = 1297724;
inline constexpr uint32_t kHub = 11, kWriteState = 5;
inline constexpr uint32_t kStartRank = 1, kStartViewId = 1, kStartTime = 3600000;
}  // namespace request

// The request words (the online layer's command numbers).
namespace requests {
inline constexpr uint32_t kNone = 0, kHub = 0x100D, kChoose = 0x100E, kSubmit = 0x100F, kBrowse = 0x1010,
                          kEntry = 0x1011;
}

// VirtualAlloc's and VirtualFree's arguments.
namespace pages {
inline constexpr uint32_t kCommit = 0x1000, kReadWrite = 4, kRelease = 0x8000;
}

// The browse: the statistics read of a leaderboard view, the row search and
// the results, and the platform calls they make.
namespace browse {
// The object's words of the row search.
inline constexpr uint32_t kFindRank = 148, kFindXuid = 152, kFoundRow = 184;
inline constexpr uint32_t kRowsAsked = 100;  // every read asks for 100 rows

// The browse status word (+180).
inline constexpr uint32_t kStatusPending = 1, kStatusDone = 2, kStatusNoRows = 3, kStatusFailed = 4;

// The online layer's words.
inline constexpr uint32_t kAsyncBlock = 0x826C6080u;   // the shared 28-byte overlapped block
inline constexpr uint32_t kStatsSpec = 0x826C6410u;    // statsSpec: view id, column count, u16 column ids
inline constexpr uint32_t kSystemUiShown = 0x826C7960u, kSignInNeeded = 0x826C7964u;
inline constexpr uint32_t kMappers = 0x826BAB80u;      // 8 bytes per pad: mapper, inactive word (1)

// The stats spec (the statistics query).
namespace spec {
inline constexpr uint32_t kViewId = 0, kColumnCount = 4, kColumnIds = 8;
inline constexpr uint32_t kFirstColumnView = 1, kLastColumnView = 17, kColumns = 3;
}  // namespace spec

// The statistics results at statsRows: the results, the views, the rows
// (StatsRow) and their columns.
namespace results {
inline constexpr uint32_t kViewCount = 0, kViews = 4;
inline constexpr uint32_t kRowCount = 8, kRows = 12;
inline constexpr uint32_t kRowXuid = 0, kRowRank = 8, kRowColumnCount = 40, kRowColumns = 44, kRowBytes = 48;
inline constexpr uint32_t kColumnValue = 16, kColumnBytes = 24;
}  // namespace results

// The overlapped block.
namespace async {
inline constexpr uint32_t kStatus = 0, kExtendedError = 24, kBytes = 28;
inline constexpr uint32_t kPending = 997, kIncomplete = 996;
}  // namespace async

// The mapper's action test (slot 10) and the back action.
inline constexpr uint32_t kActionSlot = 10, kBackAction = 158;

namespace fn {
inline constexpr uint32_t kBuildStatsSpec = 0x82292648u, kSetSpecColumns = 0x82292690u;  // (r3 stats spec)
inline constexpr uint32_t kSetPlayer = 0x82291520u;
// The platform library's wrappers: (r3 title, r4 rank, r5 rows, r6 specs,
// r7 stats spec, r8 size word, r9 handle word) and the same with the
// XUID in r4; the enumeration (r3 handle, r4 buffer, r5 size, r6 0, r7
// block); the extended error (r3 block).
inline constexpr uint32_t kEnumeratorByRank = 0x822951A8u, kEnumeratorAroundXuid = 0x82295208u;
inline constexpr uint32_t kEnumerate = 0x82295D30u, kExtendedError = 0x82295700u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u, kMemSet = 0x825A71D0u;  // (r3 size), (r3, r4 byte, r5 count)
}  // namespace fn
}  // namespace browse

namespace fn {
inline constexpr uint32_t kCreate = 0x822926B8u;
inline constexpr uint32_t kInitRequest = 0x822915C0u;
inline constexpr uint32_t kReleaseBuffer = 0x82292710u;
inline constexpr uint32_t kFreeBuffers = 0x82291670u;
inline constexpr uint32_t kGetChoice = 0x82291478u;
inline constexpr uint32_t kEmpty = 0x822927A8u;
inline constexpr uint32_t kStep = 0x82293358u;
inline constexpr uint32_t kRunHandler = 0x82292828u;
inline constexpr uint32_t kOnOnlineMessage = 0x822927B0u;
inline constexpr uint32_t kStepNoRequest = 0x82292938u;
inline constexpr uint32_t kStep1011 = 0x82291760u;
inline constexpr uint32_t kStep100D = 0x82293288u;
inline constexpr uint32_t kStep100E = 0x822929E8u;
inline constexpr uint32_t kStep100F = 0x82292FB0u;
inline constexpr uint32_t kStep1010 = 0x82291B50u;
inline constexpr uint32_t kTakeResults1010 = 0x82292020u;
inline constexpr uint32_t kPrintStatusNone = 0x822916D0u, kPrintStatus100D = 0x82291C48u;
inline constexpr uint32_t kPrintStatus100E = 0x82291D28u, kPrintStatus100F = 0x82291F20u;
inline constexpr uint32_t kBeginEnumerate = 0x82292CC0u;         // (r3 object, r4 first rank, r5 XUID)
inline constexpr uint32_t kBeginStatsSessionCreate = 0x822917B8u;
inline constexpr uint32_t kAdvanceSubmit = 0x82292E98u, kAdvanceTeardown = 0x82293190u;
inline constexpr uint32_t kWriteStats = 0x82292B28u;             // (r3 object, r4 first)
inline constexpr uint32_t kOnlineCommand = 0x8214B330u;          // Online::Command (r3 command)
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;        // the status print, empty
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;  // (r3 0, r4 size, r5 type, r6 protect) -> r3
inline constexpr uint32_t kVirtualFree = 0x82295330u;   // (r3 address, r4 0, r5 release)
inline constexpr uint32_t kFree = 0x825A9B58u;          // the title's free
inline constexpr uint32_t kXMemSet = 0x822962B0u;       // (r3 destination, r4 byte, r5 bytes)
}  // namespace fn

// The submission: the statistics session it creates, joins, starts, writes,
// ends, leaves and deletes (one request at a time on the online layer's
// shared overlapped block), the object's words it uses and the platform
// library's session wrappers it calls.
namespace submit {
inline constexpr uint32_t kAsyncBlock = 0x826C6080u;      // the online layer's 28-byte overlapped block
inline constexpr uint32_t kAsyncBlockBytes = 28;
inline constexpr uint32_t kAsyncStatus = 0, kAsyncExtendedError = 24;
inline constexpr uint32_t kSession = 0x826C6ABCu;         // statsSession: the handle, -1 when none
inline constexpr uint32_t kSessionNonce = 0x826C6AC0u;    // 8 bytes
inline constexpr uint32_t kSessionInfo = 0x826C6650u;     // 60 bytes
inline constexpr uint32_t kXuids = 0x826C62E0u;           // statsXuids: the members' XUIDs, 8 bytes each
inline constexpr uint32_t kXuidCount = 0x826C6AC8u;       // statsXuidCount
inline constexpr uint32_t kLocalXuids = 0x826C7700u;      // the local record's player XUIDs, 8 bytes each
inline constexpr uint32_t kLocalNames = 0x826C767Eu;      // the local record's UTF-16 names, 32 bytes each
inline constexpr uint32_t kLocalNameBytes = 32;
inline constexpr uint32_t kNoSession = 0xFFFFFFFFu;
// The members' XUIDs have room up to the statistics query block
// (0x826C6410) that follows them.
inline constexpr uint32_t kXuidRoom = (0x826C6410u - kXuids) / 8;
inline constexpr uint32_t kLocalPlayers = 4;
inline constexpr uint32_t kPending = 997;
inline constexpr uint32_t kSkipToConfirm = 0x80159002u;   // the extended error that skips to the confirmation

// The object's words (past those above).
inline constexpr uint32_t kJoinFlags = 16, kJoinFlagWords = 4;
inline constexpr uint32_t kView = 32;                     // view record: id, property count, property address
inline constexpr uint32_t kProperties = 48, kPropertyBytes = 24, kPropertyCount = 4;
inline constexpr uint32_t kPropertyId = 0, kPropertyKind = 8, kPropertyValue = 16;
inline constexpr uint32_t kNextMember = 1297728;

// The four submitted properties, their kinds (1 a 32-bit value, 2 a 64-bit
// one) and the time the second is taken from.
inline constexpr uint32_t kTimeProperty = 0x20000006u, kRemainingProperty = 0x20000009u;
inline constexpr uint32_t kChoiceProperty = 0x1000000Bu, kValueProperty = 0x1000000Cu;
inline constexpr uint32_t kKind32 = 1, kKind64 = 2;
inline constexpr uint32_t kTimeLimit = 3600000;

// The create request's flags and slots.
inline constexpr uint32_t kCreateFlags = 4, kPublicSlots = 1, kPrivateSlots = 0;

// The sub-states (+1297720).
inline constexpr uint32_t kCreating = 0, kJoining = 1, kStarting = 2, kReading = 3, kWriting = 4, kConfirm = 5;
inline constexpr uint32_t kEnding = 6, kLeaving = 7, kDeleting = 8, kEnumerating = 9, kUploading = 10;
}  // namespace submit

namespace submit_fn {
inline constexpr uint32_t kSetPlayer = 0x82291520u;
inline constexpr uint32_t kBeginStatsSessionJoin = 0x82291858u;
inline constexpr uint32_t kBeginStatsSessionStart = 0x82291920u;
inline constexpr uint32_t kBeginStatsRead = 0x82292A48u;
inline constexpr uint32_t kBeginStatsSessionEnd = 0x822919A0u;
inline constexpr uint32_t kBeginOwnEnumerate = 0x82292DB8u;
inline constexpr uint32_t kBeginUpload = 0x82293028u;
inline constexpr uint32_t kBeginStatsSessionLeave = 0x82291A40u;
inline constexpr uint32_t kBeginStatsSessionDelete = 0x82291AD0u;
inline constexpr uint32_t kActiveIndexOf = 0x8209F658u;     // Controls::ActiveIndexOf (r3 player) -> r3 index
inline constexpr uint32_t kWideToNarrow = 0x82296720u;      // (code page, flags, text, length, buffer, size, 0, 0)
inline constexpr uint32_t kMemset = 0x825A71D0u;            // (address, byte, count)
// The platform library's session wrappers, the overlapped-result query and
// the handle close.
inline constexpr uint32_t kSessionCreate = 0x82575E50u;     // (flags, user, public, private, nonce, info, block, handle)
inline constexpr uint32_t kSessionJoin = 0x825761D8u;       // (handle, count, XUIDs, flags, block)
inline constexpr uint32_t kSessionStart = 0x825764A8u;      // (handle, flags, block)
inline constexpr uint32_t kSessionWriteStats = 0x825766E0u; // (handle, XUID, view count, views, block)
inline constexpr uint32_t kSessionEnd = 0x82576540u;        // (handle, block)
inline constexpr uint32_t kSessionLeave = 0x82576328u;      // (handle, count, XUIDs, block)
inline constexpr uint32_t kSessionDelete = 0x82576080u;     // (handle, block)
inline constexpr uint32_t kExtendedError = 0x82295700u;     // (block) -> 996 pending, else the block's +24
inline constexpr uint32_t kHandleClose = 0x82294E20u;       // (handle)
}  // namespace submit_fn

// The player's statistics read, the own rows, the recordings' storage (the
// path query, the upload and the download) and the row's gamer card.
namespace storage {
inline constexpr uint32_t kUploadImage = 0x82816E50u;     // uploadImage: the copy that is uploaded
inline constexpr uint32_t kImageBytes = 1296624;          // one recording image
inline constexpr uint32_t kRaceImage = 0x826C5B50u;       // the word holding the race's recording image
inline constexpr uint32_t kItemName = 0x82638148u;        // the stored item's 16-bit name
inline constexpr uint32_t kFacility = 1;                  // the storage facility of the path query
inline constexpr uint32_t kViewIdBytes = 4;
inline constexpr uint32_t kTooSmall = 122;                // the size query's answer with the size stored
// The object's words of the download and the probe.
inline constexpr uint32_t kProbe = 504, kProbeBytes = 52, kProbeRead = 4;
inline constexpr uint32_t kResults = 556, kResultsBytes = 20, kResultsTotal = 0;
inline constexpr uint32_t kDownload = 1088;
static_assert(kDownload + kImageBytes <= leaderboards::request::kPath);
// The upload gate (+236): 0 asks the caller, 1 waits for it, 2 uploads, 3
// goes on without an upload.
inline constexpr uint32_t kGateAsk = 0, kGateWaiting = 1, kGateUpload = 2, kGateSkip = 3;
// The most 16-bit characters a path query's length may ask a buffer for:
// twice the length must not wrap a guest word.
inline constexpr uint32_t kMostPathLength = 0x7FFFFFFFu;
}  // namespace storage

namespace storage_fn {
inline constexpr uint32_t kFindPlayerRank = 0x822914A8u;      // () -> r3 rank - 1, or -1
inline constexpr uint32_t kShowRowGamerCard = 0x82292768u;    // (r3 row index)
inline constexpr uint32_t kBeginPlatformRead = 0x82292518u;   // (r3 object, r4 XUID) -> r3 1 pending
inline constexpr uint32_t kBeginPlatformProbe = 0x822923D8u;  // (r3 object, r4 XUID) -> r3 1 pending
inline constexpr uint32_t kCheckFinished = 0x82292338u;       // (r3 object) -> r3
inline constexpr uint32_t kIsRequestDone = 0x822923B8u;       // () -> r3
inline constexpr uint32_t kSaveImageCopy = 0x821A66A8u;       // SaveImage::Copy (r3 destination, r4 source)
// The platform library's statistics read (r3 title, r4 XUID count, r5
// XUIDs, r6 specs, r7 stats spec, r8 size word, r9 buffer, r10 block), the
// path queries (r3 user index or XUID, r4 facility, r5 view id, r6 4, r7
// item name, r8 buffer, r9 length word), the upload (r3 user, r4 path, r5
// size, r6 data, r7 block), the download (r3 user, r4 path, r5 size, r6
// buffer, r7 results size, r8 results, r9 block) and the gamer card (r3
// user, r4 XUID).
inline constexpr uint32_t kStatsRead = 0x822950C0u;
inline constexpr uint32_t kPathForUser = 0x82576F30u, kPathForXuid = 0x82576FE8u;
inline constexpr uint32_t kUpload = 0x82576BE0u, kDownload = 0x82576900u;
inline constexpr uint32_t kShowGamerCard = 0x822952D0u;
}  // namespace storage_fn

}  // namespace leaderboards

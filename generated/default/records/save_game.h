// The save-game object, its four slots, the content records and operation
// blocks its content steps fill, and the title's strings they use.
#pragma once

#include <cstdint>

namespace save_game {

// The object, 116 bytes.
namespace object {
inline constexpr uint32_t kSize = 116;
inline constexpr uint32_t kVtable = 0x82002198u;
inline constexpr uint32_t kBaseVtable = 0x82002148u;
inline constexpr uint32_t kUpdateRegistration = 4;
inline constexpr uint32_t kEventRegistration = 8;
inline constexpr uint32_t kPlayers = 12;
inline constexpr uint32_t kRootName = 16;  // 28 bytes, NUL-terminated
inline constexpr uint32_t kRootNameSize = 28;
inline constexpr uint32_t kSlots = 44;     // address of slot 0
inline constexpr uint32_t kSlotCount = 48;
inline constexpr uint32_t kContentFlags = 52;
inline constexpr uint32_t kListener = 56;  // 0 stops the tick
inline constexpr uint32_t kContentDataSize = 60;
inline constexpr uint32_t kContentFileCount = 64;
inline constexpr uint32_t kMostContents = 68;
inline constexpr uint32_t kLock = 72;      // the slot running a content operation, 0 when free
inline constexpr uint32_t kHandlers = 76;  // ten state handlers
inline constexpr uint32_t kStates = 10;
inline constexpr uint32_t kSlotsPerObject = 4;
}  // namespace object

// A slot, 1,000 bytes.
namespace slot {
inline constexpr uint32_t kSize = 1000;
inline constexpr uint32_t kVtable = 0x82002190u;
inline constexpr uint32_t kSelectBlock = 8;
inline constexpr uint32_t kDevice = 36;
inline constexpr uint32_t kFreeBytes = 40;  // u64
inline constexpr uint32_t kEnumBlock = 48;
inline constexpr uint32_t kEnumHandle = 76;
inline constexpr uint32_t kContents = 80;       // most contents x 308-byte content records
inline constexpr uint32_t kContentStatus = 84;  // most contents x u32: 1 not opened, 0 opened
inline constexpr uint32_t kEnumBufferSize = 88;
inline constexpr uint32_t kEnumReturned = 92;
inline constexpr uint32_t kEnumStep = 96;
inline constexpr uint32_t kCheckBlock = 100;
inline constexpr uint32_t kCheckStep = 128;
inline constexpr uint32_t kCheckIndex = 132;
inline constexpr uint32_t kOperationBlock = 136;
inline constexpr uint32_t kRecord = 164;       // content record of the current operation
inline constexpr uint32_t kFileBlock = 472;    // 20 bytes
inline constexpr uint32_t kFileBlockSize = 20;
inline constexpr uint32_t kFileEvent = 492;
inline constexpr uint32_t kFileHandle = 496;   // -1 none
inline constexpr uint32_t kTransferred = 500;
inline constexpr uint32_t kDisplayName = 504;  // 128 UTF-16 characters
inline constexpr uint32_t kDisplayNameUnits = 128;
inline constexpr uint32_t kContentName = 760;  // 42 bytes, NUL-terminated
inline constexpr uint32_t kContentNameSize = 42;
inline constexpr uint32_t kSavePath = 802;     // 130 bytes, NUL-terminated
inline constexpr uint32_t kSavePathSize = 130;
inline constexpr uint32_t kSavePathTaken = 128;  // bytes a file name is looked for in
inline constexpr uint32_t kBuffer = 932;
inline constexpr uint32_t kDataSize = 936;
inline constexpr uint32_t kThumbnail = 940;
inline constexpr uint32_t kThumbnailSize = 944;
inline constexpr uint32_t kOperationStep = 948;
inline constexpr uint32_t kOperationError = 952;  // 0 none, 1 failed, 2 device full
inline constexpr uint32_t kPad = 956;             // 0-3, anything else no user
inline constexpr uint32_t kRequestSelect = 960;
inline constexpr uint32_t kRequestList = 964;
inline constexpr uint32_t kRequestSave = 968;
inline constexpr uint32_t kRequestLoad = 972;
inline constexpr uint32_t kRequestDelete = 976;
inline constexpr uint32_t kRequestAcknowledge = 980;
inline constexpr uint32_t kFound = 984;
inline constexpr uint32_t kState = 988;
inline constexpr uint32_t kResult = 992;
inline constexpr uint32_t kNoFile = 0xFFFFFFFFu;
}  // namespace slot

// The platform's content record, 308 bytes.
namespace content {
inline constexpr uint32_t kSize = 308;
inline constexpr uint32_t kDevice = 0;
inline constexpr uint32_t kType = 4;  // 1 saved game
inline constexpr uint32_t kDisplayName = 8;
inline constexpr uint32_t kFileName = 264;
inline constexpr uint32_t kSavedGame = 1;
}  // namespace content

// The platform's operation block, 28 bytes.
namespace block {
inline constexpr uint32_t kSize = 28;
inline constexpr uint32_t kStatus = 0;
inline constexpr uint32_t kResult = 4;
inline constexpr uint32_t kEvent = 12;
inline constexpr uint32_t kPending = 997;
inline constexpr uint32_t kIncomplete = 996;
inline constexpr uint32_t kNoMoreFiles = 1627;
inline constexpr uint32_t kFileNotFound = 2;   // the host steps' status for a missing save
inline constexpr uint32_t kInvalidData = 13;   // the host check's status for a save of the wrong length
inline constexpr uint32_t kFileBytes = 4;      // of the file block
}  // namespace block

// The results a slot reports.
namespace result {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kSaveFailed = 2;
inline constexpr uint32_t kDeviceFull = 3;
inline constexpr uint32_t kLoadFailed = 4;
inline constexpr uint32_t kDeleteFailed = 5;
}  // namespace result

// The device the host reports.
inline constexpr uint32_t kHostDevice = 1;
inline constexpr uint64_t kHostFreeBytes = 0xC0000000ull;

// The title's strings.
inline constexpr uint32_t kSystemContentName = 0x826380E8u;  // the system save's content file name
inline constexpr uint32_t kSavePathText = 0x82011EC8u;       // the save path every save passes
inline constexpr uint32_t kRootNameText = 0x820021E0u;
inline constexpr uint32_t kManagerRootNameText = 0x82001ED4u;
inline constexpr char kSystemDisplayPrefix[] = "GAME DATA   ";

// The bodies' sizes.
inline constexpr uint32_t kSystemSaveSize = 129400;
inline constexpr uint32_t kReplaySaveSize = 1296624;

// The steps (guest addresses).
inline constexpr uint32_t kSlotDevice = 0x820A45C0u;
inline constexpr uint32_t kStartDeviceSelect = 0x820A4960u;
inline constexpr uint32_t kPollDeviceSelect = 0x820A48B8u;
inline constexpr uint32_t kStartEnumerate = 0x820A49D0u;
inline constexpr uint32_t kPollEnumerate = 0x820A4A88u;
inline constexpr uint32_t kStartCheck = 0x820A4B18u;
inline constexpr uint32_t kPollCheck = 0x820A4B98u;
inline constexpr uint32_t kPollCheckDone = 0x820A4C08u;
inline constexpr uint32_t kOpenContent = 0x820A4C58u;
inline constexpr uint32_t kStartWrite = 0x820A4D68u;
inline constexpr uint32_t kPollWrite = 0x820A4E68u;
inline constexpr uint32_t kStartRead = 0x820A4EF8u;
inline constexpr uint32_t kPollRead = 0x820A4FF8u;
inline constexpr uint32_t kFinishClose = 0x820A5070u;
inline constexpr uint32_t kStartThumbnail = 0x820A5110u;
inline constexpr uint32_t kPollThumbnail = 0x820A5190u;
inline constexpr uint32_t kStartDelete = 0x820A51E0u;
inline constexpr uint32_t kPollDelete = 0x820A5290u;
inline constexpr uint32_t kContentClose = 0x82295BF0u;
inline constexpr uint32_t kContentSize = 0x82295C18u;
inline constexpr uint32_t kOverlappedResult = 0x82295C98u;

// The content-size stand-in: a header block and each file's data rounded up
// to whole blocks.
inline constexpr uint64_t kContentHeaderBytes = 0x10000;
inline constexpr uint64_t kContentBlockBytes = 0x4000;

// The save-game object's virtual operations, by slot.
namespace vslot {
inline constexpr uint32_t kDestroy = 0;
inline constexpr uint32_t kRequestDeviceSelect = 1;
inline constexpr uint32_t kDeviceOf = 2;
inline constexpr uint32_t kFreeBytesOf = 3;
inline constexpr uint32_t kContentCount = 4;
inline constexpr uint32_t kContent = 5;
inline constexpr uint32_t kContentStatus = 6;
inline constexpr uint32_t kStateOf = 7;
inline constexpr uint32_t kPendingRequests = 8;
inline constexpr uint32_t kResultOf = 11;
inline constexpr uint32_t kAcknowledgeResult = 12;
inline constexpr uint32_t kSetRootName = 14;
inline constexpr uint32_t kRequestSave = 15;
inline constexpr uint32_t kRequestLoad = 16;
inline constexpr uint32_t kRequestDelete = 17;
}  // namespace vslot

// The save manager: the application object it reaches everything through.
namespace manager {
inline constexpr uint32_t kApplication = 0x826BDC90u;
inline constexpr uint32_t kPlayerListSlot = 2;  // of the application object
inline constexpr uint32_t kSaveGameSlot = 3;    // of the application object
inline constexpr uint32_t kPlayerCountSlot = 1; // of the player list
inline constexpr uint32_t kPlayerPadSlot = 2;   // of the player list
inline constexpr uint32_t kStates = 10;         // states 0-9 pass, any other answers 0
inline constexpr uint32_t kResults = 6;         // results 0-5 pass, any other answers 0

inline constexpr uint32_t kInit = 0x8209FFB8u;
inline constexpr uint32_t kShutdown = 0x820A0008u;
inline constexpr uint32_t kDeviceState = 0x820A0018u;
inline constexpr uint32_t kMapState = 0x820A0090u;
inline constexpr uint32_t kCall44 = 0x820A00F8u;
inline constexpr uint32_t kCall48 = 0x820A01B0u;
inline constexpr uint32_t kCall4 = 0x820A0208u;
inline constexpr uint32_t kCall24 = 0x820A0260u;
inline constexpr uint32_t kCall16 = 0x820A02C8u;
inline constexpr uint32_t kFreeSpace = 0x820A0320u;
inline constexpr uint32_t kCall32 = 0x820A0378u;
inline constexpr uint32_t kCall8 = 0x820A03D0u;
inline constexpr uint32_t kCall20 = 0x820A0428u;
inline constexpr uint32_t kCall60 = 0x820A0490u;
inline constexpr uint32_t kCall64 = 0x820A0510u;
inline constexpr uint32_t kCall68 = 0x820A0580u;
inline constexpr uint32_t kPlayerCount = 0x820A05D8u;
inline constexpr uint32_t kPlayerPad = 0x820A0620u;
}  // namespace manager

// An argument's doubleword in the caller's frame: argument k (r3 is 0) at
// r1 + 16 + 8k, so the ninth's word at r1 + 84.
constexpr uint32_t ArgumentWord(uint32_t k) { return 16 + 8 * k + 4; }

// The object made and registered (the creation, the constructor, the event
// handler) and what they call.
namespace make {
inline constexpr uint32_t kCreate = 0x820A63C8u;
inline constexpr uint32_t kConstruct = 0x820A6160u;
inline constexpr uint32_t kAllocContents = 0x820A4560u;
inline constexpr uint32_t kTick = 0x820A4610u;
inline constexpr uint32_t kOnEvent = 0x820A4800u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kArrayNew = 0x825A6940u;
inline constexpr uint32_t kNotifyCreateListener = 0x822952B8u;
inline constexpr uint32_t kListenerAreas = 0;  // the host listener takes no areas
// The creation parameters, four words.
inline constexpr uint32_t kParamManager = 0, kParamPlayers = 4, kParamUpdate = 8, kParamEvent = 12;
// The update manager's virtual slots.
inline constexpr uint32_t kRegisterEvent = 1, kRegisterTick = 2, kReleaseEvent = 3, kReleaseTick = 4;
inline constexpr uint32_t kReleaseEventWord = 1;  // the event word that gives both registrations back
// A member-function delegate {table, object, function} and its base table.
inline constexpr uint32_t kDelegateTable = 0x82002850u;
inline constexpr uint32_t kDelegateBaseTable = 0x82000ABCu;
inline constexpr uint32_t kDelegateSize = 12;
// The slot array: an 8-byte header whose first word is the count, then the records.
inline constexpr uint32_t kArrayHeader = 8;
inline constexpr uint32_t kArrayBytes = kArrayHeader + object::kSlotsPerObject * slot::kSize;
inline constexpr uint32_t kReadyState = 3;
inline constexpr uint32_t kContentFlagsValue = 0x200;
inline constexpr uint32_t kContentDataSizeValue = 1024, kContentFileCountValue = 1;
// An array new whose size does not fit 32 bits asks for this.
inline constexpr uint32_t kTooLarge = 0xFFFFFFFFu;
}  // namespace make

// The state handlers, for states 0 to 9 (state 4's is the device selection poll).
inline constexpr uint32_t kStateHandlers[object::kStates] = {
    0x820A4870u, 0x820A5878u, 0x820A4890u, 0x820A58D8u, kPollDeviceSelect,
    0x820A59C0u, 0x820A5A88u, 0x820A5BE8u, 0x820A5E68u, 0x820A6010u,
};

// The state handlers and the destruction (qel_recomp.1190.cpp, 1191.cpp):
// their addresses, the steps they count through and the answers they test.
namespace states {
inline constexpr uint32_t kNoUser = 0x820A4870u;
inline constexpr uint32_t kNoDevice = 0x820A5878u;
inline constexpr uint32_t kResultWaits = 0x820A4890u;
inline constexpr uint32_t kReady = 0x820A58D8u;
inline constexpr uint32_t kEnumerate = 0x820A59C0u;
inline constexpr uint32_t kCheck = 0x820A5A88u;
inline constexpr uint32_t kSave = 0x820A5BE8u;
inline constexpr uint32_t kLoad = 0x820A5E68u;
inline constexpr uint32_t kDelete = 0x820A6010u;
// The states.
inline constexpr uint32_t kStateNoUser = 0, kStateNoDevice = 1, kStateResult = 2, kStateReady = 3,
                          kStateSelecting = 4, kStateListing = 5, kStateChecking = 6, kStateSaving = 7,
                          kStateLoading = 8, kStateDeleting = 9;
inline constexpr uint32_t kPads = 4;  // pads 0-3 are users
// The listing's and the check's steps.
inline constexpr uint32_t kEnumIdle = 0, kEnumStart = 1, kEnumWait = 2;
inline constexpr uint32_t kCheckIdle = 0, kCheckStart = 1, kCheckNext = 2, kCheckWaitOpen = 3, kCheckWaitEnd = 4;
inline constexpr uint32_t kNotOpened = 1;  // a content's status word before its check
// The operation steps of states 7, 8 and 9.
inline constexpr uint32_t kOpIdle = 0, kOpOpen = 1, kOpTransfer = 2, kOpPollWrite = 3, kOpPollRead = 4, kOpClose = 5,
                          kOpFinishClose = 6, kOpThumbnail = 7, kOpPollThumbnail = 8, kOpDelete = 9,
                          kOpPollDelete = 10;
// The error word +952.
inline constexpr uint32_t kErrorNone = 0, kErrorFailed = 1, kErrorFull = 2;
// The content open's modes.
inline constexpr uint32_t kOpenForLoad = 0, kOpenForSave = 1;
// The step answers the handlers test.
inline constexpr int32_t kStarted = 1, kWaiting = 0, kHasNoDevice = -2, kCantCreate = -3, kCantEnumerate = -4,
                         kCantOpen = -5, kBlockError = -7, kCloseError = -8, kWriteFailed = -9, kDeviceFull = -10,
                         kReadFailed = -11, kDeleteFailed = -12, kNoEvent = -99;
}  // namespace states

namespace destroy {
inline constexpr uint32_t kDestructor = 0x820A56E8u;
inline constexpr uint32_t kDestroy = 0x820A6110u;
inline constexpr uint32_t kBaseDestroy = 0x820A44C0u;
inline constexpr uint32_t kHandleClose = 0x82294E20u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kArrayDelete = 0x825A71C0u;
inline constexpr uint32_t kFreeMemory = 1;  // bit 0 of the flags
}  // namespace destroy
// The requests, the root name and the creator query.
namespace request {
inline constexpr uint32_t kRequestSave = 0x820A52E0u;
inline constexpr uint32_t kRequestLoad = 0x820A53E8u;
inline constexpr uint32_t kRequestDelete = 0x820A54E8u;
inline constexpr uint32_t kSetRootName = 0x820A5580u;
inline constexpr uint32_t kCreatorOf = 0x820A55A8u;
inline constexpr uint32_t kStateOf = 0x820A57F0u;
// The platform's creator query: its import thunk (table entry 21).
inline constexpr uint32_t kGetCreator = 0x825DB5F4u;
// Return offsets inside the functions.
inline constexpr uint32_t kAfterState = 0x34, kAfterCreator = 0x40;
inline constexpr uint32_t kReadyState = 3;
}  // namespace request

// The object's own polls: their answers and what they call.
namespace poll {
inline constexpr uint32_t kFileResult = 0x82295F20u;  // the file's overlapped result (handle, block, bytes, wait)
inline constexpr uint32_t kLastError = 0x82295F18u;
inline constexpr uint32_t kDiskFull = 112;             // the last error of a full device
inline constexpr int32_t kCloseFailed = -8, kWriteFailed = -9, kDeviceFull = -10, kReadFailed = -11,
                         kDeleteFailed = -12;
// Return offsets inside the functions.
inline constexpr uint32_t kAfterQuery = 0x1C, kAfterFileResult = 0x28, kAfterLastError = 0x3C;
inline constexpr uint32_t kAfterCloseFile = 0x48, kAfterCloseEvent = 0x5C;
}  // namespace poll

}  // namespace save_game

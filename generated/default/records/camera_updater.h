// The game component's camera updater and what it owns: the updater record,
// its controller list (a vector of controller pointers), the controllers it
// makes by kind, and the game camera the controllers steer. All records are
// big-endian guest records; the class tables are title data, named here by
// their addresses and by the slots the code calls through.
#pragma once

#include <cstdint>

namespace camera_updater {

// CameraUpdater (368 bytes, built in place by Create).
inline constexpr uint32_t kSize = 368;
inline constexpr uint32_t kTable = 0;            // u32 primary class table
inline constexpr uint32_t kOverrideBits = 4;     // u32: bit 0 eye, 1 goal, 2 scalar A, 3 scalar B
inline constexpr uint32_t kSecondTable = 8;      // u32: the sub-object a swing controller targets
inline constexpr uint32_t kThirdTable = 12;      // u32: the sub-object a settle controller targets
inline constexpr uint32_t kInterfaceB = 16;      // u32: the game component's interface B
inline constexpr uint32_t kExternal = 20;        // u32: external controller, 0 = none
inline constexpr uint32_t kCamera = 28;          // u32: the owned GameCamera
inline constexpr uint32_t kList = 32;            // u32: the owned ControllerList
inline constexpr uint32_t kEyeOverride = 48;     // vec4
inline constexpr uint32_t kGoalOverride = 64;    // vec4
inline constexpr uint32_t kScalarA = 80;         // f32
inline constexpr uint32_t kScalarB = 84;         // f32
inline constexpr uint32_t kMatrix1 = 96;         // 4 x vec4
inline constexpr uint32_t kMatrix2 = 160;        // 4 x vec4
inline constexpr uint32_t kFloat216 = 216;
inline constexpr uint32_t kFloat220 = 220;
inline constexpr uint32_t kFloat228 = 228;
inline constexpr uint32_t kMatrix3 = 240;        // 4 x vec4
inline constexpr uint32_t kFloat292 = 292;
inline constexpr uint32_t kFloat296 = 296;
inline constexpr uint32_t kFloat304 = 304;
inline constexpr uint32_t kFloat308 = 308;
inline constexpr uint32_t kMode = 316;           // u32: 0 or 1
inline constexpr uint32_t kFlag320 = 320;        // u32 holding a byte
inline constexpr uint32_t kFlag324 = 324;        // u32 holding a byte
inline constexpr uint32_t kFlag328 = 328;        // u32 holding a byte
inline constexpr uint32_t kCount332 = 332;
inline constexpr uint32_t kCount336 = 336;
inline constexpr uint32_t kActive = 340;         // u32: camera queries answer nothing while 0
inline constexpr uint32_t kWord344 = 344;
inline constexpr uint32_t kMatrixSize = 64;
// The w words Create sets: the two override vectors and the twelve matrix rows.
inline constexpr uint32_t kCreateW[14] = {60, 76, 108, 124, 140, 156, 172, 188, 204, 220, 252, 268, 284, 300};
// Where a frame getter's sub-object keeps the matrices (sub-object + 8 / + 12).
inline constexpr uint32_t kFrame1FromSecond = kMatrix1 - kSecondTable;  // 88
inline constexpr uint32_t kFrame2FromSecond = kMatrix2 - kSecondTable;  // 152
inline constexpr uint32_t kFrame3FromThird = kMatrix3 - kThirdTable;    // 228
// A target's P vec4 (target + 272).
inline constexpr uint32_t kTargetPoint = 272;

// The updater's class tables: the final three, and the two base parts'.
inline constexpr uint32_t kPrimaryTable = 0x820026B8u;
inline constexpr uint32_t kSecondFinalTable = 0x820026A8u;
inline constexpr uint32_t kThirdFinalTable = 0x8200269Cu;
inline constexpr uint32_t kSecondBaseTable = 0x82002680u;
inline constexpr uint32_t kThirdBaseTable = 0x82002690u;

// The updater's slots (byte offset 4 * slot in its primary table).
namespace slot {
inline constexpr uint32_t kTookOverrides = 0;  // ()
inline constexpr uint32_t kTestOverride = 2;   // (bit n)
inline constexpr uint32_t kGetEye = 3;         // (out vec4)
inline constexpr uint32_t kGetGoal = 4;        // (out vec4)
inline constexpr uint32_t kScalarA = 5;        // () -> f1
inline constexpr uint32_t kScalarB = 6;        // () -> f1
inline constexpr uint32_t kRefresh = 8;        // ()
inline constexpr uint32_t kChoose = 12;        // (kind)
inline constexpr uint32_t kAfterUpdate = 14;   // ()
inline constexpr uint32_t kCurrent = 15;       // () -> controller
inline constexpr uint32_t kMayRun = 33;        // () -> word
inline constexpr uint32_t kNextController = 40;  // () -> controller
inline constexpr uint32_t kUpdateArgument = 42;  // () -> value
inline constexpr uint32_t kRunUpdate = 43;       // (controller)
inline constexpr uint32_t kCallbackA = 45;
inline constexpr uint32_t kCallbackB = 46;
inline constexpr uint32_t kCallbackC = 47;
inline constexpr uint32_t kCount = 48;  // slots the tests' table holds
}  // namespace slot

// The game component's interfaces as the updater calls them.
namespace interface {
inline constexpr uint32_t kRecordA = 0;  // creation record: interface A
inline constexpr uint32_t kRecordB = 4;  // creation record: interface B
inline constexpr uint32_t kASlotFirst = 4;   // OnCallbackA
inline constexpr uint32_t kASlotSecond = 3;  // OnCallbackB
inline constexpr uint32_t kASlotThird = 1;   // OnCallbackC
inline constexpr uint32_t kBSlotDisplayOwner = 1;  // () -> object whose slot 3 gives the display record
inline constexpr uint32_t kDisplaySlot = 3;        // () -> display record
inline constexpr uint32_t kBSlotTick = 2;          // () -> word for a controller's slot 16
inline constexpr uint32_t kDisplayWidth = 296;     // display record u32
inline constexpr uint32_t kDisplayHeight = 300;    // display record u32
inline constexpr uint32_t kCellSize = 8;           // the zeroed cell each registration passes
}  // namespace interface

// ControllerList (8 bytes): +0 class table, +4 a pointer to its vector record,
// the title's standard vector of 32-bit pointers with checked iterators. Its
// operations have no title address here (records/controller_list.h).
namespace list {
inline constexpr uint32_t kSize = 8;
inline constexpr uint32_t kTable = 0x82002780u;
inline constexpr uint32_t kVector = 4;  // u32: the vector record, made by the constructor
// The 16-byte vector record the list points at.
namespace vector {
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kSpare = 0;       // u32 not used here (left as the allocation gave it)
inline constexpr uint32_t kFirst = 4;       // u32: first element, 0 = no storage
inline constexpr uint32_t kEnd = 8;         // u32: one past the last element
inline constexpr uint32_t kStorageEnd = 12; // u32: one past the storage
inline constexpr uint32_t kElementSize = 4;
inline constexpr uint32_t kMaxElements = 0x3FFFFFFFu;
}  // namespace vector
inline constexpr uint32_t kTrapType = 22;  // the checked iterators' trap
namespace slot {
inline constexpr uint32_t kLast = 0;         // () -> the last pointer, 0 when empty (the tests' table)
inline constexpr uint32_t kAppend = 1;       // (pointer)
inline constexpr uint32_t kCount = 2;        // () -> count; the updater's destructor calls it too
inline constexpr uint32_t kRemoveFirst = 3;  // ()
inline constexpr uint32_t kClear = 4;        // () (the tests' table)
inline constexpr uint32_t kDelete = 5;       // (flags)
inline constexpr uint32_t kSlots = 6;        // the slots the tests' table holds
}  // namespace slot
}  // namespace list

// Controllers.
namespace controller {
inline constexpr uint32_t kBaseTable = 0x820024C8u;  // CameraController
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kInput = 4;   // u32 input source; its slot 1 gives the input values block
inline constexpr uint32_t kInputSlot = 1;
inline constexpr uint32_t kInputEntry = 1;  // the input values entry the tether dollies by
namespace slot {
inline constexpr uint32_t kExternalStart = 1;  // external controller: (controller, camera)
inline constexpr uint32_t kFirstStep = 3;      // 3..7: (controller, camera)
inline constexpr uint32_t kLastStep = 7;
inline constexpr uint32_t kExternalForward = 8;  // (controller, camera)
inline constexpr uint32_t kWantsCameraStep = 13;  // () -> non-zero: the camera's slot 17
inline constexpr uint32_t kWantsAfterUpdate = 14;  // () -> non-zero: the updater's slot 14
inline constexpr uint32_t kKind = 15;             // () -> kind
inline constexpr uint32_t kTick = 16;             // (word)
inline constexpr uint32_t kStillMode = 20;        // StillController::SetMode
}  // namespace slot

// Kinds CreateController makes.
inline constexpr uint32_t kKindStill = 4;
inline constexpr uint32_t kKindStillMode1 = 5;
inline constexpr uint32_t kKindTether = 9;
inline constexpr uint32_t kKindSwing = 10;
inline constexpr uint32_t kKindSettle = 11;

namespace still {
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kTable = 0x82002580u;
inline constexpr uint32_t kMode = 8;
inline constexpr uint32_t kWord = 12;
}  // namespace still

namespace tether {
inline constexpr uint32_t kSize = 64;
inline constexpr uint32_t kTable = 0x820025D8u;
inline constexpr uint32_t kOwner = 8;
inline constexpr uint32_t kEye = 16;       // vec4
inline constexpr uint32_t kGoal = 32;      // vec4
inline constexpr uint32_t kDistance = 48;  // f32
inline constexpr uint32_t kHeight = 52;    // f32
}  // namespace tether

namespace swing {
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kTable = 0x82002518u;
inline constexpr uint32_t kTarget = 8;
inline constexpr uint32_t kState = 12;
inline constexpr uint32_t kStateSize = 12;
inline constexpr uint32_t kFirst = 0;    // u8
inline constexpr uint32_t kGoal = 4;     // f32 bearing
inline constexpr uint32_t kBearing = 8;  // f32
inline constexpr uint32_t kKindValue = 10;
}  // namespace swing

namespace settle {
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kTable = 0x82002628u;
inline constexpr uint32_t kTarget = 8;
inline constexpr uint32_t kState = 12;
inline constexpr uint32_t kStateSize = 20;
inline constexpr uint32_t kFirst = 0;     // u8
inline constexpr uint32_t kGoal = 4;      // f32
inline constexpr uint32_t kBearing = 8;   // f32
inline constexpr uint32_t kSettled = 12;  // u8
inline constexpr uint32_t kTimer = 16;    // f32
inline constexpr uint32_t kKindValue = 11;
}  // namespace settle

// A swing or settle target's slot 0: (out 64-byte frame, target).
inline constexpr uint32_t kTargetFrameSlot = 0;
}  // namespace controller

// GameCamera (832 bytes): the library camera's 400 bytes, extended.
namespace game_camera {
inline constexpr uint32_t kSize = 832;
inline constexpr uint32_t kTable = 0x820027B0u;
inline constexpr uint32_t kEye = 272;          // vec4 (library camera position)
inline constexpr uint32_t kOrientation = 288;  // vec4 pitch, yaw, roll, one
inline constexpr uint32_t kEyeGoal = 400;
inline constexpr uint32_t kLookGoal = 416;
inline constexpr uint32_t kPreviousEye = 432;
inline constexpr uint32_t kPreviousLook = 448;
inline constexpr uint32_t kLook = 464;
inline constexpr uint32_t kReset480 = 480;
inline constexpr uint32_t kReset496 = 496;
inline constexpr uint32_t kReset512 = 512;
inline constexpr uint32_t kReset528 = 528;
inline constexpr uint32_t kReset532 = 532;
inline constexpr uint32_t kExternal536 = 536;  // f32, zero when an external controller runs
inline constexpr uint32_t kExternal540 = 540;  // u32, 0 then
inline constexpr uint32_t kExternal544 = 544;  // u32, 0 then
inline constexpr uint32_t kReset548 = 548;
inline constexpr uint32_t kBlock560 = 560;     // 4 x vec4
inline constexpr uint32_t kVec624 = 624;
inline constexpr uint32_t kVec640 = 640;
inline constexpr uint32_t kVec656 = 656;
inline constexpr uint32_t kBlock672 = 672;     // 128-byte parameter block
inline constexpr uint32_t kBlock672Size = 128;
inline constexpr uint32_t kFloat696 = 696;
inline constexpr uint32_t kVec720 = 720;       // three words
inline constexpr uint32_t kFloat732 = 732;
inline constexpr uint32_t kWord736 = 736;
inline constexpr uint32_t kWord800 = 800;
inline constexpr uint32_t kFloat804 = 804;
inline constexpr uint32_t kFloat808 = 808;
inline constexpr uint32_t kFloat812 = 812;
inline constexpr uint32_t kFloat816 = 816;

// Slots of the camera's table as the updater and controllers call them
// (the library camera's numbering).
namespace slot {
inline constexpr uint32_t kViewportSize = 0;  // (width, height) words
inline constexpr uint32_t kFieldOfView = 1;   // f1
inline constexpr uint32_t kStepA = 2;         // () after every controller update
inline constexpr uint32_t kDelete = 4;        // (flags)
inline constexpr uint32_t kStepB = 5;         // () after every controller update
inline constexpr uint32_t kEyeGoal = 7;       // (vec4*)
inline constexpr uint32_t kLookGoal = 9;      // (vec4*)
inline constexpr uint32_t kRefresh = 11;      // ()
inline constexpr uint32_t kControllerStep = 17;  // ()
inline constexpr uint32_t kCount = 18;
}  // namespace slot
}  // namespace game_camera

// Title words read at every use.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kFieldOfView = 0x8200267Cu;  // Create's field of view
inline constexpr uint32_t kEyeStart = 0x8200277Cu;     // Create's eye y and z
inline constexpr uint32_t kFollowDistance = 0x8200257Cu;
inline constexpr uint32_t kFollowHeight = 0x82002568u;
inline constexpr uint32_t kSwingAlign = 0x82002248u;
inline constexpr uint32_t kSettleAlign = 0x82002678u;
inline constexpr uint32_t kBearingScale = 0x82001FA4u;
inline constexpr uint32_t kBearingTurn = 0x82001FA8u;
inline constexpr uint32_t kSwingDt = 0x8200256Cu;
inline constexpr uint32_t kSwingRate = 0x82002570u;
inline constexpr uint32_t kSwingGain = 0x82002574u;
inline constexpr uint32_t kSwingLimit = 0x82002578u;
inline constexpr uint32_t kSettleDt = 0x8200222Cu;
inline constexpr uint32_t kSettleRate = 0x82002674u;
inline constexpr uint32_t kSettleTime = 0x82000F14u;
inline constexpr uint32_t kDollyScale = 0x82001FD8u;
inline constexpr uint32_t kDollyStep = 0x820021E8u;
inline constexpr uint32_t kNudge = 0x82001FBCu;
inline constexpr uint32_t kSettleFieldOfView = 0x82002564u;
inline constexpr uint32_t kCameraDt = 0x820027ACu;
inline constexpr uint32_t kCameraRate = 0x820027A8u;
inline constexpr uint32_t kCameraGain = 0x82000D44u;
inline constexpr uint32_t kCameraLimit = 0x820027A4u;
inline constexpr uint32_t kCamera804 = 0x8200279Cu;
inline constexpr uint32_t kCamera808 = 0x82002798u;
inline constexpr uint32_t kCamera812 = 0x820027A0u;
}  // namespace words

// Guest functions.
namespace fn {
// The updater.
inline constexpr uint32_t kCreate = 0x820A8B88u;
inline constexpr uint32_t kDestroy = 0x820A8870u;
inline constexpr uint32_t kDeletingDestructor = 0x820A8B38u;
inline constexpr uint32_t kCreateController = 0x820A81C0u;
inline constexpr uint32_t kSelectController = 0x820A8340u;
inline constexpr uint32_t kUpdateController = 0x820A8508u;
inline constexpr uint32_t kUpdateCurrent = 0x820A86B0u;
inline constexpr uint32_t kAddController = 0x820A82E8u;
inline constexpr uint32_t kHasControllers = 0x820A83C8u;
inline constexpr uint32_t kStepList = 0x820A8408u;
inline constexpr uint32_t kRefresh = 0x820A80A8u;
inline constexpr uint32_t kSetExternalController = 0x820A84E8u;
inline constexpr uint32_t kRunExternalController = 0x820A8108u;
inline constexpr uint32_t kForwardToExternal = 0x820A8690u;
inline constexpr uint32_t kResetOnEvent = 0x820A8708u;
inline constexpr uint32_t kOnCallbackA = 0x820A8860u;
inline constexpr uint32_t kOnCallbackB = 0x820A8840u;
inline constexpr uint32_t kOnCallbackC = 0x820A8850u;
inline constexpr uint32_t kReleaseCamera = 0x820A87A0u;
inline constexpr uint32_t kReleaseList = 0x820A87F0u;
inline constexpr uint32_t kCallVirtual8 = 0x820A7BD0u;
// The accessors.
inline constexpr uint32_t kSetOverrideBit = 0x820A8050u;
inline constexpr uint32_t kTestOverride = 0x820A8068u;
inline constexpr uint32_t kSetEyeOverride = 0x820A89C0u;
inline constexpr uint32_t kSetGoalOverride = 0x820A89E0u;
inline constexpr uint32_t kSetScalarA = 0x820A8910u;
inline constexpr uint32_t kSetScalarB = 0x820A8928u;
inline constexpr uint32_t kGetEyeOverride = 0x820A8A18u;
inline constexpr uint32_t kGetGoalOverride = 0x820A8A30u;
inline constexpr uint32_t kGetScalarA = 0x820A8990u;
inline constexpr uint32_t kGetScalarB = 0x820A8998u;
inline constexpr uint32_t kSetMatrix1 = 0x820A8A00u;
inline constexpr uint32_t kSetMatrix2 = 0x820A8A08u;
inline constexpr uint32_t kSetMatrix3 = 0x820A8A10u;
inline constexpr uint32_t kFrame1 = 0x820A8A48u;
inline constexpr uint32_t kFrame2 = 0x820A8A98u;
inline constexpr uint32_t kFrame3 = 0x820A8AE8u;
inline constexpr uint32_t kGetFloat216 = 0x820A89A0u;
inline constexpr uint32_t kGetFloat220 = 0x820A89A8u;
inline constexpr uint32_t kGetFloat292 = 0x820A89B0u;
inline constexpr uint32_t kGetFloat296 = 0x820A89B8u;
inline constexpr uint32_t kSetFloat228 = 0x820A8940u;
inline constexpr uint32_t kSetFloat304 = 0x820A8948u;
inline constexpr uint32_t kSetFloat308 = 0x820A8950u;
inline constexpr uint32_t kGetCamera = 0x820A8958u;
inline constexpr uint32_t kSetMode = 0x820A81A8u;
inline constexpr uint32_t kSetFlag324 = 0x820A8088u;
inline constexpr uint32_t kSetFlag328 = 0x820A8098u;
inline constexpr uint32_t kIsFlag324 = 0x820A8960u;
inline constexpr uint32_t kIsFlag328 = 0x820A8978u;
inline constexpr uint32_t kSetFlag320 = 0x820A8420u;
inline constexpr uint32_t kClearActive = 0x820A80F8u;
inline constexpr uint32_t kIsActive = 0x820A88F8u;
inline constexpr uint32_t kCameraWord736 = 0x820A8460u;
inline constexpr uint32_t kCameraFloat696 = 0x820A8438u;
inline constexpr uint32_t kCameraFloat732 = 0x820A84C0u;
inline constexpr uint32_t kCameraVec720 = 0x820A8490u;
// The controllers.
inline constexpr uint32_t kControllerSetInput = 0x820A70A8u;
inline constexpr uint32_t kControllerDeletingDestructor = 0x820A70B0u;
inline constexpr uint32_t kStillConstruct = 0x820A75E8u;
inline constexpr uint32_t kStillSetMode = 0x820A7608u;
inline constexpr uint32_t kStillSetWord = 0x820A7620u;
inline constexpr uint32_t kStillResetCamera = 0x820A7628u;
inline constexpr uint32_t kTetherConstruct = 0x820A7688u;
inline constexpr uint32_t kTetherUpdate = 0x820A7720u;
inline constexpr uint32_t kSwingConstruct = 0x820A70F8u;
inline constexpr uint32_t kSwingDestroy = 0x820A7180u;
inline constexpr uint32_t kSwingDeletingDestructor = 0x820A71C8u;
inline constexpr uint32_t kSwingKind = 0x820A7178u;
inline constexpr uint32_t kSwingUpdate = 0x820A7218u;
inline constexpr uint32_t kSettleConstruct = 0x820A7AF8u;
inline constexpr uint32_t kSettleDestroy = 0x820A7B78u;
inline constexpr uint32_t kSettleDeletingDestructor = 0x820A7C00u;
inline constexpr uint32_t kSettleKind = 0x820A7B70u;
inline constexpr uint32_t kSettleIsSettled = 0x820A7BC0u;
inline constexpr uint32_t kSettleSetFieldOfView = 0x820A7BE0u;
inline constexpr uint32_t kSettleUpdate = 0x820A7C50u;
inline constexpr uint32_t kApproach = 0x820A6420u;
// The game camera.
inline constexpr uint32_t kGameCameraConstruct = 0x820A9E28u;
inline constexpr uint32_t kGameCameraReset = 0x820A9BD8u;
inline constexpr uint32_t kGameCameraSmooth = 0x820AA088u;
inline constexpr uint32_t kGameCameraAimAtGoal = 0x820AA198u;
inline constexpr uint32_t kGameCameraSetEyeGoal = 0x820AA028u;
inline constexpr uint32_t kGameCameraGetEyeGoal = 0x820AA040u;
inline constexpr uint32_t kGameCameraSetLookGoal = 0x820AA058u;
inline constexpr uint32_t kGameCameraGetLookGoal = 0x820AA070u;
inline constexpr uint32_t kGameCameraBlock560 = 0x820AA010u;
inline constexpr uint32_t kGameCameraSetWord800 = 0x820AA018u;
inline constexpr uint32_t kGameCameraGetWord800 = 0x820AA020u;
inline constexpr uint32_t kGameCameraSetBlock672 = 0x820A9960u;
inline constexpr uint32_t kGameCameraGetBlock672 = 0x820A9970u;
inline constexpr uint32_t kFollowPoint = 0x820A6470u;
inline constexpr uint32_t kAimAngles = 0x820A9CF8u;
// The services they call.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;
inline constexpr uint32_t kMatrixRotateY = 0x820A67F8u;
inline constexpr uint32_t kCopyInputEntry = 0x825920A8u;
inline constexpr uint32_t kAcosKernel = 0x825A7FB0u;  // r4 = 1: acos
inline constexpr uint32_t kAtan2 = 0x825A8770u;
inline constexpr uint32_t kSin = 0x825A88A0u;
inline constexpr uint32_t kCos = 0x825A8978u;
}  // namespace fn

// The member-callback class the registrations pass (the checkout's
// HandlerDelegate wide class) and its base's table after destruction.
inline constexpr uint32_t kCallbackTable = 0x8200833Cu;
inline constexpr uint32_t kCallbackBaseTable = 0x82000ABCu;
inline constexpr uint32_t kCallbackSize = 16;

}  // namespace camera_updater

// The game camera's construction, reset and smoothing words, by the meaning
// they have there (the same title words as above under the updater's and
// controllers' names).
namespace camera_updater::game_camera::words {
inline constexpr uint32_t kOne = camera_updater::words::kOne;
inline constexpr uint32_t kZero = camera_updater::words::kZero;
inline constexpr uint32_t kLookGoalZ = 0x82001FD8u;    // look-goal z; +532 and +548 at reset
inline constexpr uint32_t kParam672 = 0x82002564u;     // +672 and +816; +528 at reset
inline constexpr uint32_t kReset512Z = 0x82002568u;    // +512's z at reset
inline constexpr uint32_t kLookLimit = 0x8200257Cu;    // the look-at point's gain and limit
inline constexpr uint32_t kReset624Z = 0x8200277Cu;    // +624's and +640's z at reset
inline constexpr uint32_t kFollowDt = camera_updater::words::kCameraDt;       // also +676
inline constexpr uint32_t kFollowK = camera_updater::words::kCameraRate;      // also +680
inline constexpr uint32_t kFollowG = camera_updater::words::kCameraGain;      // the eye's gain, +688
inline constexpr uint32_t kFollowLimit = camera_updater::words::kCameraLimit; // the eye's limit, +692
inline constexpr uint32_t kParam804 = camera_updater::words::kCamera804;
inline constexpr uint32_t kParam808 = camera_updater::words::kCamera808;
inline constexpr uint32_t kParam812 = camera_updater::words::kCamera812;
}  // namespace camera_updater::game_camera::words

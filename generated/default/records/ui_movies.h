// The UI movies' guest records: the movie container and the movie file's
// chunks (header, nodes, scenes, animations and the records inside them),
// the loaded movie record (UiMovie), its texture slots and named animation
// entries, and the pair table of loaded movies at 0x826C5CCC. Big-endian
// guest records, offsets in bytes. The functions' addresses, frames and call
// sites follow the records.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace ui_movies {

// Tags and magic words as the code compares them (three letters and a zero
// byte, read as one big-endian word).
namespace tag {
inline constexpr uint32_t kScene = 0x53434500u;      // "SCE"
inline constexpr uint32_t kGroup = 0x47525000u;      // "GRP"
inline constexpr uint32_t kTransform = 0x54464D00u;  // "TFM"
inline constexpr uint32_t kText = 0x54585400u;       // "TXT"
inline constexpr uint32_t kPicture = 0x50494300u;    // "PIC"
inline constexpr uint32_t kPrimitive = 0x50524D00u;  // "PRM"
inline constexpr uint32_t kEnd = 0x54524D00u;        // "TRM"
}  // namespace tag

// The container as the archive delivers it; accepted at a 16-byte boundary.
namespace container {
inline constexpr uint32_t kMagic = 0;       // "XMD", 0
inline constexpr uint32_t kVersion = 4;     // "001", 0
inline constexpr uint32_t kUnread = 8;
inline constexpr uint32_t kCount = 12;      // number of entries
inline constexpr uint32_t kOffsets = 16;    // u32 offset of each entry from the container
inline constexpr uint32_t kMagicBytes[8] = {'X', 'M', 'D', 0, '0', '0', '1', 0};
inline constexpr uint32_t kAlignMask = 15;  // the low bits a container's address must have clear
inline constexpr uint32_t kFileEntry = 0;
inline constexpr uint32_t kPackageEntry = 1;
}  // namespace container

// Every chunk: tag, size (the distance to the next chunk).
namespace chunk {
inline constexpr uint32_t kTag = 0;
inline constexpr uint32_t kSize = 4;
}  // namespace chunk

// The movie file's header chunk (entry 0 of the container).
namespace file {
inline constexpr uint32_t kSceneOffset = 4;       // the header chunk's size: the scene's offset
inline constexpr uint32_t kMagic = 8;             // 58 32 44 00 ("X2D"), then "005", 0
inline constexpr uint32_t kMagicBytes[8] = {'X', '2', 'D', 0, '0', '0', '5', 0};
inline constexpr uint32_t kFirstAnimation = 16;   // index of animation 0 in the file's table
inline constexpr uint32_t kAnimationCount = 20;
inline constexpr uint32_t kEntryCount = 24;       // entries of the file's table
inline constexpr uint32_t kUnread = 28;
inline constexpr uint32_t kTable = 32;            // 8-byte entries, offsets from the file's first byte
inline constexpr uint32_t kHeaderBytes = 32;
inline constexpr uint32_t kAlignMask = 15;
}  // namespace file

// An entry of a reference table: the reference, then a word nothing reads.
namespace entry {
inline constexpr uint32_t kReference = 0;
inline constexpr uint32_t kBytes = 8;
inline constexpr uint32_t kShift = 3;  // rlwinm rD,rK,3,0,28
}  // namespace entry

// The head every node shares.
namespace node {
inline constexpr uint32_t kId = 8;
inline constexpr uint32_t kPositionX = 12;
inline constexpr uint32_t kClip = 40;
inline constexpr uint32_t kColour = 56;
inline constexpr uint32_t kAlpha = 68;
inline constexpr uint32_t kLayer = 72;
inline constexpr uint32_t kVisible = 80;
inline constexpr uint32_t kSceneName = 84;  // a scene's name, 16 bytes
inline constexpr uint32_t kHeadBytes = 100;
}  // namespace node

namespace scene {
inline constexpr uint32_t kFirstDrawn = 100;
inline constexpr uint32_t kDrawnCount = 104;
inline constexpr uint32_t kFirstNode = 108;       // node list entry 0's index in the table
inline constexpr uint32_t kNodeCount = 112;
inline constexpr uint32_t kFirstAnimation = 116;  // the animation range's first index
inline constexpr uint32_t kAnimationCount = 120;
inline constexpr uint32_t kEntryCount = 124;
inline constexpr uint32_t kTable = 128;
}  // namespace scene

namespace group {
inline constexpr uint32_t kFirstChild = 100;
inline constexpr uint32_t kChildCount = 104;
inline constexpr uint32_t kBytes = 108;
}  // namespace group

namespace text {
inline constexpr uint32_t kTextId = 108;
inline constexpr uint32_t kBytes = 140;
}  // namespace text

namespace picture {
inline constexpr uint32_t kCurrentFrame = 108;
inline constexpr uint32_t kFrameCount = 140;
inline constexpr uint32_t kFrames = 144;  // 16-byte records, +0 the texture slot
inline constexpr uint32_t kFrameBytes = 16;
}  // namespace picture

namespace primitive {
inline constexpr uint32_t kMode = 100;
inline constexpr uint32_t kCurrentTexture = 104;
inline constexpr uint32_t kTextureCount = 112;
inline constexpr uint32_t kVertexCount = 116;
inline constexpr uint32_t kTextures = 128;  // 16-byte records, then the 32-byte vertices
inline constexpr uint32_t kTextureBytes = 16;
inline constexpr uint32_t kVertexBytes = 32;
}  // namespace primitive

// The animation record and the records its table names.
namespace animation {
inline constexpr uint32_t kLength = 12;
inline constexpr uint32_t kName = 16;  // 16 bytes
inline constexpr uint32_t kFirstTarget = 32;
inline constexpr uint32_t kTargetCount = 36;
inline constexpr uint32_t kFirstTrack = 40;
inline constexpr uint32_t kTrackCount = 44;  // not read
inline constexpr uint32_t kFirstClip = 48;
inline constexpr uint32_t kClipCount = 52;
inline constexpr uint32_t kEntryCount = 56;
inline constexpr uint32_t kTable = 64;
}  // namespace animation

namespace target {
inline constexpr uint32_t kNodeId = 8;
inline constexpr uint32_t kTrackRefCount = 12;
inline constexpr uint32_t kTrackRefs = 16;  // 16 bytes each: +0 property, +4 track number, +8 start, +12 vertex
inline constexpr uint32_t kTrackRefBytes = 16;
inline constexpr uint32_t kTrackNumber = 4;
}  // namespace target

namespace track {
inline constexpr uint32_t kKeyCount = 12;
inline constexpr uint32_t kKeys = 16;  // 32 bytes each
inline constexpr uint32_t kKeyBytes = 32;
}  // namespace track

namespace clip {
inline constexpr uint32_t kAnimation = 16;  // an animation number, its address after the fix-up
inline constexpr uint32_t kBytes = 40;
}  // namespace clip

// The loaded movie record (operator new, 40,976 bytes).
namespace movie {
inline constexpr uint32_t kCopies = 0x0000;        // three u32: copies 0, 1, 2 of the file
inline constexpr uint32_t kPackage = 0x000C;       // the texture package's holder, or 0
inline constexpr uint32_t kScenes = 0x0010;        // three u32: working, backup, pose scene
inline constexpr uint32_t kTextureSlots = 0x001C;  // {array, capacity, count}
inline constexpr uint32_t kTextList = 0x0028;      // {items, capacity, count}
inline constexpr uint32_t kDrawContext = 0x0040;   // 112 bytes
inline constexpr uint32_t kNamed = 0x00B0;         // 1,024 named animation entries
inline constexpr uint32_t kNamedCount = 0x90B0;
inline constexpr uint32_t kPlayList = 0x90B4;
inline constexpr uint32_t kLoopList = 0x9640;
inline constexpr uint32_t kTextTable = 0x9BCC;     // 128 pairs, then the count
inline constexpr uint32_t kTextCount = 0x9FCC;
inline constexpr uint32_t kTextPage = 0;  // a text record's page (VirtualAlloc)
inline constexpr uint32_t kLoaded = 0x9FD0;        // published last by the completion
inline constexpr uint32_t kId = 0x9FD4;
inline constexpr uint32_t kLastStarted = 0x9FD8;   // 40 bytes
// Sixteen bytes the title leaves unused, past the 0xA000 bytes frame pacing
// keeps per update (src/frame_pacing/ui_movie_replay.h). The loader keeps
// there the resource id it asked for, so that the completion can bound its
// walks by the resource's size and name it when it refuses a file.
// The load's state word there tells an unload that the read is pending.
inline constexpr uint32_t kSpare = 0xA000;
inline constexpr uint32_t kLoadState = 0xA000;
inline constexpr uint32_t kResource = 0xA004;
inline constexpr uint32_t kTicket = 0xA008;  // the archive's ticket for the request
inline constexpr uint32_t kBuffer = 0xA00C;  // the request's buffer
inline constexpr uint32_t kBytes = 40976;
inline constexpr uint32_t kCopyCount = 3;
static_assert(kSpare + 16 == kBytes);
}  // namespace movie

// The load's state word (+0xA000): requested from the request until the
// completion is done with the record; idle before and after.
namespace load_state {
inline constexpr uint32_t kIdle = 0;
inline constexpr uint32_t kRequested = 1;
}  // namespace load_state

// A texture slot (12 bytes): the texture, its level 0's width and height.
namespace texture_slot {
inline constexpr uint32_t kTexture = 0;
inline constexpr uint32_t kWidth = 4;
inline constexpr uint32_t kHeight = 8;
inline constexpr uint32_t kBytes = 12;
inline constexpr uint32_t kFirstCapacity = 512;
}  // namespace texture_slot

// A named animation entry (36 bytes): a 28-byte string, the scene, the animation.
namespace named {
inline constexpr uint32_t kName = 0;
inline constexpr uint32_t kScene = 28;
inline constexpr uint32_t kAnimation = 32;
inline constexpr uint32_t kBytes = 36;
inline constexpr uint32_t kEntries = 1024;
// The title's word whose first character joins a scene's name and an
// animation's in an entry's name.
inline constexpr uint32_t kSeparator = 0x82001DE8u;
}  // namespace named

// A queued text item (128 bytes; the list's array has a 16-byte header whose
// first word is the item count).
namespace text_item {
inline constexpr uint32_t kNode = 0;
inline constexpr uint32_t kMatrix = 16;  // 16 floats, identity when made or cleared
inline constexpr uint32_t kDepth = 80;   // the start value when cleared
inline constexpr uint32_t kColour = 84;  // four floats: the start value when made
inline constexpr uint32_t kClip = 100;   // four words
inline constexpr uint32_t kCopyEnd = 116;  // a copy takes +0 and +16 up to here
inline constexpr uint32_t kBytes = 128;
inline constexpr uint32_t kShift = 7;
inline constexpr uint32_t kHeader = 16;
inline constexpr uint32_t kFirstCapacity = 512;
inline constexpr uint32_t kArrayBytes = kHeader + kFirstCapacity * kBytes;  // 65,552
// The title's float a made item's depth and colour and a cleared item's
// depth start from.
inline constexpr uint32_t kStartValue = 0x82000A34u;
// TextItem::DeleteArray's flags.
inline constexpr uint32_t kFree = 1;
inline constexpr uint32_t kArray = 2;
}  // namespace text_item

// The movie's draw context (112 bytes at +0x40).
namespace draw_context {
inline constexpr uint32_t kMatrix = 0;   // 16 floats
inline constexpr uint32_t kClip = 64;    // four words
inline constexpr uint32_t kColour = 80;  // four floats, the title's one when reset
inline constexpr uint32_t kSlots = 96;
inline constexpr uint32_t kTextList = 100;
inline constexpr uint32_t kWord = 104;
inline constexpr uint32_t kScaled = 108;
inline constexpr uint32_t kBytes = 112;
inline constexpr uint32_t kOne = 0x82000A30u;
}  // namespace draw_context

// The layers: the bucket a child goes to (its layer word, 63 at most) and
// the draw priority a picture, primitive or text node gets for a layer.
namespace layers {
inline constexpr uint32_t kBuckets = 64;
inline constexpr uint32_t kBucketBytes = 260;  // 64 node addresses, then the count
inline constexpr uint32_t kBucketCount = 256;
inline constexpr uint32_t kBucketNodes = 64;
inline constexpr int32_t kTopBucket = 63;
inline constexpr uint32_t kLowLayers = 12;    // below: 124 + 2L
inline constexpr uint32_t kLowBase = 124;
inline constexpr uint32_t kLowLimit = 147;
inline constexpr uint32_t kHighLayers = 43;   // below: 582 + 2L; from here 667
inline constexpr uint32_t kHighBase = 582;
inline constexpr uint32_t kHighLimit = 667;
inline constexpr uint32_t kDepthLimit = 33;   // nesting levels the loader accepts
}  // namespace layers

// A pair table {array, capacity, count} of {u32 key, u32 value} pairs.
namespace pairs {
inline constexpr uint32_t kArray = 0;
inline constexpr uint32_t kCapacity = 4;
inline constexpr uint32_t kCount = 8;
inline constexpr uint32_t kKey = 0;
inline constexpr uint32_t kValue = 4;
inline constexpr uint32_t kPairBytes = 8;
inline constexpr uint32_t kPairShift = 3;
// Grow's request for n pairs at or above this: 0xFFFFFFFF bytes.
inline constexpr uint32_t kOversized = 0x20000000u;
inline constexpr uint32_t kOversizedRequest = 0xFFFFFFFFu;
}  // namespace pairs

// The table of loaded movies and the words beside it.
namespace table {
inline constexpr uint32_t kAddress = 0x826C5CCCu;
inline constexpr uint32_t kMissingText = 0x826C5CD8u;   // a failed text look-up's slot; holds 0
inline constexpr uint32_t kMissing = 0x826C5CDCu;       // a failed movie look-up's slot; holds 0
inline constexpr uint32_t kFirstCapacity = 64;
inline constexpr uint32_t kFirstBytes = 512;
inline constexpr uint32_t kNoId = 0xFFFFFFFFu;          // the reset's key
// The screens' words the reset clears, in its order, after the screen word.
inline constexpr uint32_t kScreenWord = 0x826C5CB0u;
inline constexpr uint32_t kClearedWords[7] = {0x826C5CA4u, 0x826C5CACu, 0x826C5CA8u, 0x826C5CC0u,
                                              0x826C5CB4u, 0x826C5CB8u, 0x826C5CBCu};
// The title's graphics object and the library's two renderer words.
inline constexpr uint32_t kGraphics = 0x826BABA0u;
inline constexpr uint32_t kRendererWord = 0x82970C18u;  // D: slot 2's answer
inline constexpr uint32_t kListWord = 0x82970C1Cu;      // B: slot 1's answer
inline constexpr uint32_t kGraphicsSlot = 8;  // the graphics object's slot 8
inline constexpr uint32_t kListSlot = 1;      // on slot 8's answer: B
inline constexpr uint32_t kRendererSlot = 2;  // on slot 8's answer: D
}  // namespace table

namespace fn {
// The library's file helpers and accessors.
inline constexpr uint32_t kIsXmd = 0x825A0C60u;
inline constexpr uint32_t kXmdEntry = 0x825A0CD0u;
inline constexpr uint32_t kCheckXmd = 0x825A0CF8u;
inline constexpr uint32_t kIsMovieFile = 0x825A0E40u;
inline constexpr uint32_t kFileScene = 0x825A0EB0u;
inline constexpr uint32_t kFileAnimation = 0x825A0ED8u;
inline constexpr uint32_t kFixUpFile = 0x825A0EF0u;
inline constexpr uint32_t kFindChunk = 0x8259D5C8u;
inline constexpr uint32_t kVertexOffset = 0x8259D600u;
inline constexpr uint32_t kPrimitiveTexture = 0x8259D618u;
inline constexpr uint32_t kPrimitiveVertex = 0x8259D628u;
inline constexpr uint32_t kPictureFrame = 0x8259D648u;
inline constexpr uint32_t kChild = 0x8259D658u;
inline constexpr uint32_t kSceneAnimation = 0x8259D670u;
inline constexpr uint32_t kFixUpScene = 0x8259D688u;
inline constexpr uint32_t kTargetTrackRef = 0x825A6508u;
inline constexpr uint32_t kTrackKey = 0x825A6518u;
inline constexpr uint32_t kAnimationTarget = 0x825A6528u;
inline constexpr uint32_t kAnimationTrack = 0x825A6540u;
inline constexpr uint32_t kAnimationClip = 0x825A6558u;
inline constexpr uint32_t kFixUpAnimation = 0x825A6570u;
// The game's side: the movie table.
inline constexpr uint32_t kReset = 0x8211AD00u;
inline constexpr uint32_t kAllocTable512 = 0x8211B0E8u;
inline constexpr uint32_t kGrow = 0x8211B160u;
inline constexpr uint32_t kFind = 0x8211B3F0u;
inline constexpr uint32_t kPushBack = 0x8211B458u;
inline constexpr uint32_t kIsLoaded = 0x8211BE98u;
inline constexpr uint32_t kSet = 0x8211C168u;
// The game's side: the load.
inline constexpr uint32_t kSlotsGrow = 0x8211A788u;
inline constexpr uint32_t kSlotsPushBack = 0x8211AE68u;
inline constexpr uint32_t kOnFileLoaded = 0x8211E500u;
inline constexpr uint32_t kLoadFile = 0x8211E798u;
inline constexpr uint32_t kLoad = 0x8211E808u;
// The movie's members.
inline constexpr uint32_t kConstruct = 0x8211E1C0u;
inline constexpr uint32_t kInitAnimationLists = 0x8211A9E8u;
inline constexpr uint32_t kAssignLayers = 0x8211BD10u;
inline constexpr uint32_t kClearTextIds = 0x8211A6C0u;
inline constexpr uint32_t kFreeTexts = 0x8211AC90u;
inline constexpr uint32_t kRegisterNamed = 0x8211E378u;
inline constexpr uint32_t kReleaseBuffers = 0x8211B540u;
inline constexpr uint32_t kDestruct = 0x8211E160u;
inline constexpr uint32_t kSetLayer = 0x8211A660u;
inline constexpr uint32_t kCreatePictureSlots = 0x8211AE18u;
inline constexpr uint32_t kDeleteTextItems = 0x8211AF90u;
inline constexpr uint32_t kCreateTextItems = 0x8211B018u;
inline constexpr uint32_t kDestroyNamed = 0x8211D1B8u;
inline constexpr uint32_t kNamedConstruct = 0x8211D210u;
inline constexpr uint32_t kNamedAssign = 0x8211E318u;
inline constexpr uint32_t kResetDrawContext = 0x8259D930u;
inline constexpr uint32_t kOwnedPtrReset = 0x82108860u;
// The title's string: tidy (r4 built, r5 size), assign from a string, append
// text, construct from text.
inline constexpr uint32_t kStringTidy = 0x82091328u;
inline constexpr uint32_t kStringAssign = 0x82091720u;
inline constexpr uint32_t kStringAppend = 0x820A6F60u;
inline constexpr uint32_t kStringFromText = 0x825931D0u;
inline constexpr uint32_t kStringAll = 0xFFFFFFFFu;  // npos
// The unloads.
inline constexpr uint32_t kUnload = 0x8211E258u;
inline constexpr uint32_t kUnloadEach = 0x8211E2C8u;
inline constexpr uint32_t kUnloadAll = 0x8211E370u;
inline constexpr uint32_t kCancel = 0x8209DB20u;
// The archive, the pages, the package and the texture description.
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kPackageResource = 0x82597118u;
inline constexpr uint32_t kLevelDesc = 0x822A4F60u;
// What they call.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorNewArray = 0x825A6940u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kOperatorDeleteArray = 0x825A71C0u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
}  // namespace fn

// The frames: size and the general registers saved from r31 down.
namespace frames {
inline constexpr uint32_t kCheckXmd = 96, kCheckXmdSaved = 1;
inline constexpr uint32_t kFixUpFile = 112, kFixUpFileSaved = 4;
inline constexpr uint32_t kFixUpScene = 128, kFixUpSceneSaved = 5;
inline constexpr uint32_t kFixUpAnimation = 112, kFixUpAnimationSaved = 4;
inline constexpr uint32_t kAllocTable = 96, kAllocTableSaved = 1;
inline constexpr uint32_t kGrow = 128, kGrowSaved = 5;
inline constexpr uint32_t kPushBack = 112, kPushBackSaved = 2;
inline constexpr uint32_t kSet = 112, kSetSaved = 3;
inline constexpr uint32_t kSetPair = 80;  // the appended pair in Set's frame
inline constexpr uint32_t kIsLoaded = 96, kIsLoadedSaved = 0;
inline constexpr uint32_t kIsLoadedId = 80;  // the id's word in IsLoaded's frame
inline constexpr uint32_t kReset = 112, kResetSaved = 2;
inline constexpr uint32_t kSlotsGrow = 128, kSlotsGrowSaved = 5;
inline constexpr uint32_t kSlotsPushBack = 112, kSlotsPushBackSaved = 2;
inline constexpr uint32_t kLoad = 128, kLoadSaved = 3;
inline constexpr uint32_t kLoadId = 80, kLoadMovie = 84;  // Load's id and movie words
inline constexpr uint32_t kLoadFile = 112, kLoadFileSaved = 2;
inline constexpr uint32_t kOnFileLoaded = 224, kOnFileLoadedSaved = 8;
inline constexpr uint32_t kDescription = 80;  // the completion's level description, 32 bytes
inline constexpr uint32_t kSlotWord = 112;    // the slot handed to TextureSlots::PushBack
inline constexpr uint32_t kUnload = 112, kUnloadSaved = 2;
inline constexpr uint32_t kUnloadId = 80, kUnloadValue = 84;  // Unload's id and 0 words
inline constexpr uint32_t kUnloadEach = 112, kUnloadEachSaved = 2;
inline constexpr uint32_t kFreeTexts = 112, kFreeTextsSaved = 3;
inline constexpr uint32_t kConstruct = 112, kConstructSaved = 3;
inline constexpr uint32_t kCreatePictureSlots = 96, kCreatePictureSlotsSaved = 1;
inline constexpr uint32_t kCreateTextItems = 112, kCreateTextItemsSaved = 2;
inline constexpr uint32_t kNamedConstruct = 96, kNamedConstructSaved = 1;
inline constexpr uint32_t kNamedAssign = 112, kNamedAssignSaved = 2;
inline constexpr uint32_t kDestroyNamed = 112, kDestroyNamedSaved = 2;
inline constexpr uint32_t kDestruct = 96, kDestructSaved = 1;
inline constexpr uint32_t kDeleteTextItems = 128, kDeleteTextItemsSaved = 4;
inline constexpr uint32_t kReleaseBuffers = 240, kReleaseBuffersSaved = 2;
inline constexpr uint32_t kReleaseItem = 80;  // the release's item copy, 128 bytes
inline constexpr uint32_t kAssignLayers = 16800, kAssignLayersSaved = 8;
inline constexpr uint32_t kLayerBuckets = 80;  // 64 buckets of 260 bytes
inline constexpr uint32_t kRegisterNamed = 160, kRegisterNamedSaved = 4;
inline constexpr uint32_t kNamedTemp = 80;  // the entry being built, 36 bytes
}  // namespace frames

// The loader's page requests: commit, read-write; release.
inline constexpr uint32_t kCommit = 0x1000u;
inline constexpr uint32_t kReadWrite = 4;
inline constexpr uint32_t kRelease = 0x8000u;
inline constexpr uint32_t kSlotsOversized = 0x40000000u;  // TextureSlots::Grow asks 0xFFFFFFFF from here
inline constexpr uint32_t kHolderBytes = 24;

// Return addresses the title's layout does not fix, each inside its caller.
namespace sites {
inline constexpr uint32_t kCheckXmdIsXmd = fn::kCheckXmd + 0x24;
inline constexpr uint32_t kFixUpFileIsMovieFile = fn::kFixUpFile + 0x30;
inline constexpr uint32_t kFixUpFileScene = fn::kFixUpFile + 0x88;
inline constexpr uint32_t kFixUpFileAnimation = fn::kFixUpFile + 0xB0;
inline constexpr uint32_t kFixUpFileAnimationFix = fn::kFixUpFile + 0xBC;
inline constexpr uint32_t kFixUpSceneFileAnimation = fn::kFixUpScene + 0x60;
inline constexpr uint32_t kFixUpSceneRecurse = fn::kFixUpScene + 0x90;
inline constexpr uint32_t kFixUpAnimationFileAnimation = fn::kFixUpAnimation + 0x88;
inline constexpr uint32_t kAllocTableNew = fn::kAllocTable512 + 0x24;
inline constexpr uint32_t kGrowNew = fn::kGrow + 0x54;
inline constexpr uint32_t kGrowDelete = fn::kGrow + 0xC8;
inline constexpr uint32_t kPushBackGrow = fn::kPushBack + 0x30;
inline constexpr uint32_t kSetPushBack = fn::kSet + 0x68;
inline constexpr uint32_t kIsLoadedFind = fn::kIsLoaded + 0x28;
// The reset's four calls return where the title's do (its native form uses
// the same addresses).
inline constexpr uint32_t kResetGraphicsFirst = fn::kReset + 0x34;
inline constexpr uint32_t kResetList = fn::kReset + 0x44;
inline constexpr uint32_t kResetGraphicsSecond = fn::kReset + 0x60;
inline constexpr uint32_t kResetRenderer = fn::kReset + 0x70;
inline constexpr uint32_t kSlotsGrowNew = fn::kSlotsGrow + 0x50;
inline constexpr uint32_t kSlotsGrowDelete = fn::kSlotsGrow + 0xBC;
inline constexpr uint32_t kSlotsPushBackGrow = fn::kSlotsPushBack + 0x30;
inline constexpr uint32_t kLoadFind = fn::kLoad + 0x28;
inline constexpr uint32_t kLoadNew = fn::kLoad + 0x3C;
inline constexpr uint32_t kLoadConstruct = fn::kLoad + 0x4C;
inline constexpr uint32_t kLoadInit = fn::kLoad + 0x54;
inline constexpr uint32_t kLoadFile = fn::kLoad + 0x68;
inline constexpr uint32_t kLoadSet = fn::kLoad + 0x84;
inline constexpr uint32_t kLoadFileSize = fn::kLoadFile + 0x1C;
inline constexpr uint32_t kLoadFileAlloc = fn::kLoadFile + 0x34;
inline constexpr uint32_t kLoadFileRequest = fn::kLoadFile + 0x5C;
inline constexpr uint32_t kDoneCheck = fn::kOnFileLoaded + 0x28;
inline constexpr uint32_t kDoneSize = fn::kOnFileLoaded + 0x30;
inline constexpr uint32_t kDoneAlloc = fn::kOnFileLoaded + 0x70;       // + 4 per copy
inline constexpr uint32_t kDoneCopy = fn::kOnFileLoaded + 0x90;        // + 4 per copy
inline constexpr uint32_t kDoneFixUp = fn::kOnFileLoaded + 0xB0;       // + 4 per copy
inline constexpr uint32_t kDoneScene = fn::kOnFileLoaded + 0xD0;       // + 4 per copy
inline constexpr uint32_t kDoneLayers = fn::kOnFileLoaded + 0xF4;
inline constexpr uint32_t kDoneFreeTexts = fn::kOnFileLoaded + 0xFC;
inline constexpr uint32_t kDoneClearTextIds = fn::kOnFileLoaded + 0x104;
inline constexpr uint32_t kDoneRegister = fn::kOnFileLoaded + 0x118;
inline constexpr uint32_t kDoneHolderNew = fn::kOnFileLoaded + 0x134;
inline constexpr uint32_t kDoneHolderConstruct = fn::kOnFileLoaded + 0x144;
inline constexpr uint32_t kDonePackageLoad = fn::kOnFileLoaded + 0x174;
inline constexpr uint32_t kDoneSlotNew = fn::kOnFileLoaded + 0x194;
inline constexpr uint32_t kDoneResource = fn::kOnFileLoaded + 0x1BC;
inline constexpr uint32_t kDoneLevelDesc = fn::kOnFileLoaded + 0x1D4;
inline constexpr uint32_t kDoneSlotPush = fn::kOnFileLoaded + 0x1FC;
inline constexpr uint32_t kDoneFreeBuffer = fn::kOnFileLoaded + 0x21C;
inline constexpr uint32_t kDoneFreeCopy = fn::kOnFileLoaded + 0x240;   // the refusal's frees, + 4 per copy
inline constexpr uint32_t kDoneFreeRefused = fn::kOnFileLoaded + 0x250;
inline constexpr uint32_t kUnloadFind = fn::kUnload + 0x24;
inline constexpr uint32_t kUnloadCancel = fn::kUnload + 0x30;
inline constexpr uint32_t kUnloadFreeBuffer = fn::kUnload + 0x34;
inline constexpr uint32_t kUnloadRelease = fn::kUnload + 0x3C;
inline constexpr uint32_t kUnloadDestruct = fn::kUnload + 0x44;
inline constexpr uint32_t kUnloadDelete = fn::kUnload + 0x4C;
inline constexpr uint32_t kUnloadSet = fn::kUnload + 0x68;
inline constexpr uint32_t kUnloadEachUnload = fn::kUnloadEach + 0x40;
inline constexpr uint32_t kUnloadAllEach = fn::kUnloadAll + 0x4;
inline constexpr uint32_t kFreeTextsPage = fn::kFreeTexts + 0x3C;
inline constexpr uint32_t kFreeTextsRecord = fn::kFreeTexts + 0x48;
inline constexpr uint32_t kConstructSlots = fn::kConstruct + 0x20;
inline constexpr uint32_t kConstructTextItems = fn::kConstruct + 0x28;
inline constexpr uint32_t kConstructDrawContext = fn::kConstruct + 0x38;
inline constexpr uint32_t kConstructNamed = fn::kConstruct + 0x50;
inline constexpr uint32_t kCreatePictureSlotsNew = fn::kCreatePictureSlots + 0x24;
inline constexpr uint32_t kCreateTextItemsNew = fn::kCreateTextItems + 0x28;
inline constexpr uint32_t kNamedConstructTidy = fn::kNamedConstruct + 0x20;
inline constexpr uint32_t kNamedAssignString = fn::kNamedAssign + 0x28;
inline constexpr uint32_t kDestroyNamedTidy = fn::kDestroyNamed + 0x30;
inline constexpr uint32_t kDestructNamed = fn::kDestruct + 0x1C;
inline constexpr uint32_t kDestructTextItems = fn::kDestruct + 0x34;
inline constexpr uint32_t kDestructSlots = fn::kDestruct + 0x40;
inline constexpr uint32_t kDeleteTextItemsArray = fn::kDeleteTextItems + 0x64;
inline constexpr uint32_t kDeleteTextItemsOne = fn::kDeleteTextItems + 0x80;
inline constexpr uint32_t kReleaseFreeCopy = fn::kReleaseBuffers + 0x30;  // + 4 per copy
inline constexpr uint32_t kReleaseSlotDelete = fn::kReleaseBuffers + 0x78;
inline constexpr uint32_t kReleasePackage = fn::kReleaseBuffers + 0x110;
inline constexpr uint32_t kReleaseTexts = fn::kReleaseBuffers + 0x128;
inline constexpr uint32_t kLayersSetLayer = fn::kAssignLayers + 0xD0;
inline constexpr uint32_t kLayersScene = fn::kAssignLayers + 0xF0;
inline constexpr uint32_t kLayersGroup = fn::kAssignLayers + 0x110;
inline constexpr uint32_t kRegisterScene = fn::kRegisterNamed + 0x50;
inline constexpr uint32_t kRegisterName = fn::kRegisterNamed + 0xA8;
inline constexpr uint32_t kRegisterSeparator = fn::kRegisterNamed + 0xBC;
inline constexpr uint32_t kRegisterAnimationName = fn::kRegisterNamed + 0xE4;
inline constexpr uint32_t kRegisterAssign = fn::kRegisterNamed + 0x108;
inline constexpr uint32_t kRegisterTidy = fn::kRegisterNamed + 0x118;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
static_assert(Inside(sites::kCheckXmdIsXmd, Range{fn::kCheckXmd, fn::kIsMovieFile}));
static_assert(Inside(sites::kFixUpFileAnimationFix, Range{fn::kFixUpFile, fn::kFixUpFile + 0xF0}));
static_assert(Inside(sites::kFixUpSceneRecurse, Range{fn::kFixUpScene, fn::kFixUpScene + 0xC0}));
static_assert(Inside(sites::kGrowDelete, Range{fn::kGrow, fn::kFind}));
static_assert(Inside(sites::kResetRenderer, Range{fn::kReset, fn::kReset + 0xE0}));
static_assert(Inside(sites::kDoneFreeRefused, Range{fn::kOnFileLoaded, fn::kLoadFile}));
static_assert(Inside(sites::kLoadFileRequest, Range{fn::kLoadFile, fn::kLoad}));
static_assert(Inside(sites::kSlotsGrowDelete, Range{fn::kSlotsGrow, fn::kInitAnimationLists}));
static_assert(Inside(sites::kConstructNamed, Range{fn::kConstruct, fn::kUnload}));
static_assert(Inside(sites::kCreatePictureSlotsNew, Range{fn::kCreatePictureSlots, fn::kSlotsPushBack}));
static_assert(Inside(sites::kCreateTextItemsNew, Range{fn::kCreateTextItems, fn::kCreateTextItems + 0x68}));
static_assert(Inside(sites::kNamedConstructTidy, Range{fn::kNamedConstruct, fn::kNamedConstruct + 0x70}));
static_assert(Inside(sites::kNamedAssignString, Range{fn::kNamedAssign, fn::kUnloadAll}));
static_assert(Inside(sites::kDestroyNamedTidy, Range{fn::kDestroyNamed, fn::kNamedConstruct}));
static_assert(Inside(sites::kDestructSlots, Range{fn::kDestruct, fn::kConstruct}));
static_assert(Inside(sites::kDeleteTextItemsOne, Range{fn::kDeleteTextItems, fn::kCreateTextItems}));
static_assert(Inside(sites::kReleaseTexts, Range{fn::kReleaseBuffers, fn::kAssignLayers}));
static_assert(Inside(sites::kLayersGroup, Range{fn::kAssignLayers, fn::kIsLoaded}));
static_assert(Inside(sites::kRegisterTidy, Range{fn::kRegisterNamed, fn::kOnFileLoaded}));


// ---------------------------------------------------------------------------
// The movie's animation lists and the node operations on its scenes.

// An animation list (1,420 bytes; the play list at movie +0x90B4, the loop
// list at +0x9640): 34 links of {i16 next, i16 slot} (links 0 to 31 own
// entries 0 to 31; link 32 heads the free chain, link 33 the used chain),
// the count, and the 40-byte entries. Link n lies at list + 4n; a next of -1
// ends a chain; the used chain gives the list's order.
namespace animation_list {
inline constexpr uint32_t kNext = 0;   // i16
inline constexpr uint32_t kSlot = 2;   // i16
inline constexpr uint32_t kLinkBytes = 4;
inline constexpr uint32_t kLinkShift = 2;
inline constexpr uint32_t kLinks = 32;
inline constexpr uint32_t kFreeHead = 128;  // link 32: {first free, -1}
inline constexpr uint32_t kUsedHead = 132;  // link 33: {first used, -1}
inline constexpr uint32_t kCount = 136;     // i16
inline constexpr uint32_t kEntries = 140;
inline constexpr uint32_t kBytes = 1420;
inline constexpr int16_t kNone = -1;
}  // namespace animation_list

// An animation list's entry (40 bytes, ten words).
namespace animation_entry {
inline constexpr uint32_t kAnimation = 0;       // i32: the scene's animation number, -1 when named
inline constexpr uint32_t kItem = 4;            // i32: -1 the top scene, else a node number; -1 when named
inline constexpr uint32_t kNamed = 8;           // i32: the named animation's number, -1 for an item's
inline constexpr uint32_t kScene = 12;          // the scene that owns the animation
inline constexpr uint32_t kRecord = 16;         // the animation record
inline constexpr uint32_t kTime = 20;           // f32
inline constexpr uint32_t kWithNext = 24;
inline constexpr uint32_t kBackwards = 28;
inline constexpr uint32_t kLeaveWhenDone = 32;
inline constexpr uint32_t kTimeHeld = 36;
inline constexpr uint32_t kBytes = 40;
inline constexpr uint32_t kWords = 10;
inline constexpr uint32_t kShiftedBytes = 40;   // mulli rD,rS,40
}  // namespace animation_entry

static_assert(animation_list::kEntries + 32 * animation_entry::kBytes == animation_list::kBytes);
static_assert(movie::kPlayList + animation_list::kBytes <= movie::kLoopList);
static_assert(movie::kLoopList + animation_list::kBytes <= movie::kTextTable);

// The words of a node a pose restore copies (the pose words +12 to +83, then
// the kind's own), and the title's colour table.
namespace pose {
inline constexpr uint32_t kFirst = 12;
inline constexpr uint32_t kWords = 18;           // +12 to +83
inline constexpr uint32_t kPictureFirst = 100;
inline constexpr uint32_t kPictureWords = 10;    // +100 to +139
inline constexpr uint32_t kTextFirst = 116;
inline constexpr uint32_t kTextWords = 6;        // +116 to +139
inline constexpr uint32_t kVertexWords = 8;
inline constexpr uint32_t kColourTable = 0x82008410u;  // 12-byte entries: red, green, blue
inline constexpr uint32_t kColourBytes = 12;
}  // namespace pose

namespace fn {
inline constexpr uint32_t kRemoveAt = 0x8211B080u;
inline constexpr uint32_t kLinkFree = 0x8211B230u;
inline constexpr uint32_t kGet = 0x8211B298u;
inline constexpr uint32_t kInsert = 0x8211B4D0u;
inline constexpr uint32_t kFindNode = 0x8211A578u;
inline constexpr uint32_t kSetNodeColor = 0x8211A5B8u;
inline constexpr uint32_t kSetNodePointerColor = 0x8211A630u;
inline constexpr uint32_t kSetNodeTexture = 0x8211A708u;
inline constexpr uint32_t kSetPictureTexture = 0x8211AAA8u;
inline constexpr uint32_t kGetPictureTexture = 0x8211AB28u;
inline constexpr uint32_t kSwapTexture = 0x8211AB90u;
inline constexpr uint32_t kShowNode = 0x8211AC00u;
inline constexpr uint32_t kHideNode = 0x8211AC48u;
}  // namespace fn

namespace frames {
inline constexpr uint32_t kInsert = 112, kInsertSaved = 3;
inline constexpr uint32_t kFindNodeCaller = 96, kFindNodeCallerSaved = 1;  // the setters around FindNode
inline constexpr uint32_t kPictureSlot = 112, kPictureSlotSaved = 2;
}  // namespace frames

namespace sites {
inline constexpr uint32_t kInsertLinkFree = fn::kInsert + 0x24;
inline constexpr uint32_t kSetNodeColorFind = fn::kSetNodeColor + 0x20;
inline constexpr uint32_t kSetNodeTextureFind = fn::kSetNodeTexture + 0x20;
inline constexpr uint32_t kSetPictureTextureFind = fn::kSetPictureTexture + 0x28;
inline constexpr uint32_t kGetPictureTextureFind = fn::kGetPictureTexture + 0x20;
inline constexpr uint32_t kShowNodeFind = fn::kShowNode + 0x18;
inline constexpr uint32_t kHideNodeFind = fn::kHideNode + 0x18;
}  // namespace sites

static_assert(Inside(sites::kInsertLinkFree, Range{fn::kInsert, fn::kReleaseBuffers}));
static_assert(Inside(sites::kSetPictureTextureFind, Range{fn::kSetPictureTexture, fn::kGetPictureTexture}));
static_assert(Inside(sites::kGetPictureTextureFind, Range{fn::kGetPictureTexture, fn::kSwapTexture}));
static_assert(Inside(sites::kShowNodeFind, Range{fn::kShowNode, fn::kHideNode}));

// The title's words the lists read at each use: the start value of every
// animation, a time query's answer for an animation on neither list, and
// the playback step.
inline constexpr uint32_t kStartValue = 0x82000A34u;
inline constexpr uint32_t kNoTime = 0x82001BE0u;
inline constexpr uint32_t kStep = 0x820021E8u;

namespace fn {
inline constexpr uint32_t kRestorePose = 0x82119B80u;
inline constexpr uint32_t kRestoreOneNode = 0x82119EA8u;
inline constexpr uint32_t kRestoreNode = 0x8211A130u;
inline constexpr uint32_t kResetNode = 0x8211A1E0u;
inline constexpr uint32_t kResetPose = 0x8211ABA8u;
inline constexpr uint32_t kAnimationTime = 0x8211BA00u;
inline constexpr uint32_t kNamedAnimationTime = 0x8211BB18u;
inline constexpr uint32_t kIsNamedPlaying = 0x8211BC18u;
inline constexpr uint32_t kPlay = 0x8211D978u;
inline constexpr uint32_t kPlayNamed = 0x8211DAC8u;
inline constexpr uint32_t kMoveAnimation = 0x8211DBE0u;
inline constexpr uint32_t kMoveNamed = 0x8211DCE8u;
inline constexpr uint32_t kLoop = 0x8211DDD8u;
inline constexpr uint32_t kLoopNamed = 0x8211DDE0u;
inline constexpr uint32_t kLoopLast = 0x8211DDE8u;
inline constexpr uint32_t kUnloop = 0x8211DE28u;
inline constexpr uint32_t kUnloopNamed = 0x8211DE30u;
inline constexpr uint32_t kStop = 0x8211DE38u;
inline constexpr uint32_t kStopNamed = 0x8211DF20u;
inline constexpr uint32_t kStopAll = 0x8211DFF8u;
inline constexpr uint32_t kApplyAnimation = 0x825A08E0u;
}  // namespace fn

namespace frames {
inline constexpr uint32_t kRestorePose = 144, kRestorePoseSaved = 7;
inline constexpr uint32_t kRestoreNode = 128, kRestoreNodeSaved = 4;
inline constexpr uint32_t kResetNode = 144, kResetNodeSaved = 6;
inline constexpr uint32_t kStart = 224, kStartSaved = 11;
inline constexpr uint32_t kMove = 176, kMoveSaved = 5;
inline constexpr uint32_t kStop = 176, kStopSaved = 5;
inline constexpr uint32_t kStartEntry = 80;  // the 40-byte entry a start builds or a move carries
}  // namespace frames

namespace sites {
inline constexpr uint32_t kRestorePoseGroup = fn::kRestorePose + 0x1C4;
inline constexpr uint32_t kRestorePoseScene = fn::kRestorePose + 0x2E8;
inline constexpr uint32_t kResetPoseWorking = fn::kResetPose + 0x28;
inline constexpr uint32_t kResetPoseBackup = fn::kResetPose + 0x44;
inline constexpr uint32_t kRestoreNodeWorking = fn::kRestoreNode + 0x78;
inline constexpr uint32_t kRestoreNodeBackup = fn::kRestoreNode + 0x94;
inline constexpr uint32_t kResetNodeWorking = fn::kResetNode + 0x150;
inline constexpr uint32_t kResetNodeBackup = fn::kResetNode + 0x1A0;
inline constexpr uint32_t kPlayInsert = fn::kPlay + 0x108;
inline constexpr uint32_t kPlayNamedInsert = fn::kPlayNamed + 0xD4;
inline constexpr uint32_t kMoveGet = fn::kMoveAnimation + 0xA8;
inline constexpr uint32_t kMoveRemove = fn::kMoveAnimation + 0xB4;
inline constexpr uint32_t kMoveInsert = fn::kMoveAnimation + 0xCC;
inline constexpr uint32_t kMoveNamedGet = fn::kMoveNamed + 0x98;
inline constexpr uint32_t kMoveNamedRemove = fn::kMoveNamed + 0xA4;
inline constexpr uint32_t kMoveNamedInsert = fn::kMoveNamed + 0xBC;
inline constexpr uint32_t kStopUnloop = fn::kStop + 0x28;
inline constexpr uint32_t kStopApply = fn::kStop + 0xB0;
inline constexpr uint32_t kStopRemove = fn::kStop + 0xC0;
inline constexpr uint32_t kStopNamedUnloop = fn::kStopNamed + 0x24;
inline constexpr uint32_t kStopNamedApply = fn::kStopNamed + 0x9C;
inline constexpr uint32_t kStopNamedRemove = fn::kStopNamed + 0xAC;
inline constexpr uint32_t kStopAllGet = fn::kStopAll + 0x4C;
inline constexpr uint32_t kStopAllInsert = fn::kStopAll + 0x60;
inline constexpr uint32_t kStopAllRemoveLoop = fn::kStopAll + 0x6C;
inline constexpr uint32_t kStopAllApply = fn::kStopAll + 0xC0;
inline constexpr uint32_t kStopAllRemovePlay = fn::kStopAll + 0xD0;
}  // namespace sites

static_assert(Inside(sites::kRestorePoseScene, Range{fn::kRestorePose, fn::kRestoreOneNode}));
static_assert(Inside(sites::kRestoreNodeBackup, Range{fn::kRestoreNode, fn::kResetNode}));
static_assert(Inside(sites::kResetPoseBackup, Range{fn::kResetPose, fn::kShowNode}));
static_assert(Inside(sites::kPlayInsert, Range{fn::kPlay, fn::kPlayNamed}));
static_assert(Inside(sites::kPlayNamedInsert, Range{fn::kPlayNamed, fn::kMoveAnimation}));
static_assert(Inside(sites::kMoveInsert, Range{fn::kMoveAnimation, fn::kMoveNamed}));
static_assert(Inside(sites::kMoveNamedInsert, Range{fn::kMoveNamed, fn::kLoop}));
static_assert(Inside(sites::kStopRemove, Range{fn::kStop, fn::kStopNamed}));
static_assert(Inside(sites::kStopNamedRemove, Range{fn::kStopNamed, fn::kStopAll}));

// The track property table the library builds on its first property
// look-up (UiMovie::PropertyEntry), in guest memory where frame pacing
// reads it: 64 rows of {u32 field offset, u32 kind (0 f32, 1 i32, 2 u32),
// u8 set (1 replaces, 0 adds), u8 vertex (the offset inside a primitive's
// vertex record)}, rows 48 to 63 zero; the built byte, and the guard word
// of its static initialisation (bit 0) with the empty exit routine it
// registers.
namespace property {
inline constexpr uint32_t kBuilt = 0x82970C20u;  // u8
inline constexpr uint32_t kTable = 0x82970C28u;
inline constexpr uint32_t kGuard = 0x82970F28u;
inline constexpr uint32_t kGuardBit = 1;
inline constexpr uint32_t kRows = 64;
inline constexpr uint32_t kDefinedRows = 48;
inline constexpr uint32_t kRowBytes = 12;
inline constexpr uint32_t kOffset = 0, kKind = 4, kSet = 8, kVertex = 9;
inline constexpr uint32_t kExitRoutine = 0x825DB3F0u;  // empty
struct Row {
    uint32_t offset, kind;
    uint8_t set, vertex;
};
inline constexpr Row kDefined[kDefinedRows] = {
    {12, 0, 0, 0},
    {16, 0, 0, 0},
    {20, 1, 0, 0},
    {24, 1, 0, 0},
    {28, 0, 1, 0},
    {32, 0, 1, 0},
    {36, 0, 0, 0},
    {40, 1, 0, 0},
    {44, 1, 0, 0},
    {48, 1, 0, 0},
    {52, 1, 0, 0},
    {56, 1, 1, 0},
    {60, 1, 1, 0},
    {64, 1, 1, 0},
    {68, 0, 1, 0},
    {80, 2, 1, 0},
    {72, 1, 0, 0},
    {76, 2, 0, 0},
    {76, 2, 0, 0},
    {0, 0, 0, 1},
    {4, 0, 0, 1},
    {8, 1, 1, 1},
    {12, 1, 1, 1},
    {16, 1, 1, 1},
    {20, 0, 1, 1},
    {24, 1, 0, 1},
    {28, 1, 0, 1},
    {100, 1, 1, 0},
    {104, 1, 1, 0},
    {108, 1, 1, 0},
    {100, 0, 0, 0},
    {104, 0, 0, 0},
    {108, 1, 1, 0},
    {112, 1, 1, 0},
    {116, 1, 0, 0},
    {120, 1, 0, 0},
    {124, 1, 0, 0},
    {128, 1, 0, 0},
    {132, 2, 0, 0},
    {136, 2, 0, 0},
    {100, 0, 0, 0},
    {104, 0, 0, 0},
    {116, 0, 0, 0},
    {120, 0, 0, 0},
    {124, 1, 1, 0},
    {128, 1, 1, 0},
    {132, 1, 1, 0},
    {136, 2, 1, 0},
};
static_assert(kTable + kRows * kRowBytes == kGuard);
}  // namespace property

namespace fn {
inline constexpr uint32_t kPropertyEntry = 0x8259FE68u;
inline constexpr uint32_t kAtexit = 0x825A7068u;
}  // namespace fn

namespace frames {
inline constexpr uint32_t kPropertyEntry = 96, kPropertyEntrySaved = 1;
}  // namespace frames

namespace sites {
inline constexpr uint32_t kPropertyEntryAtexit = fn::kPropertyEntry + 0x4C;
}  // namespace sites

// The track sampling: an animation's bindings, track references, key lists,
// keys and sub-animation references, the comparison and shape words, and
// the frames of the key helpers, ApplyTrack and ApplyAnimation.
namespace sampling {
// MovieAnimation.
inline constexpr uint32_t kLength = 12, kFirstBinding = 32, kBindings = 36, kFirstKeyList = 40;
inline constexpr uint32_t kFirstSub = 48, kSubs = 52, kEntries = 64;
// MovieBinding: the node id, the references from +16, 16 bytes each.
inline constexpr uint32_t kBindingId = 8, kRefCount = 12, kRefs = 16, kRefBytes = 16;
// MovieTrackRef.
inline constexpr uint32_t kRefProperty = 0, kRefKeyList = 4, kRefStart = 8, kRefVertex = 12;
// MovieKeyList: the count, the keys from +16, 32 bytes each.
inline constexpr uint32_t kKeyCount = 12, kKeys = 16, kKeyBytes = 32;
// MovieKey: the type of the segment ending here (0 step, 1 linear, 2 cubic,
// 3 eased), time, value, and the shape words q (+12) and p (+16).
inline constexpr uint32_t kType = 0, kTime = 4, kValue = 8, kShapeQ = 12, kShapeP = 16;
inline constexpr uint32_t kStep = 0, kLinear = 1, kCubic = 2, kEased = 3;
// Property kinds.
inline constexpr uint32_t kF32 = 0, kI32 = 1, kU32 = 2;
// A primitive's vertex records: node + 128 + 16 x (+112) + 32 x record.
inline constexpr uint32_t kVertexBase = 128, kVertexCountWord = 112, kVertexStride = 16, kVertexBytes = 32;
// The scene's node count.
inline constexpr uint32_t kSceneNodes = 112;
// MovieSubAnimation.
inline constexpr uint32_t kSubTarget = 8, kSubAnimation = 16, kSubStart = 24, kSubEnd = 28, kSubFrom = 32,
                          kSubTo = 36;
// The title's words.
inline constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u, kEps = 0x82002A44u;
inline constexpr uint32_t kC3 = 0x820021E4u, kKt = 0x82002A38u;
}  // namespace sampling

namespace fn {
inline constexpr uint32_t kEaseInteger = 0x8259FA20u, kEaseUnsigned = 0x8259FAA8u, kCubicFloat = 0x8259FB30u;
inline constexpr uint32_t kCubicInteger = 0x8259FC18u, kCubicUnsigned = 0x8259FD40u;
inline constexpr uint32_t kApplyTrack = 0x825A0548u;
}  // namespace fn

namespace frames {
// The cubic helpers: r30, r31 and f28 to f31 saved.
inline constexpr uint32_t kCubic = 144, kCubicSaved = 2, kCubicSavedFloats = 4;
// ApplyTrack: r27 to r31 and f31; the default key at +80.
inline constexpr uint32_t kApplyTrack = 160, kApplyTrackSaved = 5, kApplyTrackSavedFloats = 1, kDefaultKey = 80;
// ApplyAnimation: r20 to r31 and f29 to f31.
inline constexpr uint32_t kApplyAnimation = 224, kApplyAnimationSaved = 12, kApplyAnimationSavedFloats = 3;
}  // namespace frames

namespace sites {
inline constexpr uint32_t kCubicTanP = fn::kCubicFloat + 0x2C, kCubicTanQ = fn::kCubicFloat + 0x3C;
inline constexpr uint32_t kCubicIntegerTanP = fn::kCubicInteger + 0x2C, kCubicIntegerTanQ = fn::kCubicInteger + 0x3C;
inline constexpr uint32_t kCubicUnsignedTanP = fn::kCubicUnsigned + 0x2C, kCubicUnsignedTanQ = fn::kCubicUnsigned + 0x3C;
inline constexpr uint32_t kTrackProperty = fn::kApplyTrack + 0x30;
inline constexpr uint32_t kTrackCubic = fn::kApplyTrack + 0x1A0, kTrackEase = fn::kApplyTrack + 0x1E0;
inline constexpr uint32_t kAnimationChild = fn::kApplyAnimation + 0x60, kAnimationTrack = fn::kApplyAnimation + 0x1C0;
inline constexpr uint32_t kAnimationSubChild = fn::kApplyAnimation + 0x2A0, kAnimationSub = fn::kApplyAnimation + 0x2C0;
inline constexpr uint32_t kAnimationSubScene = fn::kApplyAnimation + 0x2E0;
}  // namespace sites

}  // namespace ui_movies

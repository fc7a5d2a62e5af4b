// A race camera's caption movie (`CameraMovie`, 92 bytes, at +10760 of the
// race camera object): the caption entry, its state bits, the UI movie it
// shows with its named animation and resource id, and the package part
// whose two pictures entry 0 swaps into the movie's picture slots 3 and 4;
// the title's caption and package tables and the callees. Big-endian words;
// offsets from the record's start.
#pragma once

#include <cstdint>

namespace camera_movie {

inline constexpr uint32_t kEntry = 0;      // i32 caption entry; -1 none
inline constexpr uint32_t kState = 4;      // u32 state bits
inline constexpr uint32_t kMovieId = 8;    // u32 UI movie id (entry word 0)
inline constexpr uint32_t kAnimation = 12;  // u32 named animation id (entry word 1)
inline constexpr uint32_t kResource = 16;  // u32 the movie's resource id (entry word 2)
inline constexpr uint32_t kPart = 20;      // the package part
inline constexpr uint32_t kRecordBytes = 92;

// The state bits.
inline constexpr uint32_t kOff = 1, kReady = 2, kLoading = 4, kPlaying = 8, kIdle = 0x10;
inline constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
inline constexpr uint32_t kPackageEntry = 0;  // the entry that brings a package

// The package part, offsets from the record's start.
namespace part {
inline constexpr uint32_t kMark = 20;      // -1
inline constexpr uint32_t kHolder = 24;    // ResourcePackage, six words
inline constexpr uint32_t kFlags = 48;     // package flags, below
inline constexpr uint32_t kPicture0 = 52, kPicture1 = 64;  // {texture, width, height}
inline constexpr uint32_t kSaved0 = 76, kSaved1 = 80;      // the movie's slot contents while swapped
inline constexpr uint32_t kSlot0 = 84, kSlot1 = 88;        // the slot indices 3 and 4
inline constexpr uint32_t kSlotIndex0 = 3, kSlotIndex1 = 4;
static_assert(kSlot1 + 4 == kRecordBytes);
// Offsets from the part's start (the completion's context).
inline constexpr uint32_t FromPart(uint32_t offset) { return offset - kMark; }
}  // namespace part

// The package flags.
namespace flags {
inline constexpr uint32_t kReleased = 1, kConstructed = 2, kRequesting = 4, kCompleting = 8, kPictures = 0x10;
}  // namespace flags

// A picture record: texture, width, height; the level description's words.
namespace picture {
inline constexpr uint32_t kTexture = 0, kWidth = 4, kHeight = 8;
inline constexpr uint32_t kDescBytes = 32, kDescWidth = 24, kDescHeight = 28;
}  // namespace picture

// The title's tables: caption entries {movie id, animation id, resource id}
// and the package resource ids; the archive's destination word.
inline constexpr uint32_t kEntries = 0x8200CD70u, kEntryBytes = 12;
inline constexpr uint32_t kPackageIds = 0x8200CEA0u;
inline constexpr uint32_t kDestinationWord = 0x826A5134u;

// A movie record's picture slot array (its word +28).
inline constexpr uint32_t kMovieSlots = 28;

namespace fn {
inline constexpr uint32_t kSetPicture = 0x822116A0u, kInitPackage = 0x82211708u;
inline constexpr uint32_t kReleasePackage = 0x82211768u, kOnPackageLoaded = 0x822117B8u;
inline constexpr uint32_t kInit = 0x82211848u, kRequestPackage = 0x82211878u, kRequest = 0x822118E0u;
inline constexpr uint32_t kRelease = 0x82211980u, kStopNamedInMovie = 0x82211A28u, kStart = 0x82211AB0u;
}  // namespace fn

namespace callee {
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kPackageConstruct = 0x82596E68u, kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kPackageRelease = 0x825970A8u, kResourceAt = 0x82597118u;
inline constexpr uint32_t kLevelDesc = 0x822A4F60u;
inline constexpr uint32_t kMoviesLoad = 0x8211E808u, kMoviesIsLoaded = 0x8211BE98u, kMoviesFind = 0x8211B3F0u;
inline constexpr uint32_t kMoviesUnload = 0x8211E258u, kMovieTable = 0x826C5CCCu;
inline constexpr uint32_t kPlayNamed = 0x8211DAC8u, kUpdate = 0x8211E1B8u, kStopNamed = 0x8211DF20u;
inline constexpr uint32_t kStopAll = 0x8211DFF8u;
}  // namespace callee

}  // namespace camera_movie

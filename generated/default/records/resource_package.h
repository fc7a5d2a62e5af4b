// The engine's resource package: the 24-byte holder in guest memory, the
// "XPR2" file it loads, its directory entries and the texture descriptor
// words the load relocates, with the calls the package makes.
#pragma once

#include <cstdint>

namespace resource_package {

// The holder (six big-endian words).
inline constexpr uint32_t kHeaderBlock = 0;  // the copy of the header part, 0 when not loaded
inline constexpr uint32_t kHeaderBytes = 4;
inline constexpr uint32_t kDataBlock = 8;    // the copy of the data part, 0 when not loaded
inline constexpr uint32_t kDataBytes = 12;
inline constexpr uint32_t kDirectory = 16;   // header block + 4
inline constexpr uint32_t kCount = 20;       // the number of resources
inline constexpr uint32_t kHolderSize = 24;
static_assert(kCount + 4 == kHolderSize);

// The file: magic, H, D, then H bytes of header part and D bytes of data part.
inline constexpr uint32_t kFileMagic = 0;
inline constexpr uint32_t kFileHeaderBytes = 4;
inline constexpr uint32_t kFileDataBytes = 8;
inline constexpr uint32_t kFileParts = 12;
inline constexpr uint32_t kMagic = 0x58505232u;  // "XPR2"

// The header part: the count, then one 16-byte entry per resource.
inline constexpr uint32_t kPartCount = 0;
inline constexpr uint32_t kPartEntries = 4;
inline constexpr uint32_t kEntryType = 0;        // four characters
inline constexpr uint32_t kEntryDescriptor = 4;  // from the header part's start
inline constexpr uint32_t kEntryName = 12;       // from the header part's start; the name's address once loaded
inline constexpr uint32_t kEntrySize = 16;
inline constexpr uint32_t kTextureType = 0x5458u;  // "TX" in the type's high half

// A texture descriptor is the graphics library's texture header; its words
// and their fix-up are in records/texture_fixup.h.

// The data block's allocation and release attributes (physical memory aligned
// to 4,096 bytes, not zero-filled).
inline constexpr uint32_t kDataAttributes = 0xBC7F0000u;
inline constexpr uint32_t kDataReleaseAttributes = 0x807F0000u;
inline constexpr uint32_t kLoadFailed = 0x80004005u;

// The diagnostics' texts in the title's image.
inline constexpr uint32_t kWrongMagicText = 0x8206CE20u;
inline constexpr uint32_t kNoDataText = 0x8206CDFCu;

}  // namespace resource_package

// The TGA records the title's texture code keeps (big-endian guest records):
// the 20-byte aligned copy of a file's 18-byte little-endian header, the
// 28-byte decoded image and the 84-byte file record that drives both, and
// the functions that read and convert them. Translated code, the texture
// code that reads the header's width and height, and tests share these
// names.
#pragma once

#include <cstdint>

// TgaHeader: the file's header, each field at an aligned offset.
namespace tga_header {
inline constexpr uint32_t kIdLength = 0;        // u8
inline constexpr uint32_t kColourMapType = 1;   // u8
inline constexpr uint32_t kImageType = 2;       // u8: 2 uncompressed, 10 run-length true-colour
inline constexpr uint32_t kUnwritten3 = 3;      // u8 left alone by the reader and the clear
inline constexpr uint32_t kMapFirst = 4;        // u16 colour-map first index
inline constexpr uint32_t kMapLength = 6;       // u16
inline constexpr uint32_t kMapEntrySize = 8;    // u8
inline constexpr uint32_t kUnwritten9 = 9;      // u8 left alone by the reader and the clear
inline constexpr uint32_t kOriginX = 10;        // u16
inline constexpr uint32_t kOriginY = 12;        // u16
inline constexpr uint32_t kWidth = 14;          // u16 pixels
inline constexpr uint32_t kHeight = 16;         // u16 pixels
inline constexpr uint32_t kDepth = 18;          // u8 bits per pixel: 24 or 32 decode
inline constexpr uint32_t kDescriptor = 19;     // u8, not consulted
inline constexpr uint32_t kSize = 20;

inline constexpr uint8_t kTypeTrueColour = 2;
inline constexpr uint8_t kTypeRunLength = 10;
}  // namespace tga_header
static_assert(tga_header::kDescriptor + 1 == tga_header::kSize);

// The file's own header: 18 little-endian bytes; the pixels follow at byte 18
// (an ID field or a colour map is not skipped).
namespace tga_file_bytes {
inline constexpr uint32_t kIdLength = 0;
inline constexpr uint32_t kColourMapType = 1;
inline constexpr uint32_t kImageType = 2;
inline constexpr uint32_t kMapFirst = 3;   // u16 little-endian
inline constexpr uint32_t kMapLength = 5;  // u16 little-endian
inline constexpr uint32_t kMapEntrySize = 7;
inline constexpr uint32_t kOriginX = 8;    // u16 little-endian
inline constexpr uint32_t kOriginY = 10;   // u16 little-endian
inline constexpr uint32_t kWidth = 12;     // u16 little-endian
inline constexpr uint32_t kHeight = 14;    // u16 little-endian
inline constexpr uint32_t kDepth = 16;
inline constexpr uint32_t kDescriptor = 17;
inline constexpr uint32_t kPixels = 18;
}  // namespace tga_file_bytes

// TgaImage: the decoded pixels in the file's byte and row order.
namespace tga_image {
inline constexpr uint32_t kWord0 = 0;     // not used
inline constexpr uint32_t kData = 4;      // the file data's address
inline constexpr uint32_t kHeader = 8;    // its TgaHeader's address
inline constexpr uint32_t kPixels = 12;   // the decoded pixels (0 = none)
inline constexpr uint32_t kByteSize = 16; // width x height x 3 or x 4
inline constexpr uint32_t kWidth = 20;
inline constexpr uint32_t kHeight = 24;
inline constexpr uint32_t kSize = 28;
}  // namespace tga_image
static_assert(tga_image::kHeight + 4 == tga_image::kSize);

// TgaFile: a guest string kept empty, the Open word (the file's size in
// bytes, as the entry builder passes it), the file data, the header and the
// image.
namespace tga_file {
inline constexpr uint32_t kName = 0;       // 28-byte guest string
inline constexpr uint32_t kNameSize = 28;
inline constexpr uint32_t kFileSize = 28;  // the word Open keeps
inline constexpr uint32_t kData = 32;      // 0 = not open; released by the destructor
inline constexpr uint32_t kHeader = 36;    // TgaHeader
inline constexpr uint32_t kImage = 56;     // TgaImage
inline constexpr uint32_t kSize = 84;

// The title text assigned (zero characters of it) to the name.
inline constexpr uint32_t kEmptyText = 0x820021F0u;
}  // namespace tga_file
static_assert(tga_file::kName + tga_file::kNameSize == tga_file::kFileSize);
static_assert(tga_file::kHeader + tga_header::kSize == tga_file::kImage);
static_assert(tga_file::kImage + tga_image::kSize == tga_file::kSize);

// Results of Open and Decode.
namespace tga_result {
inline constexpr uint32_t kDecoded = 0;
inline constexpr uint32_t kRefused = 4;      // unsupported type or depth, or data refused
inline constexpr uint32_t kAlreadyOpen = 5;
}  // namespace tga_result

namespace tga_fn {
inline constexpr uint32_t kFileConstruct = 0x820EEB58u;  // TgaFile::TgaFile (r3 record) -> record
inline constexpr uint32_t kFileDestruct = 0x820EEAE8u;   // TgaFile::~TgaFile (r3 record)
inline constexpr uint32_t kOpen = 0x820EEA78u;           // TgaFile::Open (r3 record, r4 size, r5 data) -> 0/4/5
inline constexpr uint32_t kHeaderRead = 0x820EEBF8u;     // TgaHeader::Read (r3 header, r4 file bytes) -> 0
inline constexpr uint32_t kHeaderClear = 0x820EEBC0u;    // Slot20::Clear (r3 header)
inline constexpr uint32_t kImageClear = 0x820EED38u;     // TgaImage::Clear (r3 image)
inline constexpr uint32_t kFreePixels = 0x820EED58u;     // TgaImage::FreePixels (r3 image)
inline constexpr uint32_t kDecode = 0x820EF168u;         // TgaImage::Decode (r3 image, r4 data, r5 header) -> 0/4
inline constexpr uint32_t kDecodeRle = 0x820EF0B8u;      // TgaImage::DecodeRle (r3 image, r4 first packet) -> 0
inline constexpr uint32_t kPacketRun = 0x820EEDA8u;      // TgaImage::RlePacketRun (r3 image, r4 n, r5 &dst, r6 &src)
inline constexpr uint32_t kPacketRaw = 0x820EEE58u;      // TgaImage::RlePacketRaw (r3 image, r4 n, r5 &dst, r6 &src)
inline constexpr uint32_t kToArgb = 0x820EEF08u;         // TgaImage::ToArgb (r3 image, r4 &buffer)
}  // namespace tga_fn

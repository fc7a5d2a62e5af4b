// The title image's header: the XEX2 magic, five header words, and the
// optional-header table after them. This runtime places no image data in
// guest memory (the title's code is translated ahead of time); it checks the
// header, takes the entry point and the title id, and refuses images that ask
// for work it cannot do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kivo::kernel::xex {

// The header words, big-endian u32 each, after the magic.
namespace header {
inline constexpr uint32_t kMagic = 0;  // "XEX2"
inline constexpr uint32_t kModuleFlags = 4;
inline constexpr uint32_t kPeDataOffset = 8;
inline constexpr uint32_t kReserved = 12;
inline constexpr uint32_t kSecurityInfoOffset = 16;
inline constexpr uint32_t kOptionalHeaderCount = 20;
inline constexpr uint32_t kSize = 24;  // the optional-header table follows
}  // namespace header

// One table entry: u32 id, u32 value. The id's low byte says what the value
// is: 0x00 or 0x01 the data itself; 0xFF the offset of a record whose first
// u32 is its length in bytes; any other n the offset of a record of n words.
inline constexpr uint32_t kOptionalHeaderEntrySize = 8;

namespace optional_header {
inline constexpr uint32_t kEntryPoint = 0x00010100u;      // the entry's guest address
inline constexpr uint32_t kExecutionInfo = 0x00040006u;   // record; the title id at +0xC
inline constexpr uint32_t kBaseFileFormat = 0x000003FFu;  // how the base file is encrypted and compressed
inline constexpr uint32_t kDeltaPatch = 0x000005FFu;      // the image patches another
}  // namespace optional_header

inline constexpr uint32_t kExecutionInfoTitleId = 0xC;

// The title's entry when the image names none.
inline constexpr uint32_t kDefaultEntryPoint = 0x82296C80u;

struct ImageHeaderInfo {
    uint32_t status = 0;    // a runtime status word
    std::string problem;    // why it failed, for the log; empty on success
    uint32_t entry_point = kDefaultEntryPoint;
    std::optional<uint32_t> title_id;
};

// Checks a header. bytes: the file's first bytes, at least up to the PE data
// offset where the file has them; file_size: the length of the whole file.
ImageHeaderInfo ReadImageHeader(std::span<const uint8_t> bytes, uint64_t file_size);

// Opens the file and reads its header; a missing file is kStatusNotFound.
ImageHeaderInfo ReadImageFile(const std::filesystem::path& path);

}  // namespace kivo::kernel::xex

#include "kernel/xex_image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include <fmt/format.h>

#include "kernel/guest_bytes.h"
#include "kivo/runtime.h"

namespace kivo::kernel::xex {
namespace {

// A header larger than this is taken for a corrupt offset, not read.
constexpr uint64_t kLargestHeader = 64ull * 1024 * 1024;

ImageHeaderInfo Failure(uint32_t status, std::string problem) {
    ImageHeaderInfo info;
    info.status = status;
    info.problem = std::move(problem);
    return info;
}

struct Record {
    uint32_t offset;
    uint32_t length;
};

}  // namespace

ImageHeaderInfo ReadImageHeader(std::span<const uint8_t> bytes, uint64_t file_size) {
    const uint8_t* at = bytes.data();
    if (bytes.size() < header::kSize) {
        return Failure(kStatusInvalidImageFormat,
                       fmt::format("the header is truncated ({} of {} bytes)", bytes.size(), header::kSize));
    }
    if (std::memcmp(at + header::kMagic, "XEX2", 4) != 0) {
        return Failure(kStatusInvalidImageFormat, "the file does not start with the magic XEX2");
    }
    const uint32_t pe_data_offset = load_be<uint32_t>(at, header::kPeDataOffset);
    const uint32_t security_info_offset = load_be<uint32_t>(at, header::kSecurityInfoOffset);
    const uint32_t count = load_be<uint32_t>(at, header::kOptionalHeaderCount);
    const uint64_t table_end = header::kSize + uint64_t{count} * kOptionalHeaderEntrySize;

    if (table_end > pe_data_offset) {
        return Failure(kStatusInvalidImageFormat,
                       fmt::format("{} optional headers run past the PE data offset 0x{:X}", count, pe_data_offset));
    }
    if (security_info_offset < table_end || security_info_offset > pe_data_offset) {
        return Failure(kStatusInvalidImageFormat,
                       fmt::format("the security info offset 0x{:X} lies outside the header (0x{:X} to 0x{:X})",
                                   security_info_offset, table_end, pe_data_offset));
    }
    if (file_size < pe_data_offset || bytes.size() < pe_data_offset) {
        return Failure(kStatusInvalidImageFormat,
                       fmt::format("the header is truncated ({} of {} bytes)", std::min<uint64_t>(file_size, bytes.size()),
                                   pe_data_offset));
    }

    ImageHeaderInfo info;
    for (uint32_t index = 0; index < count; ++index) {
        const uint64_t entry = header::kSize + uint64_t{index} * kOptionalHeaderEntrySize;
        const uint32_t id = load_be<uint32_t>(at, entry);
        const uint32_t value = load_be<uint32_t>(at, entry + 4);
        const uint32_t size_class = id & 0xFFu;

        std::optional<Record> record;
        if (size_class > 0x01) {
            uint64_t length = uint64_t{size_class} * 4;
            if (size_class == 0xFF) {
                length = value >= table_end && uint64_t{value} + 4 <= pe_data_offset ? load_be<uint32_t>(at, value) : 0;
            }
            if (length < 4 || value < table_end || uint64_t{value} + length > pe_data_offset) {
                return Failure(kStatusInvalidImageFormat,
                               fmt::format("optional header 0x{:08X} has its record outside the header", id));
            }
            record = Record{value, static_cast<uint32_t>(length)};
        }

        switch (id) {
            case optional_header::kEntryPoint:
                if (value == 0) return Failure(kStatusInvalidImageFormat, "the entry point is 0");
                info.entry_point = value;
                break;
            case optional_header::kExecutionInfo:
                if (record->length < kExecutionInfoTitleId + 4) {
                    return Failure(kStatusInvalidImageFormat, "the execution info record is too short");
                }
                info.title_id = load_be<uint32_t>(at, record->offset + kExecutionInfoTitleId);
                break;
            case optional_header::kBaseFileFormat:
                return Failure(kStatusNotImplemented,
                               "this runtime cannot load a base file (the image has a base-file format header: "
                               "its code is encrypted or compressed)");
            case optional_header::kDeltaPatch:
                return Failure(kStatusNotImplemented, "this runtime cannot load a delta patch image");
            default:
                break;  // nothing this runtime needs
        }
    }
    if (file_size > pe_data_offset) {
        return Failure(kStatusNotImplemented,
                       fmt::format("this runtime cannot load the PE payload ({} bytes at 0x{:X})",
                                   file_size - pe_data_offset, pe_data_offset));
    }
    return info;
}

ImageHeaderInfo ReadImageFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return Failure(kStatusNotFound, fmt::format("no such file: {}", path.string()));
    }
    const uint64_t file_size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) return Failure(kStatusUnsuccessful, fmt::format("cannot open {}", path.string()));

    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(file_size, header::kSize)));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (bytes.size() == header::kSize && std::memcmp(bytes.data(), "XEX2", 4) == 0) {
        // The whole header, up to the PE data where the file has it.
        const uint64_t wanted = std::min<uint64_t>(load_be<uint32_t>(bytes.data(), header::kPeDataOffset), file_size);
        if (wanted > kLargestHeader) {
            return Failure(kStatusInvalidImageFormat, fmt::format("the header claims 0x{:X} bytes", wanted));
        }
        if (wanted > bytes.size()) {
            const size_t had = bytes.size();
            bytes.resize(static_cast<size_t>(wanted));
            file.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(wanted - had));
        }
    }
    if (!file) return Failure(kStatusUnsuccessful, fmt::format("cannot read {}", path.string()));
    return ReadImageHeader(bytes, file_size);
}

}  // namespace kivo::kernel::xex

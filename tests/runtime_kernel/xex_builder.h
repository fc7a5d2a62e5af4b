// Builds title image files: the magic, the five header words, the
// optional-header table, the records it points at, a small security info
// block and, when asked, bytes of PE payload after the header.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace runtime_kernel_test {

inline constexpr uint32_t kEntryPointHeader = 0x00010100u;     // value: the entry address
inline constexpr uint32_t kExecutionInfoHeader = 0x00040006u;  // record of 6 words; title id at +0xC
inline constexpr uint32_t kBaseFileFormatHeader = 0x000003FFu;  // record with its length first
inline constexpr uint32_t kExecutionInfoTitleId = 0xC;

struct OptionalHeader {
    uint32_t id;
    uint32_t value;               // used as is when record is empty
    std::vector<uint8_t> record;  // placed after the table; value becomes its offset
};

class XexBuilder {
public:
    XexBuilder& Add(OptionalHeader header) {
        headers_.push_back(std::move(header));
        return *this;
    }
    XexBuilder& WithPayload(uint32_t bytes) {
        payload_ = bytes;
        return *this;
    }

    std::vector<uint8_t> Build() const {
        const uint32_t table_end = 24 + 8 * static_cast<uint32_t>(headers_.size());
        std::vector<uint8_t> file(table_end);
        std::memcpy(file.data(), "XEX2", 4);
        uint32_t index = 0;
        for (const auto& header : headers_) {
            uint32_t value = header.value;
            if (!header.record.empty()) {
                value = static_cast<uint32_t>(file.size());
                file.insert(file.end(), header.record.begin(), header.record.end());
            }
            Put(file, 24 + 8 * index, header.id);
            Put(file, 24 + 8 * index + 4, value);
            ++index;
        }
        const uint32_t security_info = static_cast<uint32_t>(file.size());
        file.resize(file.size() + 16);  // security info: nothing the runtime reads
        const uint32_t pe_data = static_cast<uint32_t>(file.size());
        Put(file, 4, 0);  // module flags
        Put(file, 8, pe_data);
        Put(file, 12, 0);
        Put(file, 16, security_info);
        Put(file, 20, static_cast<uint32_t>(headers_.size()));
        file.resize(file.size() + payload_, 0xCC);
        return file;
    }

    static void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }

private:
    std::vector<OptionalHeader> headers_;
    uint32_t payload_ = 0;
};

// An execution-info record carrying a title id.
inline std::vector<uint8_t> ExecutionInfoRecord(uint32_t title_id) {
    std::vector<uint8_t> record(24);
    XexBuilder::Put(record, kExecutionInfoTitleId, title_id);
    return record;
}

}  // namespace runtime_kernel_test

// An "XPR2" resource package file written into guest memory for the tests of
// the package and its users: the header part holds the count, the
// directory, each entry's descriptor words and then the names; the data part
// is a byte pattern of the size asked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/byte_order.h"
#include "records/resource_package.h"
#include "support/guest_image.h"

namespace test_support {

struct PackageEntry {
    std::string type;  // four characters
    std::string name;
    std::vector<uint32_t> descriptor;  // the descriptor's words
};

struct PackageFile {
    uint32_t header_bytes = 0;
    uint32_t data_bytes = 0;
    std::vector<uint32_t> descriptor_offsets;  // from the header part's start
    std::vector<uint32_t> name_offsets;
};

inline uint32_t TypeWord(const std::string& type) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i) word = word << 8 | static_cast<uint8_t>(i < type.size() ? type[i] : ' ');
    return word;
}

// The byte the data part holds at offset i.
inline uint8_t DataByte(uint32_t i) { return static_cast<uint8_t>(i * 7 + 3); }

// The file's bytes and its layout, built on the host: the archive tests
// deliver the same files as the ones written straight into guest memory.
struct PackageBytes {
    PackageFile file;
    std::vector<uint8_t> bytes;
};

inline PackageBytes BuildPackageFile(const std::vector<PackageEntry>& entries, uint32_t data_bytes,
                                     uint32_t magic = resource_package::kMagic) {
    PackageBytes built;
    PackageFile& file = built.file;
    const uint32_t count = static_cast<uint32_t>(entries.size());
    uint32_t at = 4 + 16 * count;
    for (const PackageEntry& e : entries) {
        file.descriptor_offsets.push_back(at);
        at += 4 * static_cast<uint32_t>(e.descriptor.size());
    }
    for (const PackageEntry& e : entries) {
        file.name_offsets.push_back(at);
        at += static_cast<uint32_t>(e.name.size()) + 1;
    }
    file.header_bytes = (at + 3) & ~3u;
    file.data_bytes = data_bytes;
    // The header part's names end with a zero and its padding is zero.
    built.bytes.assign(12 + size_t{file.header_bytes} + data_bytes, 0);
    uint8_t* const bytes = built.bytes.data();
    uint8_t* const part = bytes + 12;
    guest::store_be<uint32_t>(bytes, 0, magic);
    guest::store_be<uint32_t>(bytes, 4, file.header_bytes);
    guest::store_be<uint32_t>(bytes, 8, data_bytes);
    guest::store_be<uint32_t>(part, 0, count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = 4 + 16 * i;
        guest::store_be<uint32_t>(part, entry, TypeWord(entries[i].type));
        guest::store_be<uint32_t>(part, entry + 4, file.descriptor_offsets[i]);
        guest::store_be<uint32_t>(part, entry + 8, 0x3E3E3E3Eu);
        guest::store_be<uint32_t>(part, entry + 12, file.name_offsets[i]);
        for (size_t k = 0; k < entries[i].descriptor.size(); ++k)
            guest::store_be<uint32_t>(part, file.descriptor_offsets[i] + 4 * k, entries[i].descriptor[k]);
        std::copy(entries[i].name.begin(), entries[i].name.end(), part + file.name_offsets[i]);
    }
    for (uint32_t i = 0; i < data_bytes; ++i) part[file.header_bytes + i] = DataByte(i);
    return built;
}

inline PackageFile WritePackageFile(const GuestImage& image, uint32_t address, const std::vector<PackageEntry>& entries,
                                    uint32_t data_bytes, uint32_t magic = resource_package::kMagic) {
    const PackageBytes built = BuildPackageFile(entries, data_bytes, magic);
    // Byte by byte, so that a file written near the top of the window wraps
    // at 2^32 as the guest's addresses do.
    for (size_t i = 0; i < built.bytes.size(); ++i)
        image.Write<uint8_t>(address + static_cast<uint32_t>(i), built.bytes[i]);
    return built.file;
}

// A texture descriptor of 13 words: the base address word at +32, the level
// word at +44 (levels - 1 in bits 6 to 9), the mip address word at +48.
inline std::vector<uint32_t> TextureDescriptor(uint32_t base_word, uint32_t levels, uint32_t mip_word) {
    std::vector<uint32_t> words(13, 0x11110000u);
    words[8] = base_word;
    words[11] = 0xFFFFFC3Fu | ((levels - 1) & 0xFu) << 6;
    words[12] = mip_word;
    return words;
}

// A package for the lookups: two textures whose types begin "TX", one whose
// type begins "TY" and one of another kind. Entry 2's name differs from entry
// 0's only in the case of its letters, and entry 3's equals entry 1's, which
// ends in a byte above 0x7F.
inline std::vector<PackageEntry> LookupEntries() {
    return {{"TXAA", "Wheel[1]", TextureDescriptor(0x1000, 1, 0)},
            {"TXZZ", "Caf\xC9", TextureDescriptor(0x2000, 2, 0x3000)},
            {"TYAA", "WHEEL[1]", {7, 8}},
            {"ABCD", "Caf\xC9", {9}}};
}

// The words of a package file that a hostile file sets to edge values: the
// header part's size H (+4), the data part's size D (+8) and the count N
// (+12); each entry's type, descriptor offset, third word and name offset;
// and the base address, level and mip address words of entry 0's texture
// descriptor (a file written with a TextureDescriptor first).
struct PackageField {
    std::string name;
    uint32_t file_offset;
};

inline std::vector<PackageField> PackageFields(const PackageFile& file, uint32_t entries) {
    std::vector<PackageField> fields = {{"H", 4}, {"D", 8}, {"N", 12}};
    const char* words[] = {"Type", "Descriptor", "Third", "Name"};
    for (uint32_t i = 0; i < entries; ++i)
        for (uint32_t w = 0; w < 4; ++w)
            fields.push_back({"Entry" + std::to_string(i) + words[w], 12 + 4 + 16 * i + 4 * w});
    for (const uint32_t word : {32u, 44u, 48u})
        fields.push_back({"Texture" + std::to_string(word), 12 + file.descriptor_offsets[0] + word});
    return fields;
}

// The values each field takes in turn: 0, 1, the header part's size H - 1
// and H, the greatest signed and the greatest unsigned word.
inline std::vector<uint32_t> PackageEdgeValues(const PackageFile& file) {
    const uint32_t h = file.header_bytes;
    return {0u, 1u, h - 1, h, 0x7FFFFFFFu, 0xFFFFFFFFu};
}

}  // namespace test_support

// Reads the chunks a recorder left in a command list back as text, one line
// per command, checking on the way that every byte the slot format leaves
// unwritten still holds the list's fill pattern.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/guest_image.h"

namespace handler_test {

struct DecodedChunk {
    uint32_t header = 0;
    uint32_t slots = 0;  // reserved one at a time: header, commands, items, end
    std::vector<std::string> commands;
};

class ChunkDecoder {
public:
    // Words the text shows by name (title floats, shader objects).
    ChunkDecoder(const test_support::GuestImage& image, std::map<uint32_t, std::string> names)
        : image_(image), names_(std::move(names)) {}

    // Decodes `count` chunks from `at`; failures of the format go to `errors`.
    std::vector<DecodedChunk> Decode(uint32_t at, size_t count);
    // Decodes commands up to `end` that belong to no chunk (a recorder's own run).
    std::vector<std::string> DecodeCommands(uint32_t at, uint32_t end);

    std::vector<std::string> errors;

private:
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    std::string Value(uint32_t word) const;
    bool Unwritten(uint32_t address, uint32_t length) const;
    // One command at `at`; moves `at` past it and its items.
    std::string Command(uint32_t& at, uint32_t& slots);

    const test_support::GuestImage& image_;
    std::map<uint32_t, std::string> names_;
};

}  // namespace handler_test

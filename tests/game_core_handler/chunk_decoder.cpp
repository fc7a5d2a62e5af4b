/*
 * Walks recorded commands in 16-byte slots and renders each as one string, such as 1[2] for id 1
 * with two items and a zero third word. Decode checks a chunk's header, calls Command until it
 * meets the end id 36, then goes straight on to the next chunk. Command advances the caller's
 * address and slot count by reference, so each call starts where the last one stopped. Format
 * violations are added to errors and decoding continues, except that a chunk with no end slot
 * stops Decode.
 */
#include "chunk_decoder.h"

#include "command_list/allocation.h"
#include "handler_fixture.h"

namespace handler_test {

namespace {
constexpr uint8_t kFill = 0xCD;
constexpr uint32_t kClearBlockBytes = 280;
}  // namespace

std::string ChunkDecoder::Value(uint32_t word) const {
    if (auto name = names_.find(word); name != names_.end()) return name->second;
    return std::to_string(word);
}

// A length of zero counts as unwritten; command 29 relies on that when its words fill the last
// slot exactly.
bool ChunkDecoder::Unwritten(uint32_t address, uint32_t length) const {
    for (uint32_t i = 0; i < length; ++i)
        if (image_.Read<uint8_t>(address + i) != kFill) return false;
    return true;
}

std::string ChunkDecoder::Command(uint32_t& at, uint32_t& slots) {
    const uint32_t id = Word(at), count = Word(at + 4), word = Word(at + 8);
    std::string text = std::to_string(id) + "[" + std::to_string(count) + "]";
    if (word != 0) text += " " + Hex(word);
    if (!Unwritten(at + 12, 4)) errors.push_back("command " + text + ": word +12 written");
    at += 16;
    ++slots;
    // Holds the text by reference, so a message shows the items decoded up to that point.
    auto item_error = [&](const char* what) { errors.push_back("command " + text + ": " + what); };
    for (uint32_t i = 0; i < count && id != 29; ++i) {
        const uint32_t item = at;
        switch (id) {
            case 1:
                text += " " + Value(Word(item)) + "=" + Value(Word(item + 4));
                if (!Unwritten(item + 8, 8)) item_error("render-state item +8 written");
                break;
            case 2:
                text += " " + Value(Word(item)) + "." + Value(Word(item + 4)) + "=" + Value(Word(item + 8));
                if (!Unwritten(item + 12, 4)) item_error("sampler item +12 written");
                break;
            case 7:
                text += " " + Hex(image_.Read<uint64_t>(item)) + Hex(image_.Read<uint64_t>(item + 8));
                break;
            case 8:
            case 9:
                text += " " + Value(Word(item));
                if (!Unwritten(item + 4, 12)) item_error("shader item +4 written");
                break;
            case 23:
                text += " " + Value(Word(item)) + "=" + Value(Word(item + 4));
                if (!Unwritten(item + 8, 8)) item_error("target item +8 written");
                break;
            case 26: {
                // The last word read, at +276, ends at byte 280, which is the size stepped over
                // below.
                text += " rects " + Value(Word(item + 4)) + " flags " + Value(Word(item + 8)) + " colour " +
                        Hex(Word(item + 268)) + " depth " + Value(Word(item + 272)) + " stencil " +
                        Value(Word(item + 276)) + (Word(item) == 0 ? "" : " word0 set");
                if (!Unwritten(item + 12, 256)) item_error("clear block +12..+267 written");
                // The block is not among the one-slot reservations.
                at += command_list::SlotsForBytes(kClearBlockBytes) * 16;
                continue;
            }
            case 30:
                text += " " + std::to_string(image_.Read<uint16_t>(item)) + "," +
                        std::to_string(image_.Read<uint16_t>(item + 2)) + " " +
                        std::to_string(image_.Read<uint16_t>(item + 4)) + "x" +
                        std::to_string(image_.Read<uint16_t>(item + 6)) + " z " + Value(Word(item + 8)) + ".." +
                        Value(Word(item + 12));
                break;
            case 34:
            case 35:
                if (!Unwritten(item, 16)) item_error("target save slot written");
                break;
            default:
                // An unknown id is still stepped over at one slot per item, so decoding can go on.
                item_error("unknown command");
        }
        at += 16;
        ++slots;
    }
    if (id == 29) {  // one word per item, a slot per four
        for (uint32_t i = 0; i < count; ++i) text += " " + Hex(Word(at + 4 * i));
        // Rounds up to whole slots: five words take (5 + 3) / 4 = 2 slots, or 32 bytes, and the 12
        // bytes after the 20 in use must still hold the fill.
        const uint32_t used = (count + 3) / 4;
        if (!Unwritten(at + 4 * count, used * 16 - 4 * count)) item_error("target mask slot tail written");
        at += used * 16;
        slots += used;
    }
    return text;
}

std::vector<DecodedChunk> ChunkDecoder::Decode(uint32_t at, size_t count) {
    std::vector<DecodedChunk> chunks;
    for (size_t c = 0; c < count; ++c) {
        DecodedChunk chunk;
        chunk.header = at;
        const std::string name = "chunk " + std::to_string(c + 1);
        if (image_.Read<uint16_t>(at + 2) != 5 || Word(at + 4) != 0) errors.push_back(name + ": header not kind 5, 0");
        if (!Unwritten(at, 2) || !Unwritten(at + 8, 8)) errors.push_back(name + ": header bytes written");
        at += 16;
        chunk.slots = 1;
        for (int guard = 0; Word(at) != 36; ++guard) {
            // Bounds the walk at 65 commands (guard 0 to 64). A chunk that has not reached id 36
            // by then is left out of the result, and the chunks before it are returned.
            if (guard > 64) {
                errors.push_back(name + ": no end slot");
                return chunks;
            }
            chunk.commands.push_back(Command(at, chunk.slots));
        }
        if (Word(at + 4) != 0 || Word(at + 8) != 0 || !Unwritten(at + 12, 4)) errors.push_back(name + ": end slot");
        at += 16;
        // A chunk holding one render-state command with two items comes to 1 + 1 + 2 + 1 = 5
        // slots.
        ++chunk.slots;
        chunks.push_back(chunk);
    }
    return chunks;
}

// A command that starts before `end` is decoded whole, so `end` has to lie on a command boundary.
// Command needs a slot counter, but the total is dropped here.
std::vector<std::string> ChunkDecoder::DecodeCommands(uint32_t at, uint32_t end) {
    std::vector<std::string> commands;
    uint32_t slots = 0;
    while (at < end) commands.push_back(Command(at, slots));
    return commands;
}

}  // namespace handler_test

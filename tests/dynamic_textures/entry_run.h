// DynamicTexture::BuildEntry run on one file in a canary-filled image and
// checked against the host decoder: the entry's header and pixels, the
// error line once per refused file, the file's bytes untouched, and no byte
// written outside the entry and the heap blocks the run took (every byte of
// the heap's first pages outside them keeps the canary; a block's bytes past
// its size stay zero).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "texture_fixture.h"

namespace dynamic_textures_test {

struct PageBlock {
    uint32_t address;
    uint32_t size;
};

// Records VirtualAlloc's calls that reach the page layer (the suite's
// stand-in) with the blocks they took, into `blocks`.
void RecordPageBlocks(test_support::FakeCallees& fakes, std::vector<PageBlock>& blocks);

class EntryWorld : public TextureWorld {
public:
    // Where the tests place the file, its size word and the entry.
    static constexpr uint32_t kFile = kScratch + 0x10000;
    static constexpr uint32_t kSizeWord = kScratch + 0x100;
    static constexpr uint32_t kEntry = kScratch + 0x200;      // 20-byte header
    static constexpr uint32_t kPixelWord = kScratch + 0x220;
    static constexpr uint32_t kAfterFile = 0x1000;  // canary bytes after the file
    static constexpr uint32_t kHeapScan = 0x100000; // heap bytes checked

    EntryWorld();

    // VirtualAlloc's calls since the last Reset, with the blocks it gave.
    const std::vector<PageBlock>& Blocks() const { return blocks_; }
    // The next VirtualAlloc call (counted from 0 after the last Reset) that
    // answers 0 instead of a block; -1: none.
    void FailAllocation(int n) { fail_at_ = n; }
    // From now on VirtualAlloc call n (from 0 after each Reset) answers
    // place[n] when it has one (a block the test chose, never freed to the
    // heap: VirtualFree of it answers 1 and does nothing).
    void PlaceBlocks(std::vector<uint32_t> place) { place_ = std::move(place); }

    struct Outcome {
        uint32_t result = 0;
        uint32_t pixel_word = 0;
        std::vector<uint8_t> header;
        std::vector<uint32_t> argb;   // width x height words read back
        size_t error_lines = 0;
        std::string outside;          // "" when nothing was written outside
    };
    // Places `file` at `at` (canary after it), runs BuildEntry with the size
    // word `size` and checks the writes. The pixel buffer is freed after.
    Outcome Run(const std::vector<uint8_t>& file, uint32_t size, uint32_t at = kFile);

    // The run checked against the host decoder in full; "" when all agree.
    std::string Check(const std::vector<uint8_t>& file, uint32_t size, uint32_t at = kFile);

private:
    std::string HeapWrites(uint32_t heap) const;

    std::vector<PageBlock> blocks_;
    int fail_at_ = -1;
    std::vector<uint32_t> place_;
    int calls_ = 0;
};

}  // namespace dynamic_textures_test

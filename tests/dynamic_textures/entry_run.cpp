/*
 * Runs the guest's entry builder on a TGA file placed in guest memory and compares the result with
 * a host decoder. The constructor puts fakes over the page allocator and its free, so a run can
 * fail a chosen allocation, place a block at a chosen address or pass through to the real heap.
 * Run surrounds the inputs and outputs with canary bytes, makes the call and gathers the outcome,
 * including the first stray write. Check turns that outcome into a message, empty when everything
 * agrees.
 */
#include "entry_run.h"

#include <algorithm>
#include <cstring>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/tga_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "tga_files.h"

// In the linker's wrap convention these names reach the real functions, so a fake can forward to
// one without calling itself.
extern "C" void __real_sub_82295398(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82295330(PPCContext& __restrict ctx, uint8_t* base);

namespace dynamic_textures_test {
namespace {

constexpr uint32_t kPage = 0x1000;
constexpr const char* kRefusedLine = "refused: ";

// Adds in 64 bits so that a size near 4 GiB doesn't wrap before the mask. 1 and 0x1000 both give
// 0x1000, and 0 stays 0.
uint32_t RoundUp(uint32_t size) { return static_cast<uint32_t>((uint64_t{size} + kPage - 1) & ~uint64_t{kPage - 1}); }

}  // namespace

// The fake keeps a reference to the list, so the list must outlive it.
void RecordPageBlocks(test_support::FakeCallees& fakes, std::vector<PageBlock>& blocks) {
    fakes.BindBody(0x82295398u, [&blocks](PPCContext& ctx, uint8_t* base) {
        // Read before the call, which may change the registers.
        const uint32_t size = static_cast<uint32_t>(ctx.r4);
        __real_sub_82295398(ctx, base);
        blocks.push_back({static_cast<uint32_t>(ctx.r3), size});
    });
}

EntryWorld::EntryWorld() {
    // The heap's range is known once it has handed out a block.
    memory::FreePages(memory::AllocPages(kPage, kPage));
    fakes_.BindBody(0x82295398u, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t size = static_cast<uint32_t>(ctx.r4);
        const int n = calls_++;
        // Calls count from 0 within a run. A failure takes priority over a placement and records
        // no block.
        if (n == fail_at_) {
            ctx.r3 = 0;
            return;
        }
        if (n < static_cast<int>(place_.size())) {
            ctx.r3 = place_[n];
            // Cleared because HeapWrites expects zeros past a block's size.
            std::memset(base + place_[n], 0, size);
            blocks_.push_back({place_[n], size});
            return;
        }
        __real_sub_82295398(ctx, base);
        blocks_.push_back({static_cast<uint32_t>(ctx.r3), size});
    });
    fakes_.BindBody(0x82295330u, [this](PPCContext& ctx, uint8_t* base) {
        // Placed blocks never came from the heap, so freeing one just reports success.
        for (uint32_t placed : place_)
            if (placed == static_cast<uint32_t>(ctx.r3)) {
                ctx.r3 = 1;
                return;
            }
        __real_sub_82295330(ctx, base);
    });
}

EntryWorld::Outcome EntryWorld::Run(const std::vector<uint8_t>& file, uint32_t size, uint32_t at) {
    blocks_.clear();
    calls_ = 0;
    const uint32_t heap = heap_.RangeBase();
    // Must come before the call, since HeapWrites later takes any other byte outside the blocks as
    // a stray write.
    std::memset(image_.base() + heap, kCanary, kHeapScan);
    const uint64_t file_end = uint64_t{at} + file.size();
    // Stops the trailing canary at the 4 GiB end of guest memory for a file placed near the top.
    const uint64_t after = std::min<uint64_t>(kAfterFile, 0x100000000ull - file_end);
    Fill(at - 64, 64);
    PutBytes(at, file);
    Fill(static_cast<uint32_t>(file_end), after);
    Fill(kSizeWord - 16, 0x200);
    // Written after the fill, which covers this word too.
    PutW(kSizeWord, size);
    Outcome o;
    {
        test_support::LogFileCapture log("qel_tga");
        o.result = Call32(&sub_820ED020, {kEntry, at, kSizeWord, kPixelWord});
        o.error_lines = test_support::Occurrences(log.Text(), kRefusedLine);
    }
    o.pixel_word = W(kPixelWord);
    o.header = Bytes(kEntry, tga_header::kSize);
    // The cast keeps the product of two 16-bit sizes unsigned; 65535 * 65535 fits in 32 bits.
    const uint32_t pixels = uint32_t{H(kEntry + tga_header::kWidth)} * H(kEntry + tga_header::kHeight);
    if (o.pixel_word != 0)
        for (uint32_t i = 0; i < pixels; ++i) o.argb.push_back(W(o.pixel_word + 4 * i));

    // Nothing outside: the file and the canary around it and the entry.
    std::string& out = o.outside;
    // The checks run in turn and the first finding is kept.
    if (Bytes(at, static_cast<uint32_t>(file.size())) != file) out = "the file's bytes changed";
    if (out.empty()) out = FirstChanged(at - 64, 64);
    if (out.empty()) out = FirstChanged(static_cast<uint32_t>(file_end), after);
    if (out.empty()) out = FirstChanged(kSizeWord - 16, 16);
    if (out.empty() && W(kSizeWord) != size) out = "the size word changed";
    if (out.empty()) out = FirstChanged(kSizeWord + 4, kEntry - kSizeWord - 4);
    if (out.empty()) out = FirstChanged(kEntry + tga_header::kSize, kPixelWord - kEntry - tga_header::kSize);
    if (out.empty()) out = FirstChanged(kPixelWord + 4, kSizeWord + 0x200 - 16 - kPixelWord - 4);
    // The heap's first pages: canary outside the blocks, zero past a
    // block's size.
    if (out.empty()) out = HeapWrites(heap);
    // Comes after the heap scan, and the range test leaves out placed blocks.
    if (o.pixel_word != 0 && memory::InRange(o.pixel_word)) memory::FreePages(o.pixel_word);
    return o;
}

std::string EntryWorld::HeapWrites(uint32_t heap) const {
    std::vector<PageBlock> blocks;
    // An address below the heap wraps to a large difference and drops out as well.
    for (const PageBlock& b : blocks_)
        if (b.address - heap < kHeapScan) blocks.push_back(b);
    // The cursor walk below needs ascending addresses.
    std::sort(blocks.begin(), blocks.end(), [](const PageBlock& a, const PageBlock& b) { return a.address < b.address; });
    const uint8_t* host = image_.base();
    auto first_not = [&](uint32_t from, uint32_t to, uint8_t value) -> std::string {
        const uint8_t* at = std::find_if(host + from, host + to, [value](uint8_t b) { return b != value; });
        return at == host + to ? "" : "0x" + Hex(static_cast<uint32_t>(at - host));
    };
    uint32_t cursor = heap;
    for (const PageBlock& b : blocks) {
        if (b.address > cursor)
            if (std::string at = first_not(cursor, b.address, kCanary); !at.empty())
            return "heap byte at " + at + " outside every block was written";
        // A block of 0x1234 bytes takes 0x2000, and its last 0xDCC bytes must still be zero.
        const uint32_t end = b.address + RoundUp(b.size);
        if (std::string at = first_not(b.address + b.size, end, 0); !at.empty())
            return "heap byte at " + at + " past the block at 0x" + Hex(b.address) + " was written";
        cursor = std::max(cursor, end);
    }
    if (std::string at = first_not(cursor, heap + kHeapScan, kCanary); !at.empty())
        return "heap byte at " + at + " outside every block was written";
    return "";
}

std::string EntryWorld::Check(const std::vector<uint8_t>& file, uint32_t size, uint32_t at) {
    const Outcome o = Run(file, size, at);
    const HostEntry host = HostDecode(file, size, at, kCanary);
    // Stray writes are reported ahead of any wrong result.
    if (!o.outside.empty()) return o.outside;
    // The answer must be 1 even for a refused file; refusal shows in the error line and the zero
    // pixel word.
    if (o.result != 1) return "BuildEntry answered " + std::to_string(o.result);
    if (o.error_lines != (host.refused ? 1u : 0u))
        return std::to_string(o.error_lines) + " error lines, the host " + (host.refused ? "refuses" : "decodes");
    // The header's bytes +3 and +9 are never written (they come from the
    // stack record's).
    for (uint32_t i = 0; i < tga_header::kSize; ++i)
        if (i != tga_header::kUnwritten3 && i != tga_header::kUnwritten9 && o.header[i] != host.header[i])
            return "the entry's header byte " + std::to_string(i) + " differs from the host's";
    if (host.refused) return o.pixel_word == 0 ? "" : "a refused file left a pixel buffer";
    if (o.pixel_word == 0) return "a decoded file left no pixel buffer";
    if (o.argb != host.argb) {
        for (size_t i = 0; i < o.argb.size(); ++i)
            if (o.argb[i] != host.argb[i])
                return "pixel " + std::to_string(i) + " is 0x" + Hex(o.argb[i]) + ", the host's 0x" + Hex(host.argb[i]);
    }
    return "";
}

}  // namespace dynamic_textures_test

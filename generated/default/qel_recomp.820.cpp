// Translated functions: the camera animations' loading and release. Load
// asks the archive for a resource into fresh pages; OnLoaded, the archive's
// completion (on its streaming thread), parses the chunk chain into chunk
// and channel records with their own copies of the samples and appends the
// entry to the table; ReleaseAll frees every entry last first, Clear forgets
// them. And the platform library's block copy the parser copies samples
// with.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "base/log.h"
#include "camera_anim_table.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_animations.h"

namespace ca = camera_anims;
namespace cf = camera_anims::file;
namespace fn = camera_anims::fn;

using namespace ppc_ops;

namespace {

// Frames.
constexpr uint32_t kLoadFrame = 128;       // r28..r31
constexpr uint32_t kOnLoadedFrame = 416;   // r27..r31, the entry at +96
constexpr uint32_t kOnLoadedEntry = 96;
constexpr uint32_t kParseFrame = 144;      // r26..r31
constexpr uint32_t kReleaseFrame = 400;    // r29..r31, the entry at +80
constexpr uint32_t kReleaseEntry = 80;
constexpr uint32_t kFreeChunkFrame = 112;  // r30, r31
constexpr uint32_t kFreeSamplesFrame = 96;  // r31
static_assert(kOnLoadedEntry + ca::entry::kSize + 5 * 8 + 8 <= kOnLoadedFrame);
static_assert(kReleaseEntry + ca::entry::kSize + 3 * 8 + 8 <= kReleaseFrame);

// Return addresses.
constexpr uint32_t kLoadAfterSize = fn::kLoad + 0x18;
constexpr uint32_t kLoadAfterCookie = fn::kLoad + 0x30;
constexpr uint32_t kLoadAfterBuffer = fn::kLoad + 0x44;
constexpr uint32_t kLoadAfterRequest = fn::kLoad + 0x64;
constexpr uint32_t kLoadAfterDrop = fn::kLoad + 0x70;
constexpr uint32_t kOnLoadedAfterParse = fn::kOnLoaded + 0x30;
constexpr uint32_t kOnLoadedAfterCopy = fn::kOnLoaded + 0x74;
constexpr uint32_t kOnLoadedAfterDropChunk = fn::kOnLoaded + 0x7C;
constexpr uint32_t kOnLoadedAfterDropRecord = fn::kOnLoaded + 0x84;
constexpr uint32_t kOnLoadedAfterCookie = fn::kOnLoaded + 0x98;
constexpr uint32_t kOnLoadedAfterBuffer = fn::kOnLoaded + 0xA8;
constexpr uint32_t kParseAfterRecord = fn::kParseChunk + 0x20;
constexpr uint32_t kParseAfterChannel = fn::kParseChunk + 0xB0;
constexpr uint32_t kParseAfterSamples = fn::kParseChunk + 0xE8;
constexpr uint32_t kParseAfterFill = fn::kParseChunk + 0x100;
constexpr uint32_t kParseAfterCopy = fn::kParseChunk + 0x114;
constexpr uint32_t kParseAfterDropChannel = fn::kParseChunk + 0x170;
constexpr uint32_t kParseAfterDropChunk = fn::kParseChunk + 0x180;
constexpr uint32_t kParseAfterDropRecord = fn::kParseChunk + 0x18C;
constexpr uint32_t kReleaseAfterCopy = fn::kReleaseAll + 0x40;
constexpr uint32_t kReleaseAfterFreeChunk = fn::kReleaseAll + 0x68;
constexpr uint32_t kReleaseAfterRecord = fn::kReleaseAll + 0x78;
constexpr uint32_t kFreeChunkAfterSamples = fn::kFreeChunk + 0x2C;
constexpr uint32_t kFreeChunkAfterRecord = fn::kFreeChunk + 0x3C;
constexpr uint32_t kFreeSamplesAfterFree = fn::kFreeSamples + 0x28;

// VirtualAlloc(0, r4 bytes, commit, read-write) -> r3.
void AllocatePages(PPCContext& ctx, uint8_t* base, uint64_t size, uint32_t return_address) {
    ctx.r3 = 0;                      // li r3,0
    ctx.r4 = size;
    ctx.r5 = ca::pages::kCommit;     // li r5,4096
    ctx.r6 = ca::pages::kReadWrite;  // li r6,4
    Call(ctx, base, &sub_82295398, return_address);  // VirtualAlloc
}

// VirtualFree(r3 block, 0, release).
void FreePages(PPCContext& ctx, uint8_t* base, uint64_t block, uint32_t return_address) {
    ctx.r3 = block;
    ctx.r4 = 0;                    // li r4,0
    ctx.r5 = ca::pages::kRelease;  // li r5,-32768; clrlwi r5,r5,16
    Call(ctx, base, &sub_82295330, return_address);  // VirtualFree
}

// qel-fix: the title takes a resource's words as they come: a 65th chunk
// writes over the entry's count and the next entry, a chain without an end
// chunk walks on through memory, and header, body and data sizes move the
// walk anywhere. OnLoaded checks the chain before parsing it: every chunk's
// 48-byte header and every channel's five header words and its samples lie
// inside the buffer, at most 64 chunks ending with a type-14 chunk, at most
// 64 channels a chunk, and at least one sample a channel (a frame reads a
// channel's last sample at most). The sums are taken without wrapping.
// Returns the reason of a refusal, nullptr for a chain that may be parsed.
const char* Refusal(uint8_t* base, uint32_t buffer, uint64_t size) {
    uint64_t chunk = 0;
    for (uint32_t n = 0;; ++n) {
        if (n == ca::entry::kChunkCapacity) return "more than 64 chunks, or no end chunk within 64";
        if (chunk + cf::kChunkHeaderCopy > size) return "a chunk header past the buffer's end";
        const uint32_t at = buffer + static_cast<uint32_t>(chunk);
        const uint32_t type = PPC_LOAD_U32(at + cf::kChunkType);
        const uint64_t header = PPC_LOAD_U32(at + cf::kChunkHeaderSize);
        const uint64_t body = PPC_LOAD_U32(at + cf::kChunkBodySize);
        const uint32_t channels = PPC_LOAD_U32(at + cf::kChunkChannels);
        if (channels > ca::chunk::kChannelCapacity) return "more than 64 channels in a chunk";
        uint64_t channel = chunk + header;
        for (uint32_t c = 0; c < channels; ++c) {
            if (channel + cf::kChannelHeaderCopy > size) return "a channel header past the buffer's end";
            const uint32_t ch = buffer + static_cast<uint32_t>(channel);
            const uint64_t channel_header = PPC_LOAD_U32(ch + cf::kChannelHeaderSize);
            const uint64_t data = PPC_LOAD_U32(ch + cf::kChannelDataSize);
            if (data < 4) return "a channel without a sample";
            if (channel + channel_header + data > size) return "a channel's samples past the buffer's end";
            channel += channel_header + data;
        }
        if (type == ca::chunk_type::kEnd) return nullptr;
        chunk += header + body;
    }
}

// The chunks an entry (at `entry`) holds, freed last first as ReleaseAll
// frees them: what a dropped load had parsed. Each chunk is held in the
// caller's saved register `reg` across the calls.
void DropChunks(PPCContext& ctx, uint8_t* base, uint32_t entry, int reg, uint32_t after_chunk,
                uint32_t after_record) {
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(entry + ca::entry::kChunkCount);  // lwz r11,260(entry)
        if (U32(ctx.r11) == 0) break;                             // cmpwi r11,0; beq
        ctx.r11 = U32(ctx.r11) - 1;                               // addi r11,r11,-1
        PPC_STORE_U32(entry + ca::entry::kChunkCount, U32(ctx.r11));
        ctx.gpr(reg) = PPC_LOAD_U32(entry + ca::entry::kChunks + 4 * U32(ctx.r11));
        ctx.r3 = ctx.gpr(reg);
        Call(ctx, base, &sub_82150098, after_chunk);  // CameraAnims::FreeChunk
        FreePages(ctx, base, ctx.gpr(reg), after_record);
    }
}

}  // namespace

// sub_82295890, the platform library's block copy (r3 destination, r4
// source, r5 bytes) -> r3 the destination: doublewords while eight or more
// bytes are left, then bytes, front to back.
// qel-fix: the library's copy moves whatever range it is given; here a
// source or destination range that passes 2^32 is refused with an error line
// and nothing is copied, so that no byte leaves the guest window.
PPC_FUNC_IMPL(__imp__sub_82295890) {
    const uint64_t to = U32(ctx.r3), from = U32(ctx.r4), n = U32(ctx.r5);
    if (to + n > (uint64_t{1} << 32) || from + n > (uint64_t{1} << 32)) {
        base::Log(base::LogLevel::kError,
                  "block copy: {} bytes from {:#010x} to {:#010x} pass the end of guest memory; nothing is copied",
                  n, from, to);
        return;
    }
    ctx.r11 = ctx.r3;   // mr r11,r3
    ctx.r10 = ctx.r4;   // mr r10,r4
    ctx.r9 = ctx.r5;    // mr r9,r5
    while (U32(ctx.r9) >= 8) {  // cmplwi r9,8; blt
        ctx.r8 = PPC_LOAD_U64(U32(ctx.r10));  // ld r8,0(r10)
        PPC_STORE_U64(U32(ctx.r11), ctx.r8);  // std r8,0(r11)
        ctx.r10 = U32(ctx.r10) + 8;
        ctx.r11 = U32(ctx.r11) + 8;
        ctx.r9 = U32(ctx.r9) - 8;
    }
    while (U32(ctx.r9) != 0) {  // cmplwi r9,0; beq
        ctx.r8 = PPC_LOAD_U8(U32(ctx.r10));  // lbz r8,0(r10)
        PPC_STORE_U8(U32(ctx.r11), static_cast<uint8_t>(ctx.r8));
        ctx.r10 = U32(ctx.r10) + 1;
        ctx.r11 = U32(ctx.r11) + 1;
        ctx.r9 = U32(ctx.r9) - 1;
    }
}

// sub_82150B10 CameraAnims::Load(r3 id): size = Archive::ResourceSize(id); a
// cookie holding the id and a buffer of size bytes from the page allocator;
// Archive::ResourceById(id, buffer, CameraAnims::OnLoaded, cookie, 0, 0).
// qel-fix: the cookie carries the resource's size beside its id (8 bytes in
// place of 4), so that the completion can check the chain against the buffer.
// qel-fix: the title uses both allocations unchecked; here a refused one
// drops the load with one error line, the cookie freed when the buffer is
// refused.
PPC_FUNC_IMPL(__imp__sub_82150B10) {
    guest_frames::Open(ctx, base, kLoadFrame, 4);
    ctx.r31 = ctx.r3;                                   // mr r31,r3: id
    Call(ctx, base, &sub_820A0678, kLoadAfterSize);     // Archive::ResourceSize
    ctx.r30 = U32(ctx.r3);                              // mr r30,r3: size
    AllocatePages(ctx, base, ca::pages::kCookieSize + 4, kLoadAfterCookie);
    ctx.r29 = U32(ctx.r3);                              // mr r29,r3: cookie
    if (U32(ctx.r29) == 0) {
        base::Log(base::LogLevel::kError, "CameraAnims::Load: no memory for the cookie of animation {}; not loaded",
                  U32(ctx.r31));
        guest_frames::Close(ctx, base, kLoadFrame, 4);
        return;
    }
    AllocatePages(ctx, base, ctx.r30, kLoadAfterBuffer);
    ctx.r28 = U32(ctx.r3);                              // mr r28,r3: buffer
    if (U32(ctx.r28) == 0) {
        base::Log(base::LogLevel::kError,
                  "CameraAnims::Load: no memory for the {} bytes of animation {}; not loaded", U32(ctx.r30),
                  U32(ctx.r31));
        FreePages(ctx, base, ctx.r29, kLoadAfterDrop);
        guest_frames::Close(ctx, base, kLoadFrame, 4);
        return;
    }
    PPC_STORE_U32(U32(ctx.r29) + 0, U32(ctx.r31));     // stw r31,0(r29): the id
    PPC_STORE_U32(U32(ctx.r29) + 4, U32(ctx.r30));     // stw r30,4(r29): the size
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r28;
    ctx.r5 = fn::kOnLoaded;                             // lis r5; addi r5: CameraAnims::OnLoaded
    ctx.r6 = ctx.r29;
    ctx.r7 = 0;
    ctx.r8 = 0;
    Call(ctx, base, &sub_8209DE48, kLoadAfterRequest);  // Archive::ResourceById
    guest_frames::Close(ctx, base, kLoadFrame, 4);
}

// sub_82150878 CameraAnims::OnLoaded(r4 buffer, r6 cookie), the archive's
// completion: an entry in the frame with the cookie's id and no chunks;
// ParseChunk of each chunk from the buffer's start appended to it, up to and
// including the type-14 chunk, each next chunk header size + body size on;
// the entry copied into the slot the count names and the count raised; the
// cookie freed, then the buffer.
// qel-fix: the chain is checked first (Refusal above); a refused resource,
// a failed allocation while parsing, or a table already holding 256 entries
// (whose entry 256 would overwrite the count word) drops the load: what it
// parsed is freed, no entry is added, one error line names the id.
// qel-fix: the title raises the count before it copies the entry, so a
// reader could find a half-written entry, and an append racing ReleaseAll or
// Clear loses a count; the copy comes first, the count is stored with
// release order, and the append holds the table's mutex.
PPC_FUNC_IMPL(__imp__sub_82150878) {
    guest_frames::Open(ctx, base, kOnLoadedFrame, 5);
    ctx.r31 = U32(ctx.r4);                              // mr r31,r4: buffer
    ctx.r30 = U32(ctx.r6);                              // mr r30,r6: cookie
    ctx.r29 = U32(ctx.r1) + kOnLoadedEntry;             // addi r29,r1,96: the entry
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + 0);           // lwz r11,0(r30): id
    PPC_STORE_U32(U32(ctx.r29) + ca::entry::kId, U32(ctx.r11));
    ctx.r10 = 0;                                        // li r10,0
    PPC_STORE_U32(U32(ctx.r29) + ca::entry::kChunkCount, 0);
    const uint32_t id = U32(ctx.r11);
    const uint32_t size = PPC_LOAD_U32(U32(ctx.r30) + 4);

    const char* dropped = Refusal(base, U32(ctx.r31), size);
    if (dropped == nullptr) {
        ctx.r28 = ctx.r31;                              // mr r28,r31: the chunk
        for (;;) {
            ctx.r3 = ctx.r28;
            Call(ctx, base, &sub_82150100, kOnLoadedAfterParse);  // CameraAnims::ParseChunk
            if (U32(ctx.r3) == 0) {
                dropped = "no memory for its chunks";
                break;
            }
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ca::entry::kChunkCount);  // lwz r11,260(r29)
            ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29) + ctx.r29;                   // rlwinm; add
            PPC_STORE_U32(U32(ctx.r10) + ca::entry::kChunks, U32(ctx.r3));   // stw r3,4(r10)
            ctx.r11 = U32(ctx.r11) + 1;                                      // addi r11,r11,1
            PPC_STORE_U32(U32(ctx.r29) + ca::entry::kChunkCount, U32(ctx.r11));
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + cf::kChunkType);           // lwz r11,0(r28)
            if (U32(ctx.r11) == ca::chunk_type::kEnd) break;                 // cmpwi r11,14; beq
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + cf::kChunkHeaderSize);     // lwz r10,4(r28)
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r28) + cf::kChunkBodySize);        // lwz r9,8(r28)
            ctx.r11 = U32(ctx.r10 + ctx.r9);                                 // add r11,r10,r9
            ctx.r28 = U32(ctx.r28 + ctx.r11);                                // add r28,r28,r11
        }
    }
    if (dropped == nullptr) {
        std::lock_guard lock(camera_anim_table::Mutex());
        ctx.r27 = camera_anim_table::LoadCount(base);   // lwz r27,count
        if (U32(ctx.r27) >= ca::kCapacity) {
            dropped = "the table already holds 256 animations";
        } else {
            ctx.r3 = ca::kTable + U32(ctx.r27) * ca::entry::kSize;  // mulli r3,r27,264; add r3,r3,table
            ctx.r4 = ctx.r29;
            ctx.r5 = ca::entry::kSize;                               // li r5,264
            Call(ctx, base, &sub_825A7410, kOnLoadedAfterCopy);      // memcpy
            ctx.r27 = U32(ctx.r27) + 1;                              // addi r27,r27,1
            camera_anim_table::StoreCount(base, U32(ctx.r27));       // stw r27,count (release)
        }
    }
    if (dropped != nullptr) {
        base::Log(base::LogLevel::kError, "CameraAnims::OnLoaded: animation {} is not loaded: {}", id, dropped);
        DropChunks(ctx, base, U32(ctx.r29), 28, kOnLoadedAfterDropChunk, kOnLoadedAfterDropRecord);
    }
    FreePages(ctx, base, ctx.r30, kOnLoadedAfterCookie);
    FreePages(ctx, base, ctx.r31, kOnLoadedAfterBuffer);
    guest_frames::Close(ctx, base, kOnLoadedFrame, 5);
}

// sub_82150100 CameraAnims::ParseChunk(r3 chunk in the file) -> r3 the new
// CameraAnimChunk: a 340-byte record, +48..+79 and the channel count zero,
// the header's 12 words over +0..+47; then for each of the header's channels
// a 64-byte channel record (+20..+63 zero, the channel's five words over
// +0..+19) and a sample array of data size bytes, zero-filled and the
// samples copied in, appended to the record's channel array; the next
// channel header size + data size on.
// qel-fix: the title uses every allocation unchecked (a 0 sample array is
// zeroed and copied into at guest 0); here a refused one frees what the
// chunk took and answers 0, which drops the load.
PPC_FUNC_IMPL(__imp__sub_82150100) {
    guest_frames::Open(ctx, base, kParseFrame, 6);
    ctx.r31 = U32(ctx.r3);                                // mr r31,r3: the file's chunk
    AllocatePages(ctx, base, ca::chunk::kSize, kParseAfterRecord);
    ctx.r30 = U32(ctx.r3);                                // mr r30,r3: the record
    if (U32(ctx.r30) == 0) {
        guest_frames::Close(ctx, base, kParseFrame, 6);
        return;
    }
    ctx.r11 = 0;                                          // li r11,0
    for (uint32_t w = 0; w < ca::chunk::kZeroedWords; ++w)
        PPC_STORE_U32(U32(ctx.r30) + ca::chunk::kZeroed + 4 * w, 0);  // stw r11,48+4w(r30)
    PPC_STORE_U32(U32(ctx.r30) + ca::chunk::kChannelCount, 0);        // stw r11,336(r30)
    for (uint32_t w = 0; w < cf::kChunkHeaderWords; ++w) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + 4 * w);     // lwz r10,4w(r31)
        PPC_STORE_U32(U32(ctx.r30) + 4 * w, U32(ctx.r10));  // stw r10,4w(r30)
    }
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + cf::kChunkChannels);  // lwz r28,12(r31)
    if (U32(ctx.r28) == 0) {                              // cmpwi r28,0; beq
        ctx.r3 = ctx.r30;
        guest_frames::Close(ctx, base, kParseFrame, 6);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + cf::kChunkHeaderSize);  // lwz r11,4(r31)
    ctx.r29 = U32(ctx.r31 + ctx.r11);                     // add r29,r31,r11: the channel
    bool refused = false;
    do {
        AllocatePages(ctx, base, ca::channel::kSize, kParseAfterChannel);
        ctx.r27 = U32(ctx.r3);                            // mr r27,r3: the channel record
        if (U32(ctx.r27) == 0) {
            refused = true;
            break;
        }
        for (uint32_t at = ca::channel::kZeroed; at < ca::channel::kSize; at += 4)
            PPC_STORE_U32(U32(ctx.r27) + at, 0);          // stw r11,at(r27)
        for (uint32_t w = 0; w < cf::kChannelHeaderWords; ++w) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + 4 * w);  // lwz r10,4w(r29)
            PPC_STORE_U32(U32(ctx.r27) + 4 * w, U32(ctx.r10));
        }
        ctx.r26 = PPC_LOAD_U32(U32(ctx.r29) + cf::kChannelDataSize);  // lwz r26,8(r29)
        AllocatePages(ctx, base, ctx.r26, kParseAfterSamples);
        if (U32(ctx.r3) == 0) {
            FreePages(ctx, base, ctx.r27, kParseAfterDropChannel);
            refused = true;
            break;
        }
        PPC_STORE_U32(U32(ctx.r27) + ca::channel::kSamples, U32(ctx.r3));  // stw r3,60(r27)
        ctx.r4 = 0;                                       // li r4,0
        ctx.r5 = ctx.r26;                                 // mr r5,r26
        Call(ctx, base, &sub_822962B0, kParseAfterFill);  // XMemSet
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r27) + ca::channel::kSamples);       // lwz r3,60(r27)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + cf::kChannelHeaderSize);     // lwz r11,4(r29)
        ctx.r4 = U32(ctx.r29 + ctx.r11);                  // add r4,r29,r11
        ctx.r5 = ctx.r26;                                 // mr r5,r26
        Call(ctx, base, &sub_82295890, kParseAfterCopy);  // the block copy
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ca::chunk::kChannelCount);   // lwz r11,336(r30)
        ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29) + ctx.r30;    // rlwinm r10,r11,2,0,29; add r10,r10,r30
        PPC_STORE_U32(U32(ctx.r10) + ca::chunk::kChannels, U32(ctx.r27));  // stw r27,80(r10)
        ctx.r11 = U32(ctx.r11) + 1;                       // addi r11,r11,1
        PPC_STORE_U32(U32(ctx.r30) + ca::chunk::kChannelCount, U32(ctx.r11));
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + cf::kChannelHeaderSize);
        ctx.r29 = U32(ctx.r29 + ctx.r11 + ctx.r26);       // add r29,r29,r11; add r29,r29,r26
        ctx.r28 = U32(ctx.r28) - 1;                       // addic. r28,r28,-1
    } while (U32(ctx.r28) != 0);                          // bne
    if (refused) {
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_82150098, kParseAfterDropChunk);  // CameraAnims::FreeChunk
        FreePages(ctx, base, ctx.r30, kParseAfterDropRecord);
        ctx.r30 = 0;
    }
    ctx.r3 = ctx.r30;
    guest_frames::Close(ctx, base, kParseFrame, 6);
}

// sub_8214FFF0 CameraAnims::FreeSamples(r3 channel record): frees the
// sample array when +60 is not 0; +60 = 0 in either case.
PPC_FUNC_IMPL(__imp__sub_8214FFF0) {
    guest_frames::Open(ctx, base, kFreeSamplesFrame, 1);
    ctx.r31 = U32(ctx.r3);                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + ca::channel::kSamples);  // lwz r3,60(r31)
    if (U32(ctx.r3) != 0) FreePages(ctx, base, ctx.r3, kFreeSamplesAfterFree);
    ctx.r11 = 0;                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + ca::channel::kSamples, 0);  // stw r11,60(r31)
    guest_frames::Close(ctx, base, kFreeSamplesFrame, 1);
}

// sub_82150098 CameraAnims::FreeChunk(r3 chunk record): while its channel
// count is not 0: count - 1, that channel's FreeSamples, the channel record
// freed.
PPC_FUNC_IMPL(__imp__sub_82150098) {
    guest_frames::Open(ctx, base, kFreeChunkFrame, 2);
    ctx.r31 = U32(ctx.r3);                                         // mr r31,r3
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ca::chunk::kChannelCount);  // lwz r11,336(r31)
        if (U32(ctx.r11) == 0) break;                               // cmpwi r11,0; beq
        ctx.r11 = U32(ctx.r11) - 1;                                 // addi r11,r11,-1
        PPC_STORE_U32(U32(ctx.r31) + ca::chunk::kChannelCount, U32(ctx.r11));
        ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29) + ctx.r31;
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r10) + ca::chunk::kChannels);  // lwz r30,80(r10)
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_8214FFF0, kFreeChunkAfterSamples);     // CameraAnims::FreeSamples
        FreePages(ctx, base, ctx.r30, kFreeChunkAfterRecord);
    }
    guest_frames::Close(ctx, base, kFreeChunkFrame, 2);
}

// sub_821507D8 CameraAnims::ReleaseAll(): while the entry count is not 0:
// count - 1, that entry copied to the frame; while its chunk count is not 0:
// count - 1, that chunk's FreeChunk, the chunk record freed.
// qel-fix: under the table's mutex, the count stored with release order (a
// completion arriving meanwhile waits, then appends at the count it finds).
PPC_FUNC_IMPL(__imp__sub_821507D8) {
    guest_frames::Open(ctx, base, kReleaseFrame, 3);
    std::lock_guard lock(camera_anim_table::Mutex());
    ctx.r31 = U32(ctx.r1) + kReleaseEntry;                   // addi r31,r1,80
    for (;;) {
        ctx.r11 = camera_anim_table::LoadCount(base);        // lwz r11,count
        if (U32(ctx.r11) == 0) break;                        // cmpwi r11,0; beq
        ctx.r11 = U32(ctx.r11) - 1;                          // addi r11,r11,-1
        camera_anim_table::StoreCount(base, U32(ctx.r11));   // stw r11,count
        ctx.r4 = ca::kTable + U32(ctx.r11) * ca::entry::kSize;  // mulli; add
        ctx.r3 = ctx.r31;
        ctx.r5 = ca::entry::kSize;                           // li r5,264
        Call(ctx, base, &sub_825A7410, kReleaseAfterCopy);   // memcpy
        DropChunks(ctx, base, U32(ctx.r31), 30, kReleaseAfterFreeChunk, kReleaseAfterRecord);
    }
    guest_frames::Close(ctx, base, kReleaseFrame, 3);
}

// sub_82150078 CameraAnims::Clear(): the entry count = 0, nothing freed.
// qel-fix: under the table's mutex, stored with release order.
PPC_FUNC_IMPL(__imp__sub_82150078) {
    std::lock_guard lock(camera_anim_table::Mutex());
    ctx.r11 = 0;                                  // li r11,0
    camera_anim_table::StoreCount(base, 0);       // stw r11,count
}

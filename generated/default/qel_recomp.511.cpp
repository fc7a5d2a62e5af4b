// Translated functions: the engine models' resource package (construction,
// loading an "XPR2" file into a header block and a data block, the search by
// name, the release and the destructor) and the model vector's subscript
// error.
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "kivo/logging.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/resource_package.h"

namespace rp = resource_package;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;

// The graphics library's texture-address fix-up of one address word: the
// address field (bits 12 to 31) gets the block's address added, the low 12
// bits stay.
uint32_t Relocated(uint32_t word, uint32_t block) {
    return (((word & rp::kAddressField) + block) & rp::kAddressField) | (word & ~rp::kAddressField);
}

// qel-fix: the load is given no size with the file and copies what the
// file's own words say. When the file lies in a block of the native heap, the
// bytes from the file to the block's end bound it: a preamble and parts
// larger than that are refused, with a line, before anything is allocated.
// A file elsewhere (the title's heap, physical memory, title data) is taken
// at its word.
bool FileFitsItsBlock(uint32_t file, uint32_t header_bytes, uint32_t data_bytes) {
    uint32_t first = 0, size = 0;
    if (!memory::BlockHolding(file, first, size)) return true;
    const uint64_t held = uint64_t{first} + size - file;
    const uint64_t wanted = uint64_t{rp::kFileParts} + header_bytes + data_bytes;
    if (wanted <= held) return true;
    base::Log(base::LogLevel::kError,
              "ResourcePackage::Load: the file at {:#010x} says {} header and {} data bytes, but its block holds {} "
              "bytes from there; the package is not loaded",
              file, header_bytes, data_bytes, held);
    return false;
}

// qel-fix: a package whose directory or texture descriptors lie past its
// header part would have the load read and relocate words beyond the header
// block, corrupting whatever follows it; a texture descriptor inside the
// directory would have its relocation rewrite later entries after they were
// checked. r31 = holder; false, with a line, when an entry does not fit.
bool DirectoryFits(PPCContext& ctx, uint8_t* base) {
    const uint32_t holder = Low(ctx.r31);
    const uint32_t header = PPC_LOAD_U32(holder + rp::kHeaderBlock);
    const uint32_t bytes = PPC_LOAD_U32(holder + rp::kHeaderBytes);
    const uint32_t count = bytes < rp::kPartEntries ? 0 : PPC_LOAD_U32(header + rp::kPartCount);
    if (bytes < rp::kPartEntries || count > (bytes - rp::kPartEntries) / rp::kEntrySize) {
        base::Log(base::LogLevel::kError,
                  "ResourcePackage::Load: the directory of {} entries does not fit the {}-byte header part; the "
                  "package is not loaded",
                  count, bytes);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = header + rp::kPartEntries + rp::kEntrySize * i;
        if ((PPC_LOAD_U32(entry + rp::kEntryType) >> 16) != rp::kTextureType) continue;
        const uint32_t descriptor = PPC_LOAD_U32(entry + rp::kEntryDescriptor);
        if (descriptor > bytes || bytes - descriptor < rp::kTextureDescriptorSize) {
            base::Log(base::LogLevel::kError,
                      "ResourcePackage::Load: texture {} has its descriptor at {} of a {}-byte header part; the "
                      "package is not loaded",
                      i, descriptor, bytes);
            return false;
        }
        if (descriptor < rp::kPartEntries + rp::kEntrySize * count) {
            base::Log(base::LogLevel::kError,
                      "ResourcePackage::Load: texture {} has its descriptor at {}, inside the directory of {} "
                      "entries; the package is not loaded",
                      i, descriptor, count);
            return false;
        }
    }
    return true;
}

// qel-fix: Find compares every entry's name up to its terminating zero, so
// each name must begin inside the header part and end there. Checked on the
// relocated names (name addresses), as the load leaves them: r31 = holder;
// false, with a line, for a name outside the header part or without its zero.
bool NamesEnd(PPCContext& ctx, uint8_t* base) {
    const uint32_t holder = Low(ctx.r31);
    const uint32_t header = PPC_LOAD_U32(holder + rp::kHeaderBlock);
    const uint32_t bytes = PPC_LOAD_U32(holder + rp::kHeaderBytes);
    const uint32_t count = PPC_LOAD_U32(holder + rp::kCount);
    // A name ends within the part when a zero byte follows its start there:
    // when it begins at or before the part's last zero byte (one scan).
    uint64_t last_zero = bytes;  // bytes: the part holds no zero
    for (uint32_t at = bytes; at-- > 0;) {
        if (PPC_LOAD_U8(header + at) == 0) {
            last_zero = at;
            break;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = PPC_LOAD_U32(header + rp::kPartEntries + rp::kEntrySize * i + rp::kEntryName) - header;
        if (offset >= bytes) {
            base::Log(base::LogLevel::kError,
                      "ResourcePackage::Load: entry {} has its name at {}, past the {}-byte header part; the "
                      "package is not loaded",
                      i, offset, bytes);
            return false;
        }
        if (last_zero == bytes || offset > last_zero) {
            base::Log(base::LogLevel::kError,
                      "ResourcePackage::Load: entry {} has a name at {} that does not end within the {}-byte header "
                      "part; the package is not loaded",
                      i, offset, bytes);
            return false;
        }
    }
    return true;
}

}  // namespace

// ResourcePackage::ResourcePackage (0x82596E68): r3 = holder. The six words
// are zeroed; r3 = the holder.
PPC_FUNC_IMPL(__imp__sub_82596E68) {
    ctx.r11 = 0;
    for (uint32_t offset = 0; offset < rp::kHolderSize; offset += 4) PPC_STORE_U32(Low(ctx.r3) + offset, Low(ctx.r11));
}

// ResourcePackage::Release (0x825970A8): r3 = holder. The header block goes
// back through EngineMemory::Free and the data block through
// EngineMemory::FreeHeap with its release attributes (both deferred); the
// holder is zeroed.
PPC_FUNC_IMPL(__imp__sub_825970A8) {
    game_core::SaveGprs(ctx, base, 31);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rp::kHeaderBlock);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_8258E410, 0x825970C8);
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + rp::kHeaderBlock, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + rp::kHeaderBytes, Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rp::kDataBlock);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = rp::kDataReleaseAttributes;
        Call(ctx, base, &sub_8258E498, 0x825970F0);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + rp::kDataBlock, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + rp::kDataBytes, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + rp::kDirectory, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + rp::kCount, Low(ctx.r11));
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 31);
}

// ResourcePackage::~ResourcePackage (0x82597148): r3 = holder; the release.
PPC_FUNC_IMPL(__imp__sub_82597148) { sub_825970A8(ctx, base); }

// ResourcePackage::Load (0x82596F68): r3 = holder, r4 = the file in guest
// memory (only read). r3 = 0 when loaded, 0x80004005 when the magic is
// wrong or, here, the file is larger than its heap block (the holder
// untouched), or when a block was refused, the directory does not fit or a
// name does not end in the header part (the holder released).
PPC_FUNC_IMPL(__imp__sub_82596F68) {
    game_core::SaveGprs(ctx, base, 28);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    if (PPC_LOAD_U32(Low(ctx.r30) + rp::kFileMagic) != rp::kMagic) {
        ctx.r3 = rp::kWrongMagicText;
        Call(ctx, base, &sub_825A1318, 0x82596FA0);
        ctx.r3 = rp::kLoadFailed;
        PopWholeSaved(ctx, saved);
        game_core::RestoreGprs(ctx, base, 28);
        return;
    }
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r30) + rp::kFileHeaderBytes);
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r30) + rp::kFileDataBytes);
    if (!FileFitsItsBlock(Low(ctx.r30), Low(ctx.r29), Low(ctx.r28))) {
        ctx.r3 = rp::kLoadFailed;
        PopWholeSaved(ctx, saved);
        game_core::RestoreGprs(ctx, base, 28);
        return;
    }
    PPC_STORE_U32(Low(ctx.r31) + rp::kHeaderBytes, Low(ctx.r29));
    PPC_STORE_U32(Low(ctx.r31) + rp::kDataBytes, Low(ctx.r28));
    ctx.r3 = ctx.r29;
    Call(ctx, base, &sub_8258DFF0, 0x82596FC8);  // EngineMemory::AllocVirtual
    PPC_STORE_U32(Low(ctx.r31) + rp::kHeaderBlock, Low(ctx.r3));
    const bool header_refused = Low(ctx.r3) == 0;
    ctx.r3 = ctx.r28;
    ctx.r4 = rp::kDataAttributes;
    Call(ctx, base, &sub_8258E138, 0x82596FDC);  // EngineMemory::AllocHeap
    PPC_STORE_U32(Low(ctx.r31) + rp::kDataBlock, Low(ctx.r3));
    const bool data_refused = Low(ctx.r3) == 0;
    if (data_refused) {
        ctx.r3 = rp::kNoDataText;
        Call(ctx, base, &sub_825A1318, 0x82596FF0);
    }
    if (header_refused || data_refused) {
        // qel-fix: the title copies into and relocates against the block it
        // did not get (guest address 0); the package is released instead.
        base::Log(base::LogLevel::kError,
                  "ResourcePackage::Load: no memory for the package's {} ({} bytes); the package is not loaded",
                  header_refused ? "header" : "data", header_refused ? Low(ctx.r29) : Low(ctx.r28));
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825970A8, 0x82596FF8);
        ctx.r3 = rp::kLoadFailed;
        PopWholeSaved(ctx, saved);
        game_core::RestoreGprs(ctx, base, 28);
        return;
    }

    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rp::kHeaderBlock);
    ctx.r4 = Low(ctx.r30 + rp::kFileParts);
    ctx.r5 = ctx.r29;
    Call(ctx, base, &sub_825A7410, 0x82597008);  // memcpy
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rp::kDataBlock);
    ctx.r4 = Low(ctx.r30 + rp::kFileParts + Low(ctx.r29));
    ctx.r5 = ctx.r28;
    Call(ctx, base, &sub_825A7410, 0x8259701C);  // memcpy

    if (!DirectoryFits(ctx, base)) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825970A8, 0x82597024);
        ctx.r3 = rp::kLoadFailed;
        PopWholeSaved(ctx, saved);
        game_core::RestoreGprs(ctx, base, 28);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rp::kHeaderBlock);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + rp::kPartCount);
    PPC_STORE_U32(Low(ctx.r31) + rp::kCount, Low(ctx.r10));
    ctx.r9 = Low(ctx.r11 + rp::kPartEntries);
    PPC_STORE_U32(Low(ctx.r31) + rp::kDirectory, Low(ctx.r9));
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + rp::kDataBlock);
    for (ctx.r7 = 0; Low(ctx.r7) < Low(ctx.r10); ctx.r7 = Low(ctx.r7 + 1)) {
        ctx.r6 = Low(ctx.r9 + rp::kEntrySize * Low(ctx.r7));
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r6) + rp::kEntryName);
        PPC_STORE_U32(Low(ctx.r6) + rp::kEntryName, Low(ctx.r5 + ctx.r11));
        if ((PPC_LOAD_U32(Low(ctx.r6) + rp::kEntryType) >> 16) != rp::kTextureType) continue;
        ctx.r4 = Low(ctx.r11 + PPC_LOAD_U32(Low(ctx.r6) + rp::kEntryDescriptor));
        PPC_STORE_U32(Low(ctx.r4) + rp::kTextureBase,
                      Relocated(PPC_LOAD_U32(Low(ctx.r4) + rp::kTextureBase), Low(ctx.r8)));
        const uint32_t levels = ((PPC_LOAD_U32(Low(ctx.r4) + rp::kTextureLevels) >> 6) & 0xFu) + 1;
        if (levels > 1) {
            PPC_STORE_U32(Low(ctx.r4) + rp::kTextureMips,
                          Relocated(PPC_LOAD_U32(Low(ctx.r4) + rp::kTextureMips), Low(ctx.r8)));
        }
    }
    if (!NamesEnd(ctx, base)) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825970A8, 0x82597060);
        ctx.r3 = rp::kLoadFailed;
        PopWholeSaved(ctx, saved);
        game_core::RestoreGprs(ctx, base, 28);
        return;
    }
    ctx.r3 = 0;
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 28);
}

// ResourcePackage::Find (0x82596E88): r3 = holder, r4 = name. r3 = the
// resource (header block + descriptor offset) of the first entry whose name
// equals it ignoring the case of ASCII letters (_stricmp), else 0; 0 also
// for no name, no directory or no entries.
PPC_FUNC_IMPL(__imp__sub_82596E88) {
    game_core::SaveGprs(ctx, base, 27);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r27 = 0;
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r31) + rp::kDirectory);
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r31) + rp::kCount);
    if (Low(ctx.r30) != 0 && Low(ctx.r29) != 0) {
        for (uint32_t i = 0; i < Low(ctx.r28); ++i) {
            const uint32_t entry = Low(ctx.r29) + rp::kEntrySize * i;
            ctx.r3 = PPC_LOAD_U32(entry + rp::kEntryName);
            ctx.r4 = ctx.r30;
            Call(ctx, base, &sub_825AA100, 0x82596EE0);  // _stricmp
            if (Low(ctx.r3) == 0) {
                ctx.r27 = Low(PPC_LOAD_U32(Low(ctx.r31) + rp::kHeaderBlock) +
                              PPC_LOAD_U32(entry + rp::kEntryDescriptor));
                break;
            }
        }
    }
    ctx.r3 = ctx.r27;
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 27);
}

// ModelVector::ThrowError27 (0x825944B0): the title's vector subscript error,
// a guest exception nothing catches. The title ends with a line naming the
// call.
PPC_FUNC_IMPL(__imp__sub_825944B0) {
    const std::string line = fmt::format(
        "ModelVector: vector subscript out of range (raised from 0x{:08X}); ending the title", Low(ctx.lr) - 4);
    base::Log(base::LogLevel::kError, "{}", line);
    kivo::FlushLogging();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

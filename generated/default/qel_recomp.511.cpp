// Translated functions: the engine models' resource package (construction,
// loading an "XPR2" file into a header block and a data block, the lookups by
// index and by name, the release and the destructor), the package list's two
// lookups and the model vector's subscript error.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/log.h"
#include "kivo/logging.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/engine_lists.h"
#include "records/guest_call.h"
#include "records/resource_package.h"
#include "records/texture_fixup.h"

namespace rp = resource_package;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;

namespace tf = texture_fixup;

// qel-fix: the load copies 12 + H + D bytes from the file's address, and the
// title took the file's two sizes as they came: a file whose parts pass the
// top of guest memory would have the copies read beyond it. Refused, with a
// line, before anything is allocated.
bool FileInGuestMemory(uint32_t file, uint32_t header_bytes, uint32_t data_bytes) {
    const uint64_t end = uint64_t{file} + rp::kFileParts + header_bytes + data_bytes;
    if (end <= uint64_t{1} << 32) return true;
    base::Log(base::LogLevel::kError,
              "ResourcePackage::Load: the file at {:#010x} says {} header and {} data bytes, which pass the top of "
              "guest memory; the package is not loaded",
              file, header_bytes, data_bytes);
    return false;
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
        if (descriptor > bytes || bytes - descriptor < tf::kHeaderSize) {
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
// names' offsets before anything is fixed up, so the zero that ends a name
// must be one the fix-up leaves: not in an entry's name word (which becomes
// the name's address) nor among the address bytes of a texture's two
// address words. r31 = holder, the directory checked; false, with a line,
// for a name outside the header part or without its zero.
bool NamesEnd(PPCContext& ctx, uint8_t* base) {
    const uint32_t holder = Low(ctx.r31);
    const uint32_t header = PPC_LOAD_U32(holder + rp::kHeaderBlock);
    const uint32_t bytes = PPC_LOAD_U32(holder + rp::kHeaderBytes);
    const uint32_t count = PPC_LOAD_U32(header + rp::kPartCount);
    const uint32_t directory_end = rp::kPartEntries + rp::kEntrySize * count;
    std::vector<uint32_t> address_words;  // the textures' address words, from the part's start
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = header + rp::kPartEntries + rp::kEntrySize * i;
        if ((PPC_LOAD_U32(entry + rp::kEntryType) >> 16) != rp::kTextureType) continue;
        const uint32_t descriptor = PPC_LOAD_U32(entry + rp::kEntryDescriptor);
        address_words.push_back(descriptor + tf::kBaseWord);
        address_words.push_back(descriptor + tf::kMipWord);
    }
    std::sort(address_words.begin(), address_words.end());
    const auto fixed_up = [&](uint32_t at) {
        if (at >= rp::kPartEntries && at < directory_end &&
            (at - rp::kPartEntries) % rp::kEntrySize >= rp::kEntryName)
            return true;
        const auto after = std::upper_bound(address_words.begin(), address_words.end(), at);
        return after != address_words.begin() && at - *(after - 1) < tf::kChangedBytes;
    };
    // A name ends within the part when a lasting zero byte follows its start
    // there: when it begins at or before the part's last such byte.
    uint64_t last_zero = bytes;  // bytes: the part holds none
    for (uint32_t at = bytes; at-- > 0;) {
        if (PPC_LOAD_U8(header + at) == 0 && !fixed_up(at)) {
            last_zero = at;
            break;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = PPC_LOAD_U32(header + rp::kPartEntries + rp::kEntrySize * i + rp::kEntryName);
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

// The package list's lookups: r3 = list, r4 = package index, r5 = what to
// look up. The package through the list's Get (slot 3, called from
// `get_site`); when there is one, `lookup` on it with r4 = r5 (called from
// `lookup_site`); r3 = its answer, or 0 for no package.
void ThroughPackage(PPCContext& ctx, uint8_t* base, uint32_t get_site, PPCFunc* lookup, uint32_t lookup_site) {
    game_core::SaveGprs(ctx, base, 31);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r5);
    game_core::CallSlot(ctx, base, Low(ctx.r3), engine_lists::kSlotGet, get_site);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = ctx.r31;
        Call(ctx, base, lookup, lookup_site);
    }
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 31);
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
// untouched), when the file passes the top of guest memory (the holder
// zeroed, nothing allocated), or when a block was refused, the directory
// does not fit or a name does not end in the header part (the holder
// released, nothing fixed up).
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
    if (!FileInGuestMemory(Low(ctx.r30), Low(ctx.r29), Low(ctx.r28))) {
        ctx.r11 = 0;
        for (uint32_t offset = 0; offset < rp::kHolderSize; offset += 4)
            PPC_STORE_U32(Low(ctx.r31) + offset, Low(ctx.r11));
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

    if (!DirectoryFits(ctx, base) || !NamesEnd(ctx, base)) {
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
        tf::FixUp(base, Low(ctx.r4), Low(ctx.r8), Low(ctx.r8));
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

// ResourcePackage::Count (0x82596F20): r3 = holder. r3 = N when the
// directory word is not 0, else 0.
PPC_FUNC_IMPL(__imp__sub_82596F20) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rp::kDirectory);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + rp::kCount);
}

// ResourcePackage::NameAt (0x82596F40): r3 = holder, r4 = index. r3 = the
// name's address of entry index when index < N (unsigned), else 0.
PPC_FUNC_IMPL(__imp__sub_82596F40) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rp::kCount);
    if (Low(ctx.r4) >= Low(ctx.r11)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rp::kDirectory);
    ctx.r10 = Low(ctx.r4) << 4;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11 + ctx.r10) + rp::kEntryName);
}

// ResourcePackage::ResourceAt (0x82597118): r3 = holder, r4 = index. r3 =
// header block + the descriptor offset of entry index; an index at or past N
// reads entry 0.
PPC_FUNC_IMPL(__imp__sub_82597118) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rp::kCount);
    // qel-fix: with no entries there is no entry 0 to fall back on: the
    // title read a first entry past the header part (for a holder never
    // loaded, at guest address 0) and answered an address made of whatever
    // was there. There is no resource.
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    if (Low(ctx.r4) >= Low(ctx.r11)) ctx.r4 = 0;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + rp::kDirectory);
    ctx.r9 = Low(ctx.r4) << 4;
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r10 + ctx.r9) + rp::kEntryDescriptor);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rp::kHeaderBlock);
    ctx.r3 = Low(ctx.r11 + ctx.r9);
}

// PtrVector::ResourceAt (0x825941D0, the package list's slot 5): r3 = list,
// r4 = package index, r5 = resource index. The package through the list's
// Get (slot 3); r3 = its ResourceAt of the resource index, 0 for no package.
PPC_FUNC_IMPL(__imp__sub_825941D0) {
    ThroughPackage(ctx, base, 0x825941EC, &sub_82597118, 0x825941FC);  // ResourcePackage::ResourceAt
}

// PtrVector::FindResource (0x82594230): r3 = list, r4 = package index, r5 =
// name. The package through the list's Get (slot 3); r3 = its Find of the
// name, 0 for no package.
PPC_FUNC_IMPL(__imp__sub_82594230) {
    ThroughPackage(ctx, base, 0x8259424C, &sub_82596E88, 0x8259425C);  // ResourcePackage::Find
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

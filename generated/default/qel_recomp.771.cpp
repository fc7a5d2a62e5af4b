// Translated functions: loading an engine model from its file. The load
// unloads, builds, loads the optional resource package into the model's
// package list and normalises the skinned parts' weights; the build copies
// the description part and the physical part into blocks of their own and
// makes the file's offsets addresses (parts, mesh entries, weight tables,
// vertex and index buffer headers), makes the compiled shader pairs and sets
// up the skeleton and the five track sets.
#include <cstdint>
#include <string>

#include "base/log.h"
#include "guest_frames.h"
#include "kivo/kernel_imports.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/buffer_fixup.h"
#include "records/guest_call.h"
#include "records/model.h"
#include "records/shader_library.h"
#include "records/skeleton.h"
#include "records/track_sets.h"

namespace sl = shader_library;
namespace sk = skeleton;
namespace ts = track_sets;

using namespace ppc_ops;
using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Every frame keeps its saved registers in its top 160 bytes; its own words
// (the header record, the conversion doubleword) lie below them.
constexpr uint32_t kFrame = 256;
constexpr uint32_t kHeaderAt = 0x50;      // CreateShaders' shader header record
constexpr uint32_t kConversionAt = 0x60;  // Load's conversion doubleword
constexpr uint64_t kWindow = 1ull << 32;

// Bytes [start, start + bytes) inside [low, low + size), in 64 bits so that
// nothing wraps: the one rule every record the build writes or reads is held
// to, in the file's description part before the build and in the blocks at
// use.
bool Fits(uint64_t start, uint64_t bytes, uint64_t low, uint64_t size) {
    return start >= low && start - low <= size && bytes <= size - (start - low);
}

// ---------------------------------------------------------------------------
// The file's checks (qel-fix). The load is given no size with the file, and
// the build adds the block addresses to words, and the normalisation writes
// records, wherever the file's counts and offsets say. Every record the build
// and the load will write, and the records the track sets and the skeleton
// will read, must lie inside the description part [0, S); the stream and
// index data inside the physical part [S, S + word 68). Checked on the file
// before anything is allocated or written.
class FileCheck {
public:
    FileCheck(uint8_t* base, uint32_t file) : base_(base), file_(file) {}

    // Empty when the file may be built; else why not.
    std::string Refusal() {
        S_ = Word(model::kFileDescriptionSize);
        P_ = Word(model::kFilePhysicalSize);
        if (S_ < model::kFileHeaderSize) return Say("has a description part of {} bytes, less than its header", S_);
        if (uint64_t{file_} + S_ + P_ > kWindow) {
            return Say("says {} description and {} physical bytes, which pass the top of guest memory", S_, P_);
        }
        if (std::string why = Parts(); !why.empty()) return why;
        if (Word(model::kFileAnimated) != 0) {
            if (Word(model::kFileSkeleton) != 0 && !Skeleton(Word(model::kFileSkeleton))) {
                return Say("has skeleton data at {} that does not fit its description part", Word(model::kFileSkeleton));
            }
            if (Word(model::kFileSkeletonAnimation) != 0 && !Animation(Word(model::kFileSkeletonAnimation))) {
                return Say("has a skeleton animation at {} that does not fit its description part",
                           Word(model::kFileSkeletonAnimation));
            }
            for (uint32_t word : {model::kFileFloatTracks, model::kFileFloatTracks2, model::kFileTracks32}) {
                if (Word(word) != 0 && !Tracks(Word(word), ts::kTrackSize, true)) return TrackRefusal(word);
            }
            if (Word(model::kFileTracks208) != 0 && !Tracks(Word(model::kFileTracks208), ts::kTrack352Size, false)) {
                return TrackRefusal(model::kFileTracks208);
            }
        }
        // The float4 tracks are set up whatever word 44 says (0: the header).
        if (!Tracks(Word(model::kFileFloat4Tracks), ts::kTrackSize, true)) return TrackRefusal(model::kFileFloat4Tracks);
        return Shaders();
    }

private:
    template <typename... Args>
    std::string Say(fmt::format_string<Args...> text, Args&&... args) {
        return fmt::format(text, std::forward<Args>(args)...);
    }
    std::string TrackRefusal(uint32_t word) {
        return Say("has the track block of header word {} at {}, whose tracks, channels or keys do not fit its "
                   "description part",
                   word, Word(word));
    }

    uint32_t Word(uint64_t offset) const { return guest::load_be<uint32_t>(base_, static_cast<uint32_t>(file_ + offset)); }
    bool InDescription(uint64_t offset, uint64_t bytes) const { return Fits(offset, bytes, 0, S_); }
    // A buffer header's data (its data word an offset into the physical part).
    bool BufferData(uint64_t header) const {
        const uint32_t kind = Word(header + buffer_fixup::kCommon) & buffer_fixup::kKindMask;
        const uint32_t data = Word(header + buffer_fixup::kDataWord);
        const uint32_t length = Word(header + model::kBufferLastWord);
        if (kind == buffer_fixup::kVertexBuffer) return Fits(data & ~buffer_fixup::kVertexFlags, length & 0x03FFFFFCu, 0, P_);
        if (kind == buffer_fixup::kIndexBuffer) return Fits(data, length, 0, P_);
        return true;
    }

    std::string Parts() {
        const uint64_t count = Word(model::kFilePartCount);
        const uint64_t parts = Word(model::kFileParts);
        if (!InDescription(parts, count * model::kPartSize)) {
            return Say("has {} parts at {}, which do not fit its description part of {} bytes", count, parts, S_);
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t part = parts + i * model::kPartSize;
            if (std::string why = Part(i, part); !why.empty()) return why;
        }
        return {};
    }

    std::string Part(uint64_t i, uint64_t part) {
        const uint64_t meshes = Word(part + model::kPartMeshes);
        if (!InDescription(meshes, model::kMeshEntries)) return Say("has part {} with its mesh block at {}", i, meshes);
        const uint64_t total = Word(meshes + model::kMeshTotal);
        const uint64_t lists = uint64_t{Word(meshes + model::kMeshList0)} + Word(meshes + model::kMeshList1);
        if (lists > total || !InDescription(meshes + model::kMeshEntries, total * model::kEntrySize)) {
            return Say("has part {} with {} mesh entries ({} and {} in its lists) at {}", i, total,
                       Word(meshes + model::kMeshList0), Word(meshes + model::kMeshList1), meshes);
        }
        for (uint32_t source : {model::kPartSource1, model::kPartSource2}) {
            if (!InDescription(Word(part + source), model::kSourceData)) {
                return Say("has part {} with a vertex source block at {}", i, Word(part + source));
            }
        }
        if (std::string why = Weights(i, Word(part + model::kPartWeights)); !why.empty()) return why;
        // The physical addresses the build relocates (a skinned part only its first).
        const bool skinned = Word(part + model::kPartKind) == model::kKindSkinned;
        const uint32_t datas[3] = {model::kPartData0, model::kPartData1, model::kPartData2};
        const uint32_t sizes[3] = {model::kPartStream0 + model::kStreamBytes, model::kPartBytes1, model::kPartBytes2};
        const uint32_t buffers[3] = {model::kPartBuffer0, model::kPartBuffer1, model::kPartBuffer2};
        for (uint32_t s = 0; s < (skinned ? 1u : 3u); ++s) {
            const uint64_t data = Word(part + datas[s]);
            if (!Fits(data, Word(part + sizes[s]), S_, P_) || !BufferData(part + buffers[s])) {
                return Say("has part {} with stream {}'s data at {} ({} bytes), outside its physical part [{}, {})", i, s,
                           data, Word(part + sizes[s]), S_, uint64_t{S_} + P_);
            }
        }
        for (uint64_t e = 0; e < total; ++e) {
            if (!BufferData(meshes + model::kMeshEntries + e * model::kEntrySize + model::kEntryIndices)) {
                return Say("has part {} with mesh entry {}'s indices outside its physical part of {} bytes", i, e, P_);
            }
        }
        return {};
    }

    // A weight table: its V counts, and the records and bone indexes of all
    // its influences (a vertex of no influence counted as one, as the
    // skinning takes it).
    std::string Weights(uint64_t i, uint64_t table) {
        if (!InDescription(table, model::kWeightTableSize)) return Say("has part {} with its weight table at {}", i, table);
        const uint64_t V = Word(table + model::kWeightVertices);
        const uint64_t counts = Word(table + model::kWeightCounts);
        if (!InDescription(counts, V * model::kInfluenceCountSize)) {
            return Say("has part {} with {} influence counts at {}", i, V, counts);
        }
        uint64_t influences = 0;
        for (uint64_t v = 0; v < V; ++v) {
            const uint32_t k = Word(counts + 4 * v);
            influences += k == 0 ? 1 : k;
        }
        const uint64_t records = Word(table + model::kWeightRecords);
        const uint64_t bones = Word(table + model::kWeightBones);
        if (!InDescription(records, influences * model::kWeightRecordSize) ||
            !InDescription(bones, influences * model::kBoneIndexSize)) {
            return Say("has part {} with {} influences (weights at {}, bones at {})", i, influences, records, bones);
        }
        return {};
    }

    // Channels from `at`: each a key count, a target and its 20-byte keys.
    bool Channels(uint64_t at, int32_t count) const {
        for (int32_t c = 0; c < count; ++c) {
            if (!InDescription(at, ts::kChannelKeys)) return false;
            const uint64_t keys = uint64_t{Word(at + ts::kChannelKeyCount)} * ts::kKeySize;
            if (!InDescription(at + ts::kChannelKeys, keys)) return false;
            at += ts::kChannelKeys + keys;
        }
        return true;
    }

    bool Tracks(uint64_t block, uint32_t record, bool channels) const {
        if (!InDescription(block, ts::kDataTracks)) return false;
        const uint64_t count = Word(block + ts::kDataCount);
        if (!InDescription(block + ts::kDataTracks, count * record)) return false;
        if (!channels) return true;
        for (uint64_t t = 0; t < count; ++t) {
            const uint64_t track = block + ts::kDataTracks + t * record;
            const int32_t n = static_cast<int32_t>(Word(track + ts::kTrackChannelCount));
            if (n > 0 && !Channels(block + Word(track + ts::kTrackChannels), n)) return false;
        }
        return true;
    }

    bool Skeleton(uint64_t data) const {
        if (!InDescription(data, 64)) return false;
        const int32_t n = static_cast<int32_t>(Word(data + sk::kDataNodeCount));
        if (n < 0) return false;
        const uint64_t N = static_cast<uint64_t>(n);
        const uint64_t sizes[7] = {N * sk::kNodeSize, N * sk::kRestVectorSize, N * sk::kRestVectorSize,
                                   N * sk::kRestVectorSize, 0, N * sk::kMatrixSize, 0};
        for (uint32_t k = 0; k < sk::kViewOffsetCount; ++k) {
            if (!InDescription(data + Word(data + sk::kViewOffsets + 4 * k), sizes[k])) return false;
        }
        return InDescription(data + Word(data + sk::kDataOffset112), sk::kView116Step) &&
               InDescription(data + Word(data + sk::kDataOffsetQuads), 0);
    }

    bool Animation(uint64_t block) const {
        if (!InDescription(block, sk::kBlockEntries)) return false;
        const int32_t n = static_cast<int32_t>(Word(block + sk::kBlockCount));
        if (n <= 0) return true;  // no entries
        if (!InDescription(block + sk::kBlockEntries, uint64_t(n) * sk::kEntrySize)) return false;
        for (int32_t e = 0; e < n; ++e) {
            const uint64_t entry = block + sk::kBlockEntries + uint64_t(e) * sk::kEntrySize;
            const int32_t channels = static_cast<int32_t>(Word(entry + sk::kEntryChannelCount));
            if (channels > 0 && !Channels(block + Word(entry + sk::kEntryChannels), channels)) return false;
        }
        return true;
    }

    // The shader section: a table of 16 n bytes that 32 bits can hold, and
    // entries that end below the top of guest memory.
    std::string Shaders() const {
        const uint64_t section = uint64_t{file_} + Word(model::kFileShaders);
        if (section + model::kSectionEntries > kWindow) return "has its shader section past the top of guest memory";
        const uint64_t n = guest::load_be<uint32_t>(base_, static_cast<uint32_t>(section));
        if (n * model::kPairSize > 0xFFFFFFFFu) return fmt::format("has {} shader pairs, too many for a table", n);
        uint64_t at = section + model::kSectionEntries;
        for (uint64_t k = 0; k < n; ++k) {
            if (at + model::kShaderHeadSize > kWindow) return fmt::format("has shader pair {} past the top of guest memory", k);
            const uint64_t v = guest::load_be<uint32_t>(base_, static_cast<uint32_t>(at + model::kShaderHeadVertexSize));
            const uint64_t p = guest::load_be<uint32_t>(base_, static_cast<uint32_t>(at + model::kShaderHeadPixelSize));
            at += model::kShaderHeadSize + v + p;
            if (at > kWindow) return fmt::format("has shader pair {} past the top of guest memory", k);
        }
        return {};
    }

    uint8_t* base_;
    uint32_t file_;
    uint32_t S_ = 0, P_ = 0;
};

// The build's blocks, for the checks at use: a word the build reads again
// after adding B may have been moved by a record overlapping it, so each
// record is held to its block where it is reached, as well as before.
struct Blocks {
    uint32_t description, description_bytes, physical, physical_bytes;
    bool Description(uint64_t address, uint64_t bytes) const {
        return Fits(address, bytes, description, description_bytes);
    }
    bool Physical(uint64_t address, uint64_t bytes) const { return Fits(address, bytes, physical, physical_bytes); }
};

void Refuse(PPCContext& ctx, uint8_t* base, uint32_t model_address, uint32_t file, const std::string& why) {
    base::Log(base::LogLevel::kError, "Model 0x{:08X}: the model file at 0x{:08X} {}; the model is not loaded",
              model_address, file, why);
    ctx.r3 = model_address;
    Call(ctx, base, &sub_82594970, 0x825963F0);  // Model::Unload
}

// Adds r29 (B) to the word at r11 + field.
void AddB(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + field);
    ctx.r10 = Low(ctx.r10 + ctx.r29);
    PPC_STORE_U32(Low(ctx.r11) + field, Low(ctx.r10));
}

// A buffer header's last word at r11 + field: bits 28-29 become 01.
void MarkBuffer(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + field);
    ctx.r10 = Low(ctx.r10) & ~model::kBufferLastMask;  // rlwinm r10,r10,0,30,27
    ctx.r10 = Low(ctx.r10) | model::kBufferLastBits;   // oris r10,r10,4096
    PPC_STORE_U32(Low(ctx.r11) + field, Low(ctx.r10));
}

// One shader of pair r27 (entry r28 of the table): the object (engine virtual
// memory) at entry + object, set up from the compiled shader at r26 of
// `size` bytes; its microcode copied into engine physical memory at entry +
// microcode and attached. qel-fix: microcode that does not lie inside the
// compiled shader builds nothing of the shader (its words stay 0, with a
// line); a refused object is not set up (the title sets up guest 0) and a
// refused microcode block is not copied to or attached (the title copies to
// guest 0): either stops the making of shaders (false), the engine's memory
// being out.
bool BuildShader(PPCContext& ctx, uint8_t* base, const char* kind, uint32_t size, uint32_t object, uint32_t microcode,
                 PPCFunc* set_up, PPCFunc* bind, uint32_t refused_text, uint32_t return_base) {
    const uint32_t header = Low(ctx.r1) + kHeaderAt;
    ctx.r3 = ctx.r26;
    ctx.r4 = header;
    Call(ctx, base, &sub_822A8568, return_base);  // the shader header reader
    const uint32_t code = PPC_LOAD_U32(header + sl::kHeaderMicrocode);
    const uint32_t code_bytes = PPC_LOAD_U32(header + sl::kHeaderMicrocodeSize);
    if (!Fits(code, code_bytes, Low(ctx.r26), size)) {
        base::Log(base::LogLevel::kError,
                  "Model 0x{:08X}: shader pair {}'s {} shader has its {}-byte microcode at 0x{:08X}, outside its {} "
                  "bytes at 0x{:08X}; the shader is not made",
                  Low(ctx.r31), Low(ctx.r27), kind, code_bytes, code, size, Low(ctx.r26));
        return true;
    }
    ctx.r3 = PPC_LOAD_U32(header + sl::kHeaderObjectSize);
    Call(ctx, base, &sub_8258DFF0, return_base + 0x0C);  // EngineMemory::AllocVirtual
    if (Low(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError,
                  "Model 0x{:08X}: shader pair {}'s {} shader: no memory for its object; pairs {} to {} are not made",
                  Low(ctx.r31), Low(ctx.r27), kind, Low(ctx.r27), Low(ctx.r29) - 1);
        return false;
    }
    PPC_STORE_U32(Low(ctx.r28) + object, Low(ctx.r3));
    ctx.r4 = PPC_LOAD_U32(header + sl::kHeaderObjectSize);
    ctx.r5 = header;
    Call(ctx, base, set_up, return_base + 0x20);
    ctx.r3 = PPC_LOAD_U32(header + sl::kHeaderMicrocodeSize);
    ctx.r4 = model::kAnyLowest;
    ctx.r5 = model::kAnyHighest;
    ctx.r6 = model::kMicrocodeAlignment;
    ctx.r7 = model::kProtection;
    Call(ctx, base, &sub_8258E098, return_base + 0x38);  // EngineMemory::AllocPhysical
    PPC_STORE_U32(Low(ctx.r28) + microcode, Low(ctx.r3));
    if (Low(ctx.r3) == 0) {
        ctx.r3 = refused_text;
        Call(ctx, base, &sub_825A1318, return_base + 0x48);  // EngineDebug::Print
        base::Log(base::LogLevel::kError,
                  "Model 0x{:08X}: shader pair {}'s {} shader: no memory for its microcode; pairs {} to {} are not "
                  "made",
                  Low(ctx.r31), Low(ctx.r27), kind, Low(ctx.r27), Low(ctx.r29) - 1);
        return false;
    }
    ctx.r4 = PPC_LOAD_U32(header + sl::kHeaderMicrocode);
    ctx.r5 = PPC_LOAD_U32(header + sl::kHeaderMicrocodeSize);
    Call(ctx, base, &sub_825A7410, return_base + 0x58);  // memcpy
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r28) + object);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r28) + microcode);
    Call(ctx, base, bind, return_base + 0x68);
    return true;
}

}  // namespace

// Model::CreateShaders (0x82594D20): r3 = model, r4 = shader section. n at
// +420; with n, a table of n 16-byte entries at +24, then for each pair its
// vertex and its pixel shader. r31 = model, r30 = the section's next entry,
// r29 = n, r28 = the table entry, r27 = the pair, r26 = the compiled shader.
PPC_FUNC_IMPL(__imp__sub_82594D20) {
    guest_frames::Open(ctx, base, kFrame, 6);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r4) + model::kSectionCount);
    ctx.r30 = Low(ctx.r4 + model::kSectionEntries);
    PPC_STORE_U32(Low(ctx.r31) + model::kPairCount, Low(ctx.r29));
    if (Low(ctx.r29) != 0) {
        ctx.r3 = Low(ctx.r29) << 4;  // rlwinm r3,r29,4,0,27
        Call(ctx, base, &sub_8258DFF0, 0x82594D5C);  // EngineMemory::AllocVirtual
        PPC_STORE_U32(Low(ctx.r31) + model::kShaderTable, Low(ctx.r3));
        // qel-fix: a refused table is not filled (the title fills guest 0 on):
        // the model has no shader pairs.
        if (Low(ctx.r3) == 0) {
            base::Log(base::LogLevel::kError, "Model 0x{:08X}: no memory for its table of {} shader pairs; it has none",
                      Low(ctx.r31), Low(ctx.r29));
            ctx.r11 = 0;
            PPC_STORE_U32(Low(ctx.r31) + model::kPairCount, Low(ctx.r11));
            guest_frames::Close(ctx, base, kFrame, 6);
            return;
        }
        // qel-fix: the entries start zeroed, so that a shader not made leaves
        // words the unload and the draw take for none.
        ctx.r11 = 0;
        for (uint32_t k = 0; k < Low(ctx.r29) * model::kPairWords; ++k) {
            PPC_STORE_U32(Low(ctx.r3) + 4 * k, Low(ctx.r11));
        }
        for (ctx.r27 = 0; Low(ctx.r27) < Low(ctx.r29); ctx.r27 = Low(ctx.r27 + 1)) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kShaderTable);
            ctx.r28 = Low(ctx.r11 + (Low(ctx.r27) << 4));
            const uint32_t v = PPC_LOAD_U32(Low(ctx.r30) + model::kShaderHeadVertexSize);
            const uint32_t p = PPC_LOAD_U32(Low(ctx.r30) + model::kShaderHeadPixelSize);
            ctx.r26 = Low(ctx.r30 + model::kShaderHeadSize);
            if (!BuildShader(ctx, base, "vertex", v, model::kPairVertexObject, model::kPairVertexMicrocode,
                             &sub_822A9FD8, &sub_822A8740, model::kVertexCodeText, 0x82594D9C)) {
                break;
            }
            ctx.r26 = Low(ctx.r26 + v);
            if (!BuildShader(ctx, base, "pixel", p, model::kPairPixelObject, model::kPairPixelMicrocode, &sub_822A9EA8,
                             &sub_822A85B8, model::kPixelCodeText, 0x82594E10)) {
                break;
            }
            ctx.r30 = Low(ctx.r26 + p);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 6);
}

// Model::Build (0x825963F0): r3 = model, r4 = model file. r31 = model, r30 =
// file, r29 = B, r28 = D, r27 = the part index, r26 = the part, r25 = the
// entry index, r24 = the entry.
PPC_FUNC_IMPL(__imp__sub_825963F0) {
    guest_frames::Open(ctx, base, kFrame, 8);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + model::kFileVersion);
    if (Low(ctx.r4) != model::kVersion) {
        ctx.r3 = model::kVersionText;
        ctx.lr = 0x82596424;
        __imp__DbgPrint(ctx, base);  // the version only prints; the file is built anyway
    }
    // qel-fix: the file is checked before anything is made of it.
    if (const std::string why = FileCheck(base, Low(ctx.r30)).Refusal(); !why.empty()) {
        Refuse(ctx, base, Low(ctx.r31), Low(ctx.r30), why);
        guest_frames::Close(ctx, base, kFrame, 8);
        return;
    }
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + model::kFileShaders);
    ctx.r4 = Low(ctx.r4 + ctx.r30);
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_82594D20, 0x82596438);  // Model::CreateShaders
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r30) + model::kFileDescriptionSize);
    Call(ctx, base, &sub_8258DFF0, 0x82596444);  // EngineMemory::AllocVirtual
    ctx.r29 = Low(ctx.r3);
    PPC_STORE_U32(Low(ctx.r31) + model::kDescription, Low(ctx.r29));
    // qel-fix: a refused description block is not copied into (the title
    // copies to guest 0 and goes on): the model stays unloaded.
    if (Low(ctx.r29) == 0) {
        Refuse(ctx, base, Low(ctx.r31), Low(ctx.r30),
               fmt::format("needs a description block of {} bytes, which was refused",
                           PPC_LOAD_U32(Low(ctx.r30) + model::kFileDescriptionSize)));
        guest_frames::Close(ctx, base, kFrame, 8);
        return;
    }
    ctx.r3 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r30) + model::kFileDescriptionSize);
    Call(ctx, base, &sub_825A7410, 0x82596458);  // memcpy
    Blocks blocks{Low(ctx.r29), PPC_LOAD_U32(Low(ctx.r30) + model::kFileDescriptionSize), 0, 0};

    PPC_STORE_U32(Low(ctx.r31) + model::kLoaded, Low(ctx.r29));
    const std::pair<uint32_t, uint32_t> arrays[] = {{model::kArray20, model::kFileArray20},
                                                    {model::kArray24, model::kFileArray24},
                                                    {model::kParts, model::kFileParts},
                                                    {model::kArray32, model::kFileArray32}};
    for (const auto& [field, word] : arrays) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + word);
        ctx.r11 = Low(ctx.r11 + ctx.r29);
        PPC_STORE_U32(Low(ctx.r31) + field, Low(ctx.r11));
    }
    const std::pair<uint32_t, uint32_t> words[] = {{model::kWord4, model::kFileWord4},
                                                   {model::kNodeCount, model::kFileNodes},
                                                   {model::kPartCount, model::kFilePartCount},
                                                   {model::kWord16, model::kFileWord16}};
    for (const auto& [field, word] : words) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + word);
        PPC_STORE_U32(Low(ctx.r31) + field, Low(ctx.r11));
    }

    // The parts' description addresses and buffer marks, then their mesh
    // entries' addresses.
    const auto at_use = [&](uint64_t address, uint64_t bytes, const char* what) {
        if (blocks.Description(address, bytes)) return true;
        Refuse(ctx, base, Low(ctx.r31), Low(ctx.r30),
               fmt::format("has part {}'s {} at 0x{:08X} outside its description block once built", Low(ctx.r27), what,
                           static_cast<uint32_t>(address)));
        return false;
    };
    for (ctx.r27 = 0; Low(ctx.r27) < PPC_LOAD_U32(Low(ctx.r31) + model::kPartCount); ctx.r27 = Low(ctx.r27 + 1)) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
        ctx.r11 = Low(ctx.r11 + Low(ctx.r27) * model::kPartSize);
        ctx.r26 = ctx.r11;
        if (!at_use(Low(ctx.r26), model::kPartSize, "record")) {
            guest_frames::Close(ctx, base, kFrame, 8);
            return;
        }
        AddB(ctx, base, model::kPartMeshes);
        AddB(ctx, base, model::kPartWeights);
        AddB(ctx, base, model::kPartSource1);
        AddB(ctx, base, model::kPartSource2);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r26) + model::kPartWeights);
        if (!at_use(Low(ctx.r11), model::kWeightTableSize, "weight table")) {
            guest_frames::Close(ctx, base, kFrame, 8);
            return;
        }
        AddB(ctx, base, model::kWeightCounts);
        AddB(ctx, base, model::kWeightRecords);
        AddB(ctx, base, model::kWeightBones);
        ctx.r11 = ctx.r26;
        MarkBuffer(ctx, base, model::kPartBuffer0 + model::kBufferLastWord);
        MarkBuffer(ctx, base, model::kPartBuffer1 + model::kBufferLastWord);
        MarkBuffer(ctx, base, model::kPartBuffer2 + model::kBufferLastWord);
    }
    for (ctx.r27 = 0; Low(ctx.r27) < PPC_LOAD_U32(Low(ctx.r31) + model::kPartCount); ctx.r27 = Low(ctx.r27 + 1)) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
        ctx.r26 = Low(ctx.r11 + Low(ctx.r27) * model::kPartSize);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r26) + model::kPartMeshes);
        const uint64_t total = at_use(Low(ctx.r11), model::kMeshEntries, "mesh block")
                                   ? PPC_LOAD_U32(Low(ctx.r11) + model::kMeshTotal)
                                   : ~0ull;
        if (total == ~0ull || !at_use(Low(ctx.r11) + uint64_t{model::kMeshEntries}, total * model::kEntrySize, "mesh entries")) {
            guest_frames::Close(ctx, base, kFrame, 8);
            return;
        }
        for (ctx.r25 = 0; Low(ctx.r25) < total; ctx.r25 = Low(ctx.r25 + 1)) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r26) + model::kPartMeshes);
            ctx.r11 = Low(ctx.r10 + model::kMeshEntries + (Low(ctx.r25) << 9));
            AddB(ctx, base, model::kEntryAddress);
        }
    }

    // The skeleton and the track sets.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + model::kFileAnimated);
    if (Low(ctx.r11) != 0) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + model::kFileSkeleton);
        if (Low(ctx.r11) != 0) {
            ctx.r4 = Low(ctx.r11 + ctx.r29);
            ctx.r5 = 0;
            ctx.r3 = Low(ctx.r31 + model::kSkeleton);
            Call(ctx, base, &sub_82599A20, 0x825965D4);  // Skeleton::AllocNodeMatrices
        }
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + model::kFileSkeletonAnimation);
        if (Low(ctx.r11) != 0) {
            ctx.r4 = Low(ctx.r11 + ctx.r29);
            ctx.r3 = Low(ctx.r31 + model::kSkeleton);
            Call(ctx, base, &sub_825997E0, 0x825965EC);  // Skeleton::LoadNodeValues
        }
        struct SetUp {
            uint32_t word, set;
            PPCFunc* function;
            uint32_t site;
        };
        const SetUp setups[] = {{model::kFileFloatTracks, model::kFloatTracks, &sub_825A1BE8, 0x82596604},
                                {model::kFileFloatTracks2, model::kFloatTracks2, &sub_825A1BE8, 0x8259661C},
                                {model::kFileTracks32, model::kTracks32, &sub_825A1218, 0x82596634},
                                {model::kFileTracks208, model::kTracks208, &sub_825A1A38, 0x8259664C}};
        for (const SetUp& setup : setups) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + setup.word);
            if (Low(ctx.r11) == 0) continue;
            ctx.r4 = Low(ctx.r11 + ctx.r29);
            ctx.r3 = Low(ctx.r31 + setup.set);
            Call(ctx, base, setup.function, setup.site);
        }
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + model::kFileFloat4Tracks);
    ctx.r4 = Low(ctx.r11 + ctx.r29);
    ctx.r3 = Low(ctx.r31 + model::kFloat4Tracks);
    Call(ctx, base, &sub_825A1E08, 0x82596664);  // TrackSet::SetupFloat4

    // The physical part.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kPartCount);
    if (Low(ctx.r11) != 0) {
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r30) + model::kFilePhysicalSize);
        ctx.r4 = model::kAnyLowest;
        ctx.r5 = model::kAnyHighest;
        ctx.r6 = model::kPhysicalAlignment;
        ctx.r7 = model::kProtection;
        Call(ctx, base, &sub_8258E098, 0x82596690);  // EngineMemory::AllocPhysical
        ctx.r28 = Low(ctx.r3);
        PPC_STORE_U32(Low(ctx.r31) + model::kPhysical, Low(ctx.r28));
        if (Low(ctx.r28) == 0) {
            ctx.r3 = model::kPhysicalText;
            Call(ctx, base, &sub_825A1318, 0x825966A8);  // EngineDebug::Print
            // qel-fix: nothing is copied into, or relocated against, a refused
            // physical block: the model stays unloaded.
            Refuse(ctx, base, Low(ctx.r31), Low(ctx.r30),
                   fmt::format("needs a physical block of {} bytes, which was refused",
                               PPC_LOAD_U32(Low(ctx.r30) + model::kFilePhysicalSize)));
            guest_frames::Close(ctx, base, kFrame, 8);
            return;
        }
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + model::kFileDescriptionSize);
        ctx.r4 = Low(ctx.r11 + ctx.r30);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r30) + model::kFilePhysicalSize);
        ctx.r3 = ctx.r28;
        Call(ctx, base, &sub_825A7410, 0x825966C4);  // memcpy
        blocks.physical = Low(ctx.r28);
        blocks.physical_bytes = PPC_LOAD_U32(Low(ctx.r30) + model::kFilePhysicalSize);

        const uint32_t S = PPC_LOAD_U32(Low(ctx.r30) + model::kFileDescriptionSize);
        const auto relocate = [&](uint32_t field) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r26) + field);
            ctx.r10 = Low(ctx.r10 - S);
            ctx.r10 = Low(ctx.r10 + ctx.r28);
            PPC_STORE_U32(Low(ctx.r26) + field, Low(ctx.r10));
        };
        for (ctx.r27 = 0; Low(ctx.r27) < PPC_LOAD_U32(Low(ctx.r31) + model::kPartCount); ctx.r27 = Low(ctx.r27 + 1)) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
            ctx.r26 = Low(ctx.r11 + Low(ctx.r27) * model::kPartSize);
            relocate(model::kPartData0);
            buffer_fixup::FixUp(base, Low(ctx.r26) + model::kPartBuffer0, Low(ctx.r28));
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r26) + model::kPartKind);
            if (Low(ctx.r11) != model::kKindSkinned) {
                relocate(model::kPartData1);
                buffer_fixup::FixUp(base, Low(ctx.r26) + model::kPartBuffer1, Low(ctx.r28));
                relocate(model::kPartData2);
                buffer_fixup::FixUp(base, Low(ctx.r26) + model::kPartBuffer2, Low(ctx.r28));
            }
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r26) + model::kPartMeshes);
            const uint64_t total = at_use(Low(ctx.r11), model::kMeshEntries, "mesh block")
                                       ? PPC_LOAD_U32(Low(ctx.r11) + model::kMeshTotal)
                                       : ~0ull;
            if (total == ~0ull ||
                !at_use(Low(ctx.r11) + uint64_t{model::kMeshEntries}, total * model::kEntrySize, "mesh entries")) {
                guest_frames::Close(ctx, base, kFrame, 8);
                return;
            }
            for (ctx.r25 = 0; Low(ctx.r25) < total; ctx.r25 = Low(ctx.r25 + 1)) {
                ctx.r10 = PPC_LOAD_U32(Low(ctx.r26) + model::kPartMeshes);
                ctx.r24 = Low(ctx.r10 + model::kMeshEntries + (Low(ctx.r25) << 9));
                buffer_fixup::FixUp(base, Low(ctx.r24) + model::kEntryIndices, Low(ctx.r28));
            }
        }
    }
    guest_frames::Close(ctx, base, kFrame, 8);
}

// Model::Load (0x82596920): r3 = model, r4 = model file, r5 = package file or
// 0. Unload, build, the package into the model's package list, then the
// skinned parts' weights normalised. r31 = model, r30 = file, r29 = package;
// in the normalisation r28 = the part index, r27 = the part's weight table,
// r26 = the vertex, r25 = its influence count, r24 = its first record, r23 =
// the influence, r22 = its record.
PPC_FUNC_IMPL(__imp__sub_82596920) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 10, 5);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    Call(ctx, base, &sub_82594970, 0x82596948);  // Model::Unload
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_825963F0, 0x82596954);  // Model::Build
    // qel-fix: a file the build refused leaves the model unloaded, with no
    // package and nothing to normalise.
    if (PPC_LOAD_U32(Low(ctx.r31) + model::kLoaded) == 0) {
        guest_frames::Close(ctx, base, kFrame, 10, 5);
        return;
    }
    if (Low(ctx.r29) != 0) {
        ctx.r4 = ctx.r29;
        ctx.r3 = Low(ctx.r31 + model::kPackage);
        Call(ctx, base, &sub_82596F68, 0x82596968);  // ResourcePackage::Load; its result is not looked at
        ctx.r5 = Low(ctx.r31 + model::kPackage);
        ctx.r4 = 0;
        ctx.r3 = Low(ctx.r31 + model::kPackages);
        guest_frames::CallSlot(ctx, base, model::kPackageVectorSetSlot, 0x82596984);  // PtrVector::Set
        ctx.r11 = Low(ctx.r31 + model::kPackages);
        PPC_STORE_U32(Low(ctx.r31) + model::kPackageList, Low(ctx.r11));
    }

    const Blocks blocks{PPC_LOAD_U32(Low(ctx.r31) + model::kDescription),
                        PPC_LOAD_U32(Low(ctx.r30) + model::kFileDescriptionSize), 0, 0};
    ctx.f31 = Lfs(base, model::kQuantScale);  // Fa
    ctx.f30 = Lfs(base, model::kQuantBias);   // Fb
    ctx.f29 = Lfs(base, model::kQuantStep);   // Fc
    ctx.f28 = Lfs(base, model::kOneWord);     // Fu
    ctx.f27 = Lfs(base, model::kZeroWord);    // Fz
    const uint32_t conversion = Low(ctx.r1) + kConversionAt;
    for (ctx.r28 = 0; Low(ctx.r28) < PPC_LOAD_U32(Low(ctx.r31) + model::kPartCount); ctx.r28 = Low(ctx.r28 + 1)) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
        ctx.r11 = Low(ctx.r11 + Low(ctx.r28) * model::kPartSize);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + model::kPartKind);
        if (Low(ctx.r10) != model::kKindSkinned) continue;
        ctx.r27 = PPC_LOAD_U32(Low(ctx.r11) + model::kPartWeights);
        ctx.r24 = PPC_LOAD_U32(Low(ctx.r27) + model::kWeightRecords);
        const uint32_t V = PPC_LOAD_U32(Low(ctx.r27) + model::kWeightVertices);
        const uint32_t counts = PPC_LOAD_U32(Low(ctx.r27) + model::kWeightCounts);
        // qel-fix: the counts and each vertex's records are held to the
        // description block where they are reached.
        if (!blocks.Description(counts, uint64_t{V} * model::kInfluenceCountSize)) {
            Refuse(ctx, base, Low(ctx.r31), Low(ctx.r30),
                   fmt::format("has part {}'s influence counts outside its description block once built", Low(ctx.r28)));
            guest_frames::Close(ctx, base, kFrame, 10, 5);
            return;
        }
        for (ctx.r26 = 0; Low(ctx.r26) < V; ctx.r26 = Low(ctx.r26 + 1)) {
            ctx.r25 = PPC_LOAD_U32(counts + 4 * Low(ctx.r26));
            // qel-fix: a vertex with no influence has no last record; the
            // title writes the one before its first (the previous vertex's,
            // or the word before the array). It is skipped.
            if (Low(ctx.r25) == 0) continue;
            if (!blocks.Description(Low(ctx.r24), uint64_t{Low(ctx.r25)} * model::kWeightRecordSize)) {
                Refuse(ctx, base, Low(ctx.r31), Low(ctx.r30),
                       fmt::format("has part {}'s weights of vertex {} outside its description block once built",
                                   Low(ctx.r28), Low(ctx.r26)));
                guest_frames::Close(ctx, base, kFrame, 10, 5);
                return;
            }
            ctx.f0 = ctx.f27;
            ctx.f1 = ctx.f27;
            ctx.f2 = ctx.f27;
            double* sums[model::kWeightComponents] = {&ctx.f0, &ctx.f1, &ctx.f2};
            ctx.r22 = ctx.r24;  // the influence's record
            for (ctx.r23 = 1; Low(ctx.r23) < Low(ctx.r25); ctx.r23 = Low(ctx.r23 + 1)) {
                for (uint32_t c = 0; c < model::kWeightComponents; ++c) {
                    ctx.f13 = Lfs(base, Low(ctx.r22) + 4 * c);
                    ctx.f13 = Fmadds(ctx.f13, ctx.f31, ctx.f30);  // fmadds f13,f13,f31,f30
                    ctx.f13 = Fctiwz(ctx.f13);
                    Stfiwx(base, conversion, ctx.f13);
                    ctx.r11 = PPC_LOAD_U32(conversion);  // lwz; the word as unsigned
                    PPC_STORE_U64(conversion, ctx.r11);    // std (zero-extended)
                    ctx.f13 = Lfd(base, conversion);
                    ctx.f13 = Frsp(Fcfid(ctx.f13));
                    ctx.f13 = Fmuls(ctx.f13, ctx.f29);
                    Stfs(base, Low(ctx.r22) + 4 * c, ctx.f13);
                    *sums[c] = Fadds(*sums[c], ctx.f13);
                }
                ctx.r22 = Low(ctx.r22 + model::kWeightRecordSize);
            }
            // The last record: the vertex's first + 16 (k - 1).
            ctx.r11 = Low(ctx.r25 - 1);
            ctx.r11 = Low(ctx.r11) << 4;
            ctx.r11 = Low(ctx.r11 + ctx.r24);
            for (uint32_t c = 0; c < model::kWeightComponents; ++c) {
                ctx.f13 = Fsubs(ctx.f28, *sums[c]);
                Stfs(base, Low(ctx.r11) + 4 * c, ctx.f13);
            }
            ctx.r11 = Low(ctx.r25) << 4;
            ctx.r24 = Low(ctx.r24 + ctx.r11);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 10, 5);
}

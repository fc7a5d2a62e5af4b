#include "graphics/shader_cache/shader_disk_format.h"

#include <array>
#include <bit>
#include <cstring>

#include "base/hash64.h"
#include "graphics/pipeline/shader/decoded_instructions.h"
#include "graphics/shader_cache/spirv_check.h"
#include "translator_identity/translator_identity.h"

namespace native {
namespace {

constexpr uint8_t kMagic[4] = {'Q', 'E', 'L', 'S'};

// Field limits of what the translator and the draw path can produce.
constexpr uint32_t kMostTextureFetchConstant = 31;
constexpr uint32_t kMostVertexFetchConstant = kivo::graphics::kVertexFetchConstantSlots - 1;
constexpr uint32_t kMostVertexStride = 0xFF;  // the fetch instruction's stride field
constexpr uint32_t kMostFilter = 3;
constexpr uint32_t kMostAnisoFilter = 7;
constexpr uint32_t kMostRegisterCount = 0x3F;  // the program control register's count field
constexpr uint32_t kInterpolatorBits = 0xFFFF;
constexpr uint32_t kNoParamGen = 0xFFFFFFFF;

void PutU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetU64(const uint8_t* in) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= uint64_t{in[i]} << (8 * i);
    return value;
}

// The check of a record's head and payload.
std::array<uint64_t, 2> RecordCheck(std::span<const uint8_t> head_and_payload, uint64_t translator) {
    return base::Hash128(head_and_payload, translator);
}

// Whether a whole record (head, payload, check) ends with the check of the
// rest of it.
bool MatchesItsCheck(std::span<const uint8_t> record, uint64_t translator) {
    const size_t checked = record.size() - kRecordCheckSize;
    const std::array<uint64_t, 2> check = RecordCheck(record.first(checked), translator);
    return GetU64(record.data() + checked) == check[0] && GetU64(record.data() + checked + 8) == check[1];
}

// Reads little-endian fields in order; a read past the end gives 0 and
// marks the reader bad.
class DiskReader {
public:
    explicit DiskReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
    uint64_t U64() { return Read(8); }
    // A count of elements of `element_size` bytes each, bad when more whole
    // elements are claimed than remain.
    uint32_t Count(size_t element_size) {
        const uint32_t count = U32();
        if (count > remaining() / element_size) {
            ok_ = false;
            return 0;
        }
        return count;
    }
    // `out.size()` u32 fields in a row.
    void Words(std::span<uint32_t> out) {
        if (!ok_ || remaining() / 4 < out.size()) {
            ok_ = false;
            return;
        }
        if constexpr (std::endian::native == std::endian::little) {
            if (!out.empty()) std::memcpy(out.data(), bytes_.data() + at_, out.size() * 4);
            at_ += out.size() * 4;
        } else {
            for (uint32_t& word : out) word = U32();
        }
    }
    void Fail() { ok_ = false; }
    size_t remaining() const { return bytes_.size() - at_; }
    bool ok() const { return ok_; }
    bool at_end() const { return at_ == bytes_.size(); }

private:
    uint64_t Read(size_t size) {
        if (!ok_ || remaining() < size) {
            ok_ = false;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) value |= uint64_t{bytes_[at_ + i]} << (8 * i);
        at_ += size;
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// A field that must lie in [0, most]: out of range marks the reader bad and
// reads as 0.
uint32_t Bounded(DiskReader& reader, uint32_t most) {
    const uint32_t value = reader.U32();
    if (value > most) {
        reader.Fail();
        return 0;
    }
    return value;
}

bool IsDeclaredViewType(uint32_t view_type) {
    return view_type == VK_IMAGE_VIEW_TYPE_2D_ARRAY || view_type == VK_IMAGE_VIEW_TYPE_3D ||
           view_type == VK_IMAGE_VIEW_TYPE_CUBE;
}

bool IsInterpolator(uint32_t param_gen_interpolator) {
    return param_gen_interpolator <= 15 || param_gen_interpolator == kNoParamGen;
}

// The key a translation record starts with; false for a field out of range.
bool ReadTranslationKey(DiskReader& reader, TranslationKey& key) {
    const uint32_t stage = reader.U32();
    key.hash = reader.U64();
    key.register_count = reader.U32();
    key.interpolator_mask = reader.U32();
    key.param_gen_interpolator = reader.U32();
    const uint32_t point_list = reader.U32();
    const uint32_t rectangle_list = reader.U32();
    key.stage = static_cast<ShaderStage>(stage);
    key.point_list = point_list != 0;
    key.rectangle_list = rectangle_list != 0;
    // qel-fix: the key's fields come from a file that may be damaged; a field
    // no draw can ask for (a third stage, a flag of 2, an interpolator past
    // 15) marks the record as damaged instead of being stored as another key.
    return reader.ok() && stage <= 1 && point_list <= 1 && rectangle_list <= 1 &&
           !(stage == 1 && rectangle_list) && key.register_count <= kMostRegisterCount &&
           key.interpolator_mask <= kInterpolatorBits && IsInterpolator(key.param_gen_interpolator);
}

}  // namespace

uint64_t TranslatorIdentity() { return kTranslatorIdentity; }

uint64_t HeaderTranslator(const ShaderDiskHeader& header) { return GetU64(header.data() + 16); }

std::vector<uint8_t> SealRecord(uint32_t kind, std::span<const uint8_t> payload, uint64_t translator) {
    DiskWriter writer;
    writer.U32(kind);
    writer.U32(static_cast<uint32_t>(payload.size() + kRecordCheckSize));
    std::vector<uint8_t> record = writer.Take();
    record.insert(record.end(), payload.begin(), payload.end());
    const std::array<uint64_t, 2> check = RecordCheck(record, translator);
    for (uint64_t half : check) {
        for (int i = 0; i < 8; ++i) record.push_back(static_cast<uint8_t>(half >> (8 * i)));
    }
    return record;
}

ShaderDiskHeader MakeShaderDiskHeader(const ShaderFeatures& features, uint64_t translator) {
    ShaderDiskHeader header{};
    std::memcpy(header.data(), kMagic, 4);
    PutU32(header.data() + 4, kShaderDiskVersion);
    PutU32(header.data() + 8, features.max_storage_buffer_range);
    PutU32(header.data() + 12, uint32_t{features.clip_distance} | uint32_t{features.cull_distance} << 1 |
                                   uint32_t{features.demote_to_helper_invocation} << 2);
    PutU32(header.data() + 16, static_cast<uint32_t>(translator));
    PutU32(header.data() + 20, static_cast<uint32_t>(translator >> 32));
    return header;
}

void DiskWriter::U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void DiskWriter::U64(uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> EncodeTranslationRecord(const TranslationKey& key, const TranslatedShader& shader) {
    DiskWriter writer;
    writer.U32(static_cast<uint32_t>(key.stage));
    writer.U64(key.hash);
    writer.U32(key.register_count);
    writer.U32(key.interpolator_mask);
    writer.U32(key.param_gen_interpolator);
    writer.U32(key.point_list);
    writer.U32(key.rectangle_list);
    writer.U32(static_cast<uint32_t>(shader.spirv.size()));
    for (uint32_t word : shader.spirv) writer.U32(word);
    for (uint64_t bits : shader.float_constants) writer.U64(bits);
    for (uint32_t bits : shader.vertex_fetch_constants) writer.U32(bits);
    writer.U32(static_cast<uint32_t>(shader.textures.size()));
    for (const ShaderTexture& texture : shader.textures) {
        writer.U32(texture.fetch_constant);
        writer.U32(texture.view_type);
        writer.U32(texture.binding_flag);
    }
    writer.U32(static_cast<uint32_t>(shader.samplers.size()));
    for (const ShaderSampler& sampler : shader.samplers) {
        writer.U32(sampler.fetch_constant);
        writer.U32(sampler.mag_filter);
        writer.U32(sampler.min_filter);
        writer.U32(sampler.mip_filter);
        writer.U32(sampler.aniso_filter);
    }
    writer.U32(static_cast<uint32_t>(shader.vertex_bindings.size()));
    for (const auto& [fetch_constant, stride] : shader.vertex_bindings) {
        writer.U32(fetch_constant);
        writer.U32(stride);
    }
    writer.U32(shader.color_targets_written);
    return writer.Take();
}

std::vector<uint8_t> EncodeInterfaceRecord(const InterfaceKey& key, const ShaderCache::Interface& interface) {
    DiskWriter writer;
    writer.U64(key.vertex_hash);
    writer.U64(key.pixel_hash);
    writer.U32(key.program_control);
    writer.U32(key.context_misc);
    writer.U32(interface.interpolator_mask);
    writer.U32(interface.param_gen_interpolator);
    return writer.Take();
}

ShaderDiskContents ParseShaderDisk(std::span<const uint8_t> bytes, const ShaderDiskHeader& expected) {
    ShaderDiskContents contents;
    if (bytes.size() < kShaderDiskHeaderSize ||
        std::memcmp(bytes.data(), expected.data(), kShaderDiskHeaderSize) != 0) {
        return contents;
    }
    contents.header_matched = true;
    const uint64_t translator = HeaderTranslator(expected);
    size_t at = kShaderDiskHeaderSize;
    while (bytes.size() - at >= kRecordHeadSize) {
        DiskReader head(bytes.subspan(at, kRecordHeadSize));
        const uint32_t kind = head.U32();
        const uint32_t length = head.U32();
        if (length > bytes.size() - at - kRecordHeadSize || length < kRecordCheckSize) break;
        const size_t payload_size = length - kRecordCheckSize;
        const std::span<const uint8_t> payload = bytes.subspan(at + kRecordHeadSize, payload_size);
        const bool intact = MatchesItsCheck(bytes.subspan(at, kRecordHeadSize + length), translator);
        if (kind == static_cast<uint32_t>(DiskRecord::kTranslation)) {
            if (payload_size < kTranslationKeySize) break;
            DiskReader reader(payload);
            TranslationKey key;
            if (!ReadTranslationKey(reader, key)) break;
            contents.waiting[key] = WaitingTranslation(payload.subspan(kTranslationKeySize), intact);
            ++contents.translations_loaded;
        } else if (kind == static_cast<uint32_t>(DiskRecord::kInterface)) {
            if (payload_size != kInterfacePayloadSize || !intact) break;
            DiskReader reader(payload);
            InterfaceKey key;
            key.vertex_hash = reader.U64();
            key.pixel_hash = reader.U64();
            key.program_control = reader.U32();
            key.context_misc = reader.U32();
            ShaderCache::Interface interface;
            interface.interpolator_mask = reader.U32();
            interface.param_gen_interpolator = reader.U32();
            // qel-fix: an interface goes straight to the draws, whose reports
            // shift by the parameter-generation interpolator; a damaged one
            // ends the parse like any other damaged record.
            if (interface.interpolator_mask > kInterpolatorBits || !IsInterpolator(interface.param_gen_interpolator)) {
                break;
            }
            contents.interfaces[key] = interface;
            ++contents.interfaces_loaded;
        } else {
            break;
        }
        at += kRecordHeadSize + length;
    }
    contents.valid_length = at;
    return contents;
}

bool DecodeTranslationValue(std::span<const uint8_t> value, TranslatedShader& shader) {
    DiskReader reader(value);
    const uint32_t word_count = reader.Count(4);
    shader.spirv.resize(word_count);
    reader.Words(shader.spirv);
    for (uint64_t& bits : shader.float_constants) bits = reader.U64();
    for (uint32_t& bits : shader.vertex_fetch_constants) bits = reader.U32();
    // qel-fix: every field read back is checked against the range the
    // translator gives it; the filters in particular become shift counts and
    // table indices in the sampler key, where an out-of-range value would be
    // undefined.
    shader.textures.resize(reader.Count(12));
    for (ShaderTexture& texture : shader.textures) {
        texture.fetch_constant = Bounded(reader, kMostTextureFetchConstant);
        texture.view_type = reader.U32();
        if (!IsDeclaredViewType(texture.view_type)) reader.Fail();
        texture.binding_flag = Bounded(reader, 1) != 0;
    }
    shader.samplers.resize(reader.Count(20));
    for (ShaderSampler& sampler : shader.samplers) {
        sampler.fetch_constant = Bounded(reader, kMostTextureFetchConstant);
        sampler.mag_filter = Bounded(reader, kMostFilter);
        sampler.min_filter = Bounded(reader, kMostFilter);
        sampler.mip_filter = Bounded(reader, kMostFilter);
        sampler.aniso_filter = Bounded(reader, kMostAnisoFilter);
    }
    shader.vertex_bindings.resize(reader.Count(8));
    for (auto& [fetch_constant, stride] : shader.vertex_bindings) {
        fetch_constant = Bounded(reader, kMostVertexFetchConstant);
        stride = Bounded(reader, kMostVertexStride);
    }
    shader.color_targets_written = Bounded(reader, 0xF);
    if (!reader.ok() || !reader.at_end() || shader.spirv.empty()) return false;
    // qel-fix: words read back from the file go to the driver as a shader
    // module; they must at least be a whole SPIR-V module.
    return SpirvLooksSound(shader.spirv);
}

bool WaitingTranslation::Decode(TranslatedShader& shader) const {
    return intact_ && DecodeTranslationValue(value_, shader);
}

}  // namespace native

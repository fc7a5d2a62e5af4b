// The layout of "shaders.bin": a 24-byte header naming the file version, the
// device's shader features and the translator that made the modules, then
// records back to back, each a kind, a body length and the body. All
// integers little-endian, unaligned.
//
//   header       "QELS", u32 version 2, u32 max storage buffer range,
//                u32 feature bits (clip 1, cull 2, demote 4),
//                u64 translator identity
//   record       u32 kind, u32 length L, L bytes of body
//   translation  (kind 1) the 32-byte key: stage, u64 hash, register count,
//                interpolator mask, parameter-generation interpolator,
//                point list, rectangle list; then the value: N, N SPIR-V
//                words, four u64 float constants, three u32 vertex fetch
//                constants, T and T x (fetch constant, view type, flag),
//                S and S x (fetch constant, mag, min, mip, aniso), V and
//                V x (fetch constant, stride), colour targets written
//   interface    (kind 2) exactly 32 bytes: u64 vertex hash, u64 pixel hash,
//                program control, context misc, interpolator mask,
//                parameter-generation interpolator
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "graphics/shader_cache/shader_cache.h"
#include "graphics/shader_cache/shader_keys.h"

namespace native {

enum class DiskRecord : uint32_t { kTranslation = 1, kInterface = 2 };

// qel-fix: version 2 adds the translator's identity to the header, so that a
// changed translator never takes the modules an older one wrote; files of
// version 1 are replaced like another device's.
inline constexpr uint32_t kShaderDiskVersion = 2;
inline constexpr size_t kShaderDiskHeaderSize = 24;
inline constexpr size_t kRecordHeadSize = 8;
inline constexpr size_t kTranslationKeySize = 32;
inline constexpr size_t kInterfaceRecordSize = 32;

using ShaderDiskHeader = std::array<uint8_t, kShaderDiskHeaderSize>;
// The identity of the translator built into the program: a digest of its
// sources made at build time.
uint64_t TranslatorIdentity();

// The header for the device's features and a translator (by default the one
// built into the program).
ShaderDiskHeader MakeShaderDiskHeader(const ShaderFeatures& features, uint64_t translator = TranslatorIdentity());

// A record body assembled field by field.
class DiskWriter {
public:
    void U32(uint32_t value);
    void U64(uint64_t value);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// The key and the value of a translation, and an interface, as record bodies.
std::vector<uint8_t> EncodeTranslationRecord(const TranslationKey& key, const TranslatedShader& shader);
std::vector<uint8_t> EncodeInterfaceRecord(const InterfaceKey& key, const ShaderCache::Interface& interface);

// What a file's bytes hold. Parsing takes records from the header's end while each
// is whole and well formed and stops at the first that is not;
// valid_length is the end of the last record taken.
struct ShaderDiskContents {
    bool header_matched = false;
    size_t valid_length = 0;  // 0 when the header did not match
    uint32_t translations_loaded = 0;
    uint32_t interfaces_loaded = 0;
    std::unordered_map<TranslationKey, std::vector<uint8_t>, TranslationKeyHash> waiting;  // key -> value
    std::unordered_map<InterfaceKey, ShaderCache::Interface, InterfaceKeyHash> interfaces;
};
ShaderDiskContents ParseShaderDisk(std::span<const uint8_t> bytes, const ShaderDiskHeader& expected);

// Fills the value's fields into the shader (stage and hash stay as given);
// false when the value does not decode exactly, holds no SPIR-V, holds
// SPIR-V that fails SpirvLooksSound, or holds a field out of its range.
bool DecodeTranslationValue(std::span<const uint8_t> value, TranslatedShader& shader);

}  // namespace native

// The layout of "shaders.bin": a 24-byte header naming the file version, the
// device's shader features and the translator that made the modules, then
// records back to back, each a kind, a length and a body that ends with a
// check of the record. All integers little-endian, unaligned.
//
//   header       "QELS", u32 version 3, u32 max storage buffer range,
//                u32 feature bits (clip 1, cull 2, demote 4),
//                u64 translator identity
//   record       u32 kind, u32 length L, L - 16 bytes of payload, then the
//                check: XXH3's 128-bit hash (low half first) of the kind,
//                the length and the payload, seeded with the translator
//                identity of the header
//   translation  (kind 1) payload: the 32-byte key: stage, u64 hash,
//                register count, interpolator mask, parameter-generation
//                interpolator, point list, rectangle list; then the value:
//                N, N SPIR-V words, four u64 float constants, three u32
//                vertex fetch constants, T and T x (fetch constant, view
//                type, flag), S and S x (fetch constant, mag, min, mip,
//                aniso), V and V x (fetch constant, stride), colour targets
//                written
//   interface    (kind 2) payload of exactly 32 bytes: u64 vertex hash, u64
//                pixel hash, program control, context misc, interpolator
//                mask, parameter-generation interpolator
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

// qel-fix: version 2 added the translator's identity to the header, so that a
// changed translator never takes the modules an older one wrote; version 3
// ends each record with a check of its bytes, so that a module read back
// needs no validation before it reaches the driver (it was validated before
// it was written). Files of versions 1 and 2 are replaced like another
// device's, and a program that reads version 2 replaces a file of version 3.
inline constexpr uint32_t kShaderDiskVersion = 3;
inline constexpr size_t kShaderDiskHeaderSize = 24;
inline constexpr size_t kRecordHeadSize = 8;
inline constexpr size_t kRecordCheckSize = 16;
inline constexpr size_t kTranslationKeySize = 32;
inline constexpr size_t kInterfacePayloadSize = 32;

using ShaderDiskHeader = std::array<uint8_t, kShaderDiskHeaderSize>;
// The identity of the translator built into the program: a digest of its
// sources made at build time.
uint64_t TranslatorIdentity();

// The header for the device's features and a translator (by default the one
// built into the program).
ShaderDiskHeader MakeShaderDiskHeader(const ShaderFeatures& features, uint64_t translator = TranslatorIdentity());

// The translator identity a header names, which seeds its file's checks.
uint64_t HeaderTranslator(const ShaderDiskHeader& header);

// A whole record of the kind: its head, the payload and the check, for a file
// whose header names the translator.
std::vector<uint8_t> SealRecord(uint32_t kind, std::span<const uint8_t> payload,
                                uint64_t translator = TranslatorIdentity());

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

// The key and the value of a translation, and an interface, as record
// payloads.
std::vector<uint8_t> EncodeTranslationRecord(const TranslationKey& key, const TranslatedShader& shader);
std::vector<uint8_t> EncodeInterfaceRecord(const InterfaceKey& key, const ShaderCache::Interface& interface);

// What waits under a translation record's key until a draw asks for it: the
// value, and whether the record's bytes matched its check when the file was
// read. The value reaches a shader only through Decode, which takes it only
// from a record that matched.
class WaitingTranslation {
public:
    WaitingTranslation() = default;
    WaitingTranslation(std::span<const uint8_t> value, bool intact)
        : value_(value.begin(), value.end()), intact_(intact) {}

    // DecodeTranslationValue of a value whose record matched its check; false
    // for one that did not.
    bool Decode(TranslatedShader& shader) const;

    const std::vector<uint8_t>& value() const { return value_; }
    bool intact() const { return intact_; }

private:
    std::vector<uint8_t> value_;
    bool intact_ = false;
};

// What a file's bytes hold. Parsing takes records from the header's end while
// each is whole and well formed and stops at the first that is not;
// valid_length is the end of the last record taken. A translation record
// that does not match its check is still taken, not intact, so that its
// shader is refused on use and translated again; an interface record that
// does not match ends the parse like any other damaged interface.
struct ShaderDiskContents {
    bool header_matched = false;
    size_t valid_length = 0;  // 0 when the header did not match
    uint32_t translations_loaded = 0;
    uint32_t interfaces_loaded = 0;
    std::unordered_map<TranslationKey, WaitingTranslation, TranslationKeyHash> waiting;
    std::unordered_map<InterfaceKey, ShaderCache::Interface, InterfaceKeyHash> interfaces;
};
ShaderDiskContents ParseShaderDisk(std::span<const uint8_t> bytes, const ShaderDiskHeader& expected);

// Fills the value's fields into the shader (stage and hash stay as given);
// false when the value does not decode exactly, holds no SPIR-V, holds
// SPIR-V that fails SpirvLooksSound, or holds a field out of its range. The
// record's check is not this function's business: see WaitingTranslation.
bool DecodeTranslationValue(std::span<const uint8_t> value, TranslatedShader& shader);

}  // namespace native

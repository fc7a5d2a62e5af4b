// "shaders.bin" as bytes: what a file's records give back, where damage
// stops the parse, which records no longer match their checks, which
// translation values are refused on use, and a run of random damage to a
// valid file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/hash64.h"
#include "graphics/shader_cache/shader_disk_format.h"
#include "graphics/shader_cache/spirv_check.h"
#include "shader_cache/disk_image.h"

namespace shader_cache_test {
namespace {
namespace QEL_TEST_UNIT {

// The all-ones word stands for "no parameter generation". It passes the range check although real
// values end at 15.
constexpr uint32_t kNoParamGenForTests = 0xFFFFFFFF;

using native::DecodeTranslationValue;
using native::EncodeInterfaceRecord;
using native::EncodeTranslationRecord;
using native::InterfaceKey;
using native::ParseShaderDisk;
using native::ShaderCache;
using native::TranslatedShader;

// Made for SmallDevice() and this program's translator. The parses in these tests compare against
// it, so a case provokes a mismatch by changing the image and not this value.
const native::ShaderDiskHeader kHeader = native::MakeShaderDiskHeader(SmallDevice());

// The arguments reach the encoder unchecked, which lets cases build records with values the parser
// must refuse, such as 40 or a mask of 0x10000. The key is fixed, so two bodies from here collide
// in the interface map.
std::vector<uint8_t> InterfaceBody(uint32_t param_gen = 2, uint32_t mask = 0xB) {
    ShaderCache::Interface interface;
    interface.interpolator_mask = mask;
    interface.param_gen_interpolator = param_gen;
    return EncodeInterfaceRecord(InterfaceKey{0xAAAA, 0xBBBB, 0x40000, 0x200}, interface);
}

// A payload without head or check: 32 bytes of key, then the value.
std::vector<uint8_t> TranslationBody() { return EncodeTranslationRecord(SampleKey(), SampleShader()); }

// Compares field by field, so a failure names the field that was lost. A field added to
// TranslatedShader needs a line here, or the round trip would not notice it missing.
void ExpectSameShader(const TranslatedShader& got, const TranslatedShader& want) {
    EXPECT_EQ(got.spirv, want.spirv);
    EXPECT_EQ(got.float_constants, want.float_constants);
    EXPECT_EQ(got.vertex_fetch_constants, want.vertex_fetch_constants);
    EXPECT_EQ(got.textures, want.textures);
    EXPECT_EQ(got.samplers, want.samplers);
    EXPECT_EQ(got.vertex_bindings, want.vertex_bindings);
    EXPECT_EQ(got.color_targets_written, want.color_targets_written);
}

TEST(ShaderDiskFormat, ATranslationAndAnInterfaceReadBackAsWritten) {
    DiskImage image;
    image.Record(1, TranslationBody());
    image.Record(2, InterfaceBody());
    const native::ShaderDiskContents contents = ParseShaderDisk(image.bytes(), kHeader);
    ASSERT_TRUE(contents.header_matched);
    // valid_length counts the header too. Equal to the image's size, it means that there is
    // nothing to cut off.
    EXPECT_EQ(contents.valid_length, image.bytes().size());
    EXPECT_EQ(contents.translations_loaded, 1u);
    EXPECT_EQ(contents.interfaces_loaded, 1u);
    // Must be an ASSERT, since at() below throws when the key is missing.
    ASSERT_EQ(contents.waiting.count(SampleKey()), 1u);
    EXPECT_TRUE(contents.waiting.at(SampleKey()).intact());
    TranslatedShader decoded;
    // Parsing leaves a translation encoded in "waiting". Decode turns it into a shader on demand,
    // and refuses if the record doesn't match its check.
    ASSERT_TRUE(contents.waiting.at(SampleKey()).Decode(decoded));
    ExpectSameShader(decoded, SampleShader());
    const auto interface = contents.interfaces.find(InterfaceKey{0xAAAA, 0xBBBB, 0x40000, 0x200});
    ASSERT_NE(interface, contents.interfaces.end());
    EXPECT_EQ(interface->second.interpolator_mask, 0xBu);
    EXPECT_EQ(interface->second.param_gen_interpolator, 2u);
}

TEST(ShaderDiskFormat, TheBodyIsLaidOutAsTheFileTableSays) {
    const std::vector<uint8_t> body = TranslationBody();
    // Guards the fixed offsets read below. It also pins the sample's counts, since one more
    // texture or sampler would shift the fields behind it.
    ASSERT_EQ(body.size(), 32 + value_at::kEnd);  // 96 + 4N + 12T + 20S + 8V with N 8 and one of each
    EXPECT_EQ(GetLe32(body, 0), 1u);                           // stage
    // The sample's hash is 0x1122334455667788. Stored as a little-endian 64-bit number, it has
    // 0x55667788 at byte 4 and 0x11223344 at byte 8.
    EXPECT_EQ(GetLe32(body, 4), 0x55667788u);                  // hash, low half first
    EXPECT_EQ(GetLe32(body, 12), 3u);                          // register count
    EXPECT_EQ(GetLe32(body, 20), 2u);                          // parameter generation
    EXPECT_EQ(GetLe32(body, 24), 1u);                          // point list
    EXPECT_EQ(GetLe32(body, 32 + value_at::kWordCount), 8u);
    EXPECT_EQ(GetLe32(body, 32 + value_at::kSpirv), native::kSpirvMagic);
    EXPECT_EQ(GetLe32(body, 32 + value_at::kViewType), uint32_t{VK_IMAGE_VIEW_TYPE_2D_ARRAY});
    EXPECT_EQ(GetLe32(body, 32 + value_at::kAnisoFilter), 7u);
    EXPECT_EQ(GetLe32(body, 32 + value_at::kStride), 4u);
    EXPECT_EQ(GetLe32(body, 32 + value_at::kColorTargets), 1u);
    const std::vector<uint8_t> interface = InterfaceBody();
    ASSERT_EQ(interface.size(), 32u);
    EXPECT_EQ(GetLe32(interface, 16), 0x40000u);
    // The last of the eight words is the parameter generation, and the mask is the word before it,
    // at byte 24. A case below overwrites that one.
    EXPECT_EQ(GetLe32(interface, 28), 2u);
}

TEST(ShaderDiskFormat, ARecordEndsWithTheCheckOfItsHeadAndPayloadSeededByTheTranslator) {
    const std::vector<uint8_t> payload = InterfaceBody();
    const std::vector<uint8_t> record = native::SealRecord(2, payload, 0x0102030405060708ull);
    ASSERT_EQ(record.size(), 8 + 32 + 16u);
    EXPECT_EQ(GetLe32(record, 0), 2u);
    // 32 bytes of payload and 16 of check. With the 8 bytes of head, which the length leaves out,
    // the record takes 56 bytes.
    EXPECT_EQ(GetLe32(record, 4), 48u) << "the length counts the check";
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), record.begin() + 8));
    // The hash runs over the first 40 bytes, so a changed kind or length is noticed as well as a
    // changed payload. The translator goes in as the seed and is not stored in the record.
    const std::array<uint64_t, 2> check =
        base::Hash128(std::span(record.data(), 8 + payload.size()), 0x0102030405060708ull);
    // The check starts at byte 40, after 8 of head and 32 of payload.
    EXPECT_EQ(GetLe32(record, 40), static_cast<uint32_t>(check[0]));  // low half first, each low word first
    EXPECT_EQ(GetLe32(record, 44), static_cast<uint32_t>(check[0] >> 32));
    EXPECT_EQ(GetLe32(record, 48), static_cast<uint32_t>(check[1]));
    EXPECT_EQ(GetLe32(record, 52), static_cast<uint32_t>(check[1] >> 32));
    // The seeds differ by 1 and nothing else does, so the difference must lie in the check.
    EXPECT_NE(native::SealRecord(2, payload, 0x0102030405060709ull), record);
}

TEST(ShaderDiskFormat, TheHeaderNamesTheVersionTheFeaturesAndTheTranslator) {
    const native::ShaderDiskHeader header = native::MakeShaderDiskHeader(
        {.max_storage_buffer_range = 0x12345678, .clip_distance = false, .cull_distance = true,
         .demote_to_helper_invocation = true},
        0x0102030405060708ull);
    const std::vector<uint8_t> bytes(header.begin(), header.end());
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QELS");
    EXPECT_EQ(GetLe32(bytes, 4), 3u);
    EXPECT_EQ(GetLe32(bytes, 8), 0x12345678u);
    // One bit for each of the three flags: clip_distance is off and the other two are on, which
    // leaves 2 + 4 = 6. With all three on it would be 7.
    EXPECT_EQ(GetLe32(bytes, 12), 6u);
    EXPECT_EQ(GetLe32(bytes, 16), 0x05060708u);  // low half first
    EXPECT_EQ(GetLe32(bytes, 20), 0x01020304u);
    // Reads back what was put in, so the two halves are joined in the order in which they were
    // split.
    EXPECT_EQ(native::HeaderTranslator(header), 0x0102030405060708ull);
}

TEST(ShaderDiskFormat, TheProgramsOwnTranslatorIsNamedByDefault) {
    const native::ShaderDiskHeader own = native::MakeShaderDiskHeader(SmallDevice());
    EXPECT_EQ(own, native::MakeShaderDiskHeader(SmallDevice(), native::TranslatorIdentity()));
    // One flipped bit in the identity must change the header, as this is how a file from a changed
    // translator gets recognised.
    EXPECT_NE(own, native::MakeShaderDiskHeader(SmallDevice(), native::TranslatorIdentity() ^ 1));
}

TEST(ShaderDiskFormat, ALaterRecordOfTheSameKeyReplacesTheEarlier) {
    DiskImage image;
    image.Record(1, TranslationBody());
    TranslatedShader later = SampleShader();
    // A value in range that differs from the sample's 1, so the decoded shader tells which of the
    // two records won.
    later.color_targets_written = 0xF;
    image.Record(1, EncodeTranslationRecord(SampleKey(), later));
    image.Record(2, InterfaceBody(2));
    image.Record(2, InterfaceBody(kNoParamGenForTests, 0x3));
    const native::ShaderDiskContents contents = ParseShaderDisk(image.bytes(), kHeader);
    // The counters count records read, not keys kept: two translations were loaded although one
    // entry remains.
    EXPECT_EQ(contents.translations_loaded, 2u);
    EXPECT_EQ(contents.interfaces_loaded, 2u);
    TranslatedShader decoded;
    ASSERT_TRUE(DecodeTranslationValue(contents.waiting.at(SampleKey()).value(), decoded));
    EXPECT_EQ(decoded.color_targets_written, 0xFu);
    // begin() is enough because both interface records share a key, so the map holds a single
    // entry.
    EXPECT_EQ(contents.interfaces.begin()->second.interpolator_mask, 0x3u);
    EXPECT_EQ(contents.interfaces.begin()->second.param_gen_interpolator, kNoParamGenForTests);
}

// ---- Whole files: where the parse stops ----

struct FileCase {
    const char* name;
    std::function<void(DiskImage&)> damage;  // applied after one good translation record
    // When false, nothing at all may be loaded, not even the undamaged first record.
    bool header_matched;
    uint32_t translations;
    uint32_t interfaces;
    // Tells damage behind the first record from images that are valid to their end, whether they
    // are whole or cut exactly at the end of the header.
    bool keeps_only_the_first_record;  // else every byte is valid
};
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class ShaderDiskFileCaseTest : public testing::TestWithParam<FileCase> {};

TEST_P(ShaderDiskFileCaseTest, StopsAtTheFirstDamagedRecord) {
    const FileCase& c = GetParam();
    DiskImage image;
    image.Record(1, TranslationBody());
    // The place where the parse must stop when what follows is damaged. Opening a file cuts it
    // back to such a length.
    const size_t first_end = image.bytes().size();
    c.damage(image);
    const native::ShaderDiskContents contents = ParseShaderDisk(image.bytes(), kHeader);
    EXPECT_EQ(contents.header_matched, c.header_matched);
    EXPECT_EQ(contents.translations_loaded, c.translations);
    EXPECT_EQ(contents.interfaces_loaded, c.interfaces);
    EXPECT_EQ(contents.waiting.size(), c.translations ? 1u : 0u);
    if (!c.header_matched) {
        // With a foreign header no byte is worth keeping, the header's own included, so the valid
        // length is 0 and not 24.
        EXPECT_EQ(contents.valid_length, 0u);
    } else if (c.keeps_only_the_first_record) {
        EXPECT_EQ(contents.valid_length, first_end);
    } else {
        EXPECT_EQ(contents.valid_length, image.bytes().size());
    }
}

void Truncate(DiskImage& image, size_t size) { image.bytes().resize(size); }

// The version cases 1, 2 and 4 show that the comparison with 3 is exact and a newer file is
// refused too. The later cases seal their bad bodies properly, so the check matches and the rule
// on size, kind or range is what stops the parse.
INSTANTIATE_TEST_SUITE_P(
    Damage, ShaderDiskFileCaseTest,
    testing::Values(
        FileCase{"NoDamage", [](DiskImage&) {}, true, 1, 0, false},
        FileCase{"EmptyFile", [](DiskImage& i) { Truncate(i, 0); }, false, 0, 0, false},
        FileCase{"FifteenBytes", [](DiskImage& i) { Truncate(i, 15); }, false, 0, 0, false},
        FileCase{"HeaderOnly", [](DiskImage& i) { Truncate(i, native::kShaderDiskHeaderSize); }, true, 0, 0, false},
        FileCase{"OneByteShortOfTheHeader", [](DiskImage& i) { Truncate(i, native::kShaderDiskHeaderSize - 1); }, false,
                 0, 0, false},
        FileCase{"AVersionOneHeaderOfSixteenBytes",
                 [](DiskImage& i) {
                     // What the program wrote before the header named the
                     // translator: the record starts where the identity is now.
                     PutLe32(i.bytes(), 4, 1);
                     // Removes the 8 bytes of translator identity, so the first record moves up to
                     // byte 16 as in a file with the shorter header.
                     i.bytes().erase(i.bytes().begin() + 16, i.bytes().begin() + 24);
                 },
                 false, 0, 0, false},
        FileCase{"AnotherTranslator", [](DiskImage& i) { i.bytes()[20] ^= 0x01; }, false, 0, 0, false},
        FileCase{"BadMagic", [](DiskImage& i) { i.bytes()[0] = 'X'; }, false, 0, 0, false},
        FileCase{"OtherVersion", [](DiskImage& i) { PutLe32(i.bytes(), 4, 1); }, false, 0, 0, false},
        FileCase{"AVersionTwoFile", [](DiskImage& i) { PutLe32(i.bytes(), 4, 2); }, false, 0, 0, false},
        FileCase{"ANewerVersion", [](DiskImage& i) { PutLe32(i.bytes(), 4, 4); }, false, 0, 0, false},
        FileCase{"OtherStorageBufferRange", [](DiskImage& i) { PutLe32(i.bytes(), 8, 0x10000000); }, false, 0, 0,
                 false},
        FileCase{"OtherFeatureBits", [](DiskImage& i) { PutLe32(i.bytes(), 12, 7); }, false, 0, 0, false},
        FileCase{"TornRecordHead", [](DiskImage& i) { i.bytes().insert(i.bytes().end(), {2, 0, 0, 0, 32}); }, true, 1,
                 0, true},
        FileCase{"TornRecordBody",
                 [](DiskImage& i) {
                     i.Record(2, InterfaceBody());
                     // The head still promises 48 bytes but 47 are there. The parser has to
                     // compare the length with what is left before it reads the check.
                     Truncate(i, i.bytes().size() - 1);
                 },
                 true, 1, 0, true},
        FileCase{"LengthPastTheEnd", [](DiskImage& i) { i.Raw(2, 0xFFFFFFFF, InterfaceBody()); }, true, 1, 0, true},
        FileCase{"LengthShorterThanTheCheck", [](DiskImage& i) { i.Raw(2, 15, std::vector<uint8_t>(15)); }, true, 1,
                 0, true},
        FileCase{"AnInterfaceOfTheVersionTwoLayout", [](DiskImage& i) { i.Raw(2, 32, InterfaceBody()); }, true, 1, 0,
                 true},
        FileCase{"InterfaceChangedAfterItWasWritten",
                 [](DiskImage& i) {
                     // Record returns where the payload starts in the image. The mask is at byte
                     // 24 of it and goes from 0xB to 0x3.
                     const size_t payload = i.Record(2, InterfaceBody(2, 0xB));
                     PutLe32(i.bytes(), payload + 24, 0x3);  // still an interpolator mask in range
                 },
                 true, 1, 0, true},
        FileCase{"InterfaceWithItsCheckDamaged",
                 [](DiskImage& i) {
                     i.Record(2, InterfaceBody());
                     // The last byte of the image belongs to the check, so the payload is unharmed
                     // and the record is refused all the same.
                     i.bytes().back() ^= 0x80;
                 },
                 true, 1, 0, true},
        FileCase{"InterfaceSealedForAnotherTranslator",
                 [](DiskImage& i) { i.Record(2, InterfaceBody(), native::TranslatorIdentity() ^ 1); }, true, 1, 0,
                 true},
        FileCase{"UnknownKind", [](DiskImage& i) { i.Record(3, InterfaceBody()); }, true, 1, 0, true},
        FileCase{"KindZero", [](DiskImage& i) { i.Record(0, {}); }, true, 1, 0, true},
        FileCase{"TranslationShorterThanItsKey",
                 [](DiskImage& i) {
                     std::vector<uint8_t> body = TranslationBody();
                     // One byte less than the 32 of the key, so there is no key to file the value
                     // under. That ends the parse, while a bad value behind a good key is left for
                     // decoding.
                     body.resize(31);
                     i.Record(1, body);
                 },
                 true, 1, 0, true},
        FileCase{"InterfaceOf31Bytes",
                 [](DiskImage& i) {
                     std::vector<uint8_t> body = InterfaceBody();
                     // An interface has a fixed size. This case and the next try one byte to
                     // either side of 32, so a test for "at least 32" would not do.
                     body.pop_back();
                     i.Record(2, body);
                 },
                 true, 1, 0, true},
        FileCase{"InterfaceOf33Bytes",
                 [](DiskImage& i) {
                     std::vector<uint8_t> body = InterfaceBody();
                     body.push_back(0);
                     i.Record(2, body);
                 },
                 true, 1, 0, true},
        FileCase{"GoodInterfaceAfterTheTranslation", [](DiskImage& i) { i.Record(2, InterfaceBody()); }, true, 1, 1,
                 false},
        FileCase{"InterfaceWithParameterGenerationPast15", [](DiskImage& i) { i.Record(2, InterfaceBody(40)); }, true,
                 1, 0, true},
        FileCase{"InterfaceWithInterpolatorsPast15", [](DiskImage& i) { i.Record(2, InterfaceBody(2, 0x10000)); },
                 true, 1, 0, true},
        FileCase{"TranslationKeyOfAThirdStage",
                 [](DiskImage& i) {
                     std::vector<uint8_t> body = TranslationBody();
                     // Stages are 0 and 1. The key is checked during the parse, unlike the value,
                     // because it is used at once to index the waiting translations.
                     PutLe32(body, 0, 2);
                     i.Record(1, body);
                 },
                 true, 1, 0, true},
        FileCase{"TranslationKeyWithAPointListOf2",
                 [](DiskImage& i) {
                     std::vector<uint8_t> body = TranslationBody();
                     // Flags are stored as whole words, and anything but 0 or 1 is refused.
                     PutLe32(body, 24, 2);
                     i.Record(1, body);
                 },
                 true, 1, 0, true},
        FileCase{"PixelTranslationKeyAsARectangleList",
                 [](DiskImage& i) {
                     std::vector<uint8_t> body = TranslationBody();
                     // The word at byte 28 is the rectangle list flag. 1 is a legal value by
                     // itself, but the sample is a pixel shader (stage 1), and the two don't go
                     // together.
                     PutLe32(body, 28, 1);
                     i.Record(1, body);
                 },
                 true, 1, 0, true},
        FileCase{"TranslationKeyWithParameterGeneration16",
                 [](DiskImage& i) {
                     std::vector<uint8_t> body = TranslationBody();
                     // One past the highest interpolator, 15.
                     PutLe32(body, 20, 16);
                     i.Record(1, body);
                 },
                 true, 1, 0, true}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// ---- Translation records that no longer match their checks ----

struct CheckCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;  // applied to the whole sealed record
};
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// A translation that fails its check is treated differently from an interface. The interface ends
// the parse, while the translation is kept, marked as not intact, and refused when it is decoded.
class ShaderDiskCheckTest : public testing::TestWithParam<CheckCase> {};

// Each damage keeps the record's framing and every field in range: only the
// check tells it from a record the program wrote.
TEST_P(ShaderDiskCheckTest, IsTakenButNotIntactAndTheParseGoesOn) {
    // Sealed by itself first, so the damage can use offsets from the start of the record and
    // needn't know where it lands in the image.
    std::vector<uint8_t> record = native::SealRecord(1, TranslationBody());
    GetParam().damage(record);
    DiskImage image;
    image.bytes().insert(image.bytes().end(), record.begin(), record.end());
    image.Record(2, InterfaceBody());
    const native::ShaderDiskContents contents = ParseShaderDisk(image.bytes(), kHeader);
    // The interface behind the damaged record is still reached, since the record's length was left
    // alone and leads to the next head.
    EXPECT_EQ(contents.valid_length, image.bytes().size());
    EXPECT_EQ(contents.translations_loaded, 1u);
    EXPECT_EQ(contents.interfaces_loaded, 1u);
    ASSERT_EQ(contents.waiting.size(), 1u);
    EXPECT_FALSE(contents.waiting.begin()->second.intact());
    TranslatedShader decoded;
    // Decodes the bare value without looking at the check. It must succeed, or the refusal by
    // Decode below could come from a field out of range.
    EXPECT_TRUE(DecodeTranslationValue(contents.waiting.begin()->second.value(), decoded))
        << "the fields alone would pass";
    EXPECT_FALSE(contents.waiting.begin()->second.Decode(decoded));
}

// The word and its offset are captured by value because the returned function runs long after this
// call has ended.
std::function<void(std::vector<uint8_t>&)> SetInRecord(size_t at, uint32_t word) {
    return [at, word](std::vector<uint8_t>& record) { PutLe32(record, at, word); };
}
// The head and the key. Added to an offset from value_at, it gives the place in the sealed record:
// for the key's register count, by contrast, it is 8 + 12 = 20.
constexpr size_t kValueInRecord = 8 + 32;

// The damage falls in turn on the value, the key and the check. The byte 9 from the end is the
// eighth of the 16 check bytes, the last one of the first half, so that half has to be compared in
// full.
INSTANTIATE_TEST_SUITE_P(
    Damage, ShaderDiskCheckTest,
    testing::Values(CheckCase{"AnotherSpirvBound", SetInRecord(kValueInRecord + value_at::kSpirvBound, 9)},
                    CheckCase{"AnotherAnisoFilter", SetInRecord(kValueInRecord + value_at::kAnisoFilter, 6)},
                    CheckCase{"AnotherFloatConstantBit",  // the first float constant follows the eight words
                              [](std::vector<uint8_t>& r) { r[kValueInRecord + value_at::kSpirv + 4 * 8] ^= 0x10; }},
                    CheckCase{"AnotherRegisterCountInTheKey", SetInRecord(8 + 12, 4)},
                    CheckCase{"ACheckByte", [](std::vector<uint8_t>& r) { r[r.size() - 9] ^= 0x01; }},
                    CheckCase{"SealedForAnotherTranslator",
                              [](std::vector<uint8_t>& r) {
                                  // The bytes are sound and sealed, but with another seed. A
                                  // matching header doesn't vouch for a record by itself.
                                  r = native::SealRecord(1, TranslationBody(), native::TranslatorIdentity() + 1);
                              }}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(ShaderDiskCheck, ATranslationOfTheVersionTwoLayoutIsNotIntact) {
    // The same payload without a check: its last 16 bytes are taken for one.
    DiskImage image;
    const std::vector<uint8_t> body = TranslationBody();
    // The length covers the payload alone, so the parser takes 16 bytes too few for the value.
    // Since the key is still whole, the record is kept and marked instead of ending the parse.
    image.Raw(1, static_cast<uint32_t>(body.size()), body);
    const native::ShaderDiskContents contents = ParseShaderDisk(image.bytes(), kHeader);
    ASSERT_EQ(contents.waiting.size(), 1u);
    EXPECT_FALSE(contents.waiting.begin()->second.intact());
}

// ---- Translation values: refused on use ----

struct ValueCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class ShaderDiskValueTest : public testing::TestWithParam<ValueCase> {};

std::vector<uint8_t> SampleValue() {
    // The body is held in a variable because both iterators must come from the same vector, and
    // TranslationBody() makes a new one at each call.
    const std::vector<uint8_t> body = TranslationBody();
    return std::vector<uint8_t>(body.begin() + 32, body.end());
}

// The counterpart to the refusals below: it shows that the undamaged value passes, so each refusal
// is owed to its damage.
TEST(ShaderDiskValue, TheSampleValueDecodes) {
    TranslatedShader decoded;
    EXPECT_TRUE(DecodeTranslationValue(SampleValue(), decoded));
}

TEST_P(ShaderDiskValueTest, IsRefused) {
    std::vector<uint8_t> value = SampleValue();
    GetParam().damage(value);
    TranslatedShader decoded;
    EXPECT_FALSE(DecodeTranslationValue(value, decoded));
}

// Offsets count from the start of the value, so those of value_at are used as they are, without
// the 40 bytes that a sealed record has before them.
std::function<void(std::vector<uint8_t>&)> Set(size_t at, uint32_t word) {
    return [at, word](std::vector<uint8_t>& value) { PutLe32(value, at, word); };
}

// Limits are tried one step past their end, such as 8 after an anisotropy of 7. 0x40000000 words
// would be 2^32 bytes, which is 0 in 32 bits, so the size must not be computed that narrowly.
// 0x03022307 is the SPIR-V magic with its bytes swapped. An instruction word holds its length in
// the upper half, and a length of 0 would keep a walk through the module from advancing. Opcode
// 253 is OpReturn, which can't be a module's last instruction.
INSTANTIATE_TEST_SUITE_P(
    Damage, ShaderDiskValueTest,
    testing::Values(
        ValueCase{"OneByteShort", [](std::vector<uint8_t>& v) { v.pop_back(); }},
        ValueCase{"OneByteLong", [](std::vector<uint8_t>& v) { v.push_back(0); }},
        ValueCase{"Empty", [](std::vector<uint8_t>& v) { v.clear(); }},
        ValueCase{"NoSpirvWords",
                  [](std::vector<uint8_t>& v) {
                      PutLe32(v, value_at::kWordCount, 0);
                      // Takes out the eight words behind the count as well, so the value's size
                      // agrees with a count of 0. It is then refused for having no module and not
                      // for its length.
                      v.erase(v.begin() + 4, v.begin() + 4 + 32);
                  }},
        ValueCase{"MoreWordsThanTheValueHolds", Set(value_at::kWordCount, 0x40000000)},
        ValueCase{"MoreTexturesThanTheValueHolds", Set(value_at::kTextureCount, 5)},
        ValueCase{"MoreSamplersThanTheValueHolds", Set(value_at::kSamplerCount, 0xFFFFFFFF)},
        ValueCase{"MoreVertexBindingsThanTheValueHolds", Set(value_at::kVertexBindingCount, 2)},
        ValueCase{"AnisoFilterOf8", Set(value_at::kAnisoFilter, 8)},
        ValueCase{"AnisoFilterOfAWholeWord", Set(value_at::kAnisoFilter, 0xFFFFFFFF)},
        ValueCase{"MagFilterOf4", Set(value_at::kMagFilter, 4)},
        ValueCase{"MinFilterOf4", Set(value_at::kMinFilter, 4)},
        ValueCase{"MipFilterOf4", Set(value_at::kMipFilter, 4)},
        ValueCase{"SamplerFetchConstant32", Set(value_at::kSamplerFetch, 32)},
        ValueCase{"TextureFetchConstant32", Set(value_at::kTextureFetch, 32)},
        ValueCase{"ViewTypeNoShaderDeclares", Set(value_at::kViewType, VK_IMAGE_VIEW_TYPE_2D)},
        ValueCase{"ViewTypePastTheEnum", Set(value_at::kViewType, 1000)},
        ValueCase{"BindingFlagOf2", Set(value_at::kBindingFlag, 2)},
        ValueCase{"VertexFetchConstant96", Set(value_at::kVertexFetch, 96)},
        ValueCase{"StridePastTheFetchField", Set(value_at::kStride, 256)},
        ValueCase{"ColourTargetPast3", Set(value_at::kColorTargets, 0x10)},
        ValueCase{"SpirvMagicWrong", Set(value_at::kSpirv, 0x03022307)},
        ValueCase{"SpirvVersion17", Set(value_at::kSpirvVersion, 0x00010700)},
        ValueCase{"SpirvVersion2", Set(value_at::kSpirvVersion, 0x00020000)},
        ValueCase{"SpirvVersionWithLowBits", Set(value_at::kSpirvVersion, 0x00010501)},
        ValueCase{"SpirvBoundZero", Set(value_at::kSpirvBound, 0)},
        ValueCase{"SpirvBoundPastTheIdLimit", Set(value_at::kSpirvBound, 0x400000)},
        ValueCase{"SpirvSchemaNonZero", Set(value_at::kSpirvSchema, 1)},
        ValueCase{"SpirvInstructionOfNoWords", Set(value_at::kSpirvInstruction, 17)},
        ValueCase{"SpirvInstructionPastTheLastWord", Set(value_at::kSpirvInstruction, (0xFFFFu << 16) | 17)},
        ValueCase{"SpirvEndingOutsideAFunction", Set(value_at::kSpirvLastInstruction, (1u << 16) | 253)}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(SpirvCheck, AHeaderWithoutInstructionsIsNoModule) {
    EXPECT_TRUE(native::SpirvLooksSound(SmallModule()));
    std::vector<uint32_t> header_only = SmallModule();
    // A SPIR-V header is five words: magic, version, generator, bound and schema.
    header_only.resize(5);
    EXPECT_FALSE(native::SpirvLooksSound(header_only));
    std::vector<uint32_t> last_instruction_lost = SmallModule();
    // Drops one word, which is the whole function end. What remains is cut cleanly between
    // instructions, so it is refused for how it ends.
    last_instruction_lost.pop_back();
    EXPECT_FALSE(native::SpirvLooksSound(last_instruction_lost));
    // An empty module must be refused before its first word is looked at.
    EXPECT_FALSE(native::SpirvLooksSound({}));
}

const std::vector<uint32_t> kEmptyFragmentShader = EmptyFragmentShader();

TEST(SpirvCheck, TheValidatorTakesAWholeModuleAndRefusesAnOutline) {
    std::string problem;
    EXPECT_TRUE(native::SpirvValid(kEmptyFragmentShader, &problem)) << problem;
    // The outline alone (a capability and a function's end) passes the quick
    // look but is no module.
    ASSERT_TRUE(native::SpirvLooksSound(SmallModule()));
    // SpirvLooksSound looks at the header and the framing of the instructions, while SpirvValid
    // runs the real validator. That is why a module can pass the first and fail here, with the
    // reason left in "problem".
    EXPECT_FALSE(native::SpirvValid(SmallModule(), &problem));
    EXPECT_FALSE(problem.empty());
}

TEST(SpirvCheck, AnIdUsedButNeverDefinedIsRefused) {
    std::vector<uint32_t> words = kEmptyFragmentShader;
    words[22] = 6;  // OpTypeFunction's return type: an id below the bound that nothing defines
    // Ids are beyond the quick look, which has to pass here so that the refusal below is the
    // validator's doing.
    ASSERT_TRUE(native::SpirvLooksSound(words));
    std::string problem;
    EXPECT_FALSE(native::SpirvValid(words, &problem));
    // The message should name the undefined id, so that a log line made from it leads to the
    // cause.
    EXPECT_NE(problem.find('6'), std::string::npos) << problem;
}

// ---- Random damage ----

// Every field of a decoded value within the range the translator gives it.
void ExpectInRange(const TranslatedShader& shader) {
    // The limits below are those that the cases above step over by one. A change to the decoder's
    // ranges has to be made in both places.
    EXPECT_TRUE(native::SpirvLooksSound(shader.spirv));
    for (const auto& texture : shader.textures) {
        EXPECT_LE(texture.fetch_constant, 31u);
        EXPECT_TRUE(texture.view_type == VK_IMAGE_VIEW_TYPE_2D_ARRAY || texture.view_type == VK_IMAGE_VIEW_TYPE_3D ||
                    texture.view_type == VK_IMAGE_VIEW_TYPE_CUBE);
    }
    for (const auto& sampler : shader.samplers) {
        EXPECT_LE(sampler.fetch_constant, 31u);
        EXPECT_LE(sampler.mag_filter, 3u);
        EXPECT_LE(sampler.min_filter, 3u);
        EXPECT_LE(sampler.mip_filter, 3u);
        EXPECT_LE(sampler.aniso_filter, 7u);
    }
    for (const auto& [fetch_constant, stride] : shader.vertex_bindings) {
        // Vertex fetch constants go up to 95, unlike those of textures and samplers, which end at
        // 31.
        EXPECT_LE(fetch_constant, 95u);
        EXPECT_LE(stride, 255u);
    }
    EXPECT_LE(shader.color_targets_written, 0xFu);
}

// Parses and decodes damaged copies of a valid file. It expects no particular outcome for a given
// run, only that whatever gets through is in range and that records still matching their check are
// original.
TEST(ShaderDiskFuzz, RandomDamageToAValidFileNeverGivesAnOutOfRangeShader) {
    DiskImage image;
    TranslatedShader second = SampleShader();
    // The second shader sits at the ends of the ranges, with a sampler on fetch constant 31 and a
    // stride of 255, so a small change easily crosses a limit.
    second.samplers.push_back({31, 3, 3, 3, 0});
    second.vertex_bindings.push_back({0, 255});
    native::TranslationKey other = SampleKey();
    // A different stage gives a second key, so both translations can wait side by side instead of
    // one replacing the other.
    other.stage = native::ShaderStage::kVertex;
    other.point_list = false;
    image.Record(1, TranslationBody());
    image.Record(2, InterfaceBody());
    image.Record(1, EncodeTranslationRecord(other, second));
    image.Record(2, InterfaceBody(kNoParamGenForTests, 0xFFFF));
    const std::vector<uint8_t> valid = image.bytes();

    // The fixed seed repeats the same damage at every run. mt19937's numbers are set by the C++
    // standard, and taking them with % avoids the distributions, whose results differ between
    // libraries.
    std::mt19937 random(20261219);
    uint64_t decoded = 0, refused = 0, intact = 0;
    for (int run = 0; run < 20000; ++run) {
        std::vector<uint8_t> bytes = valid;
        const int damages = 1 + static_cast<int>(random() % 6);
        for (int d = 0; d < damages; ++d) {
            // Needs a file that isn't empty, as % 0 is undefined. The last line of the loop sees
            // to that for the next round.
            const size_t at = random() % bytes.size();
            switch (random() % 5) {
                case 0: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
                // May write the value that was there already, so a run can leave the file
                // unchanged.
                case 1: bytes[at] = static_cast<uint8_t>(random()); break;
                // Keeps at least one byte: a cut at 0 becomes a cut at 1.
                case 2: bytes.resize(std::max<size_t>(at, 1)); break;
                case 3: bytes.insert(bytes.begin() + at, static_cast<uint8_t>(random())); break;
                default: bytes.erase(bytes.begin() + at); break;
            }
            // Erasing from a file of one byte empties it. The zero put back keeps the position in
            // the next round well defined.
            if (bytes.empty()) bytes.push_back(0);
        }
        const native::ShaderDiskContents contents = ParseShaderDisk(bytes, kHeader);
        // An ASSERT, as a length past the end would make cutting the file to it grow the file.
        ASSERT_LE(contents.valid_length, bytes.size());
        // A later record with the same key replaces the earlier one but is counted too, so there
        // can be fewer entries than records loaded, never more.
        ASSERT_LE(contents.waiting.size(), contents.translations_loaded);
        for (const auto& [key, interface] : contents.interfaces) {
            ASSERT_LE(interface.interpolator_mask, 0xFFFFu);
            // The all-ones word is the accepted value for "none", which one of the valid records
            // carries.
            ASSERT_TRUE(interface.param_gen_interpolator <= 15 || interface.param_gen_interpolator == 0xFFFFFFFF);
        }
        for (const auto& [key, waiting] : contents.waiting) {
            TranslatedShader shader;
            // Decodes the value without regard to its check. Otherwise the check would refuse
            // almost all damage and the range rules would hardly be tried.
            if (DecodeTranslationValue(waiting.value(), shader)) {
                ++decoded;
                ExpectInRange(shader);
            } else {
                ++refused;
            }
            // A record that still matches its check is one of the two
            // written, byte for byte.
            if (waiting.intact()) {
                ++intact;
                // Prints the run's number on failure. With the fixed seed, that is enough to come
                // back to the same damage.
                ASSERT_TRUE(key == SampleKey() || key == other) << run;
                TranslatedShader original = key == SampleKey() ? SampleShader() : second;
                // Encoded afresh from the key and its shader. The first 32 bytes are the key, so
                // the comparison starts after them, and giving both ends makes a difference in
                // length count as well.
                const std::vector<uint8_t> written = EncodeTranslationRecord(key, original);
                ASSERT_TRUE(std::equal(waiting.value().begin(), waiting.value().end(), written.begin() + 32,
                                       written.end()))
                    << run;
            }
        }
    }
    // The damage reaches both outcomes, and leaves some records untouched.
    EXPECT_GT(decoded, 0u);
    // If nothing were refused, the damage would be missing the values and the loop would prove
    // little.
    EXPECT_GT(refused, 0u);
    // Keeps the comparison with the written records from being skipped in every run. Damage behind
    // the first record, for example, leaves that one intact.
    EXPECT_GT(intact, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_cache_test

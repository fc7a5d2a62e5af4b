// The shader cache over the real translator: one translation per key, what
// a translation carries for the draw, interfaces, failures kept, and the
// disk cache answering a later run, refusing on use the records that no
// longer match their checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/flags.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/shader_cache/shader_cache.h"
#include "graphics/shader_cache/shader_cache_state.h"
#include "graphics/shader_cache/shader_disk_format.h"
#include "graphics/shader_cache/shader_keys.h"
#include "graphics/shader_cache/spirv_check.h"
#include "shader_cache/disk_image.h"
#include "spirv_translator/spirv_module.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"
#include "support/text_count.h"

namespace shader_cache_test {
namespace {
namespace QEL_TEST_UNIT {

using native::ShaderCache;
using native::ShaderStage;
using native::TranslatedShader;
using test_support::Occurrences;

// A draw's shader pair, hashed as the draw path hashes them.
struct Pair {
    // The cases below rely on what these two hold: the vertex shader fetches through slot 7, reads
    // float constant 12 and writes interpolators 0 and 1, and the pixel shader samples texture 3.
    std::vector<uint8_t> vs = VertexShader(7, 12, {0, 1});
    std::vector<uint8_t> ps = PixelShader(3, 1);
    // The hashes are initialised from the bytes declared above them. A case that changes the
    // microcode afterwards has to hash it again, or the cache would be asked under the old key.
    uint64_t vs_hash = native::MicrocodeHash(vs.data(), vs.size());
    uint64_t ps_hash = native::MicrocodeHash(ps.data(), ps.size());
    uint32_t program_control = 0x00000103;  // vertex registers 3 (bits 0-5), pixel registers 2 (bits 8-13)
    uint32_t context_misc = 0;

    ShaderCache::Interface Interface(ShaderCache& cache) const {
        return cache.GetInterface(vs.data(), vs.size(), vs_hash, ps.data(), ps.size(), ps_hash, program_control,
                                  context_misc);
    }
    const TranslatedShader* Vertex(ShaderCache& cache, const ShaderCache::Interface& interface) const {
        // 0x103 & 0x3F is 3, the register count that the hand-made keys further down must repeat
        // to meet this one.
        return cache.Get(ShaderStage::kVertex, vs.data(), vs.size(), vs_hash, program_control & 0x3F, interface);
    }
    const TranslatedShader* Pixel(ShaderCache& cache, const ShaderCache::Interface& interface) const {
        // 0x103 >> 8 is 1, and the mask keeps the six bits of the pixel shader's field.
        return cache.Get(ShaderStage::kPixel, ps.data(), ps.size(), ps_hash, (program_control >> 8) & 0x3F,
                         interface);
    }
};

void ExpectValidSpirv(const TranslatedShader* shader) {
    // A fatal failure in a helper ends only the helper, so the test goes on after it. It is here
    // to keep the next line from reading through a null pointer.
    ASSERT_NE(shader, nullptr);
    const spirv_translator_test::Validation validation = spirv_translator_test::Validate(shader->spirv);
    EXPECT_TRUE(validation.ok) << validation.output;
}

// The analysed shader object the cache keeps for (stage, hash).
const kivo::graphics::SpirvShader* Analyzed(ShaderCache& cache, ShaderStage stage, uint64_t hash) {
    // Looks the shader up without adding an entry, so asking does not change what the cases count.
    // The pointer belongs to the cache, and null means that this shader was never analysed.
    const auto found = cache.state().analyzed.find(native::AnalyzedKey{stage, hash});
    return found == cache.state().analyzed.end() ? nullptr : found->second.get();
}

TEST(ShaderCache, APairTranslatesIntoValidSpirvWithWhatTheDrawNeeds) {
    ShaderCache cache(SmallDevice());
    const Pair pair;
    // The interface comes first, since it is part of what both translations are asked for.
    const ShaderCache::Interface interface = pair.Interface(cache);
    EXPECT_EQ(interface.interpolator_mask, 0x3u);  // the pixel shader's two registers, both written
    EXPECT_EQ(interface.param_gen_interpolator, 0xFFFFFFFFu);

    const TranslatedShader* vertex = pair.Vertex(cache, interface);
    const TranslatedShader* pixel = pair.Pixel(cache, interface);
    ExpectValidSpirv(vertex);
    ExpectValidSpirv(pixel);
    EXPECT_EQ(vertex->stage, ShaderStage::kVertex);
    EXPECT_EQ(vertex->hash, pair.vs_hash);
    // The pair is the fetch constant and its stride, the order in which the disk record lays them
    // out as well.
    EXPECT_EQ(vertex->vertex_bindings, (std::vector<std::pair<uint32_t, uint32_t>>{{7, 4}}));
    // Used constants are kept as bit sets: constant 12 is bit 12 of the first 64-bit word, and
    // fetch slot 7 is bit 7 of the first 32-bit word.
    EXPECT_EQ(vertex->float_constants[0], 1ull << 12);
    EXPECT_EQ(vertex->vertex_fetch_constants[0], 1u << 7);
    // Bit 0 alone: the shader writes the first colour target and no other.
    EXPECT_EQ(pixel->color_targets_written, 0x1u);
    // The unsigned and the signed view of the one 2D texture.
    EXPECT_EQ(pixel->textures, (std::vector<native::ShaderTexture>{{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY, false},
                                                                   {3, VK_IMAGE_VIEW_TYPE_2D_ARRAY, true}}));
    ASSERT_EQ(pixel->samplers.size(), 1u);
    // The fields are the fetch constant, then the mag, min, mip and anisotropy filters.
    EXPECT_EQ(pixel->samplers[0], (native::ShaderSampler{3, 1, 3, 3, 7}));
    EXPECT_EQ(cache.translations_made(), 2u);
    EXPECT_EQ(cache.translation_failures(), 0u);
}

TEST(ShaderCache, ARepeatedKeyIsTranslatedOnce) {
    ShaderCache cache(SmallDevice());
    const Pair pair;
    const ShaderCache::Interface interface = pair.Interface(cache);
    // The frame costs are global and carry over from other tests, so only differences from this
    // copy mean anything.
    const native::FrameCosts before = native::frame_costs;
    const TranslatedShader* first = pair.Vertex(cache, interface);
    const int64_t translating_ns = native::frame_costs.shader_translate_ns - before.shader_translate_ns;
    const TranslatedShader* second = pair.Vertex(cache, interface);
    // The same address, not merely equal contents: the second call hands out the stored
    // translation.
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.translations_made(), 1u);
    EXPECT_EQ(native::frame_costs.shaders_translated - before.shaders_translated, 1u);
    EXPECT_GT(translating_ns, 0) << "the translation is timed while information lines are logged";
    // The time spent has not grown since the first call, so the second one did not go through the
    // timed path.
    EXPECT_EQ(native::frame_costs.shader_translate_ns - before.shader_translate_ns, translating_ns);
}

TEST(ShaderCache, TheTranslatorIsMadeForTheDevicesFeatures) {
    // Clip and cull distance are given opposite values so that a mix-up of the two would show in
    // the list below.
    const kivo::graphics::SpirvShaderTranslator::Features f = native::TranslatorFeatures(
        {.max_storage_buffer_range = 0x8000000, .clip_distance = true, .cull_distance = false,
         .demote_to_helper_invocation = true});
    // 0x10500 is how SPIR-V writes version 1.5: the major number in the third byte and the minor
    // in the second.
    EXPECT_EQ(f.spirv_version_, 0x10500u);
    EXPECT_EQ(f.max_storage_buffer_range_, 0x8000000u);
    // The fifteen switches in order: on, off, off, clip, cull, on, four off,
    // demotion, four off.
    const bool switches[15] = {f.no_vertex_index_load_, f.vertex_stores_and_atomics_, f.fragment_stores_and_atomics_,
                               f.host_feature_4_, f.host_feature_5_, f.host_texture_swizzle_,
                               f.float32_signed_zero_inf_nan_preserve_, f.float32_denorm_flush_to_zero_,
                               f.float32_rounding_mode_rte_, f.fsi_sample_interlock_, f.demote_to_helper_invocation_,
                               f.sample_mask_output_, f.native_2x_msaa_, f.native_2x_msaa_positions_, f.edram_fsi_};
    // The device's answers land at indexes 3 (clip, true), 4 (cull, false) and 10 (demotion,
    // true). The other twelve are expected at these fixed values.
    const bool wanted[15] = {true, false, false, true, false, true, false, false,
                             false, false, true, false, false, false, false};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(switches[i], wanted[i]) << "switch " << i;
    EXPECT_EQ(f.draw_resolution_scale_x_, 1u);
    EXPECT_EQ(f.draw_resolution_scale_y_, 1u);
    EXPECT_FALSE(f.no_shader_body_);
    // Cull distance was off above, so this second device shows that its switch follows the feature
    // and is not simply always off.
    EXPECT_TRUE(native::TranslatorFeatures({.cull_distance = true}).host_feature_5_);
}

TEST(ShaderCache, EachVariantOfAKeyIsATranslationOfItsOwn) {
    ShaderCache cache(SmallDevice());
    const Pair pair;
    const ShaderCache::Interface triangles = pair.Interface(cache);
    // Each variant is a copy of the first interface with a single field changed, so whatever
    // differs in the result comes from that field.
    ShaderCache::Interface rectangles = triangles;
    rectangles.rectangle_list = true;
    ShaderCache::Interface fewer = triangles;
    fewer.interpolator_mask = 0x1;  // another pixel shader reading one interpolator

    const TranslatedShader* a = pair.Vertex(cache, triangles);
    const TranslatedShader* b = pair.Vertex(cache, rectangles);
    const TranslatedShader* c = pair.Vertex(cache, fewer);
    ExpectValidSpirv(b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // `a` is read after two more translations were added, so the cache must not move the ones it
    // has already handed out.
    EXPECT_NE(a->spirv, b->spirv);
    EXPECT_EQ(cache.translations_made(), 3u);
    // Each is its own modification of the one analysed shader.
    EXPECT_EQ(Analyzed(cache, ShaderStage::kVertex, pair.vs_hash)->translations().size(), 3u);
}

TEST(ShaderCache, AnotherRegisterCountIsAnotherKeyEvenOfTheSameModification) {
    ShaderCache cache(SmallDevice());
    const Pair pair;
    const ShaderCache::Interface interface = pair.Interface(cache);
    // The two requests differ in the register count alone, 3 against 9.
    const TranslatedShader* three = cache.Get(ShaderStage::kVertex, pair.vs.data(), pair.vs.size(), pair.vs_hash, 3,
                                              interface);
    const TranslatedShader* nine = cache.Get(ShaderStage::kVertex, pair.vs.data(), pair.vs.size(), pair.vs_hash, 9,
                                             interface);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(nine, nullptr);
    // Two stored translations with the same words: the count is in the cache's key even where it
    // changes nothing in the output.
    EXPECT_NE(three, nine);
    EXPECT_EQ(three->spirv, nine->spirv);
    EXPECT_EQ(cache.translations_made(), 2u);
    // No dynamic addressing: the count is not part of the modification.
    EXPECT_EQ(Analyzed(cache, ShaderStage::kVertex, pair.vs_hash)->translations().size(), 1u);
}

TEST(ShaderCache, ADrawWithoutAPixelShaderGetsTheDefaultInterfaceAndNothingIsStored) {
    ShaderCache cache(SmallDevice());
    const Pair pair;
    // No pixel shader is passed as a null pointer with size and hash 0.
    const ShaderCache::Interface interface =
        cache.GetInterface(pair.vs.data(), pair.vs.size(), pair.vs_hash, nullptr, 0, 0, pair.program_control, 0);
    EXPECT_EQ(interface, ShaderCache::Interface{});
    // Neither map has an entry: the default is answered without working an interface out, and the
    // vertex shader is not analysed for it.
    EXPECT_TRUE(cache.state().interfaces.empty());
    EXPECT_TRUE(cache.state().analyzed.empty());
    // The default interface still serves to translate the vertex shader alone.
    ExpectValidSpirv(pair.Vertex(cache, interface));
}

TEST(ShaderCache, AnInterfaceIsWorkedOutOnceAndAppendedOnce) {
    test_support::TempFolder folder("qel_shader_cache");
    ShaderCache cache(SmallDevice());
    cache.OpenDiskCache(folder.path() / "shaders.bin");
    Pair pair;
    pair.program_control |= 0x40000;  // parameter generation into interpolator 1
    // Puts 1 into the field that starts at bit 8, which comes back below as the interpolator for
    // parameter generation.
    pair.context_misc = 1 << 8;
    const ShaderCache::Interface first = pair.Interface(cache);
    const ShaderCache::Interface again = pair.Interface(cache);
    EXPECT_EQ(first, again);
    // Without parameter generation this pair gives 0x3. Interpolator 1 is now generated, so it
    // drops out of the mask of those that the vertex shader has to supply.
    EXPECT_EQ(first.interpolator_mask, 0x1u);
    EXPECT_EQ(first.param_gen_interpolator, 1u);
    // The header and exactly one record: 8 bytes of head, 32 of payload and the check. A second
    // append for the repeated question would make the file longer.
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "shaders.bin"),
              native::kShaderDiskHeaderSize + 8 + 32 + native::kRecordCheckSize);
}

TEST(ShaderCache, AMicrocodeSizeOfPartWordsAnalysesTheWholeWordsOnly) {
    ShaderCache cache(SmallDevice());
    Pair pair;
    // Counted before the stray bytes go in: the analysed shader must have this many words, no
    // more.
    const size_t words = pair.vs.size() / 4;
    // Two bytes make half a word, so the size is now 4 * words + 2.
    pair.vs.insert(pair.vs.end(), {0xAB, 0xCD});
    pair.vs_hash = native::MicrocodeHash(pair.vs.data(), pair.vs.size());
    ExpectValidSpirv(pair.Vertex(cache, ShaderCache::Interface{}));
    EXPECT_EQ(Analyzed(cache, ShaderStage::kVertex, pair.vs_hash)->microcode().size(), words);
    // The hash does cover the odd tail, so the same words without it are a different shader to the
    // cache.
    EXPECT_NE(pair.vs_hash, native::MicrocodeHash(pair.vs.data(), pair.vs.size() - 2));
}

// A vertex shader whose one ALU instruction has no vector operation the
// translator knows.
std::vector<uint8_t> UntranslatableShader() {
    mc::Alu alu;
    alu.vector_op = 31;
    alu.vector_dest = 62;
    alu.is_export = true;
    alu.vector_mask = "xyzw";
    // The control flow runs a single ALU instruction, so the unknown operation is certain to be
    // reached by the translation.
    return GuestBytes(
        mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {mc::Encode(alu)}));
}

TEST(ShaderCache, AnInvalidTranslationIsReportedOnceAndNotRetried) {
    test_support::LogFileCapture log;
    ShaderCache cache(SmallDevice());
    const std::vector<uint8_t> vs = UntranslatableShader();
    const uint64_t hash = native::MicrocodeHash(vs.data(), vs.size());
    // A failed translation is answered with null, and the draw has to cope without it.
    EXPECT_EQ(cache.Get(ShaderStage::kVertex, vs.data(), vs.size(), hash, 1, {}), nullptr);
    // The second request must be answered from the remembered failure. The counts and log lines
    // below would double if it were tried again.
    EXPECT_EQ(cache.Get(ShaderStage::kVertex, vs.data(), vs.size(), hash, 1, {}), nullptr);
    EXPECT_EQ(cache.translation_failures(), 1u);
    EXPECT_EQ(cache.translations_made(), 0u);
    EXPECT_EQ(Occurrences(log.Text(), fmt::format("native renderer: vertex shader {:016X} is invalid\n", hash)), 1u);
    // The line that announces an attempt also appears once, so the second call did not even start
    // one.
    EXPECT_EQ(Occurrences(log.Text(), "native renderer: translating vertex shader"), 1u);
}

TEST(ShaderCache, TheLogLinesOfATranslation) {
    // The capture begins before the cache exists, so none of its lines are missed.
    test_support::LogFileCapture log;
    ShaderCache cache(SmallDevice());
    const Pair pair;
    const TranslatedShader* vertex = pair.Vertex(cache, {});
    ASSERT_NE(vertex, nullptr);
    // A repeat that must leave no further lines, as each count below is exactly one.
    pair.Vertex(cache, {});
    const std::string text = log.Text();
    EXPECT_EQ(Occurrences(text, fmt::format("native renderer: analyzed vertex shader {:016X}: memexport eM 00, 0 "
                                            "stream constants; fetches: 0 unnormalized, 0 getWeights, 0 with offsets\n",
                                            pair.vs_hash)),
              1u);
    EXPECT_EQ(Occurrences(text, fmt::format("native renderer: translating vertex shader {:016X}, {} bytes, num_reg 3\n",
                                            pair.vs_hash, pair.vs.size())),
              1u);
    // The word count is taken from the translation itself, so the line has to report the size the
    // caller really got.
    EXPECT_EQ(Occurrences(text, fmt::format("native renderer: translated vertex shader {:016X}: {} SPIR-V words\n",
                                            pair.vs_hash, vertex->spirv.size())),
              1u);
}

// ---- The disk cache over two runs ----

class ShaderCacheDiskTest : public testing::Test {
protected:
    std::filesystem::path path() const { return folder_.path() / "shaders.bin"; }
    // Each call stands for one run of the program: a new cache with nothing in memory, over the
    // same file. The cases end one run, by scope, before they start the next on its file.
    std::unique_ptr<ShaderCache> Run() {
        auto cache = std::make_unique<ShaderCache>(SmallDevice());
        cache->OpenDiskCache(path());
        return cache;
    }
    // The folder lives as long as the test, so the file outlasts each cache opened on it.
    test_support::TempFolder folder_{"qel_shader_cache_disk"};
    Pair pair_;
};

TEST_F(ShaderCacheDiskTest, ALaterRunTakesTheTranslationsAndTheInterfaceFromDisk) {
    std::vector<uint32_t> vertex_words, pixel_words;
    {
        auto first = Run();
        const ShaderCache::Interface interface = pair_.Interface(*first);
        // The words are copied out, because the translation itself goes when the first cache does.
        vertex_words = pair_.Vertex(*first, interface)->spirv;
        pixel_words = pair_.Pixel(*first, interface)->spirv;
    }
    // Measured after the first run has ended, when its records are in the file.
    const auto file_size = std::filesystem::file_size(path());
    auto second = Run();
    // Opening only sorts the records by key. Both translations wait until a draw asks for them.
    EXPECT_EQ(second->state().waiting.size(), 2u);
    // The counter is global, so it is compared with its value just before the second run's
    // requests.
    const uint32_t counted_before = native::frame_costs.shaders_translated;
    // The interface comes from the file too: working it out would have needed analysed shaders,
    // and none exist at the end.
    const ShaderCache::Interface interface = pair_.Interface(*second);
    EXPECT_EQ(interface.interpolator_mask, 0x3u);
    const TranslatedShader* vertex = pair_.Vertex(*second, interface);
    const TranslatedShader* pixel = pair_.Pixel(*second, interface);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(vertex->spirv, vertex_words);
    EXPECT_EQ(pixel->spirv, pixel_words);
    EXPECT_EQ(pixel->samplers, (std::vector<native::ShaderSampler>{{3, 1, 3, 3, 7}}));
    EXPECT_EQ(second->disk_reuses(), 2u);
    EXPECT_EQ(second->translations_made(), 0u);
    EXPECT_EQ(native::frame_costs.shaders_translated, counted_before);
    EXPECT_TRUE(second->state().analyzed.empty()) << "nothing was analysed";
    // A record leaves the waiting ones when it is used, so both have been claimed.
    EXPECT_TRUE(second->state().waiting.empty());
    EXPECT_EQ(std::filesystem::file_size(path()), file_size) << "what came from the disk is not written again";
}

// The record of the pair's vertex translation as the program writes it,
// and its key.
std::vector<uint8_t> VertexRecord(const Pair& pair, const TranslatedShader& shader) {
    // Has to be the key that Vertex() asks for with a default interface, register count 3
    // included. With any other key the record would wait unused and the cases would prove nothing.
    const native::TranslationKey key = native::MakeTranslationKey(ShaderStage::kVertex, pair.vs_hash, 3, {});
    return native::SealRecord(1, native::EncodeTranslationRecord(key, shader));
}

TranslatedShader VertexTranslation(const Pair& pair) {
    ShaderCache cache(SmallDevice());
    // Returns a copy, since the cache that owns the translation ends with this function.
    return *pair.Vertex(cache, {});
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends. The stream is
    // a temporary, so the file is written and closed when the statement ends.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file whose record for the pair's vertex key was damaged as `damage` says
// after it was written: the damaged fields, with the check of the good ones.
template <class Damage>
void WriteDamagedVertexRecord(const std::filesystem::path& path, const Pair& pair, Damage damage) {
    const TranslatedShader good = VertexTranslation(pair);
    TranslatedShader shader = good;
    damage(shader);
    // Two complete records are made, one from the good translation and one from the damaged one,
    // so the damaged record has a consistent length even when fields were added or removed.
    const std::vector<uint8_t> sealed = VertexRecord(pair, good);
    std::vector<uint8_t> damaged = VertexRecord(pair, shader);
    // The check is the last kRecordCheckSize bytes of a record. Laying the good one over the
    // damaged record's own leaves the mismatch that damage on disk would cause.
    std::copy(sealed.end() - native::kRecordCheckSize, sealed.end(), damaged.end() - native::kRecordCheckSize);
    DiskImage image;
    // The bytes are appended directly, because DiskImage::Record would seal the damaged payload
    // with a check that fits it.
    image.bytes().insert(image.bytes().end(), damaged.begin(), damaged.end());
    WriteFile(path, image.bytes());
}

struct BadRecordCase {
    const char* name;
    // A plain function pointer takes both the named damages and the lambdas, which capture
    // nothing.
    void (*damage)(TranslatedShader&);
};
// GoogleTest finds this by its name and argument types, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const BadRecordCase& c, std::ostream* out) { *out << c.name; }

// Joins the folder and Run() of the disk fixture with a parameter, so each damage gets a file of
// its own.
class ShaderCacheBadRecordTest : public ShaderCacheDiskTest, public testing::WithParamInterface<BadRecordCase> {};

// Two runs over one file: the first refuses the record, translates and appends a good one, and the
// second has to find and use that.
TEST_P(ShaderCacheBadRecordTest, IsTranslatedAnewAndTheNextRunTakesTheFreshRecord) {
    WriteDamagedVertexRecord(path(), pair_, GetParam().damage);
    {
        test_support::LogFileCapture log;
        auto cache = Run();
        const TranslatedShader* vertex = pair_.Vertex(*cache, {});
        ExpectValidSpirv(vertex);
        EXPECT_EQ(cache->disk_reuses(), 0u);
        EXPECT_EQ(cache->translations_made(), 1u);
        // The complaint names the hash and comes once, although the draw still gets its shader.
        EXPECT_EQ(Occurrences(log.Text(), fmt::format("native renderer: shader disk cache: bad record for {:016X}; "
                                                      "translating\n",
                                                      pair_.vs_hash)),
                  1u);
    }
    auto next = Run();
    // The file now holds two records for one key. The waiting records are a map, so there is one
    // entry, and the reuse below shows that it is the good one.
    EXPECT_EQ(next->state().waiting.size(), 1u) << "the later record replaced the damaged one";
    ExpectValidSpirv(pair_.Vertex(*next, {}));
    EXPECT_EQ(next->disk_reuses(), 1u);
    EXPECT_EQ(next->translations_made(), 0u);
}

// The word index of the first instruction with `opcode` in a module, or 0.
size_t FirstInstruction(const std::vector<uint32_t>& words, uint32_t opcode) {
    // An instruction's first word holds its length in words in the upper half and its opcode in
    // the lower: 0x00020011 is opcode 17, two words long. The walk hops by that length, and a
    // length of 0 would keep it in place forever, so it ends there.
    for (size_t at = native::kSpirvHeaderWords; at < words.size() && (words[at] >> 16) != 0; at += words[at] >> 16) {
        if ((words[at] & 0xFFFF) == opcode) return at;
    }
    // 0 can stand for "not found" because the module's header takes the first words, so no
    // instruction starts there.
    return 0;
}
constexpr uint32_t kOpTypePointer = 32, kOpLabel = 248;

// Damages that keep every instruction whole and the module's outline: the
// words still look like a module, but the module is not one.
void PointToAnIdPastTheBound(TranslatedShader& s) {
    const size_t at = FirstInstruction(s.spirv, kOpTypePointer);
    // Word 3 of the module is its id bound, and valid ids lie below it. With a bound of 8 the
    // pointer would name id 13, which nothing can define.
    s.spirv[at + 3] = s.spirv[3] + 5;  // the pointee type
}
void PointToItself(TranslatedShader& s) {
    const size_t at = FirstInstruction(s.spirv, kOpTypePointer);
    // Word 1 of the instruction is its own result id, so the type now points to itself.
    s.spirv[at + 3] = s.spirv[at + 1];
}
void LabelAsAnUndefinedOpcode(TranslatedShader& s) {
    const size_t at = FirstInstruction(s.spirv, kOpLabel);
    // Only the opcode half changes: 0x000200F8 becomes 0x00027FFF. The length of two words stays,
    // so a walk over the instructions still reaches the end.
    s.spirv[at] = (s.spirv[at] & 0xFFFF0000u) | 0x7FFF;
}

// The damages range from a module with no words at all to a single flipped bit beside perfectly
// good SPIR-V. Each must end alike, refused by the check. The case names become test names, so
// they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Records, ShaderCacheBadRecordTest,
    testing::Values(
        BadRecordCase{"AnAnisoFilterPast7", [](TranslatedShader& s) { s.samplers.push_back({0, 3, 3, 3, 9}); }},
        BadRecordCase{"SpirvWithoutItsMagicNumber", [](TranslatedShader& s) { s.spirv[0] = 0; }},
        BadRecordCase{"SpirvCutShort", [](TranslatedShader& s) { s.spirv.resize(s.spirv.size() - 1); }},
        BadRecordCase{"SpirvOfAnIdBoundOfZero", [](TranslatedShader& s) { s.spirv[3] = 0; }},
        BadRecordCase{"NoSpirvAtAll", [](TranslatedShader& s) { s.spirv.clear(); }},
        BadRecordCase{"SpirvNamingAnIdPastItsBound", PointToAnIdPastTheBound},
        BadRecordCase{"SpirvWithAPointerToItself", PointToItself},
        BadRecordCase{"SpirvWithAnOpcodeNoVersionDefines", LabelAsAnUndefinedOpcode},
        BadRecordCase{"OneBitOfAFloatConstant", [](TranslatedShader& s) { s.float_constants[0] ^= 1; }}),
    [](const testing::TestParamInfo<BadRecordCase>& info) { return std::string(info.param.name); });

TEST_F(ShaderCacheDiskTest, AFetchFromTheSlotPastTheLastIsStoredAsTheNextRunReadsIt) {
    // The used fetch slots are kept in three 32-bit words, bits for slots 0 to 95, so 96 is the
    // first one past them.
    pair_.vs = VertexShader(96, 12, {0});
    pair_.vs_hash = native::MicrocodeHash(pair_.vs.data(), pair_.vs.size());
    {
        auto first = Run();
        const TranslatedShader* vertex = pair_.Vertex(*first, {});
        ExpectValidSpirv(vertex);
        EXPECT_TRUE(vertex->vertex_bindings.empty()) << "slot 96 is no vertex fetch constant";
    }
    // Taken after the first run has ended. If the second run refused the record, it would append a
    // new one and the file would grow.
    const auto file_size = std::filesystem::file_size(path());
    test_support::LogFileCapture log;
    auto second = Run();
    ExpectValidSpirv(pair_.Vertex(*second, {}));
    EXPECT_EQ(second->disk_reuses(), 1u);
    EXPECT_EQ(second->translations_made(), 0u);
    // The record must not only be used but pass without a complaint.
    EXPECT_EQ(Occurrences(log.Text(), "bad record"), 0u);
    EXPECT_EQ(std::filesystem::file_size(path()), file_size) << "nothing is appended again";
}

TEST(ShaderCacheBadRecordShape, TheDamagesAboveKeepTheOutlineOfAModule) {
    ShaderCache cache(SmallDevice());
    const Pair pair;
    const TranslatedShader& good = *pair.Vertex(cache, {});
    // Goes through the three damages that rewrite a word inside the module, each on a fresh copy
    // of the good translation.
    for (void (*damage)(TranslatedShader&) : {PointToAnIdPastTheBound, PointToItself, LabelAsAnUndefinedOpcode}) {
        TranslatedShader damaged = good;
        damage(damaged);
        // Makes sure the damage took hold, since an unchanged module would make the two checks
        // below meaningless.
        EXPECT_NE(damaged.spirv, good.spirv);
        EXPECT_TRUE(native::SpirvLooksSound(damaged.spirv)) << "a damage the outline alone would let through";
        // Together with the line above: the quick look at the outline accepts these words and the
        // full validator refuses them.
        EXPECT_FALSE(spirv_translator_test::Validate(damaged.spirv).ok);
    }
}

// What a record that matches its check holds is taken as written: the
// validator ran before the record was written, not again on use. An outline
// that no validator takes, sealed as the program seals a record, shows it.
TEST_F(ShaderCacheDiskTest, ARecordMatchingItsCheckIsTakenWithoutValidatingItAgain) {
    TranslatedShader sealed = VertexTranslation(pair_);
    sealed.spirv = SmallModule();
    // The premise of the case: the validator must refuse this module, or taking it from the disk
    // would show nothing.
    ASSERT_FALSE(native::SpirvValid(sealed.spirv));
    DiskImage image;
    const native::TranslationKey key = native::MakeTranslationKey(ShaderStage::kVertex, pair_.vs_hash, 3, {});
    // Record() seals the payload for the translator named in the image's header, so this record's
    // check does match.
    image.Record(1, native::EncodeTranslationRecord(key, sealed));
    WriteFile(path(), image.bytes());
    auto cache = Run();
    const TranslatedShader* vertex = pair_.Vertex(*cache, {});
    ASSERT_NE(vertex, nullptr);
    // The words come back exactly as stored, so they were neither validated away nor translated
    // anew.
    EXPECT_EQ(vertex->spirv, SmallModule());
    EXPECT_EQ(cache->disk_reuses(), 1u);
}

// Words of a real translation damaged in turn (every fifth word, so that the
// stride falls on every position within the instructions; one bit, a
// different one for each word) and handed to the cache as a record read from
// disk: none is taken from the record, not even damage that leaves a valid
// module (a name's letters, a constant's value), and what the cache gives
// the draws instead is a module spirv-val takes.
TEST(ShaderCacheDiskSweep, EveryOneWordDamageOfARealTranslationIsTranslatedAgain) {
    const Pair pair;
    const TranslatedShader good = VertexTranslation(pair);
    const native::TranslationKey key = native::MakeTranslationKey(ShaderStage::kVertex, pair.vs_hash, 3, {});
    // One intact record serves every round, and each round damages its own copy of it.
    const std::vector<uint8_t> record = VertexRecord(pair, good);
    const native::ShaderDiskHeader header = native::MakeShaderDiskHeader(SmallDevice());
    // After the head, the key and the word count.
    constexpr size_t kWordsAt = native::kRecordHeadSize + native::kTranslationKeySize + 4;
    // One cache for every damage: each round forgets the translation it gave
    // and finds the damaged record waiting, as a new run would.
    ShaderCache cache(SmallDevice());
    // The log runs across all rounds, and its complaints are counted together at the end.
    test_support::LogFileCapture log;
    size_t tried = 0;
    for (size_t word = 0; word < good.spirv.size(); word += 5, ++tried) {
        std::vector<uint8_t> bytes(header.begin(), header.end());
        bytes.insert(bytes.end(), record.begin(), record.end());
        // Flips bit (7 * word) % 32 of the chosen word, found as a byte and a bit within it. Word
        // 5 gives 35 % 32 = 3, so byte 0, bit 3, and word 15 gives 105 % 32 = 9, so byte 1, bit 1.
        bytes[header.size() + kWordsAt + 4 * word + (word * 7 % 32) / 8] ^= static_cast<uint8_t>(1u << (word * 7 % 8));
        native::ShaderDiskContents contents = native::ParseShaderDisk(bytes, header);
        // Reading the file still accepts the record as waiting; the damage comes to light only
        // when the record is used.
        ASSERT_EQ(contents.waiting.count(key), 1u) << "word " << word;
        // Without this the cache would answer from the previous round's translation and never look
        // at the record.
        cache.state().translations.erase(key);
        cache.state().waiting[key] = std::move(contents.waiting.at(key));
        // The count is compared before and after the request, and must stand still when the record
        // is refused.
        const uint32_t reuses = cache.disk_reuses();
        const TranslatedShader* shader = pair.Vertex(cache, {});
        ASSERT_NE(shader, nullptr) << "word " << word;
        EXPECT_EQ(cache.disk_reuses(), reuses) << "word " << word << " was taken from the disk";
        const spirv_translator_test::Validation validation = spirv_translator_test::Validate(shader->spirv);
        ASSERT_TRUE(validation.ok) << "word " << word << ": " << validation.output;
    }
    // Exactly one complaint for each damaged word: none slipped through, and none was reported
    // twice.
    EXPECT_EQ(Occurrences(log.Text(), "bad record for"), tried);
}

TEST_F(ShaderCacheDiskTest, TheMicrocodeLogNamesItsShaderOnceEvenWhenTheDiskAnswers) {
    {
        // The first run only puts the vertex translation on disk, before the microcode log is
        // switched on.
        auto first = Run();
        pair_.Vertex(*first, {});
    }
    auto& flag = FLAGS_native_renderer_log_shader_ucode_storage_();
    // The flag is global, so its value is kept and put back for the tests that follow.
    const std::string before = flag.get();
    flag.set(fmt::format("{:x}", pair_.vs_hash));
    test_support::LogFileCapture log;
    // Opened after the flag is set, with an empty memory, so the first request is answered by the
    // disk.
    auto second = Run();
    ASSERT_NE(pair_.Vertex(*second, {}), nullptr);
    ShaderCache::Interface other;
    other.rectangle_list = true;
    ASSERT_NE(pair_.Vertex(*second, other), nullptr);  // a later miss of the same hash
    flag.set(before);
    // Only the first of the two requests had a record. The rectangle variant is another key and
    // had to be translated, yet the microcode was logged once for both.
    EXPECT_EQ(second->disk_reuses(), 1u);
    EXPECT_EQ(Occurrences(log.Text(), fmt::format("native renderer: shader {:016X}'s microcode:\n", pair_.vs_hash)),
              1u);
}

TEST_F(ShaderCacheDiskTest, RandomDamageToTheFileNeverCrashesAndTheDrawsStillGetTheirShaders) {
    std::vector<uint8_t> valid;
    {
        auto first = Run();
        const ShaderCache::Interface interface = pair_.Interface(*first);
        pair_.Vertex(*first, interface);
        pair_.Pixel(*first, interface);
    }
    {
        // The file is read back after the first run has ended, so it holds everything that run
        // wrote. Each round starts from these bytes.
        const std::string text = test_support::ReadAll(path());
        valid.assign(text.begin(), text.end());
    }
    const native::ShaderDiskHeader header = native::MakeShaderDiskHeader(SmallDevice());
    // A fixed seed makes a failing round repeat, and the round's number is part of each message.
    std::mt19937 random(1219);
    for (int run = 0; run < 60; ++run) {
        std::vector<uint8_t> bytes = valid;
        // One to four damages per round, each at a random place in what is left of the file.
        for (int d = 0, damages = 1 + int(random() % 4); d < damages; ++d) {
            const size_t at = random() % bytes.size();
            if (random() % 4 == 0) {
                // About one damage in four cuts the file off at this place, which may be the very
                // first byte.
                bytes.resize(at);
            } else {
                // The value lies between 1 and 255, never 0, so this step does change the byte.
                bytes[at] ^= static_cast<uint8_t>(1u + random() % 255);
            }
            // A cut at 0 leaves nothing to damage further, and the next round of the loop would
            // take a remainder by zero.
            if (bytes.empty()) break;
        }
        // Truncating matters: after a cut the new contents are shorter, and the old tail must not
        // survive behind them.
        std::ofstream(path(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Parsed from the bytes in memory, independently of the cache, to know how much of the
        // file deserves to be kept.
        const native::ShaderDiskContents contents = native::ParseShaderDisk(bytes, header);
        // Opening the file already cuts it back to its last whole record, so its size is checked
        // before any draw appends to it.
        auto cache = Run();
        // The file keeps its whole records, or starts again from a header.
        EXPECT_EQ(std::filesystem::file_size(path()), contents.header_matched ? contents.valid_length : native::kShaderDiskHeaderSize)
            << run;
        // Each draw has its shaders, from the disk or translated again, and
        // each is a valid module: a bit flipped inside an instruction's
        // operands is caught by the record's check.
        const ShaderCache::Interface interface = pair_.Interface(*cache);
        // Both shaders are asked for whatever was lost, so a round with the whole file gone must
        // do as well as one with a single damaged byte.
        for (const TranslatedShader* shader : {pair_.Vertex(*cache, interface), pair_.Pixel(*cache, interface)}) {
            ASSERT_NE(shader, nullptr) << run;
            const spirv_translator_test::Validation validation = spirv_translator_test::Validate(shader->spirv);
            EXPECT_TRUE(validation.ok) << run << ": " << validation.output;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_cache_test

// A draw stage's texture set over a made-up device: the texture cache's views
// and samplers for the fetch constants in the register file, placeholders for
// what the cache cannot give (the zero ones after a dimension mismatch, with
// one line per distinct description, at most 20 a run), the stage's last set
// given again while its shader and fetch constants are unchanged, and one set
// for draws of a frame whose bindings come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/passes/texture_set_cache.h"
#include "graphics/shader_cache/shader_cache.h"
#include "native/buffers/buffers.h"
#include "passes/fake_init_device.h"
#include "passes/kept_passes.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Passes;
using native::TextureFetch;
using native::TranslatedShader;
using passes_test::FakeInitDevice;

// This number is both the stage argument given to GetTextureSet and the index of that stage's
// entry in texture_set_reuse, so the tests can look at what was remembered for it.
constexpr uint32_t kPixel = 1;

// Each test puts fetch constants in the register file, asks the state for a shader's set, and
// compares the descriptor writes the made-up device recorded with the cache's own answers or with
// the placeholders. passes_ refers to an object the fixture does not own, so a test that flips one
// of its switches puts the switch back itself.
class TextureSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(passes_.Init(fake_.Context(), guest_.base(), 2, 1.0f)) << log_.Text();
        // Write ranges still pending before the test are taken and dropped, so that the first
        // frame does not start with them.
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeNewWrites(left);
        passes_.BeginFrame(0);
    }

    Passes::State& state() { return passes_.state(); }
    native::TextureCache& cache() { return state().texture_cache; }

    // 64 x 64 8_8_8_8, untiled, 2D, at a physical base.
    static TextureFetch Rgba8At(uint32_t base) { return {2u | 2u << 22, 6u | base, 63u | 63u << 13, 0u, 0u, 1u << 9}; }
    // A fetch constant is six consecutive registers from 0x4800 on: number 3 fills 0x4812 to
    // 0x4817. An empty TextureFetch writes six zeros, which describes no texture.
    void SetFetch(uint32_t n, const TextureFetch& words) {
        for (uint32_t i = 0; i < 6; ++i) state().registers[0x4800 + 6 * n + i] = words[i];
    }

    // A pixel shader of these texture bindings (fetch constant, view type)
    // and sampler fetch constants, kept for the test.
    TranslatedShader& Shader(std::vector<std::pair<uint32_t, VkImageViewType>> textures,
                             std::vector<uint32_t> samplers = {}, uint64_t hash = 0xABCDEF0123456789ull) {
        // The vector holds pointers so that a reference returned earlier stays good when a later
        // call makes the vector grow. Every call makes a new object, even for a hash used before,
        // so two shaders can be alike in all but their address.
        auto& shader = shaders_.emplace_back(std::make_unique<TranslatedShader>());
        shader->stage = native::ShaderStage::kPixel;
        shader->hash = hash;
        for (const auto& [fetch, type] : textures) shader->textures.push_back({fetch, static_cast<uint32_t>(type), false});
        // Every sampler binding asks for the same filter values, so in these tests samplers differ
        // only by their fetch constants.
        for (uint32_t fetch : samplers) shader->samplers.push_back({fetch, 3, 3, 3, 7});
        return *shader;
    }

    // The layout has to come first, since the set is made for it. A missing layout is reported,
    // but the call still goes on to ask for the set.
    VkDescriptorSet Set(const TranslatedShader& shader) {
        const VkDescriptorSetLayout layout = state().GetTextureLayout(&shader, VK_SHADER_STAGE_FRAGMENT_BIT);
        EXPECT_NE(layout, VK_NULL_HANDLE);
        return state().GetTextureSet(guest_.base(), &shader, layout, kPixel);
    }

    // The writes into `set`, by binding.
    std::vector<FakeInitDevice::Write> WritesOf(VkDescriptorSet set) const {
        // The device's list of writes grows over the whole test, so the writes of an earlier set
        // can still be read after later sets were made. The copies keep the order in which the
        // writes came.
        std::vector<FakeInitDevice::Write> found;
        for (const FakeInitDevice::Write& w : fake_.writes) {
            if (w.set == set) found.push_back(w);
        }
        return found;
    }
    // The tests rely on this order: 0 is the white 2D array, 1 the white 3D texture, 2 the white
    // cube and 5 the zero cube.
    VkImageView Placeholder(uint32_t i) { return state().placeholders[i].view; }

    // Disk caches off: a test must not read what an earlier run left.
    test_support::ScopedSwitch no_disk_cache_{FLAGS_native_renderer_disk_cache_storage_(), false};
    test_support::LogFileCapture log_{"qel_texture_sets"};
    test_support::GuestImage guest_;
    FakeInitDevice fake_;
    Passes& passes_ = passes_test::KeptPasses();
    std::vector<std::unique_ptr<TranslatedShader>> shaders_;
};

// Textures take the first bindings in the order of the shader's list and samplers follow them:
// four textures at 0 to 3, then two samplers at 4 and 5, which makes six writes.
TEST_F(TextureSetTest, BindsTheCachesViewAndSamplerAndPlaceholdersOfTheDeclaredTypeForTheRest) {
    SetFetch(3, Rgba8At(0x100000));
    // Fetch constants 7, 8 and 9 are no textures.
    const TranslatedShader& shader = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
                                             {7, VK_IMAGE_VIEW_TYPE_2D},
                                             {8, VK_IMAGE_VIEW_TYPE_3D},
                                             {9, VK_IMAGE_VIEW_TYPE_CUBE}},
                                            {3, 9});
    const VkDescriptorSet set = Set(shader);
    ASSERT_NE(set, VK_NULL_HANDLE);
    const auto writes = WritesOf(set);
    ASSERT_EQ(writes.size(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(writes[i].binding, i);
        ASSERT_EQ(writes[i].images.size(), 1u);
        EXPECT_EQ(writes[i].type, i < 4 ? VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE : VK_DESCRIPTOR_TYPE_SAMPLER) << i;
    }
    // Asking the cache again for the same words and view type gives the view it already made, so
    // the handle can be compared directly. This works only while the cache remembers its bindings.
    const VkImageView view = cache().GetView(guest_.base(), Rgba8At(0x100000), VK_IMAGE_VIEW_TYPE_2D_ARRAY, 3);
    ASSERT_NE(view, VK_NULL_HANDLE);
    EXPECT_EQ(writes[0].images[0].imageView, view);
    EXPECT_EQ(writes[0].images[0].imageLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(writes[1].images[0].imageView, Placeholder(0)) << "a 2D declaration: the white 2D array";
    EXPECT_EQ(writes[2].images[0].imageView, Placeholder(1)) << "the white 3D placeholder";
    EXPECT_EQ(writes[3].images[0].imageView, Placeholder(2)) << "the white cube";
    // The key names the fetch constant first and then the four filter values Shader() gives every
    // sampler. The words must be those in the register file, or another sampler could come back.
    const VkSampler sampler = cache().GetSampler(Rgba8At(0x100000), {3, 3, 3, 3, 7});
    EXPECT_EQ(writes[4].images[0].sampler, sampler);
    EXPECT_NE(writes[4].images[0].sampler, state().default_sampler);
    // A sampler's write carries no view, just as the four writes before it are of the sampled
    // image type and carry no sampler of interest.
    EXPECT_EQ(writes[4].images[0].imageView, VK_NULL_HANDLE);
    EXPECT_NE(writes[5].images[0].sampler, VK_NULL_HANDLE) << "some sampler even for no texture";
}

// The cube declaration stands between the two equal ones on purpose: the third binding must get
// the first one's view again although another view type was looked up for the same fetch constant
// in between. Sharing a view does not save a write, so there are still three.
TEST_F(TextureSetTest, AFetchConstantReadTwiceWithOneViewTypeGetsOneView) {
    SetFetch(4, Rgba8At(0x100000));
    const TranslatedShader& shader =
        Shader({{4, VK_IMAGE_VIEW_TYPE_2D_ARRAY}, {4, VK_IMAGE_VIEW_TYPE_CUBE}, {4, VK_IMAGE_VIEW_TYPE_2D_ARRAY}});
    const auto writes = WritesOf(Set(shader));
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_NE(writes[0].images[0].imageView, Placeholder(0));
    EXPECT_EQ(writes[2].images[0].imageView, writes[0].images[0].imageView);
    EXPECT_EQ(writes[1].images[0].imageView, Placeholder(2))
        << "an ordinary 2D texture declared as a cube: the white cube, not the zero one";
}

TEST_F(TextureSetTest, AResolveDestinationDeclaredAsACubeGetsTheZeroCubeAndOneLinePerDescription) {
    native::TextureCache::ResolveDestination destination;
    // Making the address a resolve destination is what sets this test apart: an ordinary 2D
    // texture declared as a cube gets the white cube and not the zero one.
    ASSERT_TRUE(cache().GetResolveDestination(Rgba8At(0x200000), 1.0f, destination));
    SetFetch(2, Rgba8At(0x200000));
    const TranslatedShader& shader = Shader({{2, VK_IMAGE_VIEW_TYPE_CUBE}, {2, VK_IMAGE_VIEW_TYPE_2D_ARRAY}});
    const auto writes = WritesOf(Set(shader));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].images[0].imageView, Placeholder(5)) << "the zero cube";
    EXPECT_EQ(writes[1].images[0].imageView,
              cache().GetView(guest_.base(), Rgba8At(0x200000), VK_IMAGE_VIEW_TYPE_2D_ARRAY, 2));
    EXPECT_NE(writes[1].images[0].imageView, Placeholder(0)) << "the 2D array declaration sees the destination";
    // View type 3 is the value of VK_IMAGE_VIEW_TYPE_CUBE, and 64x64 comes from size fields that
    // hold 63. The text stops before the frame number, so a repeat in any frame would be counted
    // too.
    const char* line =
        "native renderer: dimension mismatch: pixel shader ABCDEF0123456789 fetch constant 2 declares view type 3; "
        "texture 00200000 format 6 dimension 1 64x64 (frame ";
    EXPECT_EQ(test_support::Occurrences(log_.Text(), line), 1u) << log_.Text();

    // The same description again, in a later frame: no second line.
    passes_.BeginFrame(1);
    Set(shader);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), line), 1u);

    // Distinct descriptions (other shaders) are logged up to 20 in a run.
    for (uint64_t i = 0; i < 30; ++i) Set(Shader({{2, VK_IMAGE_VIEW_TYPE_CUBE}}, {}, 0x1000 + i));
    // The line logged above counts towards the limit: 1 and 30 make 31 distinct descriptions, of
    // which 20 are logged, so only 19 of the 30 new shaders get a line.
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: dimension mismatch: "), 20u);
}

TEST_F(TextureSetTest, AnUnchangedStageGetsItsLastSetWithoutLookingAgain) {
    SetFetch(3, Rgba8At(0x100000));
    const TranslatedShader& shader = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}}, {3});
    const VkDescriptorSet first = Set(shader);
    // The handle alone would not show that no work was done. These two counts are compared again
    // below to prove that nothing was written or allocated in between.
    const size_t writes = fake_.writes.size();
    const uint32_t allocations = fake_.Calls("vkAllocateDescriptorSets");

    // Another fetch constant than the shader reads changes nothing.
    SetFetch(12, Rgba8At(0x300000));
    EXPECT_EQ(Set(shader), first);
    // The generation moved: the bindings are looked up again, come out the
    // same and find the frame's set.
    ++cache().generation;
    // Two separate mechanisms give the same handle here. The stage's last set no longer counts
    // once the generation has moved, so this answer comes from the frame's sets, found by their
    // contents.
    EXPECT_EQ(Set(shader), first);
    EXPECT_EQ(fake_.writes.size(), writes);
    EXPECT_EQ(fake_.Calls("vkAllocateDescriptorSets"), allocations);

    // A fetch constant it reads changed: another texture, another set.
    SetFetch(3, Rgba8At(0x180000));
    const VkDescriptorSet second = Set(shader);
    EXPECT_NE(second, first);
    // One view and one sampler. The first set's writes are still in the device's list, which is
    // why both sets can be compared afterwards.
    ASSERT_EQ(WritesOf(second).size(), 2u);
    EXPECT_NE(WritesOf(second)[0].images[0].imageView, WritesOf(first)[0].images[0].imageView);
}

TEST_F(TextureSetTest, TheReuseAnswersNothingWithoutItsSwitchAndTheFrameSetsStillShare) {
    // With the reuse off, each call looks its bindings up again, and only the frame's sets can
    // give a handle back.
    passes_.set_reuse_texture_sets(false);
    SetFetch(3, Rgba8At(0x100000));
    const TranslatedShader& shader = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}});
    const VkDescriptorSet first = Set(shader);
    // The reuse would give the last set even after the fetch constant went.
    SetFetch(3, {});
    const VkDescriptorSet second = Set(shader);
    EXPECT_NE(second, first);
    EXPECT_EQ(WritesOf(second)[0].images[0].imageView, Placeholder(0));
    SetFetch(3, Rgba8At(0x100000));
    // The register words are the first ones again, so the lookups give the same view and the
    // contents match the first set, although another set was made in between.
    EXPECT_EQ(Set(shader), first) << "the frame's set of the same contents";
    passes_.set_reuse_texture_sets(true);
}

TEST_F(TextureSetTest, TwoShadersWithTheSameBindingsShareOneSetInAFrame) {
    SetFetch(1, Rgba8At(0x100000));
    // The two shaders differ in hash and address but have equal bindings. The stage's last set
    // belongs to shader a, so b can only get it through the contents of the bindings.
    const TranslatedShader& a = Shader({{1, VK_IMAGE_VIEW_TYPE_2D_ARRAY}}, {1}, 0x1111);
    const TranslatedShader& b = Shader({{1, VK_IMAGE_VIEW_TYPE_2D_ARRAY}}, {1}, 0x2222);
    const VkDescriptorSet set = Set(a);
    const uint32_t allocations = fake_.Calls("vkAllocateDescriptorSets");
    EXPECT_EQ(Set(b), set);
    EXPECT_EQ(fake_.Calls("vkAllocateDescriptorSets"), allocations);

    // The next frame on this ring allocates again: its pools were reset.
    passes_.BeginFrame(0);
    EXPECT_NE(Set(b), VK_NULL_HANDLE);
    // Exactly one allocation more: the set of the earlier frame was forgotten along with its pool.
    // Handing it out again would give the draw a set that the reset had already freed.
    EXPECT_EQ(fake_.Calls("vkAllocateDescriptorSets"), allocations + 1);
}

TEST_F(TextureSetTest, AShaderWithoutBindingsGetsAnEmptyLayoutAndSet) {
    const TranslatedShader& shader = Shader({});
    const size_t writes = fake_.writes.size();
    const VkDescriptorSetLayout layout = state().GetTextureLayout(&shader, VK_SHADER_STAGE_FRAGMENT_BIT);
    ASSERT_NE(layout, VK_NULL_HANDLE);
    // The layout is looked up by its handle among those the device made, because only the device's
    // record shows which bindings it was created with.
    const auto made = std::find_if(fake_.set_layouts.begin(), fake_.set_layouts.end(),
                                   [&](const FakeInitDevice::SetLayout& l) { return l.handle == layout; });
    ASSERT_NE(made, fake_.set_layouts.end());
    EXPECT_TRUE(made->bindings.empty());
    EXPECT_NE(state().GetTextureSet(guest_.base(), &shader, layout, kPixel), VK_NULL_HANDLE);
    // No shader at all: the stage byte alone, a layout of its own, as empty.
    const VkDescriptorSetLayout none = state().GetTextureLayout(nullptr, VK_SHADER_STAGE_FRAGMENT_BIT);
    ASSERT_NE(none, VK_NULL_HANDLE);
    EXPECT_EQ(state().GetTextureLayout(nullptr, VK_SHADER_STAGE_FRAGMENT_BIT), none);
    EXPECT_NE(state().GetTextureSet(guest_.base(), nullptr, none, kPixel), VK_NULL_HANDLE);
    // The count was taken before either layout was asked for, so it covers both cases: a set is
    // allocated with and without a shader, but there is nothing to write into it.
    EXPECT_EQ(fake_.writes.size(), writes);
}

TEST_F(TextureSetTest, HiddenCubesShowTheWhiteCubeAndAreNeverReused) {
    passes_.set_hide_cubes(true);
    SetFetch(3, Rgba8At(0x100000));
    const TranslatedShader& shader = Shader({{3, VK_IMAGE_VIEW_TYPE_CUBE}, {3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}});
    const auto writes = WritesOf(Set(shader));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].images[0].imageView, Placeholder(2));
    EXPECT_NE(writes[1].images[0].imageView, Placeholder(0)) << "other bindings are looked up";
    // A set made while cubes are hidden must not be remembered for the stage. Otherwise it could
    // be given again, placeholder and all, after the switch went back.
    EXPECT_EQ(state().texture_set_reuse[kPixel].set, VK_NULL_HANDLE);
    passes_.set_hide_cubes(false);
}

// Reuse depends on the cache remembering the lookups behind a set. The set itself is still made
// and usable, but the stage's entry stays null until a set is built from remembered lookups, as
// the second half shows.
TEST_F(TextureSetTest, ASetWhoseLookupsWereNotRememberedIsNotReused) {
    // With the binding tables off, every lookup is uncached.
    cache().cache_bindings = false;
    SetFetch(3, Rgba8At(0x100000));
    const TranslatedShader& shader = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}});
    EXPECT_NE(Set(shader), VK_NULL_HANDLE);
    EXPECT_EQ(state().texture_set_reuse[kPixel].set, VK_NULL_HANDLE);
    cache().cache_bindings = true;
    const VkDescriptorSet set = Set(shader);
    EXPECT_EQ(state().texture_set_reuse[kPixel].set, set);
}

// ---- The frame's set cache ----

TEST(TextureSetCacheTest, FindsContentsByHashLengthAndBytes) {
    native::TextureSetCache cache;
    // The arrays share their first two words, so neither the hash nor a common beginning is enough
    // to tell them apart. Asking for a with length 2 checks that the length is compared as well.
    const uint64_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
    // The handles are plain numbers, since the cache only has to store them and give them back.
    const auto set = [](uint64_t n) { return reinterpret_cast<VkDescriptorSet>(n); };
    EXPECT_EQ(cache.Find(7, a, 3), VK_NULL_HANDLE);
    cache.Add(7, a, 3, set(0x10));
    EXPECT_EQ(cache.Find(7, a, 3), set(0x10));
    EXPECT_EQ(cache.Find(7, b, 3), VK_NULL_HANDLE) << "same hash, other bytes";
    EXPECT_EQ(cache.Find(7, a, 2), VK_NULL_HANDLE) << "same hash, shorter";
    cache.Add(7, b, 3, set(0x20));
    // Adding under a hash already in use must keep the older entry: both are found afterwards,
    // each by its own bytes.
    EXPECT_EQ(cache.Find(7, b, 3), set(0x20));
    EXPECT_EQ(cache.Find(7, a, 3), set(0x10));
    cache.Clear();
    EXPECT_EQ(cache.Find(7, a, 3), VK_NULL_HANDLE);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(TextureSetCacheTest, TheIndexDoublesWhenHalfFullAndKeepsEveryEntry) {
    native::TextureSetCache cache;
    // Three times the smallest index forces several doublings. With a smallest index of S, an
    // index of S is half full at S/2 entries, 2S at S and 4S at 2S, so 3S entries need 8S, which
    // is half full only at 4S.
    constexpr uint64_t kEntries = 3 * native::TextureSetCache::kSmallestIndex;
    // The contents are the loop variable itself, so an entry can be found later only if the cache
    // kept its own copy of the word. Handles start at 1 because a null handle is what Find gives
    // for a miss.
    for (uint64_t n = 0; n < kEntries; ++n) {
        // Pairs of entries share a hash.
        cache.Add((n / 2) * 0x9E3779B97F4A7C15ull, &n, 1, reinterpret_cast<VkDescriptorSet>(n + 1));
    }
    EXPECT_EQ(cache.index_size(), 8 * native::TextureSetCache::kSmallestIndex);
    for (uint64_t n = 0; n < kEntries; ++n) {
        // Entries 2k and 2k + 1 have the same hash, so each is found only if doubling the index
        // kept both and Find went on past the one whose bytes differ.
        ASSERT_EQ(cache.Find((n / 2) * 0x9E3779B97F4A7C15ull, &n, 1), reinterpret_cast<VkDescriptorSet>(n + 1)) << n;
    }
}


// ---- The texture-binding statistics ----

class TextureBindingStatsTest : public TextureSetTest {
protected:
    // The base SetUp has to run first because it initialises passes_. The counters are emptied
    // before counting is switched on, so a report covers the test's own draws and frames.
    void SetUp() override {
        TextureSetTest::SetUp();
        passes_.TakeTextureBindings();  // from a clean start
        passes_.set_log_texture_bindings(true);
    }
    void TearDown() override { passes_.set_log_texture_bindings(false); }
};

TEST_F(TextureBindingStatsTest, ADrawRepeatsWhenItsShadersAndTheFetchWordsTheyReadAreUnchanged) {
    // Two frames are begun so that the report's averages have a known divisor: the seven draws
    // below come out as 3.5 a frame.
    passes_.BeginFrame(1);
    passes_.BeginFrame(0);
    const TranslatedShader& vertex = Shader({{0, VK_IMAGE_VIEW_TYPE_2D_ARRAY}});
    const TranslatedShader& pixel = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}}, {3});
    const TranslatedShader& other = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}}, {3});
    SetFetch(0, Rgba8At(0x100000));
    SetFetch(3, Rgba8At(0x180000));
    state().CountDrawBindings(&vertex, &pixel);
    state().CountDrawBindings(&vertex, &pixel);                // repeats
    state().registers[0x4800 + 6 * 3 + 2] ^= 1;                // a word not compared: repeats
    state().CountDrawBindings(&vertex, &pixel);
    // This moves the base from 0x180000 to 0x181000 and leaves the vertex shader's fetch constant
    // 0 alone, so the vertex stage still repeats while the draw as a whole does not.
    state().registers[0x4800 + 6 * 3 + 1] ^= 0x1000;           // the address: the pixel stage differs
    state().CountDrawBindings(&vertex, &pixel);
    ++cache().generation;                                      // repeats ignoring generations only
    state().CountDrawBindings(&vertex, &pixel);
    state().CountDrawBindings(&vertex, &other);                // another pixel shader
    state().CountDrawBindings(nullptr, nullptr);               // no bindings at all, no vertex repeat
    // Of seven draws, two repeat fully (2/7, 28.6%) and a third does when generations are ignored
    // (3/7, 42.9%). The vertex stage repeats in the five draws from the second to the sixth
    // (71.4%) and the pixel stage in the second, third and fifth (42.9%), so both stage figures
    // ignore generations. Six draws have bindings, hence 3.0 a frame. No binding was counted, so
    // views, samplers and sets stay at zero.
    EXPECT_EQ(passes_.TakeTextureBindings(),
              "texture bindings: 3.5 draws a frame (3.0 with textures or samplers), repeating the last draw's "
              "shaders and the fetch constants they read 28.6% (42.9% ignoring generations; vertex stage 71.4%, "
              "pixel 42.9%); 0.0 views a frame, the same as the fetch constant's last 0.0% (0.0% ignoring "
              "generations), seen this generation 0.0%; 0.0 samplers a frame, the same as the fetch constant's last "
              "0.0%, seen before 0.0%; 0.0 sets a frame, found this frame 0.0%; in 2 frames, 1 generations (frames "
              "with textures marked written 0, resolves changing an address's image 0), 0 textures made");
    EXPECT_NE(passes_.TakeTextureBindings().find("texture bindings: 0.0 draws a frame (0.0 with"), std::string::npos)
        << "the counters restart";
}

TEST_F(TextureBindingStatsTest, ABindingIsTheSameAsItsSlotsLastKeyAndSeenByItsKeysHash) {
    passes_.BeginFrame(1);
    const TextureFetch words = Rgba8At(0x100000), others = Rgba8At(0x180000);
    // A key is the six fetch words and four more: for a view its type and three zeros, for a
    // sampler its filters. The first argument of CountBinding tells views (true) from samplers
    // (false).
    const uint32_t view_type[4] = {VK_IMAGE_VIEW_TYPE_2D_ARRAY, 0, 0, 0};
    state().CountBinding(true, 3, words.data(), view_type);
    state().CountBinding(true, 3, words.data(), view_type);  // same, seen
    ++cache().generation;
    state().CountBinding(true, 3, words.data(), view_type);  // same ignoring generations only
    state().CountBinding(true, 4, words.data(), view_type);  // another slot: seen this generation
    const uint32_t filters[4] = {3, 3, 3, 7}, point[4] = {0, 0, 3, 7};
    state().CountBinding(false, 3, words.data(), filters);
    state().CountBinding(false, 3, words.data(), filters);   // same, seen
    state().CountBinding(false, 3, others.data(), filters);  // neither
    state().CountBinding(false, 5, words.data(), filters);   // seen before
    state().CountBinding(false, 5, words.data(), point);     // neither: other filters
    // One frame was begun, so the counts are the averages. Of four views one is the same (25%),
    // two when generations are ignored (50%), and two were seen in their generation, the second
    // and the fourth. Of five samplers one is the same (20%) and two were seen before (40%), the
    // second and the fourth.
    EXPECT_NE(passes_.TakeTextureBindings().find(
                  "; 4.0 views a frame, the same as the fetch constant's last 25.0% (50.0% ignoring generations), "
                  "seen this generation 50.0%; 5.0 samplers a frame, the same as the fetch constant's last 20.0%, "
                  "seen before 40.0%; "),
              std::string::npos);
}

TEST_F(TextureBindingStatsTest, TheSetsAskedForAndFoundInTheFrameAreCounted) {
    // With the reuse on, the second call would get the stage's last set without any lookup, and
    // its view, sampler and set would not be counted.
    passes_.set_reuse_texture_sets(false);
    SetFetch(3, Rgba8At(0x100000));
    const TranslatedShader& shader = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}}, {3});
    Set(shader);
    Set(shader);
    SetFetch(3, Rgba8At(0x180000));
    Set(shader);
    passes_.set_reuse_texture_sets(true);
    // Three calls make three lookups of each kind. The second repeats the first, so one set is
    // found and one view is the same; the third has another address and matches neither.
    EXPECT_EQ(state().texture_binding_stats.sets, 3u);
    EXPECT_EQ(state().texture_binding_stats.sets_found, 1u);
    EXPECT_EQ(state().texture_binding_stats.views, 3u);
    EXPECT_EQ(state().texture_binding_stats.views_same, 1u);
    EXPECT_EQ(state().texture_binding_stats.samplers, 3u);
}

TEST_F(TextureSetTest, HidingTexturesForADumpStepShowsPlaceholdersInTheNextSet) {
    SetFetch(3, Rgba8At(0x100000));
    const TranslatedShader& shader = Shader({{3, VK_IMAGE_VIEW_TYPE_2D_ARRAY}});
    const VkDescriptorSet shown = Set(shader);
    ASSERT_NE(WritesOf(shown)[0].images[0].imageView, Placeholder(0));
    const uint64_t generation = cache().generation;

    passes_.set_debug_hide(1, 0);  // every ordinary texture
    EXPECT_EQ(cache().hide, native::Hide::kTextures);
    // The new generation is what keeps the stage's last set from being given again: neither the
    // shader nor its fetch constant changed, so nothing else would tell that the view must now be
    // a placeholder.
    EXPECT_EQ(cache().generation, generation + 1);
    const VkDescriptorSet hidden = Set(shader);
    ASSERT_NE(hidden, shown) << "not the reused set";
    EXPECT_EQ(WritesOf(hidden)[0].images[0].imageView, Placeholder(0));

    passes_.set_debug_hide(1, 0);
    EXPECT_EQ(cache().generation, generation + 1) << "no change, no new generation";
    passes_.set_debug_hide(0, 0);
    // No frame was begun since the first set was made, so it is still among the frame's sets and
    // is found once the lookup gives the real view again.
    EXPECT_EQ(Set(shader), shown) << "shown again: the frame's set of those contents";
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The boot's screen services as the title runs them: the screen fades'
// start-up, start and per-pass step over the headless boot's passes, the
// light billboards' start-up (their two shaders compiled from the image's
// texts and created under the device lock, the declaration made), their
// ring's flip on every pass and the shaders' release at the shut-down.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "boot_world.h"
#include "command_list/list_record.h"
#include "input/input_manager.h"
#include "input/pads.h"
#include "memory/heap_taken_hook.h"
#include "memory/native_heap.h"
#include "race_boot_world.h"
#include "records/action_mapper.h"
#include "records/billboard_shaders.h"
#include "records/boot_mode.h"
#include "records/font_shaders.h"
#include "records/overlay_quads.h"
#include "records/shader_library.h"
#include "records/shader_objects.h"
#include "records/strings_font.h"
#include "support/render_recording.h"
#include "support/title_constants.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

namespace bs = billboard_shaders;
namespace oq = overlay_quads;
namespace so = shader_objects;
namespace tc = test_support::physics;

constexpr uint32_t kQuadRecorder = 0x8217C348u;  // PrimitiveQuads::Record

// The fade table's words as a pass finds them (the last pass's step).
struct FadeWords {
    int32_t rise_length = 0, fall_length = 0, fall_counter = 0, rise_counter = 0, alpha = 0;
    int32_t other_alpha = 0, other_counters = 0;
};

// One quad the fades handed to the recorder: its alpha, colour, place and bucket.
struct HandedQuad {
    int32_t alpha = 0;
    uint32_t red = 0, green = 0, blue = 0, bucket = 0;
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// A fade's alpha after `n` of a length's steps: the scale over the length
// in double precision rounded to single, times n in single, truncated.
int32_t FadeAlpha(float scale, int32_t length, int32_t n) {
    const float q = static_cast<float>(static_cast<double>(scale) / static_cast<double>(static_cast<float>(length)));
    return static_cast<int32_t>(std::trunc(q * static_cast<float>(n)));
}

class BootServices : public BootWorld {
protected:
    BootServices() {
        on_pass_ = [this] {
            FadeWords words;
            words.rise_length = Read<int32_t>(oq::kRiseLength);
            words.fall_length = Read<int32_t>(oq::kFallLength);
            words.fall_counter = Read<int32_t>(oq::kFallCounter);
            words.rise_counter = Read<int32_t>(oq::kRiseCounter);
            words.alpha = Read<int32_t>(oq::kAlpha);
            words.other_alpha = Read<int32_t>(oq::kAlpha + oq::kSlotStride);
            words.other_counters =
                Read<int32_t>(oq::kFallCounter + oq::kSlotStride) | Read<int32_t>(oq::kRiseCounter + oq::kSlotStride);
            fades_.push_back(words);
            ring_.emplace_back(Read<uint32_t>(bs::kRingHalf), Read<uint32_t>(bs::kRingUsed));
            quads_by_pass_.push_back(quads_.size());
            if (fades_.size() == 1) {
                at_first_pass_ = services_;
                font_ = Read<uint32_t>(strings_font::kFontWord);
                for (const uint32_t object : Made(services_)) {
                    counts_at_first_pass_.push_back(Read<uint32_t>(object + so::kReferenceCount));
                    held_at_first_pass_.push_back(memory::IsHeapBlock(object));
                }
            }
        };
        // The quads reach the real recorder; each is noted on its way in.
        fakes_.Bind(kQuadRecorder, [this](PPCContext& ctx, uint8_t* b) {
            const uint32_t batch = static_cast<uint32_t>(ctx.r3);
            quads_.push_back({Read<int32_t>(batch + oq::kBatchAlpha), Read<uint32_t>(batch + oq::kBatchRed),
                              Read<uint32_t>(batch + oq::kBatchGreen), Read<uint32_t>(batch + oq::kBatchBlue),
                              static_cast<uint32_t>(ctx.r5), Read<uint32_t>(batch + oq::kBatchX),
                              Read<uint32_t>(batch + oq::kBatchY), Read<uint32_t>(batch + oq::kBatchWidth),
                              Read<uint32_t>(batch + oq::kBatchHeight)});
            sub_8217C348(ctx, b);
        });
    }

    std::string GuestText(uint32_t at) const {
        std::string text;
        for (char c; (c = static_cast<char>(Read<uint8_t>(at + static_cast<uint32_t>(text.size())))) != 0;) text += c;
        return text;
    }

    std::vector<FadeWords> fades_;
    std::vector<std::pair<uint32_t, uint32_t>> ring_;  // {half, vertices used} at each pass's start
    std::vector<HandedQuad> quads_;
    std::vector<size_t> quads_by_pass_;  // quads_.size() at each pass's start
    // At the first pass: what the start-up asked beneath the billboards, the
    // four words it wrote (vertex shader, pixel shader, declaration, glow)
    // and the shaders' reference counts.
    ScreenServiceCalls at_first_pass_;
    uint32_t font_ = 0;
    // Each made resource's (Made) reference count, and whether the heap held its header.
    std::vector<uint32_t> counts_at_first_pass_;
    std::vector<bool> held_at_first_pass_;

    // The resources the creations beneath the device made: the shaders in
    // order, then the declarations in order.
    static std::vector<uint32_t> Made(const ScreenServiceCalls& calls) {
        std::vector<uint32_t> made;
        for (const MadeShader& shader : calls.shaders) made.push_back(shader.object);
        for (const auto& [elements, record] : calls.declarations) made.push_back(record);
        return made;
    }
    // The compiles and shaders from `first`, `count` of them, checked against
    // the entries {text, length} compiled, the profiles and creations in order.
    struct Entry {
        uint32_t text, length, profile, creation;
    };
    void ExpectShadersMade(const ScreenServiceCalls& calls, size_t first, const std::vector<Entry>& entries) const {
        ASSERT_GE(calls.compiles.size(), first + entries.size());
        ASSERT_GE(calls.shaders.size(), first + entries.size());
        for (size_t n = 0; n < entries.size(); ++n) {
            const ShaderCompile& compile = calls.compiles[first + n];
            const MadeShader& shader = calls.shaders[first + n];
            EXPECT_EQ(compile.source, entries[n].text) << n;
            EXPECT_EQ(compile.length, entries[n].length) << n;
            EXPECT_EQ(compile.entry, bs::kFunctionName) << n;
            EXPECT_EQ(compile.profile, entries[n].profile) << n;
            EXPECT_EQ(shader.creation, entries[n].creation) << n;
            EXPECT_EQ(shader.microcode, Read<uint32_t>(compile.code + 4)) << n << ": the code buffer's data";
            EXPECT_TRUE(shader.under_lock) << n;
            EXPECT_EQ(calls.buffers_released.at(first + n), compile.code) << n << ": its code buffer released";
        }
    }
};

// The start-up clears the fade table. The pass that starts the boot mode
// fades slot 0 in from black over the image's fade length, and each pass's
// step counts it down one, its alpha following the title's rounding of the
// image's alpha scale, and hands the pass's quad (black, the whole 1280 x
// 720 screen, the alpha of that step) to the recorder in the bucket after
// the slot's. When the movie ends the boot mode takes slot 0 to black in one
// pass: exactly opaque, and drawn so on every pass after it. Slot 1 stays
// idle and dark throughout.
TEST_F(BootServices, TheScreenFadesFadeTheBootInAndGoToBlackWhenTheMovieEnds) {
    // A pattern the start-up must clear.
    for (uint32_t w = 0; w < oq::kTableWords; ++w) Write<uint32_t>(oq::kTable + 4 * w, 0x5A5A0000u + w);
    ASSERT_EQ(RunStartupWalk(), 0u);
    ASSERT_EQ(RunMain(), 0u);
    ASSERT_TRUE(fades_queue_) << "the headless boot records into the world's queue";

    const int32_t length = Read<int32_t>(movie_list::kFadeLength);
    const float scale = Read<float>(tc::trail_words::kPeakCap);
    const uint32_t bucket = tc::ScreenServices(services_set_).fade_buckets[0];
    ASSERT_GT(length, 4);
    size_t p = 0;
    for (; p < fades_.size() && fades_[p].fall_length == 0; ++p) {
        EXPECT_EQ(fades_[p].alpha, 0) << "pass " << p << ": the start-up's clear";
        EXPECT_EQ(fades_[p].fall_counter | fades_[p].rise_counter | fades_[p].rise_length, 0) << "pass " << p;
        EXPECT_EQ(quads_by_pass_[p], 0u) << "pass " << p;
    }
    const size_t started = p;
    ASSERT_GT(started, 0u);
    ASSERT_LT(started + 2, fades_.size()) << "the fade ran over passes";
    // The passes of the fade in: the counter one lower each pass, the alpha
    // the step's, each step's quad handed on at that alpha.
    const auto expect_quad = [&](size_t pass, int32_t alpha) {
        ASSERT_EQ(quads_by_pass_[pass], quads_by_pass_[pass - 1] + 1) << "pass " << pass - 1 << ": one quad";
        const HandedQuad& quad = quads_[quads_by_pass_[pass - 1]];
        EXPECT_EQ(quad.alpha, alpha) << "pass " << pass - 1;
        EXPECT_EQ(quad.bucket, bucket + 1) << "pass " << pass - 1;
        EXPECT_EQ(quad.red | quad.green | quad.blue, 0u) << "pass " << pass - 1;
        EXPECT_EQ(std::vector<uint32_t>({quad.x, quad.y, quad.width, quad.height}),
                  std::vector<uint32_t>({0, 0, oq::kScreenWidth, oq::kScreenHeight}));
    };
    for (; p < fades_.size() && fades_[p].rise_length == 0; ++p) {
        const int32_t counter = length - 1 - static_cast<int32_t>(p - started);
        ASSERT_GT(counter, 0) << "the movie ended before the fade did";
        EXPECT_EQ(fades_[p].fall_length, length) << "pass " << p;
        EXPECT_EQ(fades_[p].fall_counter, counter) << "pass " << p;
        EXPECT_EQ(fades_[p].alpha, FadeAlpha(scale, length, counter)) << "pass " << p;
        expect_quad(p, FadeAlpha(scale, length, counter));
    }
    ASSERT_GT(p, started + 1) << "the fade in ran over more than one pass";
    // Then to black in one pass, and black from then on. The last pass is
    // noted (in the program's input update) after a pass on which the game
    // had ended: no game systems' update ran there, so it handed no quad.
    ASSERT_LT(p + 1, fades_.size()) << "the movie's end went to black";
    for (; p < fades_.size(); ++p) {
        EXPECT_EQ(fades_[p].rise_length, 1) << "pass " << p;
        EXPECT_EQ(fades_[p].fall_counter | fades_[p].rise_counter, 0) << "pass " << p;
        EXPECT_EQ(fades_[p].alpha, oq::kOpaque) << "pass " << p;
        if (p + 1 < fades_.size()) {
            expect_quad(p, oq::kOpaque);
        } else {
            EXPECT_EQ(quads_by_pass_[p], quads_by_pass_[p - 1]) << "pass " << p - 1 << ": the game had ended";
        }
    }
    for (const FadeWords& words : fades_) {
        EXPECT_EQ(words.other_alpha, 0);
        EXPECT_EQ(words.other_counters, 0);
    }
    // The chunks went into the world's list at the top of the window: its
    // first slot is the first state chunk's node, and the list's write
    // pointer stayed inside its buffer, below 2^32.
    const uint32_t list = kFadesQueue + test_support::kQueueList;
    EXPECT_EQ(Read<uint16_t>(kFadesListStorage + 2), oq::kInlineLastKind);
    EXPECT_GT(Read<uint32_t>(list + command_list::kUsed), 0u);
    const uint32_t write = Read<uint32_t>(list + command_list::kWritePointer);
    EXPECT_GT(write, kFadesListStorage);
    EXPECT_LT(write, kFadesListStorage + kFadesListCapacity * command_list::kSlotSize);
}

// The start-up flips the ring once (to 1) and every update of the game
// systems once more: from the pass that starts them the half alternates from
// pass to pass, and each pass finds its half empty. The last pass noted
// follows a pass on which the game had ended (no update there, no flip).
TEST_F(BootServices, TheBillboardsRingTakesTheOtherHalfOnEveryPass) {
    Write<uint32_t>(bs::kRingUsed, 0x1234u);
    ASSERT_EQ(RunStartupWalk(), 0u);
    ASSERT_EQ(RunMain(), 0u);
    ASSERT_EQ(ring_.size(), fades_.size());
    // The game systems' first update ran on the pass before the first that
    // finds the fade started (their update steps the fade the mode started).
    size_t first = 0;
    while (first < fades_.size() && fades_[first].fall_length == 0) ++first;
    ASSERT_LT(first + 3, ring_.size());
    for (size_t p = 0; p < ring_.size(); ++p) {
        const size_t counted = p + 1 == ring_.size() ? p - 1 : p;  // the last note: no update before it
        const uint32_t flips = counted < first ? 0 : static_cast<uint32_t>(counted - first + 1);
        EXPECT_EQ(ring_[p].first, flips % 2 == 0 ? 1u : 0u) << "pass " << p;
        EXPECT_EQ(ring_[p].second, 0u) << "pass " << p;
    }
}

// The start-up compiles the image's two texts (the set's, their lengths, the
// entry name, the vertex then the pixel profile), creates each shader from
// its code buffer's data under a device lock of its own and releases the
// buffer, makes the declaration from the image's element array under a
// third lock and copies the image's glow word; the shut-down releases both
// shaders, whose last reference goes and whose headers go back to the heap;
// the declaration stays, and so do the three words.
TEST_F(BootServices, TheBillboardsShadersAreMadeAtTheStartUpAndGivenBackAtTheShutDown) {
    ASSERT_EQ(RunStartupWalk(), 0u);
    ASSERT_EQ(RunMain(), 0u);
    ASSERT_FALSE(fades_.empty());
    const ScreenServiceCalls& start = at_first_pass_;
    const tc::ScreenServiceData data = tc::ScreenServices(services_set_);
    // The billboards' start-up comes first in the game systems' start-up.
    const uint32_t vertex_text = Read<uint32_t>(bs::kVertexSourceWord),
                   pixel_text = Read<uint32_t>(bs::kPixelSourceWord);
    EXPECT_EQ(GuestText(vertex_text), data.vertex_text);
    EXPECT_EQ(GuestText(pixel_text), data.pixel_text);
    EXPECT_EQ(GuestText(bs::kFunctionName), data.entry);
    EXPECT_EQ(GuestText(bs::kVertexProfile), data.vertex_profile);
    EXPECT_EQ(GuestText(bs::kPixelProfile), data.pixel_profile);
    ExpectShadersMade(
        start, 0,
        {{vertex_text, static_cast<uint32_t>(std::strlen(data.vertex_text)), bs::kVertexProfile,
          bs::kCreateVertexShader},
         {pixel_text, static_cast<uint32_t>(std::strlen(data.pixel_text)), bs::kPixelProfile, bs::kCreatePixelShader}});
    ASSERT_FALSE(start.declarations.empty());
    EXPECT_EQ(start.declarations[0].first, bs::kElementArray);
    EXPECT_EQ(Read<uint32_t>(bs::kVertexShader), start.shaders[0].object);
    EXPECT_EQ(Read<uint32_t>(bs::kPixelShader), start.shaders[1].object);
    EXPECT_EQ(Read<uint32_t>(bs::kDeclaration), start.declarations[0].second);
    EXPECT_EQ(Read<uint32_t>(bs::kGlowState), Read<uint32_t>(bs::kGlowStateSource));
    EXPECT_NE(Read<uint32_t>(bs::kGlowState), 0u) << "the image's word, not a cleared one";
    // Three locks of the billboards' and the font constructor's one, each given back.
    EXPECT_EQ(start.locks, 4);
    EXPECT_EQ(start.unlocks, 4);
    EXPECT_EQ(services_.locks, 4) << "nothing else took the device";

    // The two shaders and the declaration held their creator's reference;
    // at the shut-down the shaders' went, and their headers with it.
    const std::vector<uint32_t> made = Made(start);
    const size_t declaration = start.shaders.size();  // Made's index of the billboards' declaration
    for (const size_t k : {size_t{0}, size_t{1}, declaration}) {
        EXPECT_EQ(counts_at_first_pass_.at(k), 1u) << k;
        EXPECT_TRUE(held_at_first_pass_.at(k)) << k << ": the header came from the heap";
    }
    for (const size_t k : {size_t{0}, size_t{1}}) {
        EXPECT_EQ(Read<uint32_t>(made[k] + so::kReferenceCount), 0u) << k;
        EXPECT_FALSE(memory::IsHeapBlock(made[k])) << k << ": given back";
    }
    EXPECT_EQ(Read<uint32_t>(made[declaration] + so::kReferenceCount), 1u) << "the declaration is never released";
    EXPECT_TRUE(memory::IsHeapBlock(made[declaration]));
    EXPECT_EQ(Read<uint32_t>(bs::kVertexShader), made[0]);
    EXPECT_EQ(Read<uint32_t>(bs::kPixelShader), made[1]);
    EXPECT_EQ(Read<uint32_t>(bs::kDeclaration), made[declaration]);
}

// The text's start-up makes the font, whose constructor, under one device
// lock, makes its declaration from its element array and compiles its
// vertex entry and its four pixel entries (as the image holds them) with
// the vertex and the pixel profile, creating each shader from its code buffer;
// the font keeps the six. The headless boot never loads the game's data, so
// its shut-down does not reach the text's (the release of what the data
// load loaded does): the font keeps all six to the end.
TEST_F(BootServices, TheFontsShadersAreMadeByTheTextsStartUpAndKeptWhileNoDataWasLoaded) {
    namespace fs = font_shaders;
    namespace fo = strings_font::font;
    ASSERT_EQ(RunStartupWalk(), 0u);
    ASSERT_EQ(RunMain(), 0u);
    ASSERT_FALSE(fades_.empty());
    const ScreenServiceCalls& start = at_first_pass_;
    ASSERT_NE(font_, 0u) << "Text::Init made no font";
    constexpr size_t kFirst = 2;  // after the billboards' two
    std::vector<Entry> entries{{Read<uint32_t>(fs::kVertexEntry), Read<uint32_t>(fs::kVertexEntry + 4),
                                bs::kVertexProfile, bs::kCreateVertexShader}};
    for (uint32_t c = 0; c < fs::kPixelShaders; ++c)
        entries.push_back({Read<uint32_t>(fs::kPixelEntries + 12 * c), Read<uint32_t>(fs::kPixelEntries + 12 * c + 4),
                           bs::kPixelProfile, bs::kCreatePixelShader});
    EXPECT_EQ(start.compiles.size(), kFirst + entries.size());
    ExpectShadersMade(start, kFirst, entries);
    // The vertex entry holds the set's text; the pixel entries, which the
    // walk's initialiser made from the image's words, texts of their own.
    EXPECT_EQ(GuestText(entries[0].text), tc::ScreenServices(services_set_).font_vertex_text);
    std::set<uint32_t> texts;
    for (const Entry& entry : entries) texts.insert(entry.text);
    EXPECT_EQ(texts.size(), entries.size()) << "each entry a text of its own";
    ASSERT_EQ(start.declarations.size(), 2u);
    EXPECT_EQ(start.declarations[1].first, fs::kElementArray);
    std::vector<uint32_t> kept{Read<uint32_t>(font_ + fo::kDeclaration), Read<uint32_t>(font_ + fo::kVertexShader)};
    for (uint32_t c = 0; c < fs::kPixelShaders; ++c) kept.push_back(Read<uint32_t>(font_ + fo::kPixelShaders + 4 * c));
    std::vector<uint32_t> expected{start.declarations[1].second};
    for (size_t n = kFirst; n < start.shaders.size(); ++n) expected.push_back(start.shaders[n].object);
    EXPECT_EQ(kept, expected);

    const std::vector<uint32_t> made = Made(start);
    std::vector<size_t> font_resources;
    for (size_t k = kFirst; k < start.shaders.size(); ++k) font_resources.push_back(k);
    font_resources.push_back(made.size() - 1);  // its declaration
    for (const size_t k : font_resources) {
        EXPECT_EQ(counts_at_first_pass_.at(k), 1u) << k;
        EXPECT_TRUE(held_at_first_pass_.at(k)) << k << ": the header came from the heap";
        EXPECT_EQ(Read<uint32_t>(made[k] + so::kReferenceCount), 1u) << k;
        EXPECT_TRUE(memory::IsHeapBlock(made[k])) << k;
    }
    EXPECT_EQ(Read<uint32_t>(strings_font::kFontWord), font_);
}

// In the boot into a race the front end's data load ran, so the game
// systems' shut-down releases it, the text with it: the font's release gives
// its five shaders and its declaration back (each last reference gone, each
// header back in the heap) and clears the font's word; the light
// billboards' two shaders go back as well. The title's heap hands a header
// out again as soon as it is back: what each held is noted as the heap is
// given it.
TEST_F(RaceBoot, TheTextsShutDownGivesTheFontsShadersBackAfterTheDataLoad) {
    MountCourses();
    uint32_t font = 0, declaration = 0;
    std::mutex given_lock;  // the streaming thread gives blocks back too
    std::map<uint32_t, uint32_t> count_when_given;  // the first release of each block once the font is made
    const std::function<void()> pass = on_pass_;
    on_pass_ = [&, pass] {
        if (font == 0) {
            font = Read<uint32_t>(strings_font::kFontWord);
            if (font != 0) {
                declaration = Read<uint32_t>(font + strings_font::font::kDeclaration);
                memory::testing::OnGivenBack([&](uint32_t block) {
                    const std::lock_guard lock(given_lock);
                    count_when_given.emplace(block, Read<uint32_t>(block + so::kReferenceCount));
                });
            }
        }
        pass();
    };
    ASSERT_EQ(RunStartupWalk(), 0u);
    const uint64_t main_result = RunMain();
    memory::testing::OnGivenBack({});
    ASSERT_EQ(main_result, 0u);
    ASSERT_NE(font, 0u);
    ASSERT_EQ(services_.shaders.size(), 7u) << "the billboards' two and the font's five";
    std::vector<uint32_t> given_back{declaration};
    for (const MadeShader& shader : services_.shaders) given_back.push_back(shader.object);
    for (const uint32_t object : given_back) {
        const auto given = count_when_given.find(object);
        ASSERT_NE(given, count_when_given.end()) << std::hex << object << ": never given back";
        EXPECT_EQ(given->second, 0u) << std::hex << object << ": its last reference gone";
    }
    EXPECT_EQ(Read<uint32_t>(strings_font::kFontWord), 0u);
}

// The front end's data load asks for every pair of the shader library and
// the world's archive answers all 192 requests: the two resources of a pair
// back to back in the load arena, the next pair after them, the callback on
// the second alone; each pair's completion files one vertex and one pixel
// shader object under the pair's slot, each holding its own copy of its
// file's microcode. (With the scenery's model assets at ids 10 to 22, the
// four pairs whose ids they took read a model asset as a shader and built
// nothing: 184 objects.)
TEST_F(RaceBoot, TheShaderLibraryFindsEveryPairInTheArchiveAndFilesBothShadersOfEach) {
    namespace sl = shader_library;
    constexpr uint32_t kCreatePair = 0x820A06D0u;  // ShaderLibrary::CreatePair
    MountCourses();
    // The load arena, as the start-up made it (the archive's release at the
    // end clears its word).
    uint32_t arena = 0;
    const std::function<void()> pass = on_pass_;
    on_pass_ = [&, pass] {
        if (arena == 0) arena = Read<uint32_t>(sl::kArenaBase);
        pass();
    };
    ASSERT_EQ(RunStartupWalk(), 0u);
    ASSERT_EQ(RunMain(), 0u);
    ASSERT_NE(arena, 0u);

    const auto files = ShaderPairFiles();
    ASSERT_EQ(files.size(), 192u);
    std::vector<course::CourseDiskArchive::Request> requests;
    for (const auto& r : disk_.Requests())
        for (const auto& [id, bytes] : files)
            if (r.id == id) requests.push_back(r);
    ASSERT_EQ(requests.size(), files.size()) << "each pair's resources asked for once";
    uint32_t at = arena;
    std::set<uint32_t> objects;
    // The pairs' slots in request order: each run's from its first slot up.
    std::vector<uint32_t> slots;
    for (const sl::PairRun& run : sl::kRuns)
        for (uint32_t id = run.first; id < run.last; id += sl::kPairStep)
            slots.push_back(run.slot + (id - run.first) / 2);
    ASSERT_EQ(2 * slots.size(), files.size());
    for (size_t n = 0; n < files.size(); n += 2) {
        const uint32_t slot = slots[n / 2];
        EXPECT_EQ(requests[n].id, files[n].first) << n;
        EXPECT_EQ(requests[n + 1].id, files[n].first + 1) << n;
        EXPECT_EQ(requests[n].destination, at) << "pair " << n / 2;
        at += static_cast<uint32_t>(files[n].second.size());
        EXPECT_EQ(requests[n + 1].destination, at) << "pair " << n / 2;
        at += static_cast<uint32_t>(files[n + 1].second.size());
        EXPECT_EQ(requests[n].callback, 0u) << "pair " << n / 2;
        EXPECT_EQ(requests[n + 1].callback, kCreatePair) << "pair " << n / 2;
        const struct {
            uint32_t table, microcode, size;
            const std::vector<uint8_t>& file;
        } kinds[] = {{sl::kVertexTable, so::kVertexMicrocode, so::kVertexMicrocodeSize, files[n].second},
                     {sl::kPixelTable, so::kPixelMicrocode, so::kPixelMicrocodeSize, files[n + 1].second}};
        for (const auto& kind : kinds) {
            const uint32_t object = Read<uint32_t>(kind.table + 4 * slot);
            ASSERT_NE(object, 0u) << "slot " << slot;
            EXPECT_TRUE(objects.insert(object).second) << "slot " << slot << ": an object of its own";
            const uint32_t size = static_cast<uint32_t>(kind.file.size()) - so::kCompiledHeadSize;
            EXPECT_EQ(Read<uint32_t>(object + kind.size), size) << "slot " << slot;
            const uint32_t microcode = Read<uint32_t>(object + kind.microcode);
            EXPECT_EQ(Bytes(microcode, size),
                      std::vector<uint8_t>(kind.file.begin() + so::kCompiledHeadSize, kind.file.end()))
                << "slot " << slot;
            EXPECT_TRUE(microcode < arena || microcode >= at) << "slot " << slot << ": a copy out of the arena";
        }
    }
    EXPECT_EQ(objects.size(), files.size());
    EXPECT_EQ(Read<uint32_t>(sl::kArenaUsed), at - arena);
}

// The race of seven cars that no test drives reads its player through the
// program's own input layer too: from the start-up the manager's four
// mappers are bound, and on every racing pass the physical pad 0 is the
// world's pad, connected and at rest (the other three not connected), the
// player's mapper holds and presses nothing, and the player's car input is
// neutral: no throttle, no brake, the wheel straight.
TEST_F(BootSevenCars, TheUndrivenRaceReadsItsPlayerFromAPadAtRestThroughTheProgramsInputLayer) {
    namespace am = ::action_mappers;
    namespace ci = ::race_data::car_input;
    namespace pads = ::race_flow::pads;
    namespace bits = ::race_flow::input_bits;
    constexpr uint32_t kRacing = 23;  // the race rules' racing state
    constexpr int kRacingPasses = 16;
    race_pass_limit_ = 4000;
    max_passes_ = race_pass_limit_ + 200;
    struct Seen {
        std::vector<uint32_t> connected, bound;
        std::vector<float> values;
        uint32_t pressed = 0, held = 0, input_bits = 0;
        uint32_t throttle = 0, brake = 0, steering = 0;
    };
    std::vector<Seen> seen;
    race_pass_ = [&] {
        if (Read<uint32_t>(race_ + rt::StateWord(rt::kRaceRules)) != kRacing) return;
        if (seen.size() == kRacingPasses) {
            race_pass_limit_ = race_passes_;  // the game ends on this pass
            return;
        }
        Seen now;
        for (uint32_t p = 0; p < input::kPhysicalPadCount; ++p) {
            const uint32_t pad = input::ManagerPhysicalPad(input_manager_, p);
            now.connected.push_back(Read<uint32_t>(pad + input::kPhysicalPadFlags) & 1);
            now.bound.push_back(Read<uint8_t>(Read<uint32_t>(pads::kMapperTable + pads::kEntrySize * p) + am::kBound));
            if (p == 0)
                for (uint32_t at = input::kPhysicalPadValues; at < input::kPhysicalPadRumble; at += 4)
                    now.values.push_back(Read<float>(pad + at));
        }
        const uint32_t mapper = Read<uint32_t>(pads::kMapperTable);
        now.pressed = Read<uint32_t>(mapper + am::kPressed);
        now.held = Read<uint32_t>(mapper + am::kHeld);
        const uint32_t input = Read<uint32_t>(::race_data::kCarInputTable);
        now.input_bits = Read<uint32_t>(input + ci::kBits);
        now.throttle = Read<uint16_t>(input + ci::kThrottle);
        now.brake = Read<uint16_t>(input + ci::kBrake);
        now.steering = Read<uint16_t>(input + ci::kSteering);
        seen.push_back(now);
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    ASSERT_NE(input_manager_, 0u) << "Input::Create made no manager";
    ASSERT_EQ(seen.size(), static_cast<size_t>(kRacingPasses)) << "the race never raced";
    for (size_t r = 0; r < seen.size(); ++r) {
        const Seen& s = seen[r];
        EXPECT_EQ(s.connected, (std::vector<uint32_t>{1, 0, 0, 0})) << "racing pass " << r;
        EXPECT_EQ(s.bound, (std::vector<uint32_t>{1, 1, 1, 1})) << "racing pass " << r;
        // At rest: every value within a thumb step of 0 (the centred y axes
        // read one step below it).
        for (size_t v = 0; v < s.values.size(); ++v)
            EXPECT_LE(std::fabs(s.values[v]), 1.0f / 32767.0f) << "racing pass " << r << ": value " << v;
        EXPECT_EQ(s.pressed | s.held, 0u) << "racing pass " << r;
        EXPECT_EQ(s.input_bits & (bits::kThrottleOn | bits::kBraking | bits::kReverse), 0u) << "racing pass " << r;
        EXPECT_EQ(s.throttle | s.brake | s.steering, 0u) << "racing pass " << r;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test

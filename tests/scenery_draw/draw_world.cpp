/*
 * Fills a guest memory image with one frame's scenery, runs the draw step over it and records what
 * the step hands to the callees it reaches. Build writes the tables and records, Run starts the
 * step, and the fakes installed by the constructor append their calls to seen. HostFrame works out
 * the expected calls from the same Frame without looking at the image, so the two lists can be
 * compared word for word. Both sides share the small value functions near the top, which give
 * passes, views and viewports recognisable contents. A frame has to be built before it is run.
 */
#include "draw_world.h"

#include <bit>
#include <cstdio>
#include <map>

#include "frame_pacing/per_tick_work.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/course_scenery.h"

namespace scenery_draw_test {
namespace {

namespace vt = sd::view_table;
namespace cm = sd::course_model;
namespace ml = ::course_scenery::model_list;

// Floats travel as their bit patterns, so comparisons are exact and no tolerance is involved;
// F(1.0f) is 0x3F800000.
uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }

constexpr uint32_t kTables = 21;
constexpr uint32_t kClearColour = 0xC0101019u, kClearDepth = 0x3F7FF019u;
constexpr uint32_t kLightOffset = 0x40, kLightStride = 0x20;
constexpr uint32_t kPartRecord = 0x400;

// Table entry n's pass: entry n names pass n (entry 19 the minimap's pass 19).
constexpr uint32_t PassOf(uint32_t n) { return n; }

// Must agree with the offsets Build stores in the light table: entry 1 lies at kLightTable + 0x60.
uint32_t LightEntry(uint32_t k) { return kLightTable + kLightOffset + kLightStride * k; }

// The step's view of the world: what a fake sees at each call.
struct Expect {
    ConstantSet set;
    // Held by reference, so the frame must outlive this object.
    const Frame& f;
    std::vector<Seen> out;

    void Add(uint32_t callee, uint32_t lr, std::vector<uint32_t> words) { out.push_back({callee, lr, std::move(words)}); }
    static void Append(std::vector<uint32_t>& to, const auto& words) { to.insert(to.end(), words.begin(), words.end()); }
    bool Enabled(uint32_t n) const { return f.enabled[PassOf(n)]; }
};

std::array<uint32_t, 16> PassMatrix(uint32_t n) {
    std::array<uint32_t, 16> m{};
    for (uint32_t w = 0; w < 16; ++w) m[w] = PassMatrixWord(n, w);
    return m;
}
std::array<uint32_t, 16> PassView(uint32_t n) {
    std::array<uint32_t, 16> m{};
    for (uint32_t w = 0; w < 16; ++w) m[w] = PassViewWord(n, w);
    return m;
}
// Words 0, 5, 10 and 15 form the diagonal of the 4 by 4 matrix and hold the bits of 1.0f.
std::array<uint32_t, 16> Identity() {
    std::array<uint32_t, 16> m{};
    for (uint32_t w = 0; w < 16; ++w) m[w] = w % 5 == 0 ? 0x3F800000u : 0u;
    return m;
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison. The
// stream goes back to decimal at the end, so later output is not left in hex.
void PrintTo(const Seen& s, std::ostream* out) {
    *out << CalleeName(s.callee) << " lr " << std::hex << s.lr << " {";
    for (uint32_t w : s.words) *out << " " << w;
    *out << " }" << std::dec;
}

std::string CalleeName(uint32_t callee) {
    static const std::map<uint32_t, std::string> names = {
        {kEmptyMethod, "PtrVector empty"},        {kBindMethod, "PtrVector bind"},
        {sd::fn::kAnimate, "Model::Animate"},     {sd::fn::kDrawView, "Scenery::DrawView"},
        {sd::fn::kRecord, "Model::Record"},       {sd::fn::kDrawModel, "Scenery::DrawModel"},
        {sd::fn::kDrawEntry, "Scenery::DrawEntry"}, {sd::fn::kObjectsDraw, "SceneryObjects::Draw"},
        {sd::fn::kBeginLights, "Scenery::BeginLights"}, {sd::fn::kDrawLights, "Scenery::DrawLights"},
        {sd::fn::kRecordClear, "RecordClear"},    {sd::fn::kStepObjects, "Scenery::StepObjects"},
    };
    // An address without a name is still printed, as eight hex digits; with the terminator that
    // needs 9 of the buffer's 16 bytes.
    const auto it = names.find(callee);
    if (it != names.end()) return it->second;
    char text[16];
    std::snprintf(text, sizeof text, "%08X", callee);
    return text;
}

// Entry 7 gives {1, 2, 7, 0x0A00070A, 0x0B00070B, 0x00800000}. The last word repeats after eight
// entries and the first two as a pair after twelve, but the pass and the two keys differ for each
// entry, so a mixed-up view shows in a comparison.
std::array<uint32_t, 6> ViewWords(uint32_t n) {
    return {n % 3, (n + 3) % 4, PassOf(n), 0x0A000000u + 0x100u * n + 0x0A, 0x0B000000u + 0x100u * n + 0x0B,
            0x00010000u << (n % 8)};
}
// The word steps add up to less than 0.25 over a matrix, so no two passes share a value. Pass 2,
// word 3 is 1.5234375.
uint32_t PassMatrixWord(uint32_t n, uint32_t w) { return F(1.0f + 0.25f * static_cast<float>(n) + 0.0078125f * w); }
// Negative throughout, so a word of this matrix can't be taken for one of PassMatrixWord's.
uint32_t PassViewWord(uint32_t n, uint32_t w) { return F(-3.0f - 0.5f * static_cast<float>(n) - 0.015625f * w); }
// Pass 2, component 1 is 214.375. Components lie 100 apart and passes 7 apart, which cannot
// coincide for the 21 passes in use.
uint32_t PassEyeWord(uint32_t n, uint32_t c) { return F(100.0f * static_cast<float>(c + 1) + 7.0f * n + 0.375f); }
// The entry steps reach 7.5 at most for entries 0 to 3, less than the 10 between views, so the
// twelve viewport distances all differ: 35 for (0, 0), 62.5 for (2, 3).
float Distance(uint32_t v, uint32_t e) { return 35.0f + 10.0f * static_cast<float>(v) + 2.5f * static_cast<float>(e); }

// The fakes capture this, so the world must stay at one address once constructed. Each fake writes
// its words in the order HostFrame uses for that callee; change one and the other must follow.
DrawWorld::DrawWorld(ConstantSet constants) : s(constants), set(constants) {
    // The fakes that use this helper capture it by value, because they run long after the
    // constructor's locals are gone.
    auto view_words = [this](const PPCContext& ctx) { return ViewAt(static_cast<uint32_t>(ctx.r4)); };
    s.FakeUnlisted(kEmptyMethod, [this](PPCContext& ctx, uint8_t*) { Note(kEmptyMethod, ctx, {uint32_t(ctx.r3)}); });
    s.FakeUnlisted(kBindMethod, [this](PPCContext& ctx, uint8_t*) {
        Note(kBindMethod, ctx, {uint32_t(ctx.r3), uint32_t(ctx.r4), uint32_t(ctx.r5)});
    });
    s.Fake(sd::fn::kAnimate, [this](PPCContext& ctx, uint8_t*) { Note(sd::fn::kAnimate, ctx, {uint32_t(ctx.r3)}); });
    s.Fake(sd::fn::kDrawView, [this, view_words](PPCContext& ctx, uint8_t*) {
        std::vector<uint32_t> words = {uint32_t(ctx.r3)};
        Expect::Append(words, view_words(ctx));
        Note(sd::fn::kDrawView, ctx, words);
        // As the set-up does: the view's camera pass into its +8.
        Put(uint32_t(ctx.r4) + sd::view::kPass, camera_pass::Pass(Word(uint32_t(ctx.r4) + sd::view::kPassIndex)));
    });
    // Follows the pointers while the call is in progress. The matrices may be locals of the step
    // and the globals change from view to view, so reading them after the run would give other
    // values.
    auto drawn = [this](PPCContext& ctx, std::vector<uint32_t> words) {
        Expect::Append(words, MatrixAt(uint32_t(ctx.r4)));
        Expect::Append(words, MatrixAt(uint32_t(ctx.r5)));
        words.push_back(Word(sd::global::kKeyA));
        words.push_back(Word(sd::global::kKeyB));
        Expect::Append(words, MatrixAt(sd::global::kPassMatrix));
        words.push_back(Word(uint32_t(ctx.r3) + sd::model::kTextureSource));
        return words;
    };
    s.Fake(sd::fn::kRecord, [this, drawn](PPCContext& ctx, uint8_t*) {
        std::vector<uint32_t> words = {uint32_t(ctx.r3), uint32_t(ctx.r6), uint32_t(ctx.r7), uint32_t(ctx.r8)};
        // r9 is a pointer here: the four words behind it are noted, not the address, which
        // HostFrame could not predict.
        for (uint32_t k = 0; k < 4; ++k) words.push_back(Word(uint32_t(ctx.r9) + 4 * k));
        Note(sd::fn::kRecord, ctx, drawn(ctx, words));
    });
    s.Fake(sd::fn::kDrawModel, [this, drawn](PPCContext& ctx, uint8_t*) {
        std::vector<uint32_t> words = drawn(ctx, {uint32_t(ctx.r3), uint32_t(ctx.r6), uint32_t(ctx.r7),
                                                  uint32_t(ctx.r8), uint32_t(ctx.r9), uint32_t(ctx.r10)});
        // These words are read at the call, so a model whose state was not reset beforehand still
        // shows the filler Build put there.
        for (uint32_t off : {432u, 436u, 440u}) words.push_back(Word(uint32_t(ctx.r3) + off));
        Note(sd::fn::kDrawModel, ctx, words);
    });
    s.Fake(sd::fn::kDrawEntry, [this, view_words](PPCContext& ctx, uint8_t*) {
        std::vector<uint32_t> words = {uint32_t(ctx.r3), uint32_t(ctx.r5)};
        Expect::Append(words, view_words(ctx));
        Note(sd::fn::kDrawEntry, ctx, words);
    });
    s.Fake(sd::fn::kObjectsDraw, [this, view_words](PPCContext& ctx, uint8_t*) {
        std::vector<uint32_t> words = {uint32_t(ctx.r3)};
        Expect::Append(words, view_words(ctx));
        Note(sd::fn::kObjectsDraw, ctx, words);
    });
    // Both light callees take the view in r3, not r4, followed by three plain arguments, so one
    // maker serves both. The callee is captured by value because the returned fake outlives this
    // call.
    auto lights = [this](uint32_t callee) {
        return [this, callee](PPCContext& ctx, uint8_t*) {
            std::vector<uint32_t> words = ViewAt(uint32_t(ctx.r3));
            for (uint64_t reg : {ctx.r4, ctx.r5, ctx.r6}) words.push_back(uint32_t(reg));
            Note(callee, ctx, words);
        };
    };
    s.Fake(sd::fn::kBeginLights, lights(sd::fn::kBeginLights));
    s.Fake(sd::fn::kDrawLights, lights(sd::fn::kDrawLights));
    s.Fake(sd::fn::kRecordClear, [this](PPCContext& ctx, uint8_t*) {
        Note(sd::fn::kRecordClear, ctx,
             {uint32_t(ctx.r3), uint32_t(ctx.r4), uint32_t(ctx.r5), uint32_t(ctx.r6), uint32_t(ctx.r7)});
    });
    // The minimap's body: it moves the blink clock on every call.
    s.Fake(sd::fn::kStepObjects, [this, view_words](PPCContext& ctx, uint8_t*) {
        std::vector<uint32_t> words = {uint32_t(ctx.r3)};
        Expect::Append(words, view_words(ctx));
        Note(sd::fn::kStepObjects, ctx, words);
        // The first word grows by 1 and the second by 2 on a call, so the two clocks can be told
        // apart.
        for (uint32_t k = 0; k < 2; ++k)
            Put(frame_pacing::kMinimapBlinkClock[k], Word(frame_pacing::kMinimapBlinkClock[k]) + 1 + k);
    });
}

void DrawWorld::Note(uint32_t callee, const PPCContext& ctx, std::vector<uint32_t> words) {
    // The return address identifies the call site, which lets HostFrame tell two calls of the same
    // callee from different places apart.
    seen.push_back({callee, static_cast<uint32_t>(ctx.lr), std::move(words)});
}

std::vector<uint32_t> DrawWorld::ViewAt(uint32_t at) const {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < vt::kWords; ++k) words.push_back(Word(at + sd::view::kTableWords + 4 * k));
    return words;
}

std::vector<uint32_t> DrawWorld::MatrixAt(uint32_t at) const {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < 16; ++k) words.push_back(Word(at + 4 * k));
    return words;
}

// Reads the counter that Build sets to zero. Run does not reset it, so runs without a Build
// between them add up.
uint32_t DrawWorld::AnimationTicks() const { return Word(kAnimationSet + 8 + 8); }

// Writes just the words this frame needs and clears nothing else, so words from an earlier, larger
// frame stay in memory. The step has to respect the counts and null pointers written here.
void DrawWorld::Build(const Frame& f) {
    // The view table and the camera passes.
    for (uint32_t n = 0; n < vt::kEntries; ++n) {
        const auto words = ViewWords(n);
        for (uint32_t k = 0; k < vt::kWords; ++k) Put(vt::Entry(n) + 4 * k, words[k]);
    }
    for (uint32_t n = 0; n < kTables; ++n) {
        const uint32_t pass = camera_pass::Pass(n);
        for (uint32_t w = 0; w < 16; ++w) {
            Put(pass + camera_pass::kView + 4 * w, PassMatrixWord(n, w));
            Put(pass + camera_pass::kViewProjection + 4 * w, PassViewWord(n, w));
        }
        for (uint32_t c = 0; c < 4; ++c) Put(pass + camera_pass::kEye + 4 * c, PassEyeWord(n, c));
        Put(pass + sd::pass::kType, f.type[n]);
        Put(pass + sd::pass::kEnabled, f.enabled[n] ? 1u + n : 0u);  // any non-zero word enables
    }
    Put(sd::pass::kClearColour, kClearColour);
    Put(sd::pass::kClearDepth, kClearDepth);
    // The scenery record and its pointer vector.
    Put(kScenery + sd::scenery::kAreaModel, kArea);
    Put(kScenery + sd::scenery::kPassMask, f.mask);
    // The vector's first word points to a method table, whose slots hold the two faked methods.
    // The vector's own address, not the table's, is what HostFrame expects as their first
    // argument.
    Put(kScenery + sd::scenery::kPointerVector, kVectorTable);
    Put(kVectorTable + 4 * sd::scenery::kEmptySlot, kEmptyMethod);
    Put(kVectorTable + 4 * sd::scenery::kBindSlot, kBindMethod);
    // The entries and their objects.
    Put(kScenery + sd::scenery::kFilled, static_cast<uint32_t>(f.entries.size()));
    Put(kScenery + sd::scenery::kEntries, f.entries_at);
    // Runs on across entries and also counts objects without a model, so no two share a record.
    // With the default entries, the first takes objects 0 to 2 and the third takes object 3.
    uint32_t object = 0;
    for (uint32_t e = 0; e < f.entries.size() + f.extra_entry_words; ++e) {
        const uint32_t at = f.entries_at + sd::entry::kSize * e;
        // Entries past the filled count get two objects with model 9. If the step ran past the
        // count, that model would turn up in calls HostFrame does not list.
        const std::vector<uint32_t> models = e < f.entries.size() ? f.entries[e] : std::vector<uint32_t>{9, 9};
        Put(at + sd::entry::kCount, static_cast<uint32_t>(models.size()));
        for (uint32_t k = 0; k < models.size(); ++k, ++object) {
            const uint32_t o = kObjects + 0x100u * object;
            Put(at + sd::entry::kObjects + 4 * k, o);
            // A null model keeps its object in the entry's count: HostFrame expects no animation
            // for it, yet the entry is still drawn.
            Put(o + sd::area_model::kModel, models[k] == 0 ? 0u : EntryModel(models[k]));
        }
    }
    // The course area model: its course model, list 0, animation set and lights.
    Put(kArea + cm::kModel + sd::model::kPartCount, f.course_parts);
    // A marker that must be gone by the time the model is recorded: HostFrame expects the vector's
    // address in this word.
    Put(kArea + cm::kModel + sd::model::kTextureSource, 0x7E570000u);
    const uint32_t list = kArea + cm::kList0;
    const uint32_t count = static_cast<uint32_t>(f.list_reach.size());
    Put(list + ml::kCount, count);
    // An empty list has the end mark as its head; otherwise the walk starts at node 0.
    s.image.Write<uint16_t>(list + ml::kFirst, count == 0 ? ml::kEnd : 0);
    for (uint32_t j = 0; j < count; ++j) {
        // Node j names slot (count - 1 - j), so list order and slot order differ.
        const uint32_t slot = count - 1 - j;
        s.image.Write<uint16_t>(list + ml::Next(j), j + 1 < count ? static_cast<uint16_t>(j + 1) : ml::kEnd);
        s.image.Write<uint16_t>(list + ml::Slot(j), static_cast<uint16_t>(slot));
        // With three models, slot 2 holds ListModel(0). HostFrame expects list order, so a walk by
        // slot would give the models backwards.
        Put(list + ml::kModels + 4 * slot, ListModel(j));
        Put(ListModel(j) + sd::model::kParts, kListParts + kPartRecord * j);
        Put(kListParts + kPartRecord * j + sd::model::kPartDistance, F(f.list_reach[j]));
        // Filler that names its model and offset, such as 0x6D0021B0 for model 2 at 432. It
        // differs from what HostFrame expects at the draw, so a word the step fails to set is
        // noticed.
        for (uint32_t off : {48u, 432u, 436u, 440u}) Put(ListModel(j) + off, 0x6D000000u + (j << 12) + off);
    }
    Put(sd::viewport::kTableWord, kViewportTable);
    for (uint32_t v = 0; v < 3; ++v) {
        Put(kViewportTable + 4 * v, kViewports + 0x1000u * v);
        for (uint32_t e = 0; e < 4; ++e)
            Put(kViewports + 0x1000u * v + sd::viewport::kEntrySize * e + sd::viewport::kDistance, F(Distance(v, e)));
    }
    Put(kArea + cm::kAnimationSet, f.animation_set ? kAnimationSet : 0u);
    // One animation of one frame whose tick counter counts the advances.
    Put(kAnimationSet + 0, 1);
    Put(kAnimationSet + 4, 0);
    Put(kAnimationSet + 8 + 0, 1);
    Put(kAnimationSet + 8 + 4, 0);
    Put(kAnimationSet + 8 + 8, 0);
    Put(kAnimationSet + 8 + 12, 0x7FFFFFFF);
    Put(kAnimationSet + 8 + 16, 0);
    // A null table differs from one with zero entries: without a table HostFrame expects no light
    // calls at all, with an empty one it still expects the view set-up and the begin call.
    Put(kArea + cm::kLightTable, f.lights ? kLightTable : 0u);
    if (f.lights) {
        // The count and offsets are byte-swapped compared with the other words of the image, so a
        // count of 2 is put as 0x02000000.
        Put(kLightTable, __builtin_bswap32(*f.lights));
        // Offsets count from the start of the table. The offset words begin at +4 and the first
        // entry at +0x40, so there is room for 15 lights before the two overlap.
        for (uint32_t k = 0; k < *f.lights; ++k) Put(kLightTable + 4 + 4 * k, __builtin_bswap32(kLightOffset + kLightStride * k));
    }
}

void DrawWorld::Run() {
    // Starts a fresh record, so seen holds the calls of the latest run alone.
    seen.clear();
    s.Run(sd::fn::kDraw, kScenery, 0, 0, 0, kTestReturn);
}

// The order of the blocks below is part of the expectation: empty the vector, animate, bind,
// backdrop, list, entries, objects, lights, minimap. Moving a block changes which step passes the
// comparison.
std::vector<Seen> HostFrame(ConstantSet set, const Frame& f) {
    namespace st = sd::sites;
    Expect x{set, f, {}};
    const uint32_t vector = kScenery + sd::scenery::kPointerVector;
    const uint32_t package = kArea + cm::kPackage;
    auto view = [](uint32_t n) { return ViewWords(n); };
    x.Add(kEmptyMethod, st::kEmpty, {vector});
    // The bit suppresses the animation calls, not the drawing. A model named by two objects is
    // expected twice, since nothing here removes duplicates.
    if ((f.mask & sd::mask::kStill) == 0) {
        for (const auto& entry : f.entries)
            for (uint32_t m : entry)
                if (m != 0) x.Add(sd::fn::kAnimate, st::kAnimate, {DrawWorld::EntryModel(m)});
    }
    x.Add(kBindMethod, st::kBindCourse, {vector, 0, package});
    auto set_up = [&](uint32_t n, uint32_t site) {
        std::vector<uint32_t> words = {kScenery};
        Expect::Append(words, view(n));
        x.Add(sd::fn::kDrawView, site, words);
    };
    // Same order as the constructor's helper of this name: the matrix behind r4, the one behind
    // r5, the two keys, the global pass matrix and the model's texture source.
    auto drawn = [&](std::vector<uint32_t> words, const std::array<uint32_t, 16>& w, uint32_t n) {
        Expect::Append(words, PassView(PassOf(n)));
        Expect::Append(words, w);
        words.push_back(view(n)[3]);
        words.push_back(view(n)[4]);
        Expect::Append(words, PassMatrix(PassOf(n)));
        words.push_back(vector);
        return words;
    };
    if (f.mask & sd::mask::kBackdrop) {
        std::array<uint32_t, 4> params{};
        // Taken from the chosen constant set, so a step with these numbers built in would fail
        // under a set that changes them.
        for (uint32_t k = 0; k < 4; ++k) params[k] = test_support::physics::TitleWordValue(sd::k::kBackdrop[k], set);
        for (uint32_t n = 0; n < 3; ++n) {
            // A disabled pass drops out before its set-up and bind, not just before its records.
            if (!x.Enabled(n)) continue;
            set_up(n, st::kBackdropView);
            x.Add(kBindMethod, st::kBackdropBind, {vector, 1, package});
            std::array<uint32_t, 16> w = Identity();
            // Words 12 to 14 are the translation, so the backdrop moves with the pass's eye. For
            // pass 1 that is 107.375, 207.375 and 307.375; word 15 stays 1.
            for (uint32_t c = 0; c < 3; ++c) w[12 + c] = PassEyeWord(PassOf(n), c);
            for (uint32_t i = 0; i < f.course_parts; ++i) {
                std::vector<uint32_t> words = {kArea + cm::kModel, i, 0, 0};
                Expect::Append(words, params);
                x.Add(sd::fn::kRecord, st::kBackdropRecord, drawn(words, w, n));
            }
        }
    }
    if (f.mask & sd::mask::kList) {
        for (uint32_t n = 3; n < 6; ++n) {
            if (!x.Enabled(n)) continue;
            set_up(n, st::kListView);
            x.Add(kBindMethod, st::kListBind, {vector, 1, package});
            // The view's first two words pick the viewport and its entry. Table entry 3 has 0 and
            // 2, which gives 40.
            const float distance = Distance(view(n)[0], view(n)[1]);
            // The limit of 64 counts the nodes visited, including those skipped for their
            // distance.
            for (uint32_t j = 0; j < f.list_reach.size() && j < 64; ++j) {
                // A reach equal to the distance is still drawn. At a distance of 40 the default
                // reaches 10, 60 and 40 leave the first and third models.
                if (f.list_reach[j] > distance) continue;
                std::vector<uint32_t> words = drawn({DrawWorld::ListModel(j), 0, 0, 0, 0, 0}, Identity(), n);
                Expect::Append(words, std::array<uint32_t, 3>{1, 0, 0});  // the reset's words
                x.Add(sd::fn::kDrawModel, st::kListDrawModel, words);
            }
        }
    }
    // Entries form the outer loop and passes the inner one, so an entry goes through its enabled
    // passes before the next entry starts. Empty entries make no call but keep their place in the
    // address calculation.
    auto entries = [&](uint32_t first, uint32_t count, uint32_t site) {
        for (uint32_t e = 0; e < f.entries.size(); ++e) {
            if (f.entries[e].empty()) continue;
            for (uint32_t n = first; n < first + count; ++n) {
                if (!x.Enabled(n)) continue;
                std::vector<uint32_t> words = {kScenery, f.entries_at + sd::entry::kSize * e};
                Expect::Append(words, view(n));
                x.Add(sd::fn::kDrawEntry, site, words);
            }
        }
    };
    // All entries finish passes 6 to 15 before any starts on 16 to 18. No mask bit governs these
    // two groups or the object draws after them.
    entries(6, 10, st::kEntryDraw);
    entries(16, 3, st::kMainEntryDraw);
    for (uint32_t n = 16; n < 19; ++n) {
        if (!x.Enabled(n)) continue;
        std::vector<uint32_t> words = {kScenery};
        Expect::Append(words, view(n));
        x.Add(sd::fn::kObjectsDraw, st::kObjectsDraw, words);
    }
    if ((f.mask & sd::mask::kLights) && f.lights) {
        for (uint32_t n = 16; n < 19; ++n) {
            if (!x.Enabled(n)) continue;
            // The type comes from the camera pass, not the table entry. By default it equals the
            // pass number, so pass 16 is left out and 17 and 18 are lit.
            const uint32_t type = f.type[PassOf(n)];
            if (type == 10 || type == 13 || type == 16) continue;
            // Set-up comes first, then one begin call, then a draw for each light; with two lights
            // a pass makes four calls.
            set_up(n, st::kLightsView);
            const auto v = view(n);
            std::vector<uint32_t> begin(v.begin(), v.end());
            Expect::Append(begin, std::array<uint32_t, 3>{camera_pass::Pass(PassOf(n)), v[3], v[4]});
            x.Add(sd::fn::kBeginLights, st::kLightsBegin, begin);
            for (uint32_t k = 0; k < *f.lights; ++k) {
                std::vector<uint32_t> words(v.begin(), v.end());
                // The last word is zero when the frame has no animation set; the lights are drawn
                // all the same.
                Expect::Append(words, std::array<uint32_t, 3>{LightEntry(k), package, f.animation_set ? kAnimationSet : 0u});
                x.Add(sd::fn::kDrawLights, st::kLightsDraw, words);
            }
        }
    }
    // Depends on pass 19 alone, whatever the mask says. The clear is recorded before the view is
    // set up and the objects are stepped.
    if (x.Enabled(19)) {
        x.Add(sd::fn::kRecordClear, st::kMinimapClear, {19, 103, 49, kClearColour, kClearDepth});
        set_up(19, st::kMinimapView);
        std::vector<uint32_t> words = {kScenery};
        Expect::Append(words, view(19));
        x.Add(sd::fn::kStepObjects, st::kMinimapStep, words);
    }
    return x.out;
}

}  // namespace scenery_draw_test

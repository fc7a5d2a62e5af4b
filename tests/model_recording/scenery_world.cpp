/*
 * Prepares guest memory holding an animation set, a range and a pixel vector, then predicts in
 * host code what the guest recording and drawing routines should leave there. HostRecordModel
 * builds the expected command chunk for one mesh list of a part, using HostFrame to resolve
 * animated stages. HostDrawModel wraps such chunks in groups, stores them in the world and
 * collects the resulting words and hand-offs. RunRecordModel and RunDrawModel call the guest
 * routines with matching arguments, and ReadBack parses a chunk from memory. The host functions
 * read live guest words, so the world must be fully set up before they run.
 */
#include "scenery_world.h"

#include <algorithm>

#include "command_list/list_record.h"
#include "records/track_sets.h"

namespace scenery_test {
namespace {

namespace cl = command_list;
namespace en = mdr::entry;
namespace pt = mdr::part;
namespace mo = mdr::model;
namespace cmd = mdr::command;
namespace pk = mdr::packing;
namespace gl = mdr::global;
namespace ts = track_sets;
namespace sm = scenery_model;

constexpr uint32_t kFrameCounts[kAnimations] = {2, 1, 3};
// Animation 1 has a single frame, so its current frame of 1 is out of range and HostFrame returns
// 0 for it. Animations 0 and 2 resolve to a real frame.
constexpr uint32_t kCurrentFrames[kAnimations] = {1, 1, 0};
// Offsets count from the end of the offset table and are not in index order: animation 1 lies
// first, then 2, then 0. An animation takes 16 + 12 * frames bytes, so the three-frame one fills
// 52 of the 64 bytes before its neighbour. Adding frames means checking these gaps.
constexpr uint32_t kAnimationOffsets[kAnimations] = {0x80, 0x00, 0x40};

// Reinterprets a guest word as signed, so 0xFFFFFFFF compares as -1 rather than as a huge index.
int32_t S32(uint32_t word) { return static_cast<int32_t>(word); }

}  // namespace

// Skips the count word and the offset table, then adds the animation's own offset. HostFrame
// derives the same address from guest words, so the two must agree on the layout.
uint32_t AnimationAt(uint32_t a) { return kAnimationSet + 4 + 4 * kAnimations + kAnimationOffsets[a]; }

// Frame records are 8 bytes each and follow a 16-byte header and one tick word per frame. For
// animation 2 with three frames, record 1 is at 16 + 12 + 8 = 36 bytes into the animation.
uint32_t FrameRecord(uint32_t a, uint32_t f) { return AnimationAt(a) + 16 + 4 * kFrameCounts[a] + 8 * f; }

SceneryWorld::SceneryWorld(ConstantSet set, const Layout& layout) : World(set, layout) {
    SetWord(model() + mo::kSceneryStateValue, kSampler24Value);
    SetWord(model() + mo::kAnimationSet, kAnimationSet);
    SetWord(kAnimationSet + sm::kSetCount, kAnimations);
    for (uint32_t a = 0; a < kAnimations; ++a) {
        SetWord(kAnimationSet + sm::kSetOffsets + 4 * a, kAnimationOffsets[a]);
        SetWord(AnimationAt(a) + sm::kAnimFrames, kFrameCounts[a]);
        SetWord(AnimationAt(a) + sm::kAnimCurrent, kCurrentFrames[a]);
        for (uint32_t f = 0; f < kFrameCounts[a]; ++f) {
            SetWord(AnimationAt(a) + sm::kAnimTicks + 4 * f, 10 * f);
            SetWord(FrameRecord(a, f), FrameWord(a, f));
            SetWord(FrameRecord(a, f) + 4, FrameNumber(a, f));
        }
    }
    // The bounds 2 and 10 give a span of 8, which HostRecordModel divides into the kOne word for
    // the third range constant.
    SetWord(kRange, F(2.0f));
    SetWord(kRange + 4, F(10.0f));
    for (uint32_t c = 0; c < 4; ++c) SetWord(kPixelVector + 4 * c, F(0.125f * static_cast<float>(c + 1)));
    // The part is in view unless a test says otherwise.
    fakes().BindBody(mdr::fn::kPartVisible, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
}

// A zero texture word makes HostRecordModel read the number as an index into the animation set,
// provided the model has one. A non-zero word is used directly with its number.
void SceneryWorld::AnimatedStage(uint32_t entry, uint32_t j, uint32_t number) const {
    SetWord(entry + en::kTextureWords + 4 * j, 0);
    SetWord(entry + en::kTextureNumbers + 4 * j, number);
}

// Returns the address of the current frame's 8-byte record, or 0 when the animation index or its
// current frame is out of range. Comparisons are signed, so an index such as 0xFFFFFFFF is
// rejected as negative, and an empty set rejects any index.
uint32_t HostFrame(const World& world, uint32_t set, uint32_t index) {
    const int32_t n = S32(world.Word(set + sm::kSetCount));
    if (S32(index) < 0 || S32(index) >= n) return 0;
    const uint32_t animation = set + 4 + 4 * static_cast<uint32_t>(n) + world.Word(set + 4 + 4 * index);
    const int32_t count = S32(world.Word(animation + sm::kAnimFrames));
    const int32_t current = S32(world.Word(animation + sm::kAnimCurrent));
    if (current < 0 || current >= count) return 0;
    return animation + 16 + 4 * static_cast<uint32_t>(count) + 8 * static_cast<uint32_t>(current);
}

// Predicts the chunk for one list of one part, starting at the given address. The words come back
// in the chunk's writes, and HostDrawModel stores them itself. An empty list returns early with no
// commands and an end equal to the start. The order of the commands matters, because each one's
// address follows from the sizes of those before it.
HostChunk HostRecordModel(SceneryWorld& world, const RecordArgs& args, uint32_t start, const HookEffect& hook) {
    HostChunk chunk;
    chunk.end = start;
    const auto K = [&](uint32_t address) { return world.Word(address); };
    const uint32_t model = world.model();
    const uint32_t part = K(model + mo::kParts) + pt::kSize * args.part;
    const uint32_t meshes = K(part + pt::kMeshes);
    const uint32_t count0 = K(meshes + 8), count = K(meshes + (args.list == 0 ? 8 : 12));
    if (count == 0) return chunk;
    HostSlots out(world, start);
    const bool external = K(part + pt::kUsesExternal) == 1;
    // A part with external buffers takes streams 1 and 2 from pointers it holds; otherwise the
    // buffers embedded in the part itself are used.
    const uint32_t s1 = external ? K(part + pt::kExternal1) : part + pt::kBuffer1;
    const uint32_t s2 = external ? K(part + pt::kExternal2) : part + pt::kBuffer2;
    const uint32_t kind_a = K(part + pt::kBlockA + pt::kBlockKind), variant_b = K(part + pt::kBlockB + pt::kBlockKind);
    chunk.first = out.Command(cmd::kDeviceWord, 1);
    out.Item({static_cast<uint32_t>(world.Run(&sub_82589728, {K(part + pt::kLookupIndex), kind_a, variant_b}).r3)});
    // The third stream is dropped when block A is of kind 9 or 10, or block B is of kind 6. The
    // command's count and the number of items below must both follow this value.
    const uint32_t streams = kind_a == 9 || kind_a == 10 || variant_b == 6 ? 2 : 3;
    out.Command(cmd::kStreams, streams);
    out.Item({0, part + pt::kBuffer0, 0, K(part + pt::kStride0)});
    out.Item({1, s1, 0, K(part + pt::kBlockA + pt::kBlockStride)});
    if (streams == 3) out.Item({2, s2, 0, K(part + pt::kBlockB + pt::kBlockStride)});
    if (external && K(K(part + pt::kSkin) + pt::kSkinWord) != 0) {
        const uint32_t d = out.Command(cmd::kPartDraw, 1);
        // Items start 16 bytes after their command, so these two lines set the second and third
        // words of the first item.
        out.Word(d + 16 + 4, K(K(part + pt::kSkin) + pt::kSkinWord));
        out.Word(d + 16 + 8, 1);
        out.Item({});
    }
    out.Command(cmd::kSamplerStates, 4);
    for (uint32_t s = 0; s < 4; ++s) out.Item({s, 28, K(part + pt::kSampler28)});
    out.Command(cmd::kSamplerStates, 12);
    for (uint32_t s = 0; s < 4; ++s) {
        out.Item({s, 16, 4});
        out.Item({s, 20, 4});
        out.Item({s, 36, 3});
    }
    const uint32_t k34 = K(gl::kZero), k30 = K(gl::kOne);
    const uint32_t source = K(model + mo::kTextureSource);
    const uint32_t set = K(model + mo::kAnimationSet);
    const uint32_t tracks = K(K(model + mo::kTrackSet + ts::kCountWord));
    const uint32_t colour_tracks = K(K(model + mo::kColourTracks + ts::kCountWord));
    // Entries of both lists sit in one array after a 16-byte header, list 0 first. With two
    // entries in list 0, list 1 starts at meshes + 16 + 2 * kSize.
    const uint32_t first_entry = meshes + 16 + en::kSize * (args.list == 0 ? 0 : count0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = first_entry + en::kSize * i;
        const int32_t raw = S32(K(entry + en::kStages));
        // Clamps the stage count to 0..4, testing the sign first: 7 becomes 4, while 0xFFFFFFFF
        // becomes 0 instead of being clamped to 4 as a large unsigned number.
        const uint32_t n = raw < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(raw), 4);
        std::array<uint32_t, 4> scalars{k30, k30, k30, k30};
        uint32_t blend = K(entry + en::kBlend);
        if (args.with_shaders != 0) {
            const uint32_t kind = K(entry + en::kKind);
            uint32_t vertex = 0, pixel = 0;
            if (kind == 0) {
                const uint32_t material = K(entry + en::kMaterial);
                // Kind 0 picks its shaders from the model's 16-byte pair records by material. A
                // material past the pair count leaves both words at 0, and the two shader commands
                // are still recorded.
                if (material < K(model + mo::kPairCount)) {
                    vertex = K(K(model + mo::kShaderPairs) + 16 * material);
                    pixel = K(K(model + mo::kShaderPairs) + 16 * material + 4);
                }
            } else {
                // Other kinds ask the guest lookups, with the caller's offset added to the kind.
                vertex = static_cast<uint32_t>(world.Run(&sub_825896D8, {kind + args.offset}).r3);
                pixel = static_cast<uint32_t>(world.Run(&sub_82589700, {kind + args.offset}).r3);
            }
            out.Command(cmd::kVertexShader, 1);
            out.Item({vertex});
            out.Command(cmd::kPixelShader, 1);
            out.Item({pixel});
        }
        const uint32_t vb = out.Command(cmd::kConstants, 5, pk::kEntryVertex);
        std::array<std::array<uint32_t, 4>, 4> rows{};
        // Rows of stages without a valid track, and of stages beyond n, keep this default.
        rows.fill({k34, k34, k34, k30});
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t g = K(entry + en::kTracks + 4 * j);
            // A valid track supplies the first two words of the stage's row and its scalar.
            // Without one, the scalar comes from the entry; stages beyond n keep kOne.
            if (S32(g) != -1 && g < tracks) {
                const uint32_t value = K(model + mo::kTrackValues) + 16 * g;
                rows[j][0] = K(value);
                rows[j][1] = K(value + 4);
                scalars[j] = K(value + 8);
            } else {
                scalars[j] = K(entry + en::kScalars + 4 * j);
            }
        }
        std::array<uint32_t, 4> row4{};
        for (uint32_t c = 0; c < 4; ++c) row4[c] = K(entry + en::kColour + 4 * c);
        const uint32_t colour_track = K(entry + en::kColourTrack);
        if (S32(colour_track) != -1 && colour_track < colour_tracks) {
            const uint32_t slot = K(model + mo::kColourTracks + ts::kSlots) + 32 * colour_track;
            const uint32_t mask = K(slot + ts::kSlot32Mask);
            for (uint32_t c = 0; c < 3; ++c)
                if (mask & (1u << c)) row4[c] = K(slot + 4 * c);
            if (mask & 8u) row4[3] = F(AsFloat(k30) - AsFloat(K(slot + 12)));
        }
        // Runs once the tracks are applied and before the colour row and blend index are used in
        // the commands below.
        if (hook) hook(args.part, i, row4, blend);
        for (uint32_t j = 0; j < 4; ++j) out.Item({rows[j][0], rows[j][1], rows[j][2], rows[j][3]});
        out.Item({row4[0], row4[1], row4[2], row4[3]});
        (void)vb;
        out.Command(cmd::kConstants, 5, pk::kEntryPixel);
        out.Item({K(entry + 64), K(entry + 68), K(entry + 72), K(entry + 76)});
        out.Item({K(entry + 80), k30, k34, k34});
        out.Item({K(entry + 16), K(entry + 20), K(entry + 24), K(entry + 88)});
        out.Item({K(entry + 32), K(entry + 36), K(entry + 40), K(entry + 44)});
        out.Item({scalars[0], scalars[1], scalars[2], scalars[3]});
        out.Command(cmd::kBlendControl, 1);
        out.Item({0, K(gl::kSceneryBlendTable + 4 * blend)});
        // Only list 0 records these two states. A marked entry gets fixed values, and an unmarked
        // one gets 0 and its own state 100 word.
        if (args.list == 0) {
            const bool marked = K(entry + en::kMarked) != 0;
            out.Command(cmd::kRenderStates, 2);
            out.Item({96, marked ? 1u : 0u});
            out.Item({100, marked ? 64u : K(entry + en::kState100)});
        }
        out.Command(cmd::kRenderStates, 1);
        out.Item({56, K(entry + en::kCull)});
        if (source != 0 && n > 0) {
            out.Command(cmd::kTextures, n);
            for (uint32_t j = 0; j < n; ++j) {
                uint32_t word = K(entry + en::kTextureWords + 4 * j);
                uint32_t number = K(entry + en::kTextureNumbers + 4 * j);
                bool missing = false;
                // An animated stage takes both its word and its number from the current frame. If
                // the number is 1, animation 1 has no valid frame, so the stage is still recorded
                // but with a zero texture.
                if (set != 0 && word == 0) {
                    const uint32_t frame = HostFrame(world, set, number);
                    missing = frame == 0;
                    if (!missing) word = K(frame), number = K(frame + 4);
                }
                out.Item({j, missing ? 0u : TextureWord(5, word, number)});
            }
            out.Command(cmd::kSamplerStates, 3 * n);
            for (uint32_t j = 0; j < n; ++j) {
                out.Item({j, 0, K(entry + en::kSampler0 + 4 * j)});
                out.Item({j, 4, K(entry + en::kSampler4 + 4 * j)});
                out.Item({j, 24, K(model + mo::kSceneryStateValue)});
            }
        } else {
            // With no texture source or no stages, all four texture slots are set to 0 and no
            // sampler states are recorded for the entry.
            out.Command(cmd::kTextures, 4);
            for (uint32_t k = 0; k < 4; ++k) out.Item({k, 0});
        }
        const uint32_t flags = K(entry + en::kFlags);
        const uint32_t first = K(entry + en::kStage6First), second = K(entry + en::kStage6Second);
        // Bits 0x2 and 0x4 are tested separately. If both are set, two commands for slot 6 are
        // recorded and the 0x4 one comes last.
        if (flags & 0x2u) {
            out.Command(cmd::kTextures, 1);
            out.Item({6, source != 0 ? TextureWord(6, first, second) : 0});
        }
        if (flags & 0x4u) {
            out.Command(cmd::kTextures, 1);
            out.Item({6, source != 0 ? TextureWord(5, first, second) : 0});
        }
        if (args.range != 0) {
            const float p0 = AsFloat(K(args.range)), p1 = AsFloat(K(args.range + 4));
            // Packs both bounds with the reciprocal of their span. For 2 and 10 the third word is
            // kOne divided by 8.
            out.Command(cmd::kConstants, 1, pk::kRange);
            out.Item({F(p0), F(p1), F(AsFloat(k30) / (p1 - p0)), k34});
        }
        if (args.pixel != 0) {
            out.Command(cmd::kConstants, 1, pk::kPixelVector);
            out.Item({K(args.pixel), K(args.pixel + 4), K(args.pixel + 8), K(args.pixel + 12)});
        }
        out.Command(cmd::kIndices, 1);
        out.Item({entry + en::kIndices});
        out.Command(cmd::kDraw, 1);
        out.Item({K(entry + en::kPrimitiveType), 0, K(entry + en::kPrimitiveCount)});
        const auto row = [&](uint32_t at) { out.Item({K(at), K(at + 4), K(at + 8), K(at + 12)}); };
        // Puts the default rows back after the draw, so an override from this entry does not carry
        // over into commands recorded later.
        if (args.range != 0) {
            out.Command(cmd::kConstants, 1, pk::kRange);
            row(gl::kRangeDefault);
        }
        if (args.pixel != 0) {
            out.Command(cmd::kConstants, 1, pk::kPixelVector);
            row(gl::kPixelDefault);
        }
    }
    out.Command(cmd::kSamplerStates, 8);
    // States 16 and 20 were set to 4 at the start of the chunk; they go to 1 once, after the last
    // entry.
    for (uint32_t s = 0; s < 4; ++s) {
        out.Item({s, 16, 1});
        out.Item({s, 20, 1});
    }
    out.Command(cmd::kEnd, 0);
    chunk.writes = out.writes;
    chunk.end = out.next();
    return chunk;
}

PPCContext RunRecordModel(SceneryWorld& world, const RecordArgs& args) {
    return world.Run(&sub_82146BD0,
                     {world.model(), args.part, args.list, args.with_shaders, args.pixel, args.range, args.offset});
}

// Uses the same matrices as HostDrawModel, so both sides compute from equal inputs.
PPCContext RunDrawModel(SceneryWorld& world, const DrawArgs& args) {
    return world.Run(&sub_82147D88, {world.model(), kCameraMatrix, kObjectMatrix, args.part, args.plain, args.pixel,
                                     args.range, args.offset});
}

namespace {

void Open(SceneryWorld& w) { w.Run(&sub_8258C9D0, {w.list()}); }
void Close(SceneryWorld& w) { w.Run(&sub_8258CA50, {w.list()}); }
// Returns the address of the first reserved slot. HostDrawModel calls it between Open and Close,
// and counts in 16-byte slots.
uint32_t Allocate(SceneryWorld& w, uint32_t slots) {
    return static_cast<uint32_t>(w.Run(&sub_8258CAA0, {w.list(), slots}).r3);
}

}  // namespace

// Replays the draw against the world itself, so it changes guest memory and moves the write
// pointer. An unloaded model yields no writes, no hand-offs and an end equal to the start.
ExpectedDraw HostDrawModel(SceneryWorld& w, const DrawArgs& args) {
    ExpectedDraw expected;
    const uint32_t model = w.model();
    const uint32_t start = w.WritePointer();
    expected.end = start;
    if (w.Word(model + mo::kLoaded) == 0) return expected;
    Open(w);
    // Both groups are reserved before the matrices and meshes, even when a list turns out to be
    // empty. Moving this would shift the later addresses.
    const uint32_t g1 = Allocate(w, 3), g2 = Allocate(w, 3);
    Close(w);
    const uint32_t t = static_cast<uint32_t>(w.Run(&sub_825953D0, {model, kCameraMatrix, kObjectMatrix}).r3);
    const uint32_t x = static_cast<uint32_t>(w.Run(&sub_82595490, {model, kObjectMatrix}).r3);
    const uint32_t depth = w.Word(t + mdr::group::kDepth);
    // Flips the sign bit of the float: 0x40000000 (2.0) becomes 0xC0000000 (-2.0). List 0 and the
    // plain group use the negated depth, list 1 the depth as it is.
    const uint32_t minus = depth ^ 0x80000000u;
    const uint32_t part = w.Word(model + mo::kParts) + pt::kSize * args.part;
    const uint32_t meshes = w.Word(part + pt::kMeshes);
    struct ListGroup {
        uint32_t group, key, depth, site;
    };
    const ListGroup lists[2] = {{g1, gl::kKeyList0, minus, sm::DrawSite(sm::kListZeroHand)},
                                {g2, gl::kKeyList1, depth, sm::DrawSite(sm::kListOneHand)}};
    std::map<uint32_t, uint32_t> references;
    const auto reference = [&](uint32_t slot, uint16_t kind, uint32_t chunk) {
        // Keeps the upper half of the slot's current word and puts the kind in the lower half:
        // 0xABCD1234 with kind 3 becomes 0xABCD0003. The result is held in the map until all
        // groups are built.
        references[slot] = (w.Word(slot) & 0xFFFF0000u) | kind;
        references[slot + 4] = chunk;
    };
    for (uint32_t list = 0; list < 2; ++list) {
        if (w.Word(meshes + (list == 0 ? 8 : 12)) == 0) continue;
        Open(w);
        const HostChunk mesh =
            HostRecordModel(w, {args.part, list, 1, args.pixel, args.range, args.offset}, w.WritePointer());
        for (const auto& [at, word] : mesh.writes) w.SetWord(at, word);
        // Reserves exactly the slots the chunk covers, so the list continues after it. The size is
        // in bytes, hence the division by 16.
        Allocate(w, (mesh.end - mesh.first) / 16);
        Close(w);
        const ListGroup& g = lists[list];
        reference(g.group, 3, t);
        reference(g.group + 16, 3, x);
        reference(g.group + 32, 4, mesh.first);
        expected.handed.push_back({g.group, w.Word(g.key), g.depth, {{3, t}, {3, x}, {4, mesh.first}}, g.site});
    }
    if (args.plain != 0) {
        Open(w);
        // The plain group is reserved whenever plain is set, but it is filled and handed over only
        // if list 0 has entries.
        const uint32_t g3 = Allocate(w, 2);
        Close(w);
        if (w.Word(meshes + 8) != 0) {
            const uint32_t p = static_cast<uint32_t>(w.Run(&sub_825960D0, {model, args.part, 0, 1, 0, 0}).r3);
            reference(g3, 3, t);
            reference(g3 + 16, 4, p);
            expected.handed.push_back(
                {g3, w.Word(gl::kKeyPlain), minus, {{3, t}, {4, p}}, sm::DrawSite(sm::kPlainHand)});
        }
    }
    for (const auto& [at, word] : references) w.SetWord(at, word);
    expected.end = w.WritePointer();
    // Collects the words that differ from the fill pattern, after the references are stored so
    // that they are included. A written word that happens to equal its pattern is not listed.
    for (uint32_t at = start; at < expected.end; at += 4)
        if (w.Word(at) != Pattern(at)) expected.writes[at] = w.Word(at);
    return expected;
}

// Checks the first 0x1000 bytes, where a store through a null base with a small offset would land.
// It reports the first changed word and stops, which avoids a flood of failures.
void ExpectLowMemoryUntouched(const World& world) {
    for (uint32_t at = 0; at < 0x1000; at += 4)
        if (world.Word(at) != Pattern(at)) {
            ADD_FAILURE() << "guest address 0x" << std::hex << at << " was written";
            return;
        }
}

}  // namespace scenery_test

namespace scenery_test {

// Parses commands from first until id 36, which marks the chunk complete. Reaching the limit or an
// unrecognised command returns what was read so far with complete not set here.
ReadChunk ReadBack(const World& world, uint32_t first, uint32_t limit) {
    ReadChunk chunk;
    for (uint32_t at = first; at < limit;) {
        ReadCommand c{at, world.Word(at), world.Word(at + 4), world.Word(at + 8), {}};
        constexpr uint32_t kKnown[] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 18, 22, 36};
        // An unlisted id or a count above 64 is taken as not being a command, which also bounds
        // how much the item loop reads.
        if (std::find(std::begin(kKnown), std::end(kKnown), c.id) == std::end(kKnown) || c.count > 64) return chunk;
        for (uint32_t k = 0; k < c.count; ++k) {
            const uint32_t item = at + 16 * (k + 1);
            c.items.push_back({world.Word(item), world.Word(item + 4), world.Word(item + 8), world.Word(item + 12)});
        }
        chunk.commands.push_back(c);
        if (c.id == 36) {
            chunk.complete = true;
            return chunk;
        }
        // A command occupies one 16-byte slot plus one per item, so three items advance the
        // address by 64.
        at += 16 * (1 + c.count);
    }
    return chunk;
}

}  // namespace scenery_test

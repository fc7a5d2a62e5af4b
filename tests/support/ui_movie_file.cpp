/*
 * Lays out a movie file as big-endian words from a plan, then models on a host copy what its words
 * become once placed in guest memory. BuildMovieFile drives one Builder, which appends record
 * after record to a single growing byte vector and refers to them by offset. FixedUp turns those
 * offsets and the animation numbers into guest addresses. ModelLayers and ModelNamed follow such
 * addresses, so they need a copy that has been through FixedUp with the same address.
 */
#include "support/ui_movie_file.h"

#include <bit>
#include <cstring>
#include <functional>
#include <stdexcept>


namespace test_support::ui_movie {
namespace {

// Positions are offsets, not pointers, because a later Reserve may move the vector. Reserved bytes
// start at zero, so a word that is never put reads as 0.
class Writer {
public:
    uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
    uint32_t Reserve(uint32_t n) {
        const uint32_t at = Size();
        bytes.resize(bytes.size() + n, 0);
        return at;
    }
    // The high byte goes first: 0x48445200 is stored as 48 44 52 00. A position past the reserved
    // bytes throws std::out_of_range.
    void Put(uint32_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<uint8_t>(value >> (24 - 8 * k));
    }
    void PutFloat(uint32_t at, float value) { Put(at, std::bit_cast<uint32_t>(value)); }
    // Copies at most 15 characters, so a 16-byte name field keeps a zero at its end however long
    // the name is.
    void PutName(uint32_t at, const std::string& name) {
        for (size_t k = 0; k < 15 && k < name.size(); ++k) bytes.at(at + k) = static_cast<uint8_t>(name[k]);
    }
    std::vector<uint8_t> bytes;
};

// The size of a node other than a scene, whose size depends on its table and is worked out in
// Builder::Scene. A primitive with 1 texture and 4 vertices takes 128 + 16 + 128 = 272 bytes; a
// tag without a case here gets the 100-byte head alone.
uint32_t NodeBytes(const NodePlan& n) {
    if (n.tag == kGroup) return 108;
    if (n.tag == kText) return 140;
    if (n.tag == kPicture) return 144 + 16 * n.frames;
    if (n.tag == kPrimitive) return 128 + 16 * n.textures + 32 * n.vertices;
    return 100;
}

// The common head: a chunk with the node's id, a pose of recognisable words,
// visible, and the words nothing reads patterned.
void WriteHead(Writer& w, uint32_t at, uint32_t tag, uint32_t size, uint32_t id, int32_t layer) {
    w.Put(at + 0, tag);
    w.Put(at + 4, size);
    w.Put(at + 8, id);
    // Derived from the id, so nodes can be told apart by their pose: id 10 gives 20.0 and 30.0.
    w.PutFloat(at + 12, 10.0f + static_cast<float>(id));
    w.PutFloat(at + 16, 20.0f + static_cast<float>(id));
    w.PutFloat(at + 28, 1.0f);
    w.PutFloat(at + 32, 1.0f);
    for (uint32_t c = 0; c < 3; ++c) w.Put(at + 56 + 4 * c, 255);
    w.PutFloat(at + 68, 1.0f);
    w.Put(at + 72, static_cast<uint32_t>(layer));
    w.Put(at + 80, 1);
}

// Each call appends to the same writer and records in `out` where its records landed, so the order
// of calls is the order in the file.
struct Builder {
    const MoviePlan& plan;
    MovieFile& out;
    Writer w;

    // Writes a scene and, recursively, the nodes below it, and answers its offset in the file. The
    // scene's size word covers just its head and table; its nodes follow as chunks of their own. A
    // plan's scenes must not contain themselves, or the recursion would not end.
    uint32_t Scene(uint32_t index, uint32_t id, int32_t layer) {
        const ScenePlan& s = plan.scenes.at(index);
        const uint32_t nodes = static_cast<uint32_t>(s.nodes.size());
        // The table holds the lead nodes, then the animations, then the tail nodes. With 6 nodes,
        // a tail of 2 and 2 animations, the lead is 4, the animations take entries 4 and 5 and the
        // tail takes 6 and 7. The tail must not exceed the node count.
        const uint32_t lead = nodes - s.tail;
        const uint32_t animations = static_cast<uint32_t>(s.animations.size());
        const uint32_t entries = nodes + animations;
        const uint32_t size = 128 + 8 * entries;
        const uint32_t at = w.Reserve(size);
        out.scenes.at(index) = at;
        WriteHead(w, at, kScene, size, id, layer);
        w.PutName(at + 84, s.name);
        // A group keeps its first child and child count at these same two offsets, which lets
        // Layers walk a scene as if it were a group over its own lead nodes.
        w.Put(at + 100, 0);
        w.Put(at + 104, lead);
        w.Put(at + 108, 0);
        w.Put(at + 112, lead);
        w.Put(at + 116, lead);
        w.Put(at + 120, animations);
        w.Put(at + 124, entries);
        for (uint32_t a = 0; a < animations; ++a) {
            // An animation entry holds the animation's number in the file, not an offset; FixedUp
            // looks the number up in the header's table.
            w.Put(at + 128 + 8 * (lead + a), s.animations[a]);
            w.Put(at + 132 + 8 * (lead + a), 0xA5A50000u | a);
        }
        for (uint32_t k = 0; k < nodes; ++k) {
            const NodePlan& n = s.nodes[k];
            uint32_t node = 0;
            if (n.tag == kScene) {
                // The nested scene and everything below it are written before this scene's next
                // node. The vector may move meanwhile, but `at` is an offset and stays good.
                node = Scene(n.scene, n.id, n.layer);
            } else {
                const uint32_t bytes = NodeBytes(n);
                node = w.Reserve(bytes);
                WriteHead(w, node, n.tag, bytes, n.id, n.layer);
                if (n.tag == kGroup) {
                    w.Put(node + 100, n.first);
                    w.Put(node + 104, n.count);
                } else if (n.tag == kText) {
                    w.Put(node + 108, n.text_id);
                } else if (n.tag == kPicture) {
                    w.PutFloat(node + 100, 64.0f);
                    w.PutFloat(node + 104, 32.0f);
                    w.Put(node + 140, n.frames);
                    for (uint32_t f = 0; f < n.frames; ++f) w.Put(node + 144 + 16 * f, f);
                } else if (n.tag == kPrimitive) {
                    w.Put(node + 112, n.textures);
                    w.Put(node + 116, n.vertices);
                    for (uint32_t t = 0; t < n.textures; ++t) w.Put(node + 128 + 16 * t, t);
                    for (uint32_t v = 0; v < n.vertices; ++v) {
                        // Vertices start after the last texture record, matching the sum in
                        // NodeBytes.
                        w.PutFloat(node + 128 + 16 * n.textures + 32 * v, static_cast<float>(v));
                    }
                }
            }
            out.nodes.at(index).push_back(node);
            // Tail nodes skip over the entries the animations occupy.
            const uint32_t entry = k < lead ? k : k + animations;
            // Relative to the scene, not to the file; FixedUp adds the scene's own offset back.
            w.Put(at + 128 + 8 * entry, node - at);
            w.Put(at + 132 + 8 * entry, 0x5A5A0000u | k);
        }
        return at;
    }

    // Writes an animation as one chunk: head, table, targets, tracks, clips. With 2 targets, 2
    // tracks of 3 keys and no clips, the head is 64 + 8 * 4 = 96 bytes, a target 48 and a track
    // 112, so the size is 96 + 96 + 224 = 416.
    void Animation(uint32_t index) {
        const AnimationPlan& a = plan.animations[index];
        const uint32_t targets = static_cast<uint32_t>(a.targets.size());
        const uint32_t clips = static_cast<uint32_t>(a.clips.size());
        const uint32_t entries = targets + a.tracks + clips;
        const uint32_t head = 64 + 8 * entries;
        const uint32_t target_bytes = 16 + 16 * a.tracks;
        const uint32_t track_bytes = 16 + 32 * a.keys;
        const uint32_t size = head + targets * target_bytes + a.tracks * track_bytes + clips * 40;
        const uint32_t at = w.Reserve(size);
        out.animations.push_back(at);
        // A row is added even when the animation has no clips or tracks, so that these lists stay
        // indexed by animation number.
        out.clips.emplace_back();
        out.tracks.emplace_back();
        w.Put(at + 0, kAnimationTag);
        w.Put(at + 4, size);
        w.PutFloat(at + 12, a.length);
        w.PutName(at + 16, a.name);
        w.Put(at + 32, 0);
        w.Put(at + 36, targets);
        w.Put(at + 40, targets);
        w.Put(at + 44, a.tracks);
        w.Put(at + 48, targets + a.tracks);
        w.Put(at + 52, clips);
        w.Put(at + 56, entries);
        // `record` and `e` run on through all three loops, so the table's entries keep the order
        // of the records, and that order must match the first-entry words put above.
        uint32_t record = at + head;
        uint32_t e = 0;
        for (uint32_t t = 0; t < targets; ++t, ++e, record += target_bytes) {
            w.Put(at + 64 + 8 * e, record - at);
            w.Put(record + 8, a.targets[t]);
            w.Put(record + 12, a.tracks);
            for (uint32_t r = 0; r < a.tracks; ++r) {
                w.Put(record + 16 + 16 * r + 4, r);
                w.PutFloat(record + 16 + 16 * r + 8, 0.5f * static_cast<float>(r));
            }
        }
        for (uint32_t t = 0; t < a.tracks; ++t, ++e, record += track_bytes) {
            w.Put(at + 64 + 8 * e, record - at);
            out.tracks.back().push_back(record);
            w.Put(record + 12, a.keys);
            for (uint32_t k = 0; k < a.keys; ++k) {
                w.Put(record + 16 + 32 * k, 1);
                w.PutFloat(record + 16 + 32 * k + 4, static_cast<float>(k));
                w.PutFloat(record + 16 + 32 * k + 8, static_cast<float>(t + k));
            }
        }
        for (uint32_t c = 0; c < clips; ++c, ++e, record += 40) {
            w.Put(at + 64 + 8 * e, record - at);
            out.clips.back().push_back(record);
            // A clip names another animation by its number; FixedUp replaces the number with that
            // animation's address.
            w.Put(record + 16, a.clips[c]);
            w.PutFloat(record + 28, a.length);
        }
    }
};

}  // namespace

uint32_t MovieFile::Word(uint32_t offset) const { return ReadWord(bytes, offset); }

void MovieFile::SetWord(uint32_t offset, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes.at(offset + k) = static_cast<uint8_t>(value >> (24 - 8 * k));
}

// The header is reserved first so that it sits at offset 0, but its table is filled last, once the
// scenes and animations have offsets. The plan needs at least one scene, as scene 0 is the root.
// Scenes not reached from it are not written and keep offset 0 and an empty node list.
MovieFile BuildMovieFile(const MoviePlan& plan) {
    MovieFile out;
    out.scenes.assign(plan.scenes.size(), 0);
    out.nodes.assign(plan.scenes.size(), {});
    Builder b{plan, out, {}};
    const uint32_t animations = static_cast<uint32_t>(plan.animations.size());
    const uint32_t entries = plan.lead_entries + animations;
    // One lead entry and 3 animations make 4 entries and a 64-byte header.
    const uint32_t header = 32 + 8 * entries;
    b.w.Reserve(header);
    b.w.Put(0, 0x48445200u);  // the header's tag, which nothing compares
    b.w.Put(4, header);
    const uint8_t magic[8] = {'X', '2', 'D', 0, '0', '0', '5', 0};
    std::memcpy(b.w.bytes.data() + 8, magic, 8);
    b.w.Put(16, plan.lead_entries);
    b.w.Put(20, animations);
    b.w.Put(24, entries);
    b.w.Put(28, 0x28282828u);
    const uint32_t root = b.Scene(0, 1, 0);
    for (uint32_t a = 0; a < animations; ++a) b.Animation(a);
    for (uint32_t e = 0; e < plan.lead_entries; ++e) {
        // Every lead entry points at the root scene. Offsets in this table count from the start of
        // the file.
        b.w.Put(32 + 8 * e, root);
        b.w.Put(36 + 8 * e, 0xEEEE0000u | e);
    }
    for (uint32_t a = 0; a < animations; ++a) {
        b.w.Put(32 + 8 * (plan.lead_entries + a), out.animations[a]);
        b.w.Put(36 + 8 * (plan.lead_entries + a), 0xAAAA0000u | a);
    }
    out.end = b.w.Reserve(kEndBytes);
    b.w.Put(out.end, kEnd);
    b.w.Put(out.end + 4, kEndBytes);
    out.bytes = std::move(b.w.bytes);
    return out;
}

// The second scene hangs below the first, the group spans the first three nodes, and the clip in
// "blink" refers to animation 0, "in".
MoviePlan SmallMovie() {
    MoviePlan plan;
    plan.scenes.resize(2);
    plan.scenes[0].name = "top";
    plan.scenes[0].nodes = {
        {.tag = kPicture, .id = 10, .layer = 3, .frames = 2},
        {.tag = kPrimitive, .id = 11, .layer = 12, .textures = 1, .vertices = 4},
        {.tag = kText, .id = 12, .layer = 50, .text_id = 7},
        {.tag = kGroup, .id = 13, .layer = 1, .first = 0, .count = 3},
        {.tag = kTransform, .id = 14},
        {.tag = kScene, .id = 15, .layer = 2, .scene = 1},
    };
    plan.scenes[0].animations = {0, 1};
    plan.scenes[1].name = "sub";
    plan.scenes[1].nodes = {
        {.tag = kPicture, .id = 20, .layer = 5, .frames = 1},
        {.tag = kText, .id = 21, .layer = 41, .text_id = 3},
    };
    plan.scenes[1].animations = {2};
    plan.animations = {
        {.name = "in", .length = 2.0f, .targets = {10, 11}, .tracks = 2, .keys = 3},
        {.name = "out", .length = 1.5f, .targets = {12}, .tracks = 1, .keys = 2},
        {.name = "blink", .length = 4.0f, .targets = {20}, .tracks = 1, .keys = 4, .clips = {0}},
    };
    return plan;
}

// Entries start on 16-byte boundaries and the last is padded too. A negative `count` writes the
// real number of entries; any other value is written as given, whether or not it agrees with them.
std::vector<uint8_t> BuildContainer(const std::vector<std::vector<uint8_t>>& entries, int64_t count) {
    const uint32_t n = static_cast<uint32_t>(entries.size());
    // The offset table is rounded up to 16 as well: 3 entries need 28 bytes and get 32.
    std::vector<uint8_t> out((16 + 4 * n + 15) & ~15u, 0);
    const uint8_t magic[8] = {'X', 'M', 'D', 0, '0', '0', '1', 0};
    std::memcpy(out.data(), magic, 8);
    auto put = [&out](uint32_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) out.at(at + k) = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    put(8, 0x08080808u);
    put(12, count < 0 ? n : static_cast<uint32_t>(count));
    for (uint32_t e = 0; e < n; ++e) {
        put(16 + 4 * e, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), entries[e].begin(), entries[e].end());
        out.resize((out.size() + 15) & ~size_t{15}, 0);
    }
    return out;
}

uint32_t ReadWord(const std::vector<uint8_t>& bytes, uint32_t offset) {
    uint32_t v = 0;
    for (uint32_t k = 0; k < 4; ++k) v = v << 8 | bytes.at(offset + k);
    return v;
}

// Steps from chunk to chunk by their size words and answers the offset just past the end chunk.
// Answers 0 when there is no end chunk, when it runs past the data, or when a chunk has size 0,
// which would stop the walk advancing. The 64-bit position keeps large sizes from wrapping.
uint32_t FileLength(const std::vector<uint8_t>& file) {
    uint64_t at = 0;
    while (at + 8 <= file.size()) {
        const uint32_t tag = ReadWord(file, static_cast<uint32_t>(at));
        const uint32_t size = ReadWord(file, static_cast<uint32_t>(at) + 4);
        if (tag == kEnd) return at + size <= file.size() ? static_cast<uint32_t>(at + size) : 0;
        if (size == 0) return 0;
        at += size;
    }
    return 0;
}

// Works on a copy in three steps: the header's table, the scenes from the root down, then the
// animations. The header must come first, because the later steps take animation addresses from
// it.
std::vector<uint8_t> FixedUp(const std::vector<uint8_t>& file, uint32_t address) {
    std::vector<uint8_t> out = file;
    auto get = [&out](uint32_t offset) { return ReadWord(out, offset); };
    auto set = [&out](uint32_t offset, uint32_t v) {
        for (int k = 0; k < 4; ++k) out.at(offset + k) = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    // Addresses of the copy and offsets into it, with the guest's wrap.
    auto offset_of = [address](uint32_t guest) { return guest - address; };
    for (uint32_t e = 0; e < get(24); ++e) set(32 + 8 * e, get(32 + 8 * e) + address);
    auto file_animation = [&](uint32_t number) { return get(32 + 8 * (get(16) + number)); };
    std::function<void(uint32_t)> scene = [&](uint32_t s) {
        const uint32_t first = get(s + 116), count = get(s + 120);
        for (uint32_t k = 0; k < get(s + 124); ++k) {
            const uint32_t e = s + 128 + 8 * k;
            const bool animation = k >= first && k - first < count;
            // A scene at file offset 64 with a 192-byte record stores 192 for its first node;
            // placed at 0x1000, that becomes 0x1000 + 64 + 192 = 0x1100.
            const uint32_t target = animation ? file_animation(get(e)) : get(e) + address + s;
            set(e, target);
            if (get(offset_of(target)) == kScene) scene(offset_of(target));
        }
    };
    // The header's size word is also the offset of the chunk after it, where the root scene lies.
    if (get(get(4)) == kScene) scene(get(4));
    for (uint32_t a = 0; a < get(20); ++a) {
        const uint32_t at = offset_of(file_animation(a));
        for (uint32_t e = 0; e < get(at + 56); ++e) set(at + 64 + 8 * e, get(at + 64 + 8 * e) + address + at);
        // Runs after the table's own fix-up, since it reaches each clip through an entry that must
        // already be an address. With 1 target and 1 track, the first clip is entry 2, at +80.
        for (uint32_t c = 0; c < get(at + 52); ++c) {
            const uint32_t clip = offset_of(get(at + 64 + 8 * (get(at + 48) + c)));
            set(clip + 16, file_animation(get(clip + 16)));
        }
    }
    return out;
}

void Place(const GuestImage& image, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (size_t k = 0; k < bytes.size(); ++k) image.Write<uint8_t>(static_cast<uint32_t>(address + k), bytes[k]);
}

std::vector<uint8_t> Take(const GuestImage& image, uint32_t address, uint32_t length) {
    std::vector<uint8_t> out(length);
    for (uint32_t k = 0; k < length; ++k) out[k] = image.Read<uint8_t>(address + k);
    return out;
}

namespace {

// Reads and writes host bytes by guest address, taking `address` as where the first byte was
// placed.
struct Copy {
    std::vector<uint8_t>& bytes;
    uint32_t address;
    uint32_t Word(uint32_t at) const { return ReadWord(bytes, at - address); }
    void SetWord(uint32_t at, uint32_t value) const {
        for (uint32_t k = 0; k < 4; ++k) bytes.at(at - address + k) = static_cast<uint8_t>(value >> (24 - 8 * k));
    }
    // Entry k of scene s's table, a guest address after the fix-up.
    uint32_t Entry(uint32_t s, uint32_t k) const { return Word(s + ui_movies::scene::kTable + 8 * k); }
    std::string Text(uint32_t at) const {
        std::string out;
        for (uint32_t k = at - address; bytes.at(k) != 0; ++k) out.push_back(static_cast<char>(bytes[k]));
        return out;
    }
};

// Sorts the children into buckets by layer and visits the buckets in rising order. At the top each
// child takes its own layer; below that, everything inherits the layer of the top child it hangs
// from.
void Layers(const Copy& c, uint32_t scene, uint32_t node, uint32_t layer, bool top) {
    std::vector<uint32_t> buckets[64];
    const int32_t first = static_cast<int32_t>(c.Word(node + ui_movies::group::kFirstChild));
    // Signed, so that an empty group starting at 0 gives a last child of -1 and the loop does not
    // run.
    const int32_t last = first + static_cast<int32_t>(c.Word(node + ui_movies::group::kChildCount)) - 1;
    for (int32_t k = last; k >= first; --k) {
        const uint32_t child = c.Entry(scene, c.Word(scene + ui_movies::scene::kFirstNode) + static_cast<uint32_t>(k));
        const int32_t b = static_cast<int32_t>(c.Word(child + ui_movies::node::kLayer));
        // Layers from 63 up share the last bucket. All layers are read before any is overwritten,
        // so a picture on layer 3 that is also in a group on layer 1 first gets 126 from the
        // group, then 130 from its own visit.
        buckets[b >= 63 ? 63 : b].push_back(child);
    }
    for (uint32_t b = 0; b < 64; ++b) {
        for (const uint32_t child : buckets[b]) {
            const uint32_t l = top ? b : layer;
            const uint32_t tag = c.Word(child);
            if (tag == kPicture || tag == kPrimitive || tag == kText) {
                c.SetWord(child + ui_movies::node::kLayer, LayerPriority(l));
            } else if (tag == kScene) {
                Layers(c, child, child, l, false);
            } else if (tag == kGroup) {
                // A group has no table of its own: its child numbers index the enclosing scene's,
                // so the scene stays the same.
                Layers(c, scene, child, l, false);
            }
        }
    }
}

// Nested scenes come before the scene's own animations. For SmallMovie with '/' the order is
// sub/blink, top/in, top/out.
void Named(const Copy& c, uint32_t scene, char separator, std::vector<NamedModel>& out) {
    namespace sc = ui_movies::scene;
    for (uint32_t i = 0; i < c.Word(scene + sc::kNodeCount); ++i) {
        const uint32_t node = c.Entry(scene, c.Word(scene + sc::kFirstNode) + i);
        if (c.Word(node) == kScene) Named(c, node, separator, out);
    }
    for (uint32_t g = 0; g < c.Word(scene + sc::kAnimationCount); ++g) {
        const uint32_t animation = c.Entry(scene, c.Word(scene + sc::kFirstAnimation) + g);
        out.push_back({c.Text(scene + ui_movies::node::kSceneName) + separator + c.Text(animation + ui_movies::animation::kName),
                       scene, animation});
    }
}

}  // namespace

// Rises by 2 per layer with a jump after layer 11: 0 gives 124, 11 gives 146, 12 gives 606, 42
// gives 666, and everything from 43 up gives 667.
uint32_t LayerPriority(uint32_t layer) {
    if (layer < 12) return 124 + 2 * layer;
    if (layer < 43) return 582 + 2 * layer;
    return 667;
}

// Overwrites the layer words in `copy` itself.
void ModelLayers(std::vector<uint8_t>& copy, uint32_t address, uint32_t scene, uint32_t node, uint32_t layer,
                 bool top) {
    Layers(Copy{copy, address}, scene, node, layer, top);
}

std::vector<NamedModel> ModelNamed(const std::vector<uint8_t>& copy, uint32_t address, uint32_t scene,
                                   char separator) {
    std::vector<NamedModel> out;
    // Copy needs bytes it could write to, so the walk runs over a local duplicate and the caller's
    // stay untouched.
    std::vector<uint8_t> bytes = copy;
    Named(Copy{bytes, address}, scene, separator, out);
    return out;
}

}  // namespace test_support::ui_movie

// UI movie files for the tests of the movie library and the game's movies:
// a builder that lays out an X2D movie file (the header chunk and its
// table, scenes with sub-scenes, groups and the other node kinds, animations
// with targets, tracks with keys and clip records, the "TRM" end chunk) from
// a small description, an XMD container around it,
// and a host reader of the built bytes that the tests' models use: the file's
// length by its chunk walk and the bytes a copy at a guest address holds
// once fixed up, worked out from the format's rules rather than the code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/ui_movies.h"
#include "support/guest_image.h"

namespace test_support::ui_movie {

inline constexpr uint32_t kScene = ui_movies::tag::kScene;
inline constexpr uint32_t kGroup = ui_movies::tag::kGroup;
inline constexpr uint32_t kTransform = ui_movies::tag::kTransform;
inline constexpr uint32_t kText = ui_movies::tag::kText;
inline constexpr uint32_t kPicture = ui_movies::tag::kPicture;
inline constexpr uint32_t kPrimitive = ui_movies::tag::kPrimitive;
inline constexpr uint32_t kEnd = ui_movies::tag::kEnd;
inline constexpr uint32_t kAnimationTag = 0x414E4D00u;  // an animation chunk's tag (nothing reads it)
inline constexpr uint32_t kEndBytes = 16;               // the TRM chunk's size

struct NodePlan {
    uint32_t tag = kTransform;
    uint32_t id = 0;
    int32_t layer = 0;
    uint32_t scene = 0;                 // SCE: the sub-scene's index in MoviePlan::scenes
    uint32_t first = 0, count = 0;      // GRP: its members in the scene's node list
    uint32_t frames = 0;                // PIC: frame records (record f names slot f)
    uint32_t textures = 0, vertices = 0;  // PRM
    uint32_t text_id = 0;               // TXT
};

struct ScenePlan {
    std::string name = "scene";
    std::vector<NodePlan> nodes;
    std::vector<uint32_t> animations;  // file animation numbers of the scene's animation range
    // The last `tail` nodes are entered after the animation range and are not
    // in the node list.
    uint32_t tail = 0;
};

struct AnimationPlan {
    std::string name = "anim";
    float length = 2.0f;
    std::vector<uint32_t> targets;  // node ids, each target referring to every track
    uint32_t tracks = 1;
    uint32_t keys = 2;
    std::vector<uint32_t> clips;    // file animation numbers
};

struct MoviePlan {
    std::vector<ScenePlan> scenes{ScenePlan{}};  // scenes[0] is the root
    std::vector<AnimationPlan> animations;
    uint32_t lead_entries = 1;  // file table entries before the animations (they name the root scene)
};

struct MovieFile {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> scenes;                   // each scene's offset, by plan index
    std::vector<std::vector<uint32_t>> nodes;       // each scene's nodes' offsets, by plan order
    std::vector<uint32_t> animations;               // each animation's offset
    std::vector<std::vector<uint32_t>> clips;       // each animation's clip records
    std::vector<std::vector<uint32_t>> tracks;      // each animation's tracks
    uint32_t end = 0;                               // the TRM chunk's offset

    uint32_t Word(uint32_t offset) const;
    void SetWord(uint32_t offset, uint32_t value);
};

MovieFile BuildMovieFile(const MoviePlan& plan);

// A small movie: a root scene "top" with a picture, a primitive, a text, a
// group of the three, a transform node and a sub-scene "sub" (a picture and a
// text, one animation with a clip of animation 0); two animations on the root.
MoviePlan SmallMovie();

// An XMD container: the magic, `entries.size()` entries (or `count` when
// given), each entry at the next 16-byte boundary.
std::vector<uint8_t> BuildContainer(const std::vector<std::vector<uint8_t>>& entries, int64_t count = -1);

// The host reader's answers over built bytes.
uint32_t ReadWord(const std::vector<uint8_t>& bytes, uint32_t offset);
// The file's length by the chunk walk from the header to the TRM chunk plus
// its size; 0 when the walk leaves the bytes or meets a size of 0.
uint32_t FileLength(const std::vector<uint8_t>& file);
// The bytes of a copy of `file` at guest `address` after the fix-up, from the
// format's rules: the file table and each animation's table relative to
// their records, each scene's entries relative to the scene or, in its
// animation range, the file animation they number, every clip's animation.
std::vector<uint8_t> FixedUp(const std::vector<uint8_t>& file, uint32_t address);

// Host models of the loaded movie's steps, written from the title's rules, on
// the bytes of a fixed-up copy that lies at guest `address` (node and scene
// addresses are guest addresses).
//
// The draw priority of a layer.
uint32_t LayerPriority(uint32_t layer);
// The layers' assignment of (scene, node, layer, top level).
void ModelLayers(std::vector<uint8_t>& copy, uint32_t address, uint32_t scene, uint32_t node, uint32_t layer,
                 bool top);
// The named animations the registration gives the scene's tree, in order.
struct NamedModel {
    std::string name;
    uint32_t scene, animation;
    bool operator==(const NamedModel&) const = default;
};
std::vector<NamedModel> ModelNamed(const std::vector<uint8_t>& copy, uint32_t address, uint32_t scene,
                                   char separator);
// Writes bytes into guest memory at an address (wrapping at 2^32).
void Place(const GuestImage& image, uint32_t address, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Take(const GuestImage& image, uint32_t address, uint32_t length);

}  // namespace test_support::ui_movie

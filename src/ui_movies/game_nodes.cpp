/*
 * Resolves (item, field) pairs to node addresses in guest memory, then reads or writes words of
 * the nodes found. A movie holds three parallel scene copies, and the resets carry state from the
 * pose copy into the other two, while FindNode looks only in the working one. Failed look-ups
 * travel as node 0, which the setters accept, so callers can chain a look-up and a write without a
 * test between them. Group members and whole scenes are handed on to the RestorePose hook.
 */
#include "ui_movies/game_nodes.h"

#include "guest/byte_order.h"
#include "records/ui_movies.h"
#include "ui_movie_node_checks.h"
#include "ui_movies/accessors.h"
#include "ui_movies/guest_words.h"
#include "ui_movies/pose.h"

namespace ui_movies {
namespace {

namespace checks = ui_movie_node_checks;


// The node (item, field) of the movie's scene copy `copy` (0 working, 1
// second, 2 pose), reported when refused.
uint32_t NodeOfCopy(const uint8_t* base, uint32_t movie, uint32_t copy, uint32_t item, uint32_t field) {
    // The three scene addresses are consecutive words, so copy 2 is read at kScenes + 8.
    const uint32_t node = NodeOf(base, Word(base, movie + movie::kScenes + 4 * copy), item, field);
    if (node == 0) checks::ReportMissingNode(base, movie, static_cast<int32_t>(item), static_cast<int32_t>(field));
    return node;
}

uint32_t Scene(const uint8_t* base, uint32_t movie, uint32_t copy) {
    return Word(base, movie + movie::kScenes + 4 * copy);
}

}  // namespace

uint32_t NodeOf(const uint8_t* base, uint32_t scene, uint32_t item, uint32_t field) {
    // With item 3 and field 5, node 3 must lie in the outer scene and itself be a scene; field 5
    // is then checked against that sub-scene's nodes, not the outer ones. The scene test has to
    // come before the descent, since the second check reads `sub` as a scene.
    if (static_cast<int32_t>(item) != -1) {
        if (!checks::NodeInScene(base, scene, item)) return 0;
        const uint32_t sub = Child(base, scene, item);
        if (!checks::IsScene(base, sub)) return 0;
        scene = sub;
    }
    if (!checks::NodeInScene(base, scene, field)) return 0;
    return Child(base, scene, field);
}

uint32_t ItemScene(const uint8_t* base, uint32_t scene, uint32_t item) {
    return static_cast<int32_t>(item) == -1 ? scene : Child(base, scene, item);
}

uint32_t FindNode(const uint8_t* base, uint32_t movie, uint32_t item, uint32_t field) {
    return NodeOfCopy(base, movie, 0, item, field);
}

void SetColor(uint8_t* base, uint32_t node, uint32_t colour) {
    if (node == 0) return;  // a refused pair
    // Colour 2 starts 24 bytes into the table, and its words at +24, +28 and +32 go to the node's
    // three colour words in that order.
    const uint32_t entry = pose::kColourTable + pose::kColourBytes * colour;
    for (uint32_t k = 0; k < 3; ++k) SetWord(base, node + node::kColour + 4 * k, Word(base, entry + 4 * k));
}

void SetNodeTexture(uint8_t* base, uint32_t node, uint32_t texture) {
    if (node == 0) return;
    const uint32_t kind = Word(base, node + chunk::kTag);
    if (kind == tag::kPrimitive) {
        SetWord(base, node + primitive::kCurrentTexture, texture);
    } else if (kind == tag::kPicture) {
        SetWord(base, node + picture::kCurrentFrame, texture);
    }
}

void SetVisible(uint8_t* base, uint32_t node, uint32_t visible) {
    if (node != 0) SetWord(base, node + node::kVisible, visible);
}

std::optional<uint32_t> PictureTextureSlot(const uint8_t* base, uint32_t movie, uint32_t node) {
    if (node == 0) return std::nullopt;
    const uint32_t frame = Word(base, node + picture::kCurrentFrame);
    // Two indirections, each bounded before it is followed: the current frame selects a frame
    // record, whose first word is a slot number in the movie's array. With 4 frames, a current
    // frame of 4 is already refused.
    if (frame >= Word(base, node + picture::kFrameCount)) return std::nullopt;
    const uint32_t slot = Word(base, PictureFrame(base, node, frame));
    if (slot >= Word(base, movie + movie::kTextureSlots + 8)) return std::nullopt;
    return Word(base, movie + movie::kTextureSlots) + 4 * slot;
}

uint32_t SwapTexture(uint8_t* base, uint32_t movie, uint32_t slot, uint32_t texture) {
    // The comparison is unsigned, so a slot of -1 is refused too. An answer of 0 can also be the
    // slot's real previous word.
    if (slot >= Word(base, movie + movie::kTextureSlots + 8)) return 0;
    const uint32_t word = Word(base, movie + movie::kTextureSlots) + 4 * slot;
    const uint32_t previous = Word(base, word);
    SetWord(base, word, texture);
    return previous;
}

void ResetPose(PPCContext& ctx, uint8_t* base, uint32_t movie) {
    const uint32_t saved = Scene(base, movie, 2);
    ui_movies_hooks::RestorePose(ctx, base, movie, Scene(base, movie, 0), saved, 0, 0);
    ui_movies_hooks::RestorePose(ctx, base, movie, Scene(base, movie, 1), saved, 0, 0);
    ctx.r3 = movie;
}

bool RestoreNode(uint8_t* base, uint32_t movie, uint32_t item, uint32_t field) {
    const uint32_t saved = NodeOfCopy(base, movie, 2, item, field);
    if (saved == 0) return false;
    for (uint32_t copy = 0; copy < 2; ++copy) {
        const uint32_t node = NodeOfCopy(base, movie, copy, item, field);
        // A miss in the working scene ends the loop, so the second scene is neither searched nor
        // reported, and the answer is still true. A miss only in the second leaves the working
        // node already restored.
        if (node == 0) break;
        CopyNodeState(base, node, saved);
    }
    return true;
}

void ResetNode(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t item, uint32_t field) {
    const uint32_t saved = NodeOfCopy(base, movie, 2, item, field);
    if (saved == 0) return;
    // Both scenes are looked up (and reported) before either is written.
    const uint32_t working = NodeOfCopy(base, movie, 0, item, field);
    // Looked up even when the working node is missing, so that both misses are reported.
    const uint32_t second = NodeOfCopy(base, movie, 1, item, field);
    if (working == 0 || second == 0) return;
    for (const uint32_t node : {working, second}) {
        for (uint32_t k = 0; k < pose::kWords; ++k) {
            SetWord(base, node + pose::kFirst + 4 * k, Word(base, saved + pose::kFirst + 4 * k));
        }
    }
    // qel-fix: only a group's +100 and +104 are a range of its scene's nodes;
    // the members of any other kind are not restored.
    if (Word(base, working + chunk::kTag) != tag::kGroup) return;
    // ItemScene does no checks; the item is known to be good here because the pair was found in
    // all three copies above.
    const uint32_t saved_scene = ItemScene(base, Scene(base, movie, 2), item);
    ui_movies_hooks::RestorePose(ctx, base, movie, ItemScene(base, Scene(base, movie, 0), item), saved_scene,
                                 working, saved);
    ui_movies_hooks::RestorePose(ctx, base, movie, ItemScene(base, Scene(base, movie, 1), item), saved_scene,
                                 second, saved);
    // Set after both hook calls, which receive the same ctx; the early returns above leave r3
    // alone.
    ctx.r3 = movie;
}

}  // namespace ui_movies

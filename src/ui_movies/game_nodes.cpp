#include "ui_movies/game_nodes.h"

#include "guest/byte_order.h"
#include "records/ui_movies.h"
#include "ui_movie_node_checks.h"
#include "ui_movies/accessors.h"
#include "ui_movies/pose.h"

namespace ui_movies {
namespace {

namespace checks = ui_movie_node_checks;

uint32_t W(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The node (item, field) of the movie's scene copy `copy` (0 working, 1
// second, 2 pose), reported when refused.
std::optional<uint32_t> NodeOfCopy(const uint8_t* base, uint32_t movie, uint32_t copy, uint32_t item,
                                   uint32_t field) {
    const std::optional<uint32_t> node = NodeOf(base, W(base, movie + movie::kScenes + 4 * copy), item, field);
    if (!node) checks::ReportMissingNode(base, movie, static_cast<int32_t>(item), static_cast<int32_t>(field));
    return node;
}

uint32_t Scene(const uint8_t* base, uint32_t movie, uint32_t copy) {
    return W(base, movie + movie::kScenes + 4 * copy);
}

}  // namespace

std::optional<uint32_t> NodeOf(const uint8_t* base, uint32_t scene, uint32_t item, uint32_t field) {
    if (static_cast<int32_t>(item) != -1) {
        if (!checks::NodeInScene(base, scene, item)) return std::nullopt;
        const uint32_t sub = Child(base, scene, item);
        if (!checks::IsScene(base, sub)) return std::nullopt;
        scene = sub;
    }
    if (!checks::NodeInScene(base, scene, field)) return std::nullopt;
    return Child(base, scene, field);
}

uint32_t ItemScene(const uint8_t* base, uint32_t scene, uint32_t item) {
    return static_cast<int32_t>(item) == -1 ? scene : Child(base, scene, item);
}

uint32_t FindNode(const uint8_t* base, uint32_t movie, uint32_t item, uint32_t field) {
    return NodeOfCopy(base, movie, 0, item, field).value_or(0);
}

void SetColor(uint8_t* base, uint32_t node, uint32_t colour) {
    if (node == 0) return;  // a refused pair
    const uint32_t entry = pose::kColourTable + pose::kColourBytes * colour;
    for (uint32_t k = 0; k < 3; ++k) Put(base, node + node::kColour + 4 * k, W(base, entry + 4 * k));
}

void SetNodeTexture(uint8_t* base, uint32_t node, uint32_t texture) {
    if (node == 0) return;
    const uint32_t kind = W(base, node + chunk::kTag);
    if (kind == tag::kPrimitive) {
        Put(base, node + primitive::kCurrentTexture, texture);
    } else if (kind == tag::kPicture) {
        Put(base, node + picture::kCurrentFrame, texture);
    }
}

void SetVisible(uint8_t* base, uint32_t node, uint32_t visible) {
    if (node != 0) Put(base, node + node::kVisible, visible);
}

std::optional<uint32_t> PictureTextureSlot(const uint8_t* base, uint32_t movie, uint32_t node) {
    if (node == 0) return std::nullopt;
    const uint32_t frame = W(base, node + picture::kCurrentFrame);
    if (frame >= W(base, node + picture::kFrameCount)) return std::nullopt;
    const uint32_t slot = W(base, PictureFrame(base, node, frame));
    if (slot >= W(base, movie + movie::kTextureSlots + 8)) return std::nullopt;
    return W(base, movie + movie::kTextureSlots) + 4 * slot;
}

uint32_t SwapTexture(uint8_t* base, uint32_t movie, uint32_t slot, uint32_t texture) {
    if (slot >= W(base, movie + movie::kTextureSlots + 8)) return 0;
    const uint32_t word = W(base, movie + movie::kTextureSlots) + 4 * slot;
    const uint32_t previous = W(base, word);
    Put(base, word, texture);
    return previous;
}

void ResetPose(PPCContext& ctx, uint8_t* base, uint32_t movie) {
    const uint32_t saved = Scene(base, movie, 2);
    ui_movies_hooks::RestorePose(ctx, base, movie, Scene(base, movie, 0), saved, 0, 0);
    ui_movies_hooks::RestorePose(ctx, base, movie, Scene(base, movie, 1), saved, 0, 0);
    ctx.r3 = movie;
}

bool RestoreNode(uint8_t* base, uint32_t movie, uint32_t item, uint32_t field) {
    const std::optional<uint32_t> saved = NodeOfCopy(base, movie, 2, item, field);
    if (!saved) return false;
    for (uint32_t copy = 0; copy < 2; ++copy) {
        const std::optional<uint32_t> node = NodeOfCopy(base, movie, copy, item, field);
        if (!node) break;
        CopyNodeState(base, *node, *saved);
    }
    return true;
}

void ResetNode(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t item, uint32_t field) {
    const std::optional<uint32_t> saved = NodeOfCopy(base, movie, 2, item, field);
    if (!saved) return;
    // Both scenes are looked up (and reported) before either is written.
    const std::optional<uint32_t> working = NodeOfCopy(base, movie, 0, item, field);
    const std::optional<uint32_t> second = NodeOfCopy(base, movie, 1, item, field);
    if (!working || !second) return;
    for (const uint32_t node : {*working, *second}) {
        for (uint32_t k = 0; k < pose::kWords; ++k) {
            Put(base, node + pose::kFirst + 4 * k, W(base, *saved + pose::kFirst + 4 * k));
        }
    }
    // qel-fix: only a group's +100 and +104 are a range of its scene's nodes;
    // the members of any other kind are not restored.
    if (W(base, *working + chunk::kTag) != tag::kGroup) return;
    const uint32_t saved_scene = ItemScene(base, Scene(base, movie, 2), item);
    ui_movies_hooks::RestorePose(ctx, base, movie, ItemScene(base, Scene(base, movie, 0), item), saved_scene,
                                 *working, *saved);
    ui_movies_hooks::RestorePose(ctx, base, movie, ItemScene(base, Scene(base, movie, 1), item), saved_scene,
                                 *second, *saved);
    ctx.r3 = movie;
}

}  // namespace ui_movies

#include "graphics/renderer_layout/inline_vertices.h"

namespace native {

InlinePlacement PlaceInlineVertices(uint32_t bump, uint32_t vertices, uint32_t stride, const InlineMirrors& mirrors) {
    InlinePlacement out;
    out.bump = bump;
    if (vertices == 0 || stride == 0 || mirrors.frames_in_flight == 0) return out;
    if (mirrors.by_tick && mirrors.read_mirror >= mirrors.frames_in_flight) return out;  // no such mirror
    if (mirrors.by_tick && mirrors.current_frame >= mirrors.frames_in_flight) return out;  // no such share
    // qel-fix: the size in 64 bits; in 32 bits a vertex count times a stride
    // can wrap to a small size that fits, and the draw would then read past
    // the bytes copied for it.
    const uint64_t size = static_cast<uint64_t>(vertices) * stride;
    const uint64_t start =
        (static_cast<uint64_t>(bump) + kInlineVertexAlignment - 1) & ~uint64_t{kInlineVertexAlignment - 1};
    const uint64_t end = start + size;
    const uint32_t share = mirrors.by_tick ? kInlineVertexAreaSize / mirrors.frames_in_flight : kInlineVertexAreaSize;
    if (end > share) return out;
    out.fits = true;
    out.size = static_cast<uint32_t>(size);
    out.bump = static_cast<uint32_t>(end);
    if (mirrors.by_tick) {
        // qel-fix: the share is the frame slot's, not the read mirror's. The
        // read mirror changes only on logic lists, so the frames that follow
        // one read the same mirror, and with the bump offset starting again
        // every frame a share per mirror let frame N+1 overwrite the vertices
        // of frame N while the GPU may still draw them. A share per frame
        // slot is free again only once that slot's frame has completed.
        out.mirror = mirrors.read_mirror;
        out.address = share * mirrors.current_frame + kInlineVertexArea + static_cast<uint32_t>(start);
    } else {
        out.mirror = mirrors.current_frame;
        out.address = kInlineVertexArea + static_cast<uint32_t>(start);
    }
    return out;
}

std::array<uint32_t, 6> InlineFetchWords(uint32_t address, uint32_t size) {
    constexpr uint32_t kInvalidType = 1, kVertexType = 3;
    constexpr uint32_t kSizeCleared = 0x10000003, kSwapMode2 = 0x10000002;
    return {kInvalidType, 0, kInvalidType, 0, address | kVertexType, (size & ~kSizeCleared) | kSwapMode2};
}

}  // namespace native

// The camera passes' surfaces and render targets natively (see surfaces.h).
// The per-index and per-pass values are records/camera_surfaces.h's.
#include "cameras/surfaces.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/camera_pass.h"
#include "records/camera_surfaces.h"

namespace cameras {
namespace {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cs = camera_surfaces;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The word that holds target `index` (0..12) under the mode word, 0 when
// target 1 has none in this mode.
uint32_t TargetWord(const uint8_t* base, uint32_t index) {
    if (index != cs::kCubeTarget) return cps::kTargetWords[index];
    const uint32_t mode = Word(base, cps::kMode);
    if (mode == cs::kModeFlat) return cps::kTarget1Flat;
    if (mode == cs::kModeCube) return cps::kTarget1Cube;
    return 0;
}

void PutParams(uint8_t* base, uint32_t record, uint32_t edram, uint32_t hierarchical_z) {
    Put(base, record + cs::kParamEdramBase, edram);
    Put(base, record + cs::kParamHierarchicalZ, hierarchical_z);
    Put(base, record + cs::kParamExponentBias, 0);
}

struct Surfaces {
    uint32_t colour = 0, depth = 0;
};

// Passes 0-2: the device's render target 0 and depth-stencil surface.
Surfaces BackBufferSurfaces(uint8_t* base, uint32_t frame, const SurfaceCalls& calls) {
    const uint32_t device = calls.lock(calls.videoOutput(0));
    Put(base, frame + cs::kDeviceWord, device);
    Surfaces s;
    s.colour = calls.backBuffer(device);
    s.depth = calls.depthStencil(Word(base, frame + cs::kDeviceWord));
    calls.unlock(calls.videoOutput(1), frame + cs::kDeviceWord);
    return s;
}

// Passes 5-9: in mode 1 the cube target's face n - 4 (pass 5 takes pass 4's
// colour surface instead) and pass 4's depth surface; else none. No lock.
Surfaces CubeFaceSurfaces(const uint8_t* base, uint32_t n, const SurfaceCalls& calls) {
    if (Word(base, cps::kMode) != cs::kModeCube) return {};
    const uint32_t face = calls.cubeFace(calls.renderTarget(cs::kCubeTarget), n - cs::kFirstCubePass);
    Surfaces s;
    s.colour = n == cs::kFirstCubePass + 1 ? Word(base, cs::kPass4Colour) : face;
    s.depth = Word(base, cs::kPass4Depth);
    return s;
}

// Passes 3, 4 and 10-20: the target made again, its level 0 fetched (the
// surface is dropped), then under the lock a colour surface and a depth
// surface of the pass's size.
Surfaces OwnSurfaces(uint8_t* base, uint32_t frame, uint32_t pass, uint32_t n, const SurfaceCalls& calls) {
    const uint32_t target = cs::TargetOfPass(n);
    calls.makeRenderTarget(target);
    const uint32_t texture = calls.renderTarget(target);
    if (n != cs::kFirstCubePass) {
        calls.levelSurface(texture);
    } else if (const uint32_t mode = Word(base, cps::kMode); mode == cs::kModeCube) {
        calls.cubeFace(texture, 0);
    } else if (mode == cs::kModeFlat) {
        calls.levelSurface(texture);
    }

    const uint32_t device = calls.lock(calls.videoOutput(0));
    Put(base, frame + cs::kDeviceWord, device);
    const uint32_t multisample = cs::MultisampleOfPass(n);

    const uint32_t colour_params = frame + cs::kColourParams;
    PutParams(base, colour_params, 0, 0);
    Surfaces s;
    s.colour = calls.colourSurface({Word(base, pass + cp::kViewportWidth), Word(base, pass + cp::kViewportHeight),
                                    cs::ColourFormatOfPass(n), multisample, colour_params});

    // Depth follows colour in EDRAM, or shares it from tile 0 without a
    // hierarchical-Z area. A colour surface that failed (0) is read at
    // guest address 44, as the title reads it.
    const uint32_t depth_params = frame + cs::kDepthParams;
    if (cs::IsDepthOnlyPass(n)) {
        PutParams(base, depth_params, 0, cs::kNoHierarchicalZ);
    } else {
        PutParams(base, depth_params, Word(base, s.colour + cs::kSurfaceEdramSize) / cs::kEdramTile, 0);
    }
    s.depth = calls.depthSurface({Word(base, pass + cp::kViewportWidth), Word(base, pass + cp::kViewportHeight),
                                  cs::kDepthFormat, multisample, depth_params});
    calls.unlock(calls.videoOutput(1), frame + cs::kDeviceWord);
    return s;
}

}  // namespace

uint32_t RenderTarget(const uint8_t* base, uint32_t index) {
    QEL_LOG_ONCE("sub_8209F7A8 CameraPasses::RenderTarget");
    uint32_t texture = 0;
    if (index < cs::kTargetCount) {
        const uint32_t word = TargetWord(base, index);
        if (word != 0) texture = Word(base, word);
    }
    return texture;
}

void MakeRenderTarget(uint8_t* base, uint32_t frame, uint32_t index, const DeviceCalls& calls) {
    QEL_LOG_ONCE("sub_8209FBF0 CameraPasses::MakeRenderTarget");
    Put(base, frame + cs::kDeviceWord, calls.lock(calls.videoOutput(0)));
    if (const uint32_t old = calls.renderTarget(index); old != 0) calls.release(old);  // its word stays

    if (index < cs::kTargetCount) {
        const uint32_t word = TargetWord(base, index);
        if (index == cs::kCubeTarget && word != 0) {
            const uint32_t side = Word(base, cs::kTarget1SizeWord);
            const bool cube = word == cps::kTarget1Cube;
            Put(base, word,
                calls.createTexture({side, side, cube ? cs::kCubeFaces : 1, 1, 1, cs::kTarget1Format, 0,
                                     cube ? cs::kCubeType : cs::kFlatType}));
        } else if (index != cs::kCubeTarget) {
            const cs::TargetPlan& plan = cs::kTargets[index];
            const uint32_t height = index == 0 ? cs::kTarget0Height : plan.size;
            Put(base, word, calls.createTexture({plan.size, height, 1, 1, 1, plan.format, 0, cs::kFlatType}));
        }
    }
    calls.unlock(calls.videoOutput(1), frame + cs::kDeviceWord);
}

void SetUpSurfaces(uint8_t* base, uint32_t frame, uint32_t pass, const SurfaceCalls& calls) {
    QEL_LOG_ONCE("sub_820A2F40 CameraPass::SetUpSurfaces");
    Put(base, frame + cs::kDeviceWord, 0);
    const uint32_t n = Word(base, pass + cp::kNumber);
    calls.release();
    Surfaces s;
    if (cs::IsBackBufferPass(n)) {
        s = BackBufferSurfaces(base, frame, calls);
    } else if (cs::IsCubeFacePass(n)) {
        s = CubeFaceSurfaces(base, n, calls);
    } else if (cs::OwnsSurfaces(n)) {
        s = OwnSurfaces(base, frame, pass, n, calls);
    }
    Put(base, pass + cp::kColourSurface, s.colour);
    Put(base, pass + cp::kDepthSurface, s.depth);
}

bool ReleaseSurfaces(uint8_t* base, uint32_t pass, SurfaceRelease release) {
    QEL_LOG_ONCE("sub_820A0C40 CameraPass::ReleaseSurfaces");
    if (!cs::OwnsSurfaces(Word(base, pass + cp::kNumber))) return false;
    for (const uint32_t field : {cp::kColourSurface, cp::kDepthSurface}) {
        const uint32_t surface = Word(base, pass + field);
        if (surface == 0) continue;
        release(surface, field);
        Put(base, pass + field, 0);
    }
    return true;
}

}  // namespace cameras

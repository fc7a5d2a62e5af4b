// Flags of the post effects. They register in this order, after the
// files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_post_effects, true,
    "Run the post effects (docs/functions/post-effects.md: PostEffects::Get sub_82133AE8; the "
    "glow's and the colour filter's setters; Race::ToggleEffects sub_8215B690; the recording "
    "helpers of the effect passes; the glare definitions; the render textures' release, with "
    "--native_heap and --native_c_runtime_heap; PostEffect::ReleaseSurface, with "
    "--native_video_output; TargetFilter::TargetFilter, with --native_graphics_resources and "
    "--native_heap; the effects' destructors, their operator delete with "
    "--native_c_runtime_heap) natively instead of through the translated code (the same "
    "writes; checked by --run_harnesses=post_effects)")

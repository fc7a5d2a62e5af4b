// Flags of the post effects. They register in this order, after the
// files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Registers one boolean switch, on by default, that selects the native post effects over the
// translated ones. It is not the only condition for some of them: a deleting destructor asked to
// free its object also needs the native heap active, and the surface release inside it also needs
// native_video_output. Functions described as reached only from another follow that caller's
// choice, as StarDef::Init does by running inside the native GlareDef::Init. The help text is a
// run of adjacent literals joined into one string, so each piece must end with its own space.
QEL_BOOL_FLAG(native_post_effects, true,
    "Run the post effects (docs/functions/post-effects.md: PostEffects::Get, sub_82133AE8; "
    "PostEffects::MarkUpdated, sub_82133A08; PostEffects::DestroyRace, sub_82133A70; "
    "Race::ToggleEffects, sub_8215B690, with ScreenObject::ToggleHidden, sub_8212EDE0, and "
    "PostEffects::ToggleNoHistory, sub_82133A38, reached only from it; Glow::Set8436 to "
    "Glow::Set8476, sub_82136EF8 to sub_82136F48, and Glow::SetFromSpeed, sub_82133878; "
    "ColorFilter::SetColor0, sub_821350F8, and ColorFilter::Set8112, Set8116 and Set8120, "
    "sub_82135138, sub_82135140 and sub_82135148; PostEffect::RecordBeginStates, sub_82133340, "
    "RecordEndStates, sub_82133608, RecordTargets, sub_82133790, RecordPixelConstants, "
    "sub_82133D00, RecordPixelBool, sub_82133D70, RecordTexelSize, sub_82133DD8, AddQuad, "
    "sub_82133E30, and RecordResolve, sub_82133F58; GlareDef::GlareDef, sub_8212ED78, and "
    "GlareDef::Init, sub_8212EC90, with StarDef::Init, sub_8212EA98, reached only from it; "
    "TargetFilter::TargetFilter, sub_82135AA8, with --native_graphics_resources and "
    "--native_heap; the deleting destructors of Glow, ColorFilter and MotionBlur, sub_821389C8, "
    "sub_82138570 and sub_821385C0, their operator delete with --native_c_runtime_heap, with "
    "Glow::~Glow, sub_82136E30, ColorFilter::~ColorFilter, sub_821351A8, and "
    "MotionBlur::~MotionBlur, sub_82136390, reached only from them; reached only from the "
    "destructors: RenderTextures::Release, sub_821332F0, and RenderTexture::Release, "
    "sub_82133070, with --native_heap and --native_c_runtime_heap, and "
    "PostEffect::ReleaseSurface, sub_82133C60, with --native_video_output) natively instead of "
    "through the translated code (the same writes; checked by --run_harnesses=post_effects)")

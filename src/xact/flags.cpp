// Flags of the native parts of XACT. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_xact, true,
    "Run the parts of XACT made native (docs/functions/xact.md: the name hash, sub_825BFC50; "
    "the node pools, sub_825C2060, sub_825C2C60, sub_825C2CC8 and sub_825C1F30; "
    "XACTEngine::AddCue; the global settings; the variables; the cues; the faders; the sound "
    "banks' file readers and loading; the wave banks and wave entries; "
    "XACTSound::SetTrackParameter without tracks, GetPitch and GetVolume, those that allocate "
    "with --native_heap) natively instead of through the translated code (same results; "
    "checked by --run_harnesses=xact)")

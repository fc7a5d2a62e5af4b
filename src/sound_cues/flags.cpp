// Flags of the sound cues' bookkeeping. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_sound_cues, true,
    "Run the sound cues' bookkeeping (docs/functions/sound-cues.md: the listener and the "
    "manager's listener setters; AudioManager::GetEngine sub_82117EA8; the bank and Sounds "
    "accessors; the emitter's and the bank holders' constructors and destructors; "
    "AudioManager::IsCuePlaying sub_82118B58; the delegate clone; X3DAudioInitialize "
    "sub_82480710; AudioEngine::Start3D sub_8259CE10) natively instead of through the "
    "translated code (same results; checked by --run_harnesses=sound_cues)")

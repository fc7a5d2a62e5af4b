// Flags of the sound cues' bookkeeping. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Registers one switch, on by default, that picks native or translated code for the whole group of
// listed functions, so a single one of them can't be switched here. The quoted pieces join into
// one help string, so a piece that ends between two words needs its trailing space.
QEL_BOOL_FLAG(native_sound_cues, true,
    "Run the sound cues' bookkeeping (docs/functions/sound-cues.md: Listener::Listener sub_8259D478; the manager's "
    "listener setters sub_82117E08, sub_82117E10 and sub_82117E18; AudioManager::GetEngine sub_82117EA8; the bank "
    "slots' release, loading, empty and sound bank queries sub_82118190, sub_82118200, sub_821182E0 and "
    "sub_82118400; the sounds' start, 3D flag, position and bank and cue tests sub_821173F0, sub_82117568, "
    "sub_82117560, sub_821175B8 and sub_82117578; the emitter's and the bank holders' constructors sub_8259C9B0, "
    "sub_8259D3D8 and sub_8259D418; AudioManager::IsCuePlaying sub_82118B58; DelegateClone sub_82118720; "
    "X3DAudioInitialize sub_82480710; AudioEngine::Start3D sub_8259CE10; the holders' deletions sub_82117AD8 and "
    "sub_82117B30) natively instead of through the translated code (same results; checked by "
    "--run_harnesses=sound_cues)")

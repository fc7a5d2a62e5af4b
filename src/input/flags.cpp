// Flags of the input manager's native area. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_input, true,
    "Run the input manager's set-up and the title's standard-library list of pointers "
    "(docs/functions/input.md: PtrList::AllocateNodes sub_82099C08, IncSize sub_820958B8, "
    "PtrList sub_820AD058 and Insert sub_82095958, with --native_heap; the pads' and "
    "processors' constructors sub_82591B38, sub_82591B68, sub_825920D0 and sub_8258CE60; "
    "LogicalPad::Bind sub_825918F0; the pads' values sub_82591B30 and sub_820988B8; "
    "InputProcessor::Assign sub_82098D60; the button tests sub_8258CEB0 and sub_8258CEE0 with "
    "sub_82592500 and sub_82592520; the manager's slots sub_82098CB8, sub_82098CD0 and "
    "sub_82098FE0; Input::Create sub_820993E8, InputManager::InputManager sub_820991E0 and "
    "AddListener sub_82099430, with --native_heap) natively instead of through the translated "
    "code (same results; checked by --run_harnesses=input)")

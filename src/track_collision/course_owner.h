// Which course collision owner an unload deleted. The unload leaves the
// owner's global (0x826C5B28) naming the freed object, as the title does; a
// second unload without a load in between would delete it again. Both forms
// of the unload note the owner they delete and skip the delete of that same
// owner; both forms of the load forget it once they store a new owner, so a
// new owner at the same address is deleted as usual.
#pragma once

#include <cstdint>

namespace track_collision {

// The unload, right before it deletes the owner.
void NoteOwnerDeleted(uint32_t owner);
// The load, right after it stores a new owner.
void NoteOwnerStored();
// True when `owner` is the one an unload deleted and no load has stored an
// owner since: the unload writes its error line and skips the delete.
bool SkipOwnerDelete(uint32_t owner);

}  // namespace track_collision

// A scene's table entry as the movie's translated walks read it: entry
// (the scene's base word + k), the first word of the 8-byte entry at +128,
// a guest address once the file is fixed up. The index arithmetic runs
// through the scratch register the caller names, as in the title.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace ui_movie_scene_entries {

// lwz rT,base_field(rS); add rT,rT,rK; rlwinm rT,rT,3,0,28; add rT,rT,rS;
// lwz rD,128(rT).
inline uint32_t Entry(uint8_t* base, uint64_t& scratch, uint32_t scene, uint32_t base_field, uint32_t k) {
    scratch = PPC_LOAD_U32(scene + base_field);
    scratch = ppc_ops::U32(scratch + k);
    scratch = ppc_ops::Rlwinm(scratch, ui_movies::entry::kShift, 0, 28);
    scratch = ppc_ops::U32(scratch + scene);
    return PPC_LOAD_U32(ppc_ops::U32(scratch) + ui_movies::scene::kTable);
}

}  // namespace ui_movie_scene_entries

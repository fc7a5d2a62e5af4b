# Writes OUTPUT, a header with kTranslatorIdentity: the first 64 bits of a
# SHA-256 over BUILDER_VERSION and each of SOURCES (its path below TOP and its
# bytes). The header is rewritten only when the value changes, so the units
# that include it are built again only then.
set(text "builder ${BUILDER_VERSION}\n")
foreach(source ${SOURCES})
  file(RELATIVE_PATH name ${TOP} ${source})
  file(READ ${source} bytes HEX)
  string(APPEND text "${name}\n${bytes}\n")
endforeach()
string(SHA256 digest "${text}")
string(SUBSTRING ${digest} 0 16 identity)
set(header "// Made by the build (translator_identity.cmake): the shader translator's identity.
#pragma once

#include <cstdint>

namespace native {

inline constexpr uint64_t kTranslatorIdentity = 0x${identity}ull;

}  // namespace native
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL header)
  file(WRITE ${OUTPUT} "${header}")
endif()

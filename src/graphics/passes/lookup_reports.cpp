// The shader reports the periodic report takes from the passes: the draws'
// lookup statistics, the interfaces they were drawn with and the vertex
// declaration mismatch lines. Each take starts its report again.
#include "graphics/passes/state.h"
#include "graphics/wrappers/vertex_shader_loads.h"

namespace native {

std::string Passes::TakeShaderLookups() { return state_->lookup_statistics.Take(VertexShaderLoadCount()); }

std::string Passes::TakeInterfaces() { return state_->interface_report.Take(); }

std::vector<std::string> Passes::TakeDeclarationLines() { return state_->declaration_lines.Take(); }

}  // namespace native

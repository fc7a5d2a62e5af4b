#include "graphics/pipeline/shader/spirv_shader.h"

namespace kivo::graphics {

Shader::Translation* SpirvShader::NewTranslation(uint64_t modification) {
    return new SpirvTranslation(*this, modification);
}

}  // namespace kivo::graphics

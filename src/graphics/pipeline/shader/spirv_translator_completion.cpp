// The end of a translation: the control-flow loop closed, the entry point
// with its execution modes, the sampler bindings numbered, and the module's
// words; then the first valid translation publishes the binding layout.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/pipeline/shader/spirv_shader.h"
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

std::vector<uint8_t> SpirvShaderTranslator::CompleteTranslation() {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const uint64_t key = modification();
    const uint32_t host_type = HostVertexShaderType(key);

    if (!features_.no_shader_body_) {
        EndExecCondition();
        if (!IsTerminated(*b.getBuildPoint())) {
            b.createBranch(ProgramExitBlock());
        }
        if (has_address_switch()) {
            main_loop_body_->addInstruction(std::move(main_switch_op_));
            function_main_->addBlock(main_switch_merge_);
            b.setBuildPoint(main_switch_merge_);
            b.createBranch(main_loop_merge_);
        }
        function_main_->addBlock(main_loop_continue_);
        // The continue block's next address takes every edge into it, so a
        // rectangle list, whose restart for the next guest vertex is one of
        // them, fills it after its expansion.
        auto fill_continue = [&]() {
            spv::Block* current = b.getBuildPoint();
            b.setBuildPoint(main_loop_continue_);
            if (has_labels()) {
                // qel-fix: control flow right after an unconditional exece
                // (a conditional jump, a loop start or end with no label
                // between) is emitted in blocks that no branch reaches, which
                // the word dump leaves out; an edge from one of them is no
                // edge, and naming its block would name an id the module never
                // defines. The loop's blocks are all made by now, and what is
                // added later (the continue block's branch, the blocks after
                // the loop) changes none of their places in the dump's walk:
                // the Phi takes its edges at the end, from the walk the dump
                // writes by. Here a walk only as far as the first kept edge
                // tells whether any is; with none, the next address is the
                // constant -1, made now.
                std::vector<spv::Id>& sources = main_loop_address_next_sources_;
                scratch_ids_.clear();
                for (size_t i = 1; i < sources.size(); i += 2) scratch_ids_.push_back(sources[i]);
                if (!b.DumpsAnyBlock(*function_main_, scratch_ids_)) {
                    sources.clear();
                    sources.push_back(IntConst(-1));
                }
                const bool phi = sources.size() >= 2;
                ArenaInstruction* next = b.NewInstruction(main_loop_address_next_, type_int_,
                                                          phi ? spv::OpPhi : spv::OpCopyObject, sources.size());
                if (phi) {
                    main_loop_address_next_phi_ = next;
                } else {
                    next->addIdOperand(sources[0]);
                }
                main_loop_continue_->addInstruction(std::unique_ptr<spv::Instruction>(next));
            }
            // qel-fix: the back edge only while the passes stay within
            // kMainLoopPassBound; past it the loop is left to its merge, so
            // that microcode that never ends cannot hang the device.
            const spv::Id passes = b.createBinOp(spv::OpIAdd, type_uint_,
                                                 b.createLoad(var_main_loop_passes_, spv::NoPrecision), UintConst(1));
            b.createStore(passes, var_main_loop_passes_);
            b.createConditionalBranch(
                b.createBinOp(spv::OpULessThan, type_bool_, passes, UintConst(kMainLoopPassBound)), main_loop_header_,
                main_loop_merge_or_rectangle_);
            b.setBuildPoint(current);
        };
        const bool rectangle = main_loop_merge_or_rectangle_ != main_loop_merge_;
        if (!rectangle) fill_continue();
        function_main_->addBlock(main_loop_merge_);
        b.setBuildPoint(main_loop_merge_);
        if (rectangle) {
            CompleteRectangleList();
            fill_continue();
            if (!IsTerminated(*b.getBuildPoint())) b.createBranch(main_loop_merge_or_rectangle_);
            function_main_->addBlock(main_loop_merge_or_rectangle_);
            b.setBuildPoint(main_loop_merge_or_rectangle_);
        }
    }

    ExportToMemory(shader.export_data_at_end());

    // The vertex epilogue; rectangle lists ran it per guest vertex, and
    // compute has no vertex outputs.
    if (is_vertex_shader() && !features_.no_shader_body_ && host_type != kHostVertexShaderTypeCompute &&
        host_type != kHostVertexShaderTypeRectangle) {
        CompleteVertexShader();
    }
    if (is_pixel_shader()) CompleteFragmentShader();

    b.leaveFunction();

    spv::ExecutionModel model = spv::ExecutionModelVertex;
    if (is_pixel_shader()) {
        model = spv::ExecutionModelFragment;
    } else if (host_type == kHostVertexShaderTypeCompute) {
        model = spv::ExecutionModelGLCompute;
    } else if (host_type >= 1 && host_type <= 6) {
        model = spv::ExecutionModelTessellationEvaluation;
    }
    // The entry point comes first so that the modes have a function to name.
    spv::Instruction* entry_point = b.addEntryPoint(model, function_main_, "main");
    if (is_pixel_shader()) {
        const uint32_t depth_stencil_mode = DepthStencilMode(key);
        b.addExecutionMode(function_main_, spv::ExecutionModeOriginUpperLeft);
        if (output_fragment_depth_) {
            b.addExecutionMode(function_main_, spv::ExecutionModeDepthReplacing);
            if (!shader.outputs_depth() && depth_stencil_mode == 2) {
                b.addExecutionMode(function_main_, spv::ExecutionModeDepthLess);
            }
        }
        if (depth_stencil_mode == 1 && !features_.edram_fsi_ && !shader.discards_pixels() && !shader.outputs_depth() &&
            !shader.export_data_written()) {
            b.addExecutionMode(function_main_, spv::ExecutionModeEarlyFragmentTests);
        }
        if (features_.edram_fsi_) {
            if (features_.fsi_sample_interlock_) {
                b.addCapability(spv::CapabilityFragmentShaderSampleInterlockEXT);
                b.addExecutionMode(function_main_, spv::ExecutionModeSampleInterlockOrderedEXT);
            } else {
                b.addCapability(spv::CapabilityFragmentShaderPixelInterlockEXT);
                b.addExecutionMode(function_main_, spv::ExecutionModePixelInterlockOrderedEXT);
            }
        }
    } else if (host_type == kHostVertexShaderTypeCompute) {
        b.addExecutionMode(function_main_, spv::ExecutionModeLocalSize, 1, 1, 1);
    } else if (host_type >= 1 && host_type <= 6) {
        b.addExecutionMode(function_main_, host_type <= 2   ? spv::ExecutionModeIsolines
                                           : host_type <= 4 ? spv::ExecutionModeTriangles
                                                            : spv::ExecutionModeQuads);
        b.addExecutionMode(function_main_, ((key >> 36) & 3) == 0 ? spv::ExecutionModeSpacingEqual
                                                                  : spv::ExecutionModeSpacingFractionalEven);
        b.addExecutionMode(function_main_, spv::ExecutionModeVertexOrderCw);
    }
    if (features_.float32_denorm_flush_to_zero_) {
        b.addCapability(spv::CapabilityDenormFlushToZero);
        b.addExecutionMode(function_main_, spv::ExecutionModeDenormFlushToZero, 32);
    }
    if (features_.float32_signed_zero_inf_nan_preserve_) {
        b.addCapability(spv::CapabilitySignedZeroInfNanPreserve);
        b.addExecutionMode(function_main_, spv::ExecutionModeSignedZeroInfNanPreserve, 32);
    }
    if (features_.float32_rounding_mode_rte_) {
        b.addCapability(spv::CapabilityRoundingModeRTE);
        b.addExecutionMode(function_main_, spv::ExecutionModeRoundingModeRTE, 32);
    }
    for (spv::Id variable : main_interface_) entry_point->addIdOperand(variable);

    if (!features_.no_shader_body_) {
        // The samplers follow every image in the stage's descriptor set.
        for (size_t j = 0; j < sampler_bindings_.size(); ++j) {
            b.addDecoration(sampler_bindings_[j].variable, spv::DecorationBinding, int(texture_bindings_.size() + j));
        }
    }

    // The one block-order walk: it picks the continue block's kept edges
    // and the blocks the dump writes. qel-fix: code after a terminator lands
    // in blocks that no branch reaches, which the dump leaves out; it drops
    // their ids' decorations, which would name ids the module never defines.
    const std::vector<SpirvBuilder::DumpedBlocks> walks = b.WalkFunctions();
    if (main_loop_address_next_phi_) {
        const std::vector<spv::Function*>& functions = b.ModuleFunctions();
        const SpirvBuilder::DumpedBlocks& dumped =
            walks[size_t(std::find(functions.begin(), functions.end(), function_main_) - functions.begin())];
        const std::vector<spv::Id>& sources = main_loop_address_next_sources_;
        for (size_t i = 0; i + 1 < sources.size(); i += 2) {
            if (!dumped.contains(sources[i + 1])) continue;
            main_loop_address_next_phi_->addIdOperand(sources[i]);
            main_loop_address_next_phi_->addIdOperand(sources[i + 1]);
        }
    }
    module_words_.clear();
    b.DumpWalked(walks, module_words_);
    // Copied once, with no zero fill first.
    const auto* first = reinterpret_cast<const uint8_t*>(module_words_.data());
    return std::vector<uint8_t>(first, first + module_words_.size() * sizeof(uint32_t));
}

void SpirvShaderTranslator::PostTranslation() {
    Shader::Translation* translation = this->translation();
    if (!translation || !translation->is_valid()) return;
    auto* shader = dynamic_cast<SpirvShader*>(&translation->shader());
    if (!shader) return;
    std::vector<uint32_t> texture_words, sampler_words;
    texture_words.reserve(texture_bindings_.size());
    for (const TextureBinding& binding : texture_bindings_) texture_words.push_back(PackTextureBinding(binding));
    sampler_words.reserve(sampler_bindings_.size());
    for (const SamplerBinding& binding : sampler_bindings_) sampler_words.push_back(PackSamplerBinding(binding));
    shader->PublishBindingLayout(texture_words, sampler_words);
}

}  // namespace kivo::graphics

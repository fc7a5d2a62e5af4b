// As the copy, from a multisampled source: the texel is the average of its
// samples 0 to sample_count - 1.
#version 450

layout(push_constant) uniform Copy {
    ivec2 offset;
    int sample_count;
    float scale;
    int swap_red_blue;
};

layout(binding = 0) uniform sampler2DMS source;

layout(location = 0) out vec4 colour;

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy) + offset;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < sample_count; ++i) sum += texelFetch(source, at, i);
    vec4 texel = sum / float(max(sample_count, 1)) * scale;
    colour = swap_red_blue != 0 ? texel.bgra : texel;
}

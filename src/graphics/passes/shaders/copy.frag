// Copies one texel of the source per fragment: the texel at the fragment's
// integer position plus the offset, at level 0, times the scale, with red and
// blue swapped when asked.
#version 450

layout(push_constant) uniform Copy {
    ivec2 offset;
    int sample_count;
    float scale;
    int swap_red_blue;
};

layout(binding = 0) uniform sampler2D source;

layout(location = 0) out vec4 colour;

void main() {
    vec4 texel = texelFetch(source, ivec2(gl_FragCoord.xy) + offset, 0) * scale;
    colour = swap_red_blue != 0 ? texel.bgra : texel;
}

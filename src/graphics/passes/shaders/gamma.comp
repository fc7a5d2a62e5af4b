// The frame's display gamma: each red, green and blue value of the output
// image goes through the 256-entry table of 10-bit outputs, interpolated
// between neighbouring entries; alpha passes unchanged.
#version 450

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(push_constant) uniform Size {
    ivec2 size;
};

layout(binding = 0, rgba16f) uniform image2D frame;

layout(std430, binding = 1) readonly buffer Table {
    uint entries[256];
};

float Through(float value) {
    // Not a number reads as 0, as any value below 0 does.
    float f = (value > 0.0 ? min(value, 1.0) : 0.0) * 255.0;
    int i = int(f);
    int j = min(i + 1, 255);
    return mix(float(entries[i]), float(entries[j]), f - float(i)) / 1023.0;
}

void main() {
    ivec2 at = ivec2(gl_GlobalInvocationID.xy);
    if (at.x >= size.x || at.y >= size.y) return;
    vec4 texel = imageLoad(frame, at);
    imageStore(frame, at, vec4(Through(texel.r), Through(texel.g), Through(texel.b), texel.a));
}

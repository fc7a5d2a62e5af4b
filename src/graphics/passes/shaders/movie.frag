// A movie picture from its three planes, BT.709 limited-range YCbCr to RGB:
// each plane's red channel sampled at uv = (fragment position - offset) /
// size, with
//   Y' = 1.164383 (y - 0.0625), Cb' = cb - 0.5, Cr' = cr - 0.5,
//   R = Y' + 1.792652 Cr', G = Y' - 0.213238 Cb' - 0.533004 Cr',
//   B = Y' + 2.112418 Cb', A = 1.
// The constants are given by their single-precision bit patterns so that the
// compiler cannot round them otherwise.
#version 450

layout(push_constant) uniform Movie {
    vec2 offset;  // framebuffer pixels
    vec2 size;
};

layout(binding = 0) uniform sampler2D luma;
layout(binding = 1) uniform sampler2D chroma_b;
layout(binding = 2) uniform sampler2D chroma_r;

layout(location = 0) out vec4 colour;

void main() {
    const float kLumaScale = uintBitsToFloat(0x3F950A81u);  // 1.164383
    const float kLumaFloor = uintBitsToFloat(0x3D800000u);  // 0.0625
    const float kRedFromCr = uintBitsToFloat(0x3FE5759Fu);  // 1.792652
    const float kGreenFromCb = uintBitsToFloat(0x3E5A5B10u);  // 0.213238
    const float kGreenFromCr = uintBitsToFloat(0x3F0872F3u);  // 0.533004
    const float kBlueFromCb = uintBitsToFloat(0x400731DBu);  // 2.112418

    vec2 uv = (gl_FragCoord.xy - offset) / size;
    float y = kLumaScale * (texture(luma, uv).r - kLumaFloor);
    float cb = texture(chroma_b, uv).r - 0.5;
    float cr = texture(chroma_r, uv).r - 0.5;
    colour = vec4(y + kRedFromCr * cr, y - kGreenFromCb * cb - kGreenFromCr * cr, y + kBlueFromCb * cb, 1.0);
}

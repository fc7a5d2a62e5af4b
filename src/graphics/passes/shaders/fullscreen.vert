// One triangle that covers the whole target: vertex n at uv = ((n << 1) & 2,
// n & 2), position 2 uv - 1.
#version 450

void main() {
    int n = gl_VertexIndex;
    vec2 uv = vec2((n << 1) & 2, n & 2);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}

// Writes the draw's ID, its push constant, into the draw-ID image.
#version 450

layout(push_constant) uniform DrawId {
    uint id;
};

layout(location = 0) out uint draw_id;

void main() {
    draw_id = id;
}

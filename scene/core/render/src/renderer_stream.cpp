// The renderer's streamed geometry: vertices made per frame (sprites, planes,
// the sky, the head-up display) drawn through one shared vertex buffer.
#include <vector>

#include "renderer_impl.h"

namespace scene::render {

void Renderer::Impl::DrawStream(const std::vector<StreamVertex>& vertices, GLenum mode) {
    if (vertices.empty()) return;
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(StreamVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
    if (mode == GL_TRIANGLES) triangles += static_cast<long long>(vertices.size() / 3);
}

void Renderer::Impl::PushQuad(std::vector<StreamVertex>& out, const glm::vec3 corners[4], const glm::vec2 uvs[4],
                              const glm::vec3& normal, const glm::vec4& colour) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) out.push_back({corners[i], normal, uvs[i], {0, 0}, colour});
}

}  // namespace scene::render

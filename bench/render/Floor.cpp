/*
 * Bakes a frame plan into one static vertex and index buffer, then redraws it with a fixed view
 * and times it. The constructor does the work that depends on the scene: it flattens instances and
 * loose vertices on the CPU, builds the program and uploads. Frame only sets state, issues the
 * draw and swaps, adding to the totals behind the mean times. The plan is not kept, so later scene
 * changes do not show.
 */
#include "Floor.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/Mesh.h"

namespace bench {

namespace {

// Uploaded byte for byte: seven floats, 28 bytes, with colour at byte 12. The attribute pointers
// in the constructor must change with it.
struct Vertex {
  float x, y, z;
  float r, g, b, a;
};

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

unsigned Compile(GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  // Throws with the driver's log, cut to 1,023 characters, so a bad shader stops construction.
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("floor shader: ") + log);
  }
  return s;
}

}  // namespace

Floor::Floor(const engine::FramePlan& plan, const engine::Matrix4& viewProjection)
    : m_ViewProjection(viewProjection) {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  auto add = [&](const engine::MeshBatch& b) {
    for (int k = 0; k < b.instanceCount; ++k) {
      const engine::InstanceData& in = plan.instances[static_cast<std::size_t>(b.firstInstance + k)];
      // Mesh indices count from the mesh's own first vertex, so each copy is shifted by the
      // vertices already stored: with 24 stored, index 3 becomes 27.
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (const engine::Mesh::Vertex& v : b.mesh->vertices()) {
        // With w = 1, the fourth element of each row adds the instance's translation.
        const engine::Vector4 p(v.position, 1.0f);
        vertices.push_back({glm::dot(in.row0, p), glm::dot(in.row1, p), glm::dot(in.row2, p), in.color.x,
                            in.color.y, in.color.z, 1.0f});
      }
      for (std::uint32_t i : b.mesh->indices()) indices.push_back(base + i);
    }
  };
  for (const engine::MeshBatch& b : plan.instanced) add(b);
  for (const engine::MeshBatch& b : plan.transparentInstanced) add(b);
  // These vertices are used as they stand, without an instance transform. Each gets its own index,
  // so every three in a row form a triangle in the same draw.
  for (const engine::SimpleVertex& v : plan.vertices) {
    indices.push_back(static_cast<std::uint32_t>(vertices.size()));
    vertices.push_back({v.position.x, v.position.y, v.position.z, v.color.x, v.color.y, v.color.z, 1.0f});
  }
  m_IndexCount = static_cast<std::int64_t>(indices.size());

  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  m_Program = glCreateProgram();
  glAttachShader(m_Program, vs);
  glAttachShader(m_Program, fs);
  glLinkProgram(m_Program);
  // An attached shader is only marked for deletion here; it lives until the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  m_Location = glGetUniformLocation(m_Program, "uViewProjection");

  glGenVertexArrays(1, &m_Vao);
  glBindVertexArray(m_Vao);
  glGenBuffers(1, &m_Vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m_Ebo);
  // The vertex array records this binding, so it must be bound first and unbound before the index
  // buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
}

Floor::~Floor() {
  glDeleteBuffers(1, &m_Vbo);
  glDeleteBuffers(1, &m_Ebo);
  glDeleteVertexArrays(1, &m_Vao);
  glDeleteProgram(m_Program);
}

void Floor::Frame(engine::Window& window) {
  const auto start = std::chrono::steady_clock::now();
  // State is set again each frame because the renderer draws in the same context between blocks of
  // these frames.
  glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_CULL_FACE);  // one-sided, as the renderer draws most things
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // glClear obeys the depth and colour masks, so both must be open before it.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.6f, 0.8f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(m_Program);
  glUniformMatrix4fv(m_Location, 1, GL_FALSE, &m_ViewProjection[0][0]);
  glBindVertexArray(m_Vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_IndexCount), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  // Splits issuing the calls from the swap; rendering the driver defers can count towards the
  // swap.
  const auto swap = std::chrono::steady_clock::now();
  m_DrawMs += std::chrono::duration<double, std::milli>(swap - start).count();
  window.SwapBuffers();
  m_PresentMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - swap).count();
  ++m_Frames;
}

}  // namespace bench

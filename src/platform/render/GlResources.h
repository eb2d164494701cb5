#pragma once
// Inside the render module only: OpenGL objects for meshes, textures and shader programs, made on
// first use and kept while their source lives. Needs the window's GL context to be current.

#include "render/Gl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "graphics/Mesh.h"
#include "graphics/Texture.h"

namespace engine {

// A linked program; uniform locations are looked up once each.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  // Throws std::runtime_error with the driver's log when a stage does not compile or link.
  void Build(const char* name, const char* vertexSource, const char* fragmentSource);
  void Use() const { glUseProgram(m_Program); }
  GLint Uniform(const char* name);

 private:
  GLuint m_Program = 0;
  std::unordered_map<std::string, GLint> m_Uniforms;
};

struct GlMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ebo = 0;
  GLsizei indexCount = 0;
  std::weak_ptr<const Mesh> source;
};

struct GlTexture {
  GLuint texture = 0;
  std::uint64_t version = 0;
  std::weak_ptr<const Texture> source;
};

class GlResources {
 public:
  GlResources();
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  // The mesh's vertex array: attributes 0 position, 1 normal, 2 uv, 3 colour; instance attributes
  // 4..9 are switched to per-instance stepping and pointed by the caller.
  const GlMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh);
  // The texture, uploaded again when its version changed; a 1 x 1 white one for nullptr.
  GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
  GLuint white() const { return m_White; }
  // Frees the GL copies of meshes and textures nobody holds any more.
  void Purge();

 private:
  std::unordered_map<std::uint64_t, GlMesh> m_Meshes;
  std::unordered_map<std::uint64_t, GlTexture> m_Textures;
  GLuint m_White = 0;
};

// GL enums for our stencil numbers.
GLenum GlCompare(int compareFunction);
GLenum GlStencilOp(int op);

}  // namespace engine

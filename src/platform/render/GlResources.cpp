/*
 * Turns the engine's meshes, textures and shader sources into OpenGL objects and keeps them for
 * reuse between draws. A draw asks for a mesh or texture by shared pointer; the first request
 * uploads it and stores the GL names under the source's id, and later requests are map lookups.
 * Each entry holds only a weak pointer to its source, so the cache keeps nothing alive, and Purge
 * later frees entries whose source has gone. Uploads change the current GL bindings, so callers
 * bind what they need after asking for it.
 */
#include "render/GlResources.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
// The name only labels the error message. A failed shader is deleted before the throw, after its
// log has been copied out; a log longer than the buffer is cut short.
GLuint Compile(GLenum stage, const char* source, const char* name) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader '") + name + "' (" +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
  }
  return s;
}

// With a buffer bound, GL reads the pointer argument of its attribute calls as a byte offset into
// that buffer, hence the cast.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

GlProgram::~GlProgram() {
  if (m_Program) glDeleteProgram(m_Program);
}

void GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  m_Program = glCreateProgram();
  glAttachShader(m_Program, vs);
  glAttachShader(m_Program, fs);
  glLinkProgram(m_Program);
  // The program keeps attached shaders alive, so deleting them here only marks them; GL frees them
  // together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(m_Program, sizeof log, nullptr, log);
    // m_Program is already set at this point, so the destructor still frees a program that failed
    // to link.
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + log);
  }
}

// Call after Build, since the answer is cached for good. A uniform the program lacks gives -1,
// which is cached too; GL ignores values set at -1, so a caller can set the same uniforms on every
// shader variant.
GLint GlProgram::Uniform(const char* name) {
  auto it = m_Uniforms.find(name);
  if (it != m_Uniforms.end()) return it->second;
  GLint loc = glGetUniformLocation(m_Program, name);
  m_Uniforms.emplace(name, loc);
  return loc;
}

GlResources::GlResources() {
  glGenTextures(1, &m_White);
  glBindTexture(GL_TEXTURE_2D, m_White);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // There is only level 0, and GL's default minifying filter expects mipmaps; without this line
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The map entries hold bare GL names with no destructors of their own, so they are deleted here by
// hand, while the context is still current.
GlResources::~GlResources() {
  for (auto& [id, m] : m_Meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [id, t] : m_Textures) glDeleteTextures(1, &t.texture);
  glDeleteTextures(1, &m_White);
}

// A mesh is uploaded once per id, with no version check as textures have. The returned reference
// survives later insertions into the map, but not a Purge that erases its entry.
const GlMesh& GlResources::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
  auto it = m_Meshes.find(mesh->id());
  if (it != m_Meshes.end()) return it->second;
  GlMesh g;
  g.source = mesh;
  g.indexCount = static_cast<GLsizei>(mesh->indices().size());
  glGenVertexArrays(1, &g.vao);
  // Bound before the buffers because the vertex array records the element buffer binding and the
  // attribute layout made below.
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  const auto& v = mesh->vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Mesh::Vertex)), v.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  const auto& idx = mesh->indices();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Mesh::Vertex);
  glEnableVertexAttribArray(0);
  // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
  // buffer must still be bound here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Mesh::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Mesh::Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Mesh::Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Mesh::Vertex, color)));
  // Divisor 1 advances these once per instance instead of once per vertex. They have no pointers
  // yet: the caller must set them before drawing.
  for (GLuint a = 4; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return m_Meshes.emplace(mesh->id(), g).first->second;
}

namespace {

// The smaller levels of a texture, each from the one above by the mean of (up to) 2 x 2 texels,
// made here instead of by glGenerateMipmap: software GL makes them by drawing, which first waits
// for everything the frame has drawn so far (a new texture in the middle of a frame cost
// milliseconds each).
void UploadMipmaps(int width, int height, const std::vector<std::uint8_t>& top) {
  std::vector<std::uint8_t> above = top, level;
  int w = width, h = height;
  // Goes down to 1 x 1, since a mipmapped filter needs the full chain: 8 x 2 gives 4 x 1, 2 x 1
  // and 1 x 1.
  for (int n = 1; w > 1 || h > 1; ++n) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    level.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
    for (int y = 0; y < nh; ++y) {
      // The clamp matters once a side is down to one texel: with h = 1 both rows are row 0, so
      // each texel counts twice and dividing by 4 still gives the mean.
      const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int xx, int yy) {
            return static_cast<int>(above[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(w) +
                                           static_cast<std::size_t>(xx)) *
                                              4 +
                                          static_cast<std::size_t>(c)]);
          };
          const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
          // Adding 2 rounds to nearest: 10 + 11 + 11 + 11 = 43 gives 45 / 4 = 11, not 10. Four
          // times 255 still gives 255.
          level[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) *
                    4 +
                static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
      }
    }
    // Writes to whichever texture is bound, so TextureFor must have bound its own first.
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    above.swap(level);
    w = nw;
    h = nh;
  }
}

}  // namespace

GLuint GlResources::TextureFor(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return m_White;
  // Creates an empty entry for an unseen id; texture 0 marks it as not yet uploaded. A changed
  // version reuses the same GL name and replaces its contents.
  GlTexture& g = m_Textures[texture->id()];
  if (g.texture != 0 && g.version == texture->version()) return g.texture;
  if (g.texture == 0) glGenTextures(1, &g.texture);
  g.source = texture;
  g.version = texture->version();
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels().data());
  GLint wrap = texture->wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (texture->filter() == TextureFilter::Nearest) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    UploadMipmaps(texture->width(), texture->height(), texture->pixels());
    // One mip level per sample (not two): about half the cost in a software rasteriser.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  return g.texture;
}

void GlResources::Purge() {
  for (auto it = m_Meshes.begin(); it != m_Meshes.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      // erase returns the next entry, so the loop advances only in the other branch. The GL names
      // must be deleted first, as they are lost with the entry.
      it = m_Meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_Textures.begin(); it != m_Textures.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.texture);
      it = m_Textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Zero and unlisted numbers fall through to GL_ALWAYS, so the comparison rejects nothing.
GLenum GlCompare(int f) {
  switch (f) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Zero and unlisted numbers keep the stored value. 3 and 4 stop at the ends of the range, while 6
// and 7 wrap: in 8 bits, 255 plus one stays 255 with 3 and becomes 0 with 6.
GLenum GlStencilOp(int op) {
  switch (op) {
    case 1: return GL_ZERO;
    case 2: return GL_REPLACE;
    case 3: return GL_INCR;
    case 4: return GL_DECR;
    case 5: return GL_INVERT;
    case 6: return GL_INCR_WRAP;
    case 7: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

}  // namespace engine

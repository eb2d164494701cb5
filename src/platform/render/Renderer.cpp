#include "render/Renderer.h"

#include "render/Gl.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/Log.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "render/DrawKeys.h"
#include "render/FramePlan.h"
#include "render/GlResources.h"
#include "render/Window.h"
#include "ui/UiDrawList.h"

namespace engine {

namespace {

// Lighting is worked out per vertex: one directional light and a soft ambient light have no
// highlights, so across a face of a low-poly shape it would come out the same per pixel, and the
// software rasteriser saves its most expensive part.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iNormalScale;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iTexST;
uniform mat4 uViewProjection;
uniform vec4 uCameraForward;  // xyz forward, w = -dot(forward, camera position)
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;  // depth * x + y is the share of fog
out float vDepth;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
  vDepth = dot(uCameraForward.xyz, world.xyz) + uCameraForward.w;
  vUv = aUv * iTexST.xy + iTexST.zw;
  vColor = aColor * iColor;
#if LIT
  vec3 m = iNormalScale.xyz * aNormal;
  vec3 n = normalize(vec3(dot(iRow0.xyz, m), dot(iRow1.xyz, m), dot(iRow2.xyz, m)));
  float towards = dot(n, -uLightDirection);
#if TWO_SIDED
  towards = abs(towards);  // thin cards show the lit side from both sides
#endif
  // Soft sky light: a little more from above than from below, never black.
  vColor.rgb *= uAmbient * (0.92 + 0.08 * n.y) + uLightColor * max(towards, 0.0);
#endif
#if VERTEX_FOG
  // Where the share of fog is linear over each triangle (see MeshBatch::vertexFog).
  vColor.rgb = mix(vColor.rgb, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0));
#endif
  gl_Position = uViewProjection * world;
}
)";

// Shared by meshes and by lines and particles: the texture (TEXTURED) times the colour the
// vertices bring, then distance fog (FOG, unless the vertices brought it: VERTEX_FOG). Each
// combination is its own program: a software rasteriser runs both sides of a branch on a
// uniform, so features are chosen when compiling.
const char* kSurfaceFragment = R"(
in float vDepth;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec2 uFog;  // depth * x + y is the share of fog
void main() {
#if TEXTURED
  vec4 c = texture(uTexture, vUv) * vColor;
#else
  vec4 c = vColor;
#endif
#if FOG && !VERTEX_FOG
  // By depth along the view: exact per pixel and cheaper than the distance.
  c.rgb = mix(c.rgb, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0));
#endif
  oColor = c;
}
)";

const char* kSimpleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uTexST;
uniform vec4 uCameraForward;
out float vDepth;
out vec2 vUv;
out vec4 vColor;
void main() {
  vDepth = dot(uCameraForward.xyz, aPosition) + uCameraForward.w;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The sky: a grid over the whole screen at the far end of the depth range. Each grid point works
// out how high it looks (the height of its view direction); pixels blend the two colours by it.
constexpr int kSkyColumns = kSkyGridColumns;
constexpr int kSkyRows = kSkyGridRows;
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform ivec2 uGrid;
out float vHeight;
void main() {
  // Two triangles per cell, six vertices, cells row by row.
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID % 6;
  int cx = cell % uGrid.x;
  int cy = cell / uGrid.x;
  ivec2 offsets[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
  vec2 p = vec2(cx + offsets[corner].x, cy + offsets[corner].y) / vec2(uGrid) * 2.0 - 1.0;
  vec4 farP = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vHeight = normalize(farP.xyz / farP.w - uCameraPosition).y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in float vHeight;
out vec4 oColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
void main() {
  // Eases out of the horizon colour quickly, then slowly into the top colour.
  float t = 1.0 - clamp(vHeight, 0.0, 1.0);
  // A little noise below one step of the 8-bit colour hides the bands of a slow gradient.
  float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  oColor = vec4(mix(uHorizon, uTop, 1.0 - t * t) + (noise - 0.5) / 255.0, 1.0);
}
)";

// The UI: screen pixels (or world units for a canvas in the world) to clip space; the texture
// (a sprite or the font's glyphs) times the vertex colour.
const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uTint;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor * uTint;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTexture;
void main() {
#if TEXTURED
  oColor = texture(uTexture, vUv) * vColor;
#else
  oColor = vColor;
#endif
}
)";

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

struct Renderer::Gpu {
  struct Variant {
    std::unique_ptr<GlProgram> program;
    std::int64_t frame = -1;  // the frame whose uniforms it holds
  };
  GlResources resources;
  Variant meshPrograms[kFeatureCombinations];
  Variant simplePrograms[kFeatureCombinations];
  GlProgram sky;
  GlProgram uiPrograms[2];  // untextured, textured
  GLuint uiVao = 0;
  GLuint uiBuffer = 0;
  GLuint uiIndexBuffer = 0;
  std::vector<SimpleVertex> uiVertices;
  std::vector<std::uint32_t> uiIndices;
  GLuint instanceBuffer = 0;
  GLuint simpleVao = 0;
  GLuint simpleBuffer = 0;
  GLuint emptyVao = 0;
  FramePlan plan;
  GlProgram* current = nullptr;
  // A draw since the last stencil clear may have changed the stencil buffer.
  bool stencilWritten = false;
  // Every draw state issued since the window was attached, and where to record them too.
  DrawKeySet issued;
  DrawKeySet* recording = nullptr;
  // The warm-up: keys still to draw, and what its draws need.
  DrawKeyQueue warmUp;
  std::shared_ptr<const Mesh> warmMesh;
  std::vector<std::pair<TextureKind, std::shared_ptr<Texture>>> warmTextures;
  // Triangles handed to the driver in one piece (0: the whole frame, at the swap), and how many
  // went since the last hand-over.
  long handOverTriangles = 0;
  long sinceHandOver = 0;

  // This frame's shared uniforms, set on a program the first time the frame uses it.
  struct FrameUniforms {
    std::int64_t frame = 0;
    const ViewSetup* view = nullptr;
    Vector3 lightDir{0.0f};
    Vector3 lightColor{0.0f};
    Vector3 ambient{0.0f};
    Color fogColor;
    bool fogOn = false;
    Vector2 fog{0.0f};
  } frame;

  Gpu() {
    // Build every program now: a missing feature of the driver shows at start-up, not mid-race.
    for (unsigned f = 0; f < kFeatureCombinations; ++f) {
      if (MeshFeaturesValid(f)) Program(meshPrograms, f, kMeshVertex, "mesh");
      if (!(f & kVertexFog)) Program(simplePrograms, f, kSimpleVertex, "simple");
    }
    sky.Build("sky", (std::string(gl::kShaderHeader) + kSkyVertex).c_str(),
              (std::string(gl::kShaderHeader) + kSkyFragment).c_str());
    uiPrograms[0].Build("ui", (std::string(gl::kShaderHeader) + "#define TEXTURED 0\n" + kUiVertex).c_str(),
                        (std::string(gl::kShaderHeader) + "#define TEXTURED 0\n" + kUiFragment).c_str());
    uiPrograms[1].Build("ui", (std::string(gl::kShaderHeader) + "#define TEXTURED 1\n" + kUiVertex).c_str(),
                        (std::string(gl::kShaderHeader) + "#define TEXTURED 1\n" + kUiFragment).c_str());
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    glGenBuffers(1, &uiIndexBuffer);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
    {
      const GLsizei stride = sizeof(SimpleVertex);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SimpleVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SimpleVertex, uv)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SimpleVertex, color)));
    }
    glBindVertexArray(0);
    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &simpleVao);
    glGenBuffers(1, &simpleBuffer);
    glBindVertexArray(simpleVao);
    glBindBuffer(GL_ARRAY_BUFFER, simpleBuffer);
    const GLsizei stride = sizeof(SimpleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SimpleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SimpleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SimpleVertex, color)));
    glBindVertexArray(0);
  }
  ~Gpu() {
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &simpleBuffer);
    glDeleteVertexArrays(1, &simpleVao);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiBuffer);
    glDeleteBuffers(1, &uiIndexBuffer);
  }

  static GlProgram& Program(Variant* table, unsigned features, const char* vertex, const char* name) {
    Variant& v = table[features];
    if (!v.program) {
      std::string defines = gl::kShaderHeader;
      defines += std::string("#define LIT ") + ((features & kLit) ? "1" : "0") + "\n";
      defines += std::string("#define TEXTURED ") + ((features & kTextured) ? "1" : "0") + "\n";
      defines += std::string("#define FOG ") + ((features & kFog) ? "1" : "0") + "\n";
      defines += std::string("#define TWO_SIDED ") + ((features & kTwoSided) ? "1" : "0") + "\n";
      defines += std::string("#define VERTEX_FOG ") + ((features & kVertexFog) ? "1" : "0") + "\n";
      v.program = std::make_unique<GlProgram>();
      v.program->Build(name, (defines + vertex).c_str(), (defines + kSurfaceFragment).c_str());
    }
    return *v.program;
  }

  // Makes the program for `features` current, with this frame's uniforms.
  GlProgram& Use(Variant* table, unsigned features, const char* vertex, const char* name) {
    GlProgram& p = Program(table, features, vertex, name);
    Variant& v = table[features];
    if (current != &p) {
      p.Use();
      current = &p;
    }
    if (v.frame != frame.frame) {
      v.frame = frame.frame;
      const ViewSetup& view = *frame.view;
      glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, &view.viewProjection[0][0]);
      glUniform1i(p.Uniform("uTexture"), 0);
      glUniform3f(p.Uniform("uLightDirection"), frame.lightDir.x, frame.lightDir.y, frame.lightDir.z);
      glUniform3f(p.Uniform("uLightColor"), frame.lightColor.x, frame.lightColor.y, frame.lightColor.z);
      glUniform3f(p.Uniform("uAmbient"), frame.ambient.x, frame.ambient.y, frame.ambient.z);
      glUniform4f(p.Uniform("uCameraForward"), view.forward.x, view.forward.y, view.forward.z,
                  -glm::dot(view.forward, view.position));
      glUniform3f(p.Uniform("uFogColor"), frame.fogColor.r, frame.fogColor.g, frame.fogColor.b);
      glUniform2f(p.Uniform("uFog"), frame.fog.x, frame.fog.y);
    }
    return p;
  }

  void Note(const DrawKey& k) {
    issued.Add(k);
    if (recording) recording->Add(k);
  }

  // The fixed-function state of a draw key (the stencil reference is not part of it).
  void Apply(const DrawKey& k, int stencilRef = 0) {
    if (k.blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (k.blend == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
    }
    if (k.depthTest) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(k.depthWrite ? GL_TRUE : GL_FALSE);
    if (k.stencilComp != 0) {
      if (k.stencilOp != 0) stencilWritten = true;
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GlCompare(k.stencilComp), stencilRef, static_cast<GLuint>(k.stencilReadMask));
      glStencilOp(GL_KEEP, GL_KEEP, GlStencilOp(k.stencilOp));
      glStencilMask(static_cast<GLuint>(k.stencilWriteMask));
    } else {
      glDisable(GL_STENCIL_TEST);
      glStencilMask(0xFF);
    }
    glColorMask((k.colorMask & 8) != 0, (k.colorMask & 4) != 0, (k.colorMask & 2) != 0,
                (k.colorMask & 1) != 0);
  }

  // The faces a draw state draws.
  void ApplyFaces(const DrawState& s) {
    if (s.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    glFrontFace(s.mirrored ? GL_CCW : GL_CW);  // our winding reads clockwise on screen, unmirrored
  }

  // After a draw of `triangles`: hands what was drawn since the last time to the driver once it
  // makes a part of the frame's size (see Renderer::SetHandOverTriangles).
  void Drawn(long triangles) {
    if (handOverTriangles <= 0) return;
    sinceHandOver += triangles;
    if (sinceHandOver < handOverTriangles) return;
    glFlush();
    sinceHandOver = 0;
  }

  void Issue(const DrawKey& k, const DrawState& s) {
    Note(k);
    Apply(k, s.stencilRef);
    ApplyFaces(s);
  }

  void BindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = first * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, row0)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, row1)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, row2)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(InstanceData, normalScale)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, texST)));
  }

  void DrawMeshBatch(const MeshBatch& b) {
    const GlMesh& m = resources.MeshFor(b.mesh);
    const DrawKey key = MeshDrawKey(b, frame.fogOn);
    Issue(key, b.state);
    Use(meshPrograms, key.features, kMeshVertex, "mesh");
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources.TextureFor(b.texture));
    glBindVertexArray(m.vao);
    BindInstances(static_cast<std::size_t>(b.firstInstance));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, b.instanceCount);
    Drawn(static_cast<long>(m.indexCount / 3) * b.instanceCount);
  }

  // One canvas: its commands in order, runs of the same texture, material colour and draw state
  // in one draw. Returns the number of draws.
  int DrawCanvas(const UiCanvasDraw& canvas, const Matrix4& viewProjection, bool inWorld) {
    const std::vector<UiRun> runs = BuildUiRuns(canvas, uiVertices, uiIndices);
    if (runs.empty()) return 0;
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(SimpleVertex)),
                 uiVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices.size() * sizeof(std::uint32_t)),
                 uiIndices.data(), GL_STREAM_DRAW);
    // Masks count from zero on every canvas. A clear in the middle of a frame is costly in a
    // software rasteriser, so only when something wrote the stencil since the last one.
    if (stencilWritten) {
      glStencilMask(0xFF);
      glClear(GL_STENCIL_BUFFER_BIT);
      stencilWritten = false;
    }
    for (const UiRun& r : runs) {
      Issue(UiDrawKey(r.state, r.texture.get(), inWorld), r.state);
      GlProgram& p = uiPrograms[r.texture ? 1 : 0];
      p.Use();
      current = &p;
      glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
      glUniform4f(p.Uniform("uTint"), r.tint.x, r.tint.y, r.tint.z, r.tint.w);
      glUniform1i(p.Uniform("uTexture"), 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, resources.TextureFor(r.texture));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), GL_UNSIGNED_INT,
                     Offset(r.firstIndex * sizeof(std::uint32_t)));
      Drawn(static_cast<long>(r.indexCount / 3));
    }
    return static_cast<int>(runs.size());
  }

  // A texture of the kind, for the warm-up.
  const std::shared_ptr<Texture>& WarmTexture(const TextureKind& kind) {
    for (const auto& [k, t] : warmTextures) {
      if (k == kind) return t;
    }
    const int w = kind.powerOfTwoWidth ? 4 : 3, h = kind.powerOfTwoHeight ? 4 : 3;
    auto t = std::make_shared<Texture>(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255),
                                       "WarmUp");
    t->SetFilter(kind.mipmapped ? TextureFilter::Linear : TextureFilter::Nearest);
    t->SetWrap(kind.repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
    return warmTextures.emplace_back(kind, std::move(t)).second;
  }

  // One draw of the key's state with its path's program and vertex layout: a triangle with no
  // area, or for the sky one cell of a grid too fine to cover a pixel, so nothing shows. (Not a
  // scissor box: it changes how the driver clips, and so the vertex code it makes.)
  void DrawWarmUp(const DrawKey& k, const Matrix4& identity) {
    issued.Add(k);  // not recorded: a recording is of what frames draw
    Apply(k);
    DrawState faces;
    faces.doubleSided = k.path == DrawPath::Ui || k.path == DrawPath::Sky || (k.features & kTwoSided);
    ApplyFaces(faces);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, k.textured() ? resources.TextureFor(WarmTexture(k.texture)) : resources.white());
    const SimpleVertex point[3] = {};
    const std::uint32_t indices[3] = {0, 0, 0};
    switch (k.path) {
      case DrawPath::Mesh: {
        if (!warmMesh) warmMesh = Mesh::Create("WarmUp", std::vector<Mesh::Vertex>(3), {0, 1, 2});
        const GlMesh& m = resources.MeshFor(warmMesh);
        Use(meshPrograms, k.features, kMeshVertex, "mesh");
        const InstanceData one;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
        glBindVertexArray(m.vao);
        BindInstances(0);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        break;
      }
      case DrawPath::Simple: {
        GlProgram& p = Use(simplePrograms, k.features, kSimpleVertex, "simple");
        glUniform4f(p.Uniform("uTexST"), 1.0f, 1.0f, 0.0f, 0.0f);
        glBindVertexArray(simpleVao);
        glBindBuffer(GL_ARRAY_BUFFER, simpleBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof point, point, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
      }
      case DrawPath::Ui: {
        GlProgram& p = uiPrograms[k.textured() ? 1 : 0];
        p.Use();
        current = &p;
        glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, &identity[0][0]);
        glUniform4f(p.Uniform("uTint"), 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform1i(p.Uniform("uTexture"), 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof point, point, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        break;
      }
      case DrawPath::Sky: {
        sky.Use();
        current = &sky;
        glUniformMatrix4fv(sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, &identity[0][0]);
        glUniform3f(sky.Uniform("uCameraPosition"), 0.0f, 0.0f, 0.0f);
        glUniform2i(sky.Uniform("uGrid"), 1 << 24, 1 << 24);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
      }
    }
  }

  void DrawSimpleBatch(const SimpleBatch& b) {
    const DrawKey key = SimpleDrawKey(b, frame.fogOn);
    Issue(key, b.state);
    GlProgram& p = Use(simplePrograms, key.features, kSimpleVertex, "simple");
    glUniform4f(p.Uniform("uTexST"), b.texST.x, b.texST.y, b.texST.z, b.texST.w);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources.TextureFor(b.texture));
    glBindVertexArray(simpleVao);
    glDrawArrays(GL_TRIANGLES, b.firstVertex, b.vertexCount);
    Drawn(b.vertexCount / 3);
  }
};

Renderer::Renderer(World& world) : m_World(world) {}

Renderer::~Renderer() { Detach(); }

void Renderer::Attach(Window& window) {
  m_Gpu = std::make_unique<Gpu>();
  m_Gpu->recording = m_Recording;
  // llvmpipe bins the draws on this thread and its own threads rasterise them only once they are
  // flushed: handed the whole frame at the swap, they wait while it is binned, and this thread
  // waits while they rasterise. Handed over in parts, they rasterise one while the next is binned.
  // A GPU gets the frame in one piece (a tile-based one would write out and reload its tiles at
  // every flush).
  const auto* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  m_Gpu->handOverTriangles = driver && std::strstr(driver, "llvmpipe") ? kSoftwareHandOverTriangles : 0;
  m_Window = &window;
  m_World.SetRendering(true);
}

void Renderer::SetHandOverTriangles(int triangles) {
  if (m_Gpu) m_Gpu->handOverTriangles = std::max(triangles, 0);
}

void Renderer::Detach() {
  m_Gpu.reset();
  m_Window = nullptr;
  m_World.SetRendering(false);
}

void Renderer::DrawScene(const ViewSetup& view) {
  Gpu& gpu = *m_Gpu;
  Graphics& graphics = Graphics::Of(m_World);
  const RenderSettings& rs = graphics.settings();
  // The light: the first live Light, else the sun of the render settings. Its strength is what
  // the ambient light leaves, so a surface facing the sun shows its own colour.
  Vector3 lightDir = rs.sunDirection;
  Color lightColor = rs.sunColor;
  float intensity = rs.sunIntensity;
  auto lights = graphics.lights();
  if (!lights.empty()) {
    lightDir = lights.front()->direction();
    lightColor = lights.front()->color();
    intensity = lights.front()->intensity();
  }
  if (glm::length(lightDir) < 1e-6f) lightDir = Vec3::down;
  lightDir = glm::normalize(lightDir);
  float share = std::max(0.0f, 1.0f - rs.ambientIntensity) * intensity;
  Vector3 lightRgb = Vector3(lightColor.r, lightColor.g, lightColor.b) * share;

  FramePlan& plan = gpu.plan;
  auto planStart = std::chrono::steady_clock::now();
  plan.Build(graphics, view);
  m_Stats.planMs += MsSince(planStart);

  Gpu::FrameUniforms& fu = gpu.frame;
  fu.frame = ++m_ViewsDrawn;  // each view sets the programs' uniforms afresh
  fu.view = &view;
  fu.lightDir = lightDir;
  fu.lightColor = lightRgb;
  fu.ambient = Vector3(rs.ambientColor.r, rs.ambientColor.g, rs.ambientColor.b) * rs.ambientIntensity;
  fu.fogColor = rs.fogColor;
  const float span = std::max(rs.fogEnd - rs.fogStart, 0.001f);
  fu.fogOn = rs.fog;
  fu.fog = Vector2{1.0f / span, -rs.fogStart / span};
  gpu.current = nullptr;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // our winding reads clockwise on screen

  glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(InstanceData)),
               plan.instances.empty() ? nullptr : plan.instances.data(), GL_STREAM_DRAW);
  glBindVertexArray(gpu.simpleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.simpleBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.vertices.size() * sizeof(SimpleVertex)),
               plan.vertices.empty() ? nullptr : plan.vertices.data(), GL_STREAM_DRAW);

  for (const MeshBatch& b : plan.instanced) {
    gpu.DrawMeshBatch(b);
    ++m_Stats.drawCalls;
    m_Stats.instances += b.instanceCount;
  }
  // The sky above the horizon where nothing opaque was drawn (depth still at the far end).
  const std::vector<FramePlan::CellRun> skyCells = view.skyBackground
                                                       ? FramePlan::SkyCells(view, kSkyColumns, kSkyRows)
                                                       : std::vector<FramePlan::CellRun>{};
  if (!skyCells.empty()) {
    gpu.Note(SkyDrawKey());
    gpu.Apply(SkyDrawKey());
    glDisable(GL_CULL_FACE);
    gpu.sky.Use();
    gpu.current = &gpu.sky;
    Matrix4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(gpu.sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3f(gpu.sky.Uniform("uCameraPosition"), view.position.x, view.position.y, view.position.z);
    glUniform3f(gpu.sky.Uniform("uTop"), rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
    glUniform3f(gpu.sky.Uniform("uHorizon"), rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
    glUniform2i(gpu.sky.Uniform("uGrid"), kSkyColumns, kSkyRows);
    glBindVertexArray(gpu.emptyVao);
    for (const FramePlan::CellRun& run : skyCells) {
      glDrawArrays(GL_TRIANGLES, run.first * 6, run.count * 6);
      ++m_Stats.drawCalls;
    }
  }

  for (const TransparentDraw& t : plan.transparent) {
    const auto k = static_cast<std::size_t>(t.index);
    switch (t.kind) {
      case TransparentDraw::Kind::Instanced: gpu.DrawMeshBatch(plan.transparentInstanced[k]); break;
      case TransparentDraw::Kind::Simple: gpu.DrawSimpleBatch(plan.simple[k]); break;
    }
    m_Stats.instances += t.kind == TransparentDraw::Kind::Simple ? 0 : 1;
    ++m_Stats.drawCalls;
    ++m_Stats.transparent;
  }
  m_Stats.culled += plan.culled;
  m_Stats.triangles += static_cast<int>(plan.vertices.size() / 3);
  for (const MeshBatch& b : plan.instanced) m_Stats.triangles += b.mesh->triangleCount() * b.instanceCount;
  for (const MeshBatch& b : plan.transparentInstanced) m_Stats.triangles += b.mesh->triangleCount();
}

void Renderer::Draw() {
  Gpu& gpu = *m_Gpu;
  const int width = m_Window->drawableWidth();
  const int height = m_Window->drawableHeight();
  glViewport(0, 0, width, height);
  Graphics& graphics = Graphics::Of(m_World);
  const RenderSettings& rs = graphics.settings();

  Camera* camera = FrameCamera(graphics);
  const ViewSetup view = ViewSetup::For(camera, width, height);

  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  Color clear = view.hasCamera && !view.skyBackground ? view.background : rs.skyHorizon;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  gl::ClearDepth(1.0);
  glClearStencil(0);
  // With a sky the clear gives its horizon colour, which is all it shows below the horizon; the
  // gradient is drawn only above it.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  gpu.stencilWritten = false;
  m_Stats = {};

  if (view.hasCamera) DrawScene(view);

  // The UI on top: canvases in the world with the scene's camera and depth, then the screen's.
  {
    auto uiStart = std::chrono::steady_clock::now();
    UiDrawList ui = BuildUiDrawList(m_World);
    m_Stats.uiMs = MsSince(uiStart);
    const Matrix4 screen =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    for (const UiCanvasDraw& canvas : ui.canvases) {
      if (!canvas.worldSpace || !view.hasCamera) continue;
      m_Stats.drawCalls += gpu.DrawCanvas(canvas, view.viewProjection, true);
    }
    for (const UiCanvasDraw& canvas : ui.canvases) {
      if (canvas.worldSpace) continue;
      m_Stats.drawCalls += gpu.DrawCanvas(canvas, screen, false);
    }
  }

  // The inset cameras over the UI, each in its own part of the screen with its own clear.
  if (view.hasCamera) {
    for (Camera* c : graphics.cameras()) {
      if (!c->inset()) continue;
      const ViewportRect& r = c->rect();
      const int x = static_cast<int>(std::lround(r.x * static_cast<float>(width)));
      const int y = static_cast<int>(std::lround(r.y * static_cast<float>(height)));
      const int w = static_cast<int>(std::lround(r.width * static_cast<float>(width)));
      const int h = static_cast<int>(std::lround(r.height * static_cast<float>(height)));
      if (w <= 0 || h <= 0) continue;
      const ViewSetup inset = ViewSetup::For(c, w, h);
      glViewport(x, y, w, h);
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, w, h);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthMask(GL_TRUE);
      const Color back = inset.skyBackground ? rs.skyHorizon : inset.background;
      glClearColor(back.r, back.g, back.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawScene(inset);
      glDisable(GL_SCISSOR_TEST);
      glViewport(0, 0, width, height);
    }
  }

  // A step of the warm-up, over what this frame drew (its draws change nothing on screen).
  if (!gpu.warmUp.empty()) {
    const auto warmStart = std::chrono::steady_clock::now();
    const ViewSetup none;  // identity matrices
    gpu.frame.frame = ++m_ViewsDrawn;
    gpu.frame.view = &none;
    gpu.current = nullptr;
    m_Stats.warmedUp = gpu.warmUp.Step(
        warmUpBudgetMs, [&] { return MsSince(warmStart); }, gpu.issued,
        [&](const DrawKey& k) { gpu.DrawWarmUp(k, none.viewProjection); });
    gpu.frame.view = nullptr;
    if (gpu.warmUp.empty()) gpu.warmTextures.clear();  // their GL copies go at the next purge
    m_Stats.warmUpMs = MsSince(warmStart);
  }

  // Back to plain state for the overlays.
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  for (const OverlayPass& pass : m_Overlays) pass(width, height);

  if (++m_FramesDrawn % 300 == 0) gpu.resources.Purge();
}

RgbaImage Renderer::ReadBack() const {
  RgbaImage img;
  img.width = m_Window->drawableWidth();
  img.height = m_Window->drawableHeight();
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(img.width) *
                                     static_cast<std::size_t>(img.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  img.rgba.resize(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y) {
    std::copy_n(&bottomUp[static_cast<std::size_t>(img.height - 1 - y) * row], row,
                &img.rgba[static_cast<std::size_t>(y) * row]);
  }
  for (std::size_t k = 3; k < img.rgba.size(); k += 4) img.rgba[k] = 255;  // the window is opaque
  return img;
}

void Renderer::Render() {
  if (!m_Window || !m_Gpu) return;
  Graphics& graphics = Graphics::Of(m_World);
  if (graphics.TakeWarmUpRequest()) WarmUp(m_WarmUpList);
  auto start = std::chrono::steady_clock::now();
  Draw();
  graphics.SetWarmUpLeft(m_Gpu->warmUp.size());
  m_Stats.drawMs = MsSince(start) - m_Stats.planMs - m_Stats.uiMs;
  if (!m_PendingShots.empty()) {
    RgbaImage img = ReadBack();
    for (const std::string& path : m_PendingShots) {
      std::string error;
      if (img.SavePng(path, &error)) {
        Log::Info("Screenshot written to " + path + ".");
      } else {
        Log::Error("Screenshot not written: " + error + ".");
      }
    }
    m_PendingShots.clear();
  }
  if (m_Present) {
    auto swapStart = std::chrono::steady_clock::now();
    m_Window->SwapBuffers();
    m_Stats.presentMs = MsSince(swapStart);
  }
}

void Renderer::WarmUp(const std::vector<DrawKey>& keys) {
  if (m_Gpu) m_Gpu->warmUp.Add(keys, m_Gpu->issued);
}

std::size_t Renderer::warmUpLeft() const { return m_Gpu ? m_Gpu->warmUp.size() : 0; }

void Renderer::RecordDrawKeys(DrawKeySet* keys) {
  m_Recording = keys;
  if (m_Gpu) m_Gpu->recording = keys;
}

void Renderer::RequestScreenshot(std::string path) { m_PendingShots.push_back(std::move(path)); }

RgbaImage Renderer::Capture() {
  if (!m_Window || !m_Gpu) return {};
  Draw();
  return ReadBack();
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
  if (!m_Window || !m_Gpu) {
    if (error) *error = "no window is attached";
    return false;
  }
  return Capture().SavePng(path, error);
}

}  // namespace engine

/*
 * Turns mesh JSON into a shared Mesh, or into a list of errors that each point at a field or
 * element. Both entry points parse strictly and hand the result to ReadMesh inside Guarded, with
 * one error list shared by the parse and the field checks. ReadMesh reads the positions first,
 * because the vertex count they give is what normals, uvs, colours and indices are checked
 * against. Problems are gathered as it goes, so one load can report several, and vertices are
 * built only after that list is found empty.
 */
#include "scenes/MeshData.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "graphics/Color.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Mesh;
using engine::Vector3;
using nlohmann::json;

// An array of numbers in groups of `per`; absent: empty (a problem when `required`).
std::vector<float> Numbers(ObjectReader& r, std::string_view key, std::size_t per, bool required) {
  std::vector<float> out;
  // An absent optional list returns before Array is asked for it; a required one goes on to Array
  // even when missing.
  if (!required && !r.Has(key)) return out;
  const json& list = r.Array(key, 0, 1u << 24);
  if (r.Failed(key)) return out;
  const std::string path = r.FieldPath(key);
  for (std::size_t k = 0; k < list.size(); ++k) {
    // Each element adds one entry whatever NumberAt makes of it, so the size check below counts
    // the entries of the file.
    out.push_back(NumberAt(list[k], r.source(), ElementPath(path, k), NumberRange{-1e9, 1e9}, r.errors()));
  }
  // With `per` 3, 7 numbers leave a remainder of 1: the problem is reported and the list emptied,
  // so callers get whole groups or nothing.
  if (out.size() % per != 0) {
    r.ProblemField(
        key, "expected a multiple of " + std::to_string(per) + " numbers, got " + std::to_string(out.size()));
    out.clear();
  }
  return out;
}

MeshPtr ReadMesh(const json& data, const std::string& source, DataErrors* errors) {
  ObjectReader r(data, source, "", errors);
  std::string name = r.String("name", source);
  std::vector<float> pos = Numbers(r, "positions", 3, true);
  std::vector<float> nrm = Numbers(r, "normals", 3, false);
  std::vector<float> uvs = Numbers(r, "uvs", 2, false);
  const std::size_t count = pos.size() / 3;
  // A list for which Failed already holds gets no second message about having no vertices.
  if (count == 0 && !r.Failed("positions")) r.ProblemField("positions", "expected at least one vertex");
  if (!nrm.empty() && nrm.size() / 3 != count) {
    r.ProblemField("normals",
                   "expected " + std::to_string(count) + " normals, got " + std::to_string(nrm.size() / 3));
    nrm.clear();
  }
  if (!uvs.empty() && uvs.size() / 2 != count) {
    r.ProblemField("uvs",
                   "expected " + std::to_string(count) + " uvs, got " + std::to_string(uvs.size() / 2));
    uvs.clear();
  }
  std::vector<Color> colors;
  if (r.Has("colors")) {
    // Both bounds are the vertex count, so the list must have exactly one colour per vertex.
    const json& list = r.Array("colors", count, count);
    if (!r.Failed("colors")) {
      const std::string path = r.FieldPath("colors");
      for (std::size_t k = 0; k < list.size(); ++k) {
        const json& e = list[k];
        std::optional<Color> c = e.is_string() ? Color::TryFromHex(e.get<std::string>()) : std::nullopt;
        if (!c) {
          ReportAt(r.errors(), source, ElementPath(path, k),
                   "expected a colour \"#RRGGBB\", got " + DescribeValue(e));
          // White fills the place of an unreadable colour so that later entries keep their
          // vertex's index.
          c = engine::Colors::white;
        }
        colors.push_back(*c);
      }
    }
  }
  std::vector<std::uint32_t> idx;
  const json& indices = r.Array("indices", 3, 1u << 24);
  if (!r.Failed("indices")) {
    const std::string path = r.FieldPath("indices");
    for (std::size_t k = 0; k < indices.size(); ++k) {
      const json& e = indices[k];
      // A float such as 3.0 is refused too, and an unsigned value too big for long long turns
      // negative in the conversion and fails the second test.
      if (!e.is_number_integer() || e.get<long long>() < 0) {
        ReportAt(r.errors(), source, ElementPath(path, k),
                 "expected a whole number of 0 or more, got " + DescribeValue(e));
        continue;
      }
      const long long value = e.get<long long>();
      if (value >= static_cast<long long>(count)) {
        // With no vertices every index would be out of range; the positions have been reported by
        // then, so the indices stay quiet.
        if (count > 0) {
          ReportAt(
              r.errors(), source, ElementPath(path, k),
              "is " + std::to_string(value) + ", expected below the vertex count " + std::to_string(count));
        }
        continue;
      }
      idx.push_back(static_cast<std::uint32_t>(value));
    }
    // The length is judged only when no entry was skipped: 6 entries with one bad leave 5, which
    // says nothing about the file's own length.
    if (idx.size() == indices.size() && idx.size() % 3 != 0) {
      r.ProblemField("indices", "expected a multiple of 3 entries, got " + std::to_string(idx.size()));
    }
  }
  r.Finish("a mesh");
  // The loops below index without checks, relying on the sizes and index ranges tested above.
  if (errors && !errors->empty()) return nullptr;

  std::vector<Mesh::Vertex> verts(count);
  for (std::size_t k = 0; k < count; ++k) {
    verts[k].position = {pos[3 * k], pos[3 * k + 1], pos[3 * k + 2]};
    if (!nrm.empty()) verts[k].normal = glm::normalize(Vector3{nrm[3 * k], nrm[3 * k + 1], nrm[3 * k + 2]});
    if (!uvs.empty()) verts[k].uv = {uvs[2 * k], uvs[2 * k + 1]};
    if (!colors.empty()) verts[k].color = colors[k];
  }
  if (nrm.empty()) {
    // Faceted: each triangle gets its own corners carrying the face normal.
    std::vector<Mesh::Vertex> flat;
    std::vector<std::uint32_t> flatIdx;
    // Corners are copied, not shared: 4 vertices with 6 indices become 6 vertices indexed 0 to 5.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
      Mesh::Vertex a = verts[idx[t]], b = verts[idx[t + 1]], c = verts[idx[t + 2]];
      // The order of a, b, c decides which way the normal points, so swapping two indices flips
      // it.
      Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
      float len = glm::length(face);
      // A triangle with no area has a cross product of length 0; it gets an upward normal instead
      // of a division by zero.
      Vector3 n = len > 1e-12f ? face / len : Vector3{0, 1, 0};
      for (Mesh::Vertex* v : {&a, &b, &c}) {
        v->normal = n;
        flatIdx.push_back(static_cast<std::uint32_t>(flat.size()));
        flat.push_back(*v);
      }
    }
    verts = std::move(flat);
    idx = std::move(flatIdx);
  }
  try {
    return Mesh::Create(std::move(name), std::move(verts), std::move(idx));
  } catch (const std::invalid_argument& e) {
    FailAt(source, "", e.what());
  }
}

}  // namespace

Loaded<MeshPtr> ParseMesh(std::string_view text, const std::string& source) {
  return Guarded(
      [&](DataErrors* errors) { return ReadMesh(ParseStrict(text, source, errors), source, errors); });
}

// The path serves as the source too, so it appears in messages and is the mesh's name when the
// data gives none.
Loaded<MeshPtr> LoadMeshFile(const std::string& path) {
  return Guarded([&](DataErrors* errors) { return ReadMesh(ReadFileStrict(path, errors), path, errors); });
}

}  // namespace scenes

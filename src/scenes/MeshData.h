#pragma once
// Mesh files: a mesh as data, read by the strict reader (scenes/DataReader.h) like every other
// designer file, so a wrong, missing or unknown field is an error naming the file and the field.
//
//   {"name": "rock", "positions": [x, y, z, ...], "indices": [a, b, c, ...],
//    "normals": [x, y, z, ...], "uvs": [u, v, ...], "colors": ["#RRGGBB", ...]}
//
// "name" (the file's name when left out), "normals", "uvs" and "colors" are optional, one entry
// per vertex. Without normals the mesh is faceted: every triangle gets its own corners with the
// face's normal.

#include <memory>
#include <string>
#include <string_view>

#include "graphics/Mesh.h"
#include "scenes/DataReader.h"

namespace scenes {

using MeshPtr = std::shared_ptr<const engine::Mesh>;

Loaded<MeshPtr> ParseMesh(std::string_view text, const std::string& source);
Loaded<MeshPtr> LoadMeshFile(const std::string& path);

}  // namespace scenes

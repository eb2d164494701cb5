#pragma once
// A line through a list of points, drawn as a flat band that faces the camera, its width running
// from startWidth at the first point to endWidth at the last. Points are in world space, or in the
// object's local space when useWorldSpace is off.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "graphics/Color.h"
#include "graphics/Material.h"

namespace engine {

class LineRenderer : public Component {
 public:
  int positionCount() const { return static_cast<int>(m_Points.size()); }
  // Grows with points at the origin or drops points from the end; negative counts read as 0.
  void SetPositionCount(int count);
  // An index outside [0, positionCount) logs an error and changes nothing (reads give (0, 0, 0)).
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> positions) { m_Points = std::move(positions); }
  const std::vector<Vector3>& positions() const { return m_Points; }

  float startWidth() const { return m_StartWidth; }
  float endWidth() const { return m_EndWidth; }
  void SetStartWidth(float w) { m_StartWidth = w < 0.0f ? 0.0f : w; }
  void SetEndWidth(float w) { m_EndWidth = w < 0.0f ? 0.0f : w; }
  // Both ends.
  void SetWidth(float w) {
    SetStartWidth(w);
    SetEndWidth(w);
  }
  Color startColor() const { return m_StartColor; }
  Color endColor() const { return m_EndColor; }
  void SetColors(const Color& start, const Color& end) {
    m_StartColor = start;
    m_EndColor = end;
  }
  bool useWorldSpace() const { return m_WorldSpace; }
  void SetUseWorldSpace(bool on) { m_WorldSpace = on; }
  // Joins the last point back to the first.
  bool loop() const { return m_Loop; }
  void SetLoop(bool on) { m_Loop = on; }
  // Unlit by default; nullptr draws the colours alone.
  const std::shared_ptr<Material>& material() const { return m_Material; }
  void SetMaterial(std::shared_ptr<Material> material) { m_Material = std::move(material); }

  // The points in world space.
  std::vector<Vector3> WorldPositions() const;

 protected:
  void OnBecameLive() override;

 private:
  std::vector<Vector3> m_Points;
  float m_StartWidth = 0.1f;
  float m_EndWidth = 0.1f;
  Color m_StartColor = Colors::white;
  Color m_EndColor = Colors::white;
  bool m_WorldSpace = true;
  bool m_Loop = false;
  std::shared_ptr<Material> m_Material;
  bool m_Registered = false;
};

}  // namespace engine

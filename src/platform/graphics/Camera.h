#pragma once
// A perspective camera at its object's transform, looking along the object's forward axis (+z)
// with its up axis up on screen. Screen points are in pixels from the bottom-left corner of the
// screen (Screen::width() x Screen::height()); the z of a screen or viewport point is the distance
// in front of the camera along its forward axis.

#include "engine/Component.h"
#include "engine/Math.h"
#include "graphics/Color.h"

namespace engine {

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// What the camera draws behind the scene: the sky gradient of the render settings, or one colour.
enum class CameraClear { Sky, SolidColor };

// A part of the screen in viewport units: from the bottom-left corner, 0 to 1 across and up.
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

class Camera : public Component {
 public:
  // The first live, enabled camera tagged "MainCamera" in the current world, or nullptr.
  static Camera* main();

  // Vertical field of view in degrees, kept within [1, 179].
  float fieldOfView() const { return m_FieldOfView; }
  void SetFieldOfView(float degrees);
  // Distances of the clipping planes; near stays above 0.001 and far above near.
  float nearClipPlane() const { return m_Near; }
  void SetNearClipPlane(float distance);
  float farClipPlane() const { return m_Far; }
  void SetFarClipPlane(float distance);

  CameraClear clearFlags() const { return m_Clear; }
  void SetClearFlags(CameraClear clear) { m_Clear = clear; }
  Color backgroundColor() const { return m_Background; }
  void SetBackgroundColor(const Color& c) { m_Background = c; }

  // Where the camera draws on the screen; the whole screen by default. Kept inside the screen.
  const ViewportRect& rect() const { return m_Rect; }
  void SetRect(const ViewportRect& rect);
  // An inset camera draws after the screen's UI, inside its rect and over whatever is there (a
  // small 3D view set into a panel), with its own clear. It is never the main camera, and a
  // scene without a main camera does not draw through it.
  bool inset() const { return m_Inset; }
  void SetInset(bool inset) { m_Inset = inset; }

  // Width over height of the part of the screen the camera draws on.
  float aspect() const;
  // World to camera space (x right, y up, z forward; scale of the transform ignored).
  Matrix4 worldToCameraMatrix() const;
  // Camera space to clip space for OpenGL (depth -1 at the near plane, +1 at the far plane).
  Matrix4 projectionMatrix() const { return ProjectionMatrix(aspect()); }
  Matrix4 ProjectionMatrix(float aspectRatio) const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;  // x, y in [0, 1] on screen
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The camera's view and projection taken once, for many points while neither the camera nor the
  // screen changes (a frame's outline of a shape): the same answers as the calls above, without
  // working out the camera's matrices again for every point.
  struct Projector {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
  };
  Projector projector() const { return {worldToCameraMatrix(), projectionMatrix()}; }
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the camera's position through a screen point.
  Ray ScreenPointToRay(const Vector2& screen) const;
  Ray ViewportPointToRay(const Vector2& viewport) const;

 protected:
  void OnBecameLive() override;

 private:
  float m_FieldOfView = 60.0f;
  float m_Near = 0.3f;
  float m_Far = 1000.0f;
  CameraClear m_Clear = CameraClear::Sky;
  Color m_Background{0.19f, 0.30f, 0.47f};
  bool m_Registered = false;
  ViewportRect m_Rect;
  bool m_Inset = false;
};

}  // namespace engine

#pragma once
// Vectors, rotations and the scalar helpers the game uses. Degrees in every public function;
// radians stay inside. Axes: x right, y up, z forward; Euler angles apply z, then x, then y.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace Vec3 {
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};
}  // namespace Vec3

inline const Quaternion kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees: z first, then x, then y.
Quaternion QuatFromEuler(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation (the inverse of QuatFromEuler).
Vector3 EulerFromQuat(const Quaternion& q);
// Rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+z) points along `forward`, its up as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);

// QuatFromEuler for one thing whose angles change a few at a time (an animation keying one axis):
// it keeps the rotation about each axis and works out again only those whose angle changed since
// the last call. The result is exactly QuatFromEuler's.
class EulerRotation {
 public:
  Quaternion operator()(const Vector3& degrees);

 private:
  std::uint32_t m_Bits[3]{};  // the angles of the last call, bit for bit
  Quaternion m_About[3]{};    // about x, y and z
  Quaternion m_Result{};
  bool m_Valid = false;
};

namespace Mathf {
inline constexpr float Infinity = 1e30f;
inline constexpr float Rad2Deg = 57.29577951308232f;
inline constexpr float Deg2Rad = 0.017453292519943295f;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to [0, 1]
// t wrapped into [0, length).
float Repeat(float t, float length);
// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);
float Sign(float v);  // 1 for v >= 0, else -1

// Critically damped smoothing towards `target`. `velocity` is state the caller keeps between calls;
// maxSpeed limits the rate of change; the step never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                          float deltaTime) {
  return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
}
// SmoothDamp on an angle in degrees, the short way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);
}  // namespace Mathf

}  // namespace engine

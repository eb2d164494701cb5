#pragma once
// Keeping an angle inside an arc, wrap-around included. Used by the vehicles' roll-over prevention
// (CarController::ClampAngle and TankController::ClampAngle are this function).

// Returns `current` (degrees) when it lies on the arc from `min` to `max`; otherwise moves it the
// short way towards the arc's middle, by exactly as much as it lies outside. With min = max = 0 the
// result is 0 reached the short way (350 gives 360, 10 gives 0).
float ClampAngle(float current, float min, float max);

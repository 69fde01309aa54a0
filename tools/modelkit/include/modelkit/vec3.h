/*
 * Provides a plain float vector passed by value, with the operators and products that the writers
 * and mesh checks build on.
 */
#pragma once
// The small amount of vector maths the model writers and builders need.
#include <cmath>

namespace modelkit {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A vector too short to have a direction becomes straight up, so callers get a unit vector and no
// division by zero.
inline Vec3 Normalize(Vec3 a) {
    const float length = Length(a);
    return length > 1e-12f ? a * (1.0f / length) : Vec3{0, 0, 1};
}

}  // namespace modelkit

/*
 * Supplies the vector, rotation, colour and matrix arithmetic, mostly inline and passed by value.
 * Angles become a Quat through AngleAxis and Euler, which then turns vectors directly or through
 * Mat4::TRS. Quaternion and matrix products both apply the right-hand operand first. Rotating a
 * vector and inverting a quaternion assume unit length, which AngleAxis gives for a non-zero axis.
 */
#pragma once
// Small value types shared by every engine module: vectors, quaternions, colours, 4x4 matrices.
// World frame: x right, y up, z into the screen (left-handed). Euler angles are degrees applied
// z, then x, then y about world axes (R = Ry * Rx * Rz).
#include <cmath>
#include <cstdint>

namespace gc {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares components exactly, without tolerance, so results that differ by rounding are
    // unequal.
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // A length of 1e-12 or less gives the zero vector instead of a division by almost nothing, so
    // the result is not of unit length for such input.
    Vec3 Normalized() const { float l = Length(); return l > 1e-12f ? *this / l : Vec3{}; }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Cross(Up(), Forward()) gives Right(); swapping the operands flips the sign, so the order matters
// in LookToLH.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped: 0 gives a, 1 gives b, and 2 goes as far again past b.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB
    static constexpr Color Hex(uint32_t rgb, float a = 1) {
        // Each byte is shifted down and scaled to [0, 1]: 0xFF8000 gives r = 1, g = 128 / 255 or
        // about 0.502, and b = 0. Bits above the lowest 24 are ignored.
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
    }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, not rotations: q and -q turn a vector the same way but are unequal.
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat Identity() { return {}; }
    // A quaternion holds the half angle: 90 degrees about y gives a sine and cosine of 45 degrees,
    // so y and w are both about 0.707.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // a * b turns by b first and then by a, the order Euler relies on.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives q * v * Inverse(q) for a unit quaternion with two cross products. For 90 degrees about
    // y and v = (0, 0, 1), t is about (1.414, 0, 0), t * w adds (1, 0, 0) and the last cross
    // product adds (0, 0, -1), leaving (1, 0, 0).
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Negating the vector part is the inverse only at unit length; normalise other quaternions
    // first.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // A zero quaternion has no direction to keep, so it becomes the identity.
        return l > 0 ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // R = Ry * Rx * Rz: z first, then x, then y, about world axes.
    static Quat Euler(Vec3 deg) {
        return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
    }
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    // Inverse of Euler(); angles in [0, 360).
    Vec3 EulerAngles() const;
};

// Column-major 4x4 matrix (m[col*4+row]) as OpenGL expects.
struct Mat4 {
    // Starts as the identity, which Inverse also relies on as its result for a singular matrix.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 PerspectiveLH(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 OrthoLH(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 LookToLH(Vec3 eye, Vec3 forward, Vec3 up);
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformDir(Vec3 d) const;
    Mat4 Inverse() const;
    // Takes the row first although storage runs by column: the x translation at(0, 3) is m[12].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

// A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float LerpF(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace gc

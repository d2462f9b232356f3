/*
 * Builds and applies 4x4 matrices and turns a quaternion back into Euler angles. Matrices act on
 * column vectors, so in a product the right-hand one applies first and a full transform reads
 * projection * view * model. Both projections map depth to -1 at the near plane and 1 at the far
 * plane. OrthoLH and LookToLH write over the identity that a default Mat4 holds.
 */
#include "platform/core/Math.h"

namespace gc {

Vec3 Quat::EulerAngles() const {
    // Rotation matrix of this quaternion, then solve R = Ry * Rx * Rz for (x, y, z).
    Quat q = Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y,
          wz = q.w * q.z;
    float m12 = 2 * (yz - wx);  // row 1, col 2
    // In Ry * Rx * Rz this entry is -sin(x), so x follows from it alone. The clamp keeps rounding
    // from pushing the value outside the domain of asin.
    float sx = Clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx), ay, az;
    // Here cos(x) is a common positive factor of both arguments of each atan2, so it cancels and
    // leaves y and z.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2 * (xz + wy), m22 = 1 - 2 * (xx + yy);
        float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        float m01 = 2 * (xy - wz), m00 = 1 - 2 * (yy + zz);
        // Within about 0.3 degrees of x = 90 or -90, y and z turn about the same axis and only
        // their combination can be recovered, so y is fixed at 0 and z carries the whole turn.
        ay = 0;
        az = std::atan2(-m01, m00);
    }
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle can round to 360 after the addition, so it becomes 0 to keep the
        // result below 360. An ordinary one such as -90 gives 270.
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(ax * kRad2Deg), wrap(ay * kRad2Deg), wrap(az * kRad2Deg)};
}

// The first three columns are the rotated axes scaled by s, so a point is scaled first, then
// rotated, then moved by t.
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 o;
    Vec3 cx = r * Vec3{1, 0, 0} * s.x, cy = r * Vec3{0, 1, 0} * s.y, cz = r * Vec3{0, 0, 1} * s.z;
    o.m[0] = cx.x; o.m[1] = cx.y; o.m[2] = cx.z; o.m[3] = 0;
    o.m[4] = cy.x; o.m[5] = cy.y; o.m[6] = cy.z; o.m[7] = 0;
    o.m[8] = cz.x; o.m[9] = cz.y; o.m[10] = cz.z; o.m[11] = 0;
    o.m[12] = t.x; o.m[13] = t.y; o.m[14] = t.z; o.m[15] = 1;
    return o;
}

// Row 3 copies z into w, and the later division by w makes distant things smaller. With n = 1 and
// f = 3 the depth entries are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1. The
// aspect must not be zero and n must differ from f.
Mat4 Mat4::PerspectiveLH(float fovYDeg, float aspect, float n, float f) {
    Mat4 o;
    float yScale = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    // Clears the default identity, whose 1 at (3, 3) would otherwise be added to w.
    for (float& v : o.m) v = 0;
    o.at(0, 0) = yScale / aspect;
    o.at(1, 1) = yScale;
    o.at(2, 2) = (f + n) / (f - n);
    o.at(2, 3) = -2 * f * n / (f - n);
    o.at(3, 2) = 1;
    return o;
}

// Maps each range linearly to [-1, 1]: with l = 0 and r = 4, x is scaled by 0.5 and shifted by -1,
// so 0 gives -1 and 4 gives 1. Opposite bounds must differ.
Mat4 Mat4::OrthoLH(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.at(0, 0) = 2 / (r - l);
    o.at(1, 1) = 2 / (t - b);
    o.at(2, 2) = 2 / (f - n);
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    o.at(2, 3) = -(f + n) / (f - n);
    return o;
}

// The rows are the camera axes, and the last column brings eye to the origin. up need not be
// perpendicular to forward, since y is rebuilt from z and x, but it must not be parallel to it:
// the cross product would be zero and the x and y rows would vanish.
Mat4 Mat4::LookToLH(Vec3 eye, Vec3 forward, Vec3 up) {
    Vec3 z = forward.Normalized();
    Vec3 x = Cross(up, z).Normalized();
    Vec3 y = Cross(z, x);
    Mat4 o;
    o.at(0, 0) = x.x; o.at(0, 1) = x.y; o.at(0, 2) = x.z; o.at(0, 3) = -Dot(x, eye);
    o.at(1, 0) = y.x; o.at(1, 1) = y.y; o.at(1, 2) = y.z; o.at(1, 3) = -Dot(y, eye);
    o.at(2, 0) = z.x; o.at(2, 1) = z.y; o.at(2, 2) = z.z; o.at(2, 3) = -Dot(z, eye);
    return o;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(r, k) * b.at(k, c);
            o.at(r, c) = s;
        }
    return o;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Affine matrices leave w at 1, so the division matters for projections; w == 0 returns the
    // undivided values.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column. Scale still applies, so a unit direction may come back with
// another length.
Vec3 Mat4::TransformDir(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

// Builds the adjugate cofactor by cofactor and divides it by the determinant, so it also handles
// projections, not just rigid transforms.
Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 o;
    // A singular matrix, such as a TRS with a zero scale, yields the identity instead of a
    // division by zero.
    if (det == 0) return o;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) o.m[i] = inv[i] * det;
    return o;
}

}  // namespace gc

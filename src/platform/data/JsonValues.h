#pragma once
// Field values to and from JSON, as the scene files and the state dump write them. Readers
// return false with "expected ..., got ..." in `err`; writers give floats in their shortest
// form that reads back as the same float.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/FieldVisitor.h"

namespace gc {

// A JSON value shortened for a message: "fast", 12, [1,2]...
std::string DescribeJson(const nlohmann::json& j);

bool ReadBool(const nlohmann::json& j, bool& out, std::string* err);
bool ReadInt(const nlohmann::json& j, int& out, std::string* err);
bool ReadFloat(const nlohmann::json& j, float& out, std::string* err);
bool ReadDouble(const nlohmann::json& j, double& out, std::string* err);
bool ReadString(const nlohmann::json& j, std::string& out, std::string* err);
bool ReadVec2(const nlohmann::json& j, Vec2& out, std::string* err);
bool ReadVec3(const nlohmann::json& j, Vec3& out, std::string* err);
bool ReadEuler(const nlohmann::json& j, Quat& out, std::string* err);  // Euler degrees [x, y, z]
bool ReadColor(const nlohmann::json& j, Color& out, std::string* err);  // "#RRGGBB[AA]" or [r, g, b(, a)]
// A name, an array of names OR'd together (flag sets), or the plain integer.
bool ReadEnum(const nlohmann::json& j, const EnumNames& names, int& out, std::string* err);

nlohmann::json FloatJson(float f);
nlohmann::json Vec2Json(Vec2 v);
nlohmann::json Vec3Json(Vec3 v);
nlohmann::json ColorJson(Color c);
nlohmann::json EnumJson(int value, const EnumNames& names);

}  // namespace gc

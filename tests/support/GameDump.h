#pragma once
// Reading a state dump written by --dump-state.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gc::test {

nlohmann::json LoadDump(const std::string& path);
// The object at `path`, or null json when there is none.
const nlohmann::json& DumpObject(const nlohmann::json& dump, const std::string& path);
// The fields of the first component of that type on the object at `path`.
const nlohmann::json& DumpFields(const nlohmann::json& dump, const std::string& path, const std::string& type);
// The run-time `state` of that component (velocities, animator parameters, colours), or null.
const nlohmann::json& DumpRunState(const nlohmann::json& dump, const std::string& path, const std::string& type);
// Objects whose path starts with `prefix` and has no further "/".
std::vector<nlohmann::json> DumpRoots(const nlohmann::json& dump, const std::string& prefix);
int CountRoots(const nlohmann::json& dump, const std::string& prefix);
bool Logged(const nlohmann::json& dump, const std::string& line);

}  // namespace gc::test

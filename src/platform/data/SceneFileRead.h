#pragma once
// What the scene file loaders (SceneFile.cpp) and the preparer of a scene over frames
// (ScenePreparer.cpp) share: reading a file within its limits, and refusing in one line.
#include <cstddef>
#include <string>
#include <string_view>

namespace gc::scenefile {

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr int kMaxNesting = 64;

// Every refusal leaves through here (false, the message in *error when given).
bool SetError(std::string* error, std::string message);
bool ReadFile(const std::string& path, std::string& text, std::string* error);
std::string FileLabel(const std::string& path);
bool ValidAssetName(std::string_view name);

}  // namespace gc::scenefile

#pragma once
// Scene, template and resource files (JSON; the format is in docs/SCENE_FORMAT.md).
// A refused file changes nothing: the one error names the file, the object and the field.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace gc {

// Reads assetDir/scenes/build.json (the build's scenes, list index = build index) and makes the
// engine load scenes, templates (assetDir/templates/<Name>.json) and resources
// (assetDir/resources/<Name>.json) through this module.
bool InstallAssets(Engine& engine, const std::string& assetDir, std::string* error);

// Adds the objects of a scene file to the active scene (the engine's scene loader; also
// usable directly).
bool LoadSceneFile(Engine& engine, const std::string& path, std::string* error);
// The same made over several frames (the engine's asynchronous loads): the file's objects are
// built ahead as template trees and come into the active scene at the switch, all at once.
std::unique_ptr<ScenePreparation> PrepareSceneFile(Engine& engine, const std::string& path);
// The same from text; `label` names it in messages.
bool LoadSceneText(Engine& engine, std::string_view text, const std::string& label, std::string* error);

// A template file: one root object, kept as a template tree (`assetName` lets the file refer
// to itself). nullptr when refused.
GameObject* LoadTemplateFile(Engine& engine, const std::string& path, const std::string& assetName,
                             std::string* error);
GameObject* LoadTemplateText(Engine& engine, std::string_view text, const std::string& label,
                             const std::string& assetName, std::string* error);

}  // namespace gc

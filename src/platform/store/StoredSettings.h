#pragma once
// What scripts use to read and write stored settings. It forwards to the current engine's
// SettingsStore service (`engine.SetService<SettingsStore>(&store)` at startup); with none set
// (unit tests of scripts) an in-memory store of that engine's own stands in, so scripts never
// need a file and every engine starts with an empty one.
#include <string>
#include <string_view>

namespace gc {

class SettingsStore;

class StoredSettings {
public:
    static SettingsStore& Active();

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key);
    static void SetFloat(std::string_view key, float value);
    static const std::string& GetString(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
};

}  // namespace gc

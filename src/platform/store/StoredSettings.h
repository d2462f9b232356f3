#pragma once
// What scripts use to read and write stored settings. It forwards to the store the engine
// bound at startup; with none bound (unit tests of scripts) a process-wide in-memory store
// stands in, so scripts never need a file.
#include <string>
#include <string_view>

namespace gc {

class SettingsStore;

class StoredSettings {
public:
    // nullptr unbinds and returns to the in-memory stand-in.
    static void Bind(SettingsStore* store);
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

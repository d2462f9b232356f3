/*
 * Each static call looks up the store afresh through Active() and caches nothing here, so a
 * service set or replaced later takes over from the next call on.
 */
#include "platform/store/StoredSettings.h"

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

namespace gc {
namespace {
// The stand-in, apart from any store set as the service.
struct InMemoryStore {
    SettingsStore store;
};
}  // namespace

SettingsStore& StoredSettings::Active() {
    Engine& engine = Engine::Current();
    if (SettingsStore* s = engine.Service<SettingsStore>()) return *s;
    return engine.Own<InMemoryStore>().store;
}

bool StoredSettings::HasKey(std::string_view key) { return Active().HasKey(key); }
int StoredSettings::GetInt(std::string_view key) { return Active().GetInt(key); }
void StoredSettings::SetInt(std::string_view key, int value) { Active().SetInt(key, value); }
float StoredSettings::GetFloat(std::string_view key) { return Active().GetFloat(key); }
void StoredSettings::SetFloat(std::string_view key, float value) { Active().SetFloat(key, value); }
// Passes on the reference the store returns, without a copy.
const std::string& StoredSettings::GetString(std::string_view key) { return Active().GetString(key); }
void StoredSettings::SetString(std::string_view key, std::string_view value) { Active().SetString(key, value); }

}  // namespace gc

/*
 * Each call picks its store afresh through Active(), so a Bind takes effect on the very next read
 * or write.
 */
#include "platform/store/StoredSettings.h"

#include "platform/store/SettingsStore.h"

namespace gc {
namespace {
// Not owned: a bound store must outlive its binding, so call Bind(nullptr) before destroying it.
SettingsStore* bound = nullptr;

// Built on first use and kept until exit, so values written while unbound reappear after a later
// unbind.
SettingsStore& InMemory() {
    static SettingsStore store;
    return store;
}
}  // namespace

void StoredSettings::Bind(SettingsStore* store) { bound = store; }
SettingsStore& StoredSettings::Active() { return bound ? *bound : InMemory(); }

bool StoredSettings::HasKey(std::string_view key) { return Active().HasKey(key); }
int StoredSettings::GetInt(std::string_view key) { return Active().GetInt(key); }
void StoredSettings::SetInt(std::string_view key, int value) { Active().SetInt(key, value); }
float StoredSettings::GetFloat(std::string_view key) { return Active().GetFloat(key); }
void StoredSettings::SetFloat(std::string_view key, float value) { Active().SetFloat(key, value); }
const std::string& StoredSettings::GetString(std::string_view key) { return Active().GetString(key); }
void StoredSettings::SetString(std::string_view key, std::string_view value) { Active().SetString(key, value); }

}  // namespace gc

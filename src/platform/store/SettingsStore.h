#pragma once
// Stored settings: typed key/value pairs kept in memory and saved to
// <dataDir>/settings.sqlite. Reads never touch the file; writes are visible at once and are
// saved together by CommitFrame(), which the engine calls at the end of every frame, so a crash
// loses at most the frame in progress.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/store/SqliteFile.h"
#include "platform/store/SqliteStatement.h"

namespace gc {

class SettingsStore {
public:
    // A store that lives in memory until Open() succeeds.
    SettingsStore() = default;
    explicit SettingsStore(const std::string& dataDir) { Open(dataDir); }
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore() { Close(); }

    // Opens or creates <dataDir>/settings.sqlite and loads every key. A damaged file is moved
    // aside and the store starts empty. Returns false (after one log line) when no file can be
    // used; the store then keeps working in memory only. Anything held before is replaced.
    bool Open(const std::string& dataDir);
    // Commits what is pending and closes the file; the values stay readable in memory.
    void Close();
    bool IsPersistent() const { return file_.Handle() != nullptr; }
    const std::string& Path() const { return file_.Path(); }

    // A missing key, or a key holding another type, reads as that type's zero.
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    // The reference stays valid until the key is next set.
    const std::string& GetString(std::string_view key) const;

    // Calls fn(key, value) for every key, in no particular order; value is an int, a float or a
    // std::string (visit it with std::visit).
    template <class F>
    void ForEach(F&& fn) const {
        for (const auto& [key, slot] : values_) fn(key, slot.value);
    }

    // Setting a key with another type than it holds replaces it.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Writes every key changed since the last successful commit in one transaction. If the
    // write fails (disk full, file gone read-only) the changes stay pending and are retried
    // by the next call; the failure is logged once, not every frame.
    void CommitFrame();
    std::size_t PendingCount() const { return dirty_.size(); }

private:
    using Value = std::variant<int, float, std::string>;
    struct Slot {
        Value value;
        bool dirty = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    template <class T, class V>
    void Set(std::string_view key, const V& value);
    int LoadAll(sqlite3* db);
    int WritePending(std::string& why);

    SqliteFile file_;
    SqliteStatement upsert_, begin_, commit_, rollback_;
    Map values_;
    // Map nodes are stable, so pending entries can be held by pointer.
    std::vector<Map::value_type*> dirty_;
    bool commitFailing_ = false;
};

}  // namespace gc

#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

namespace gc {
namespace {

using namespace storetest;

TEST(StoredSettings, ForwardsToTheEnginesStoreAndFallsBackToMemory) {
    Engine engine;
    StoredSettings::SetInt("standIn", 1);
    EXPECT_EQ(StoredSettings::GetInt("standIn"), 1);
    EXPECT_FALSE(StoredSettings::Active().IsPersistent());

    TempDir dir;
    {
        SettingsStore store(dir.str());
        engine.SetService<SettingsStore>(&store);
        EXPECT_EQ(&StoredSettings::Active(), &store);
        EXPECT_FALSE(StoredSettings::HasKey("standIn"));
        StoredSettings::SetInt("levelCount", 3);
        StoredSettings::SetFloat("volume", 0.5f);
        StoredSettings::SetString("name", "Ada");
        EXPECT_EQ(store.GetInt("levelCount"), 3);
        EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.5f);
        EXPECT_EQ(StoredSettings::GetString("name"), "Ada");
        // Reading a string entry as an int gives 0.
        EXPECT_EQ(StoredSettings::GetInt("name"), 0);
        store.CommitFrame();
        // Cleared while the store still exists, since the engine was given its address.
        engine.SetService<SettingsStore>(nullptr);
    }
    EXPECT_EQ(StoredSettings::GetInt("standIn"), 1);
    EXPECT_FALSE(StoredSettings::HasKey("levelCount"));
    // A new store on the same directory finds the 3, so it really reached the disk.
    EXPECT_EQ(SettingsStore(dir.str()).GetInt("levelCount"), 3);
}

}  // namespace
}  // namespace gc

// The upgrade shop: what each purchase costs and changes, over a run of purchases.
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"

namespace game::testing {
namespace {

// Runs the shop through the settings store, the vehicle's fire rate and the UI labels, with level
// count 2 and known starting values. A price travels from the store to a label in one step and
// from the label to armorX, powerX and staminaX in the next, so tests that store a new price run
// two frames before buying. Purchases are called straight on the UI manager, and the tests then
// compare balance, prices, counts and texts.
class ShopTest : public UiTest {
protected:
    ShopTest() {
        gc::StoredSettings::SetInt(key::kLevelCount, 2);
        gc::StoredSettings::SetFloat(key::kFireRate, 0.5f);  // seeded by the vehicle
        gc::StoredSettings::SetFloat(key::kDamage, 1.0f);    // seeded by the blocks
        Frames(2);  // the shop's seeds, and prices read back from the labels
    }
    int Coins() { return gc::StoredSettings::GetInt(key::kCoin); }
    // As the vehicle does every frame.
    void VehicleReadsFireRate() { pm->fireRate = gc::StoredSettings::GetFloat(key::kFireRate); }
};

TEST_F(ShopTest, ARunOfPurchasesFollowsThePriceCountAndEffectProgressions) {
    struct Row {
        int k, price;
        const char* armorText;
        float fireRate;
        const char* powerText;
        float damage;
        const char* staminaText;
    };
    // Prices follow 3k - 2, so purchase 9 costs 25. Fire rates fit 0.5 - 0.03 * count with the
    // count starting at 4: purchase 1 gives 0.5 - 0.15 = 0.35. The rows around purchase 10 catch
    // the two turning points, where the rate stops at 0.08 and damage goes from 1 to 2.
    const Row rows[] = {
        {1, 1, "5 bps", 0.35f, "110 %", 1, "110%"},     {2, 4, "6 bps", 0.32f, "120 %", 1, "120%"},
        {3, 7, "7 bps", 0.29f, "130 %", 1, "130%"},     {9, 25, "13 bps", 0.11f, "190 %", 1, "190%"},
        {10, 28, "14 bps", 0.08f, "200 %", 2, "200%"},  {11, 31, "15 bps", 0.08f, "210 %", 2, "210%"},
    };
    // Enough for the whole run: three upgrades over eleven rounds cost 528 coins.
    gc::StoredSettings::SetInt(key::kCoin, 10000);
    int k = 0;
    for (const Row& r : rows) {
        // Purchases between two rows are still made, but for those just the balance is checked.
        while (k < r.k) {
            ++k;
            SCOPED_TRACE("purchase " + std::to_string(k));
            if (k == r.k) {
                EXPECT_EQ(uim->armorX, r.price);
                EXPECT_EQ(uim->powerX, r.price);
                EXPECT_EQ(uim->staminaX, r.price);
            }
            const int before = Coins();
            // Summed before buying, because each purchase raises its own price. In round 2 this is
            // 4 + 4 + 4 = 12.
            const int price = uim->armorX + uim->powerX + uim->staminaX;
            ASSERT_TRUE(uim->Invoke("ArmorUpgrade"));
            ASSERT_TRUE(uim->Invoke("PowerUpgrade"));
            ASSERT_TRUE(uim->Invoke("StaminaUpgrade"));
            EXPECT_EQ(Coins(), before - price);
            // ArmorUpgrade decides by the vehicle's own rate whether it may still get faster, so
            // the stored rate has to be copied back before the next round.
            VehicleReadsFireRate();
            // One step is enough here: the purchase has already written the new price to the
            // label, and this step reads it back.
            Frames(1);
        }
        SCOPED_TRACE("after purchase " + std::to_string(r.k));
        EXPECT_EQ(gc::StoredSettings::GetString(key::kArmorText), r.armorText);
        EXPECT_EQ(uim->armorText->text, r.armorText);
        EXPECT_NEAR(gc::StoredSettings::GetFloat(key::kFireRate), r.fireRate, 1e-6);
        EXPECT_EQ(gc::StoredSettings::GetString(key::kPowerText), r.powerText);
        EXPECT_EQ(uim->powerText->text, r.powerText);
        EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kDamage), r.damage);
        EXPECT_EQ(gc::StoredSettings::GetString(key::kStaminaText), r.staminaText);
        EXPECT_EQ(uim->staminaText->text, r.staminaText);
        const std::string next = std::to_string(r.price + 3);
        EXPECT_EQ(uim->armorCoinText->text, next);
        EXPECT_EQ(gc::StoredSettings::GetInt(key::kArmor), r.price + 3);
    }
    // Eleven purchases on top of the seeds: 4 + 11 = 15, and 100 + 11 * 10 = 210.
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kArmorCount), 15.0f);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kPowerCount), 210.0f);
}

TEST_F(ShopTest, APurchaseCostsThePriceWhenTheBalanceCoversIt) {
    struct Case {
        int coins, price;
        int coinsAfter, priceAfter;
    };
    // A balance equal to the price buys it (its lock marker is hidden); one below buys nothing.
    for (Case c : {Case{10, 4, 6, 7}, Case{4, 4, 0, 7}, Case{3, 4, 3, 4}, Case{0, 1, 0, 1}}) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + ", price " + std::to_string(c.price));
        gc::StoredSettings::SetInt(key::kCoin, c.coins);
        gc::StoredSettings::SetInt(key::kArmor, c.price);
        Frames(2);
        // Read anew for each case, since the count carries over from the purchases of earlier
        // cases.
        const float count = gc::StoredSettings::GetFloat(key::kArmorCount);
        uim->ArmorUpgrade();
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(gc::StoredSettings::GetInt(key::kArmor), c.priceAfter);
        EXPECT_EQ(uim->armorCoinText->text, std::to_string(c.priceAfter));
        const bool bought = c.priceAfter != c.price;
        EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kArmorCount), count + (bought ? 1.0f : 0.0f));
    }
}

TEST_F(ShopTest, ArmorStopsChangingTheFireRateOnceItIsAtItsFastest) {
    gc::StoredSettings::SetInt(key::kCoin, 100);
    // At 0.09 the purchase still advances the text to 5 bps but leaves the stored rate alone. No
    // frame runs in this test, so the value set here is the one the purchase sees.
    pm->fireRate = 0.09f;
    uim->ArmorUpgrade();
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kFireRate), 0.5f);
    EXPECT_EQ(gc::StoredSettings::GetString(key::kArmorText), "5 bps");
    // Just above the limit the rate changes again. The result comes from the count, not from
    // 0.0901: this is the second purchase, so the count is 6 and 0.5 - 6 * 0.03 = 0.32.
    pm->fireRate = 0.0901f;
    uim->ArmorUpgrade();
    EXPECT_NEAR(gc::StoredSettings::GetFloat(key::kFireRate), 0.32f, 1e-6);
}

TEST_F(ShopTest, StaminaChangesOnlyItsOwnKeysAndTheBalance) {
    gc::StoredSettings::SetInt(key::kCoin, 5);
    const float fireRate = gc::StoredSettings::GetFloat(key::kFireRate);
    uim->StaminaUpgrade();
    EXPECT_EQ(Coins(), 4);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kStamina), 4);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kStaminaCount), 110.0f);
    EXPECT_EQ(gc::StoredSettings::GetString(key::kStaminaText), "110%");
    // The other two upgrades must still hold their seeded prices and counts.
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kArmor), 1);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kPower), 1);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kArmorCount), 4.0f);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kPowerCount), 100.0f);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kFireRate), fireRate);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kDamage), 1.0f);
}

}  // namespace
}  // namespace game::testing

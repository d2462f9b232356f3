#include <charconv>
#include <cmath>
#include <string>

#include "level/UIManager.h"
#include "player/PlayerManager.h"
#include "state/stored_progress.h"

namespace game {
namespace {

// A count in the shortest form that reads back the same: whole counts print without a point.
std::string CountText(float count) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, count);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

bool UIManager::Pay(std::string_view priceKey) {
    // The lock marker hides at a balance equal to the price, so that balance must buy it too.
    const int coins = gc::StoredSettings::GetInt(key::kCoin);
    const int price = gc::StoredSettings::GetInt(priceKey);
    if (coins - price < 0) return false;
    gc::StoredSettings::SetInt(key::kCoin, coins - price);
    return true;
}

void UIManager::RaiseUpgrade(int& price, std::string_view priceKey, std::string_view countKey, float countStep,
                             std::string_view textKey, const char* suffix, const TextRef& priceLabel,
                             const TextRef& valueLabel) {
    price += kPriceStep;
    gc::StoredSettings::SetInt(priceKey, price);
    gc::StoredSettings::SetFloat(countKey, gc::StoredSettings::GetFloat(countKey) + countStep);
    gc::StoredSettings::SetString(textKey, CountText(gc::StoredSettings::GetFloat(countKey)) + suffix);
    valueLabel->text = gc::StoredSettings::GetString(textKey);
    priceLabel->text = std::to_string(gc::StoredSettings::GetInt(priceKey));
}

void UIManager::ArmorUpgrade() {
    if (!Pay(key::kArmor)) return;
    RaiseUpgrade(armorX, key::kArmor, key::kArmorCount, 1.0f, key::kArmorText, " bps", armorCoinText, armorText);
    if (PlayerManager::instance->fireRate > kFastestFireRate) {
        const float count = gc::StoredSettings::GetFloat(key::kArmorCount);
        gc::StoredSettings::SetFloat(key::kFireRate, count / -100.0f * 3.0f + 0.5f);
    }
}

void UIManager::PowerUpgrade() {
    if (!Pay(key::kPower)) return;
    RaiseUpgrade(powerX, key::kPower, key::kPowerCount, 10.0f, key::kPowerText, " %", powerCoinText, powerText);
    // One more point of bullet damage every tenth purchase.
    if (std::fmod(gc::StoredSettings::GetFloat(key::kPowerCount), 100.0f) == 0.0f)
        gc::StoredSettings::SetFloat(key::kDamage, gc::StoredSettings::GetFloat(key::kDamage) + 1.0f);
}

void UIManager::StaminaUpgrade() {
    if (!Pay(key::kStamina)) return;
    RaiseUpgrade(staminaX, key::kStamina, key::kStaminaCount, 10.0f, key::kStaminaText, "%", staminaCoinText,
                 staminaText);
}

}  // namespace game

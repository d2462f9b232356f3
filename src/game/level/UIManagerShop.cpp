#include <charconv>
#include <cmath>
#include <string>

#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/state/stored_progress.h"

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
    const int coins = game::StoredInt(key::kCoin);
    const int price = game::StoredInt(priceKey);
    const int left = SaturatingAdd(coins, -static_cast<long long>(price));
    if (left < 0) return false;
    gc::StoredSettings::SetInt(key::kCoin, left);
    return true;
}

void UIManager::RaiseUpgrade(int& price, std::string_view priceKey, std::string_view countKey, float countStep,
                             std::string_view textKey, const char* suffix, const TextRef& priceLabel,
                             const TextRef& valueLabel) {
    price = SaturatingAdd(price, kPriceStep);
    gc::StoredSettings::SetInt(priceKey, price);
    gc::StoredSettings::SetFloat(countKey, game::StoredFloat(countKey) + countStep);
    gc::StoredSettings::SetString(textKey, CountText(game::StoredFloat(countKey)) + suffix);
    valueLabel->text = gc::StoredSettings::GetString(textKey);
    priceLabel->text = std::to_string(game::StoredInt(priceKey));
}

void UIManager::ArmorUpgrade() {
    if (!Pay(key::kArmor)) return;
    RaiseUpgrade(armorX, key::kArmor, key::kArmorCount, 1.0f, key::kArmorText, " bps", armorCoinText, armorText);
    if (PlayerManager::instance->fireRate > kFastestFireRate) {
        const float count = game::StoredFloat(key::kArmorCount);
        gc::StoredSettings::SetFloat(key::kFireRate, count / -100.0f * 3.0f + 0.5f);
    }
}

void UIManager::PowerUpgrade() {
    if (!Pay(key::kPower)) return;
    RaiseUpgrade(powerX, key::kPower, key::kPowerCount, 10.0f, key::kPowerText, " %", powerCoinText, powerText);
    // One more point of bullet damage every tenth purchase.
    if (std::fmod(game::StoredFloat(key::kPowerCount), 100.0f) == 0.0f)
        gc::StoredSettings::SetFloat(key::kDamage, game::StoredFloat(key::kDamage) + 1.0f);
}

void UIManager::StaminaUpgrade() {
    if (!Pay(key::kStamina)) return;
    RaiseUpgrade(staminaX, key::kStamina, key::kStaminaCount, 10.0f, key::kStaminaText, "%", staminaCoinText,
                 staminaText);
}

}  // namespace game

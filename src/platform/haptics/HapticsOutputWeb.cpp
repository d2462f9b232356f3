// The browser's vibration: the Vibration API, where the device has one (phones; desktops ignore it).
#include <emscripten/html5.h>

#include "platform/haptics/Haptics.h"

namespace gc {

void HapticsOutput(const std::vector<int>& pattern) {
    std::vector<int> copy(pattern);
    emscripten_vibrate_pattern(copy.data(), static_cast<int>(copy.size()));
}

}  // namespace gc

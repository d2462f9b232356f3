/*
 * Answers the static time calls from the current engine's TimeState and keeps no copy here.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace gc {

double Time::time() { return Engine::Current().time().time; }
float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// A negative scale is stored as 0, so -0.5 pauses; there is no upper limit.
void Time::SetTimeScale(float s) { Engine::Current().time().timeScale = s < 0 ? 0 : s; }
long long Time::frameCount() { return Engine::Current().time().frameCount; }

}  // namespace gc

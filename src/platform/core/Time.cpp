/*
 * Static readers that let scripts see the current engine's clock and input without holding an
 * engine. The calls look up Engine::Current() anew, so nothing is cached here and a current engine
 * must exist.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace gc {

double Time::time() { return Engine::Current().time().time; }
float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// Clamps negative scales to 0, so -1 pauses rather than running time backwards.
void Time::SetTimeScale(float s) { Engine::Current().time().timeScale = s < 0 ? 0 : s; }
long long Time::frameCount() { return Engine::Current().time().frameCount; }

// Button 0 stands for the one pointer the engine tracks; other numbers report false.
bool Input::GetMouseButtonDown(int b) { return b == 0 && Engine::Current().input().pointerDown; }
bool Input::GetMouseButton(int b) { return b == 0 && Engine::Current().input().pointerHeld; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && Engine::Current().input().pointerUp; }
Vec2 Input::mousePosition() { return Engine::Current().input().pointerPosition; }
// "Fire1" is the one name known here, and other names read as not held.
bool Input::GetButton(std::string_view name) {
    return name == "Fire1" && Engine::Current().input().fire1;
}
bool Input::anyKeyDown() { return Engine::Current().input().keyDown; }
int Input::screenWidth() { return Engine::Current().input().screenWidth; }
int Input::screenHeight() { return Engine::Current().input().screenHeight; }

}  // namespace gc

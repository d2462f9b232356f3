/*
 * Each query reads the current engine's input state at the moment of the call and keeps nothing
 * here. Only button 0, the pointer, and the name "Fire1" are answered; any other button or name
 * reads as false.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"

namespace gc {

bool Input::GetMouseButtonDown(int b) { return b == 0 && Engine::Current().input().pointerDown; }
bool Input::GetMouseButton(int b) { return b == 0 && Engine::Current().input().pointerHeld; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && Engine::Current().input().pointerUp; }
Vec2 Input::mousePosition() { return Engine::Current().input().pointerPosition; }
bool Input::GetButton(std::string_view name) {
    return name == "Fire1" && Engine::Current().input().fire1;
}
bool Input::anyKeyDown() { return Engine::Current().input().keyDown; }
int Input::screenWidth() { return Engine::Current().input().screenWidth; }
int Input::screenHeight() { return Engine::Current().input().screenHeight; }

}  // namespace gc

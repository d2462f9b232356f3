#include "game/effects/CoinCollect.h"

#include "platform/tween/Tween.h"
#include "platform/ui/UiRect.h"

namespace game {

void CoinCollect::OnFirstFrame() {
    if (!cam) cam = gc::Camera::main();
}

// The counter's screen point. A UI element's transform holds only an offset from its layout,
// so for one the centre of its laid-out rect, in window pixels, is its screen position; any
// other object gives its world x and y as they are.
gc::Vec3 CoinCollect::CounterOnScreen() const {
    const gc::GameObject* counter = target.Get();
    if (!counter) return {};
    if (const auto* rect = counter->GetComponent<gc::UiRect>()) {
        const gc::Vec2 c = rect->ScreenRect().center();
        return {c.x, c.y, 0};
    }
    return counter->transform().position();
}

gc::Vec3 CoinCollect::EndPoint() const {
    gc::Camera* camera = cam ? cam.Get() : gc::Camera::main();
    const gc::Vec3 screen = CounterOnScreen();
    if (!camera) return screen;
    const float depth = -camera->transform()->position().z;
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

void CoinCollect::StartCoinMovie(gc::Vec3 _intial) {
    const gc::GameObject* tmpl = coinTemplate.Get();
    if (!tmpl) return;
    const gc::Vec3 end = EndPoint();
    gc::GameObject* coin = gc::Engine::Current().world().Clone(*tmpl, transform());
    StartSequence(MoveCoin(coin, _intial, end));
}

gc::Sequence CoinCollect::MoveCoin(gc::Ref<gc::GameObject> obj, gc::Vec3 startPos, gc::Vec3 endPos) {
    float p = 0;
    do {
        gc::GameObject* coin = obj.Get();
        if (!coin) co_return;  // removed by someone else mid-flight
        p += speed * gc::Time::deltaTime();
        coin->transform().SetPosition(p >= 1 ? endPos : gc::Lerp(startPos, endPos, gc::Clamp01(p)));
        // A fresh shrink every step: each starts from the scale reached so far.
        gc::Tween::ScaleTo(coin->transform(), 0.0f, kShrinkSeconds);
        co_await gc::EndOfFrame();
    } while (p < 1);
    co_await gc::NextFrame();
    if (gc::GameObject* coin = obj.Get()) gc::Engine::Current().world().Destroy(coin);
}

}  // namespace game

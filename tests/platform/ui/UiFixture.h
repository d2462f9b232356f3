#pragma once
// A canvas in a window of a chosen size, with a pointer the test moves.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"

namespace gc::test {

struct PointerFeed : InputFeed {
    bool held = false;
    Vec2 position;
    int width = 540, height = 960;
    void Sample(long long, RawInput& raw) override {
        raw.pointerHeld = held;
        raw.pointerPosition = position;
        raw.screenWidth = width;
        raw.screenHeight = height;
    }
};

struct UiFixture : ::testing::Test {
    Engine engine;
    UiSystem ui{engine};
    PointerFeed feed;
    GameObject* canvasObject = engine.world().CreateObject("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();

    UiFixture() { engine.SetInputFeed(&feed); }

    void Window(int w, int h) {
        feed.width = w;
        feed.height = h;
        engine.Frame(1.0f / 60);  // the size reaches the input state
    }
    // An element under `parent` (the canvas by default), anchored at a point of the parent.
    UiRect* Element(const char* name, Vec2 anchor, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = engine.world().CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* r = o->AddComponent<UiRect>();
        r->SetAnchors(anchor, anchor);
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return r;
    }
    void Down(Vec2 px) {
        feed.held = true;
        feed.position = px;
        engine.Frame(1.0f / 60);
    }
    void Up(Vec2 px) {
        feed.held = false;
        feed.position = px;
        engine.Frame(1.0f / 60);
    }
    void Tap(Vec2 px) {
        Down(px);
        Up(px);
    }
};

}  // namespace gc::test

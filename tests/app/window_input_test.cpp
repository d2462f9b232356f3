// The window's pointer: a touch or click whose down and up both arrive before the next frame
// samples the input still reaches the game as held for one frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/Window.h"

namespace gc {
namespace {

struct WindowInput : ::testing::Test {
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    static void Finger(Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    }
    static void Button(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&e);
    }
    bool HeldAfterPump(Window& w) {
        w.Pump();
        RawInput raw;
        w.Sample(0, raw);
        EXPECT_EQ(raw.pointerHeld, raw.fire1);
        return raw.pointerHeld;
    }
};

TEST_F(WindowInput, ATapWithinOneFrameIsHeldForThatFrameOnly) {
    Window w;
    Finger(SDL_FINGERDOWN, 3);
    Finger(SDL_FINGERUP, 3);
    EXPECT_TRUE(HeldAfterPump(w));
    EXPECT_FALSE(HeldAfterPump(w));

    Button(SDL_MOUSEBUTTONDOWN);
    Button(SDL_MOUSEBUTTONUP);
    EXPECT_TRUE(HeldAfterPump(w));
    EXPECT_FALSE(HeldAfterPump(w));
}

TEST_F(WindowInput, AHeldTouchStaysHeldUntilItsFingerLifts) {
    Window w;
    Finger(SDL_FINGERDOWN, 1);
    EXPECT_TRUE(HeldAfterPump(w));
    Finger(SDL_FINGERDOWN, 2);  // a second finger neither holds nor releases
    Finger(SDL_FINGERUP, 2);
    EXPECT_TRUE(HeldAfterPump(w));
    EXPECT_TRUE(HeldAfterPump(w));
    Finger(SDL_FINGERUP, 1);
    EXPECT_FALSE(HeldAfterPump(w));
}

}  // namespace
}  // namespace gc

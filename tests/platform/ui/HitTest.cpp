// Pointer hit testing: the topmost raycast target takes the press; buttons call operations.
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/UiFixture.h"

namespace gc::test {
namespace {

class Menu : public Behaviour {
public:
    static constexpr const char* kTypeName = "Menu";
    int goes = 0;
    std::vector<std::string> pointer;
    void Go() { ++goes; }
    void Bind(Bindings& b) override { b.Op("Go", &Menu::Go); }
    void OnPointerPress() override { pointer.push_back("press"); }
    void OnPointerRelease() override { pointer.push_back("release"); }
};

class Hider : public Behaviour {
public:
    static constexpr const char* kTypeName = "Hider";
    void OnPointerRelease() override { gameObject()->SetActive(false); }
};

struct ButtonFixture : UiFixture {
    Menu* menu = engine.world().CreateObject("Menu")->AddComponent<Menu>();
    // A 300x120 button centred 400 units above the canvas centre, with a label on it.
    UiRect* play = Button("Play", {0, 400}, {300, 120});
    UiText* label = Label(play);

    UiRect* Button(const char* name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        UiRect* r = Element(name, {0.5f, 0.5f}, pos, size, parent);
        r->gameObject()->AddComponent<UiImage>();
        auto* b = r->gameObject()->AddComponent<UiButton>();
        b->target = menu->gameObject();
        b->operation = "Go";
        return r;
    }
    UiText* Label(UiRect* on) {
        UiRect* r = Element("Label", {0, 0}, {}, {}, on->gameObject());
        r->Fill();
        auto* t = r->gameObject()->AddComponent<UiText>();
        t->text = "PLAY";
        t->raycastTarget = true;  // even a catching label passes the press to its button
        return t;
    }
    // The window pixel of a canvas point, in the current window.
    Vec2 Px(Vec2 canvasUnits) { return canvas->CanvasToScreen(canvasUnits); }
    Vec2 PlayCentre() { return Px(canvas->rect().center() + Vec2{0, 400}); }
};

TEST_F(ButtonFixture, PressAndReleaseInvokesTheOperationInEveryWindow) {
    struct Case {
        int w, h;
        float match;
    };
    const Case windows[] = {{540, 960, 0}, {1080, 1920, 0}, {800, 600, 0.5f}};
    int expected = 0;
    for (const Case& c : windows) {
        canvas->match = c.match;
        Window(c.w, c.h);
        Vec2 centre = PlayCentre();
        Tap(centre);
        EXPECT_EQ(menu->goes, ++expected) << c.w << "x" << c.h;
        // Just outside the right edge (150 units from the centre) misses.
        Tap(centre + Vec2{151 * canvas->scaleFactor(), 0});
        EXPECT_EQ(menu->goes, expected) << c.w << "x" << c.h;
        Tap(centre + Vec2{149 * canvas->scaleFactor(), 0});
        EXPECT_EQ(menu->goes, ++expected) << c.w << "x" << c.h;
    }
    // In the 540x960 window the button spans x 195..345, y 620..680 in pixels.
    canvas->match = 0;
    Window(540, 960);
    Tap({196, 621});
    Tap({344, 679});
    Tap({194, 650});
    Tap({270, 681});
    EXPECT_EQ(menu->goes, expected + 2);
}

TEST_F(ButtonFixture, PressAndReleaseReachTheElementAndTheInputState) {
    Window(540, 960);
    GameObject* button = play->gameObject();
    Down(PlayCentre());
    ASSERT_EQ(engine.input().uiPressed.size(), 1u);
    EXPECT_EQ(engine.input().uiPressed[0], button->GetHandle());  // the button, not its label
    EXPECT_TRUE(button->GetComponent<UiButton>()->pressedLook());
    EXPECT_EQ(ui.pressed(), button);
    Up(PlayCentre());
    ASSERT_EQ(engine.input().uiReleased.size(), 1u);
    EXPECT_EQ(engine.input().uiReleased[0], button->GetHandle());
    EXPECT_FALSE(button->GetComponent<UiButton>()->pressedLook());
    EXPECT_EQ(menu->goes, 1);

    // Scripts on the element get the pointer callbacks; released elsewhere, no click.
    auto* script = button->AddComponent<Menu>();
    Down(PlayCentre());
    Up({10, 10});
    EXPECT_EQ(script->pointer, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(engine.input().uiReleased.size(), 1u);
    EXPECT_EQ(menu->goes, 1);
}

TEST_F(ButtonFixture, CoveredInactiveAndDisabledButtonsAreNotPressed) {
    Window(540, 960);
    // A lock overlay drawn over the button (a later sibling) takes the press.
    UiRect* lock = Element("Lock", {0.5f, 0.5f}, {0, 400}, {320, 140});
    lock->gameObject()->AddComponent<UiImage>()->color = Color(0, 0, 0, 0.5f);
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 0);
    ASSERT_EQ(engine.input().uiReleased.size(), 1u);
    EXPECT_EQ(engine.input().uiReleased[0], lock->gameObject()->GetHandle());
    // An overlay that does not catch the pointer lets it through.
    lock->gameObject()->GetComponent<UiImage>()->raycastTarget = false;
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 1);
    // A later sibling covers the button until the button is moved after it.
    lock->gameObject()->SetActive(false);
    UiRect* back = Element("Back", {0.5f, 0.5f}, {0, 400}, {500, 500});
    back->gameObject()->AddComponent<UiImage>();
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 1);
    play->gameObject()->transform().SetParent(nullptr, false);
    play->gameObject()->transform().SetParent(&canvasObject->transform(), false);
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 2);

    // Inactive: never hit, and what is under it gets the press instead.
    play->gameObject()->SetActive(false);
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 2);
    EXPECT_EQ(engine.input().uiReleased.at(0), back->gameObject()->GetHandle());
    play->gameObject()->SetActive(true);
    // Not interactable: pressed as an element, but no click.
    play->gameObject()->GetComponent<UiButton>()->interactable = false;
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 2);
    EXPECT_FALSE(play->gameObject()->GetComponent<UiButton>()->pressedLook());
}

TEST_F(ButtonFixture, LaterCanvasAndSortingOrderDrawOnTop) {
    Window(540, 960);
    GameObject* popupCanvas = engine.world().CreateObject("Popup");
    Canvas* popup = popupCanvas->AddComponent<Canvas>();
    UiRect* shade = Element("Shade", {0, 0}, {}, {}, popupCanvas);
    shade->Fill();
    shade->gameObject()->AddComponent<UiImage>();
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 0);
    popup->sortingOrder = -1;
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 1);
    ASSERT_EQ(ui.Elements().size(), 3u);
    EXPECT_EQ(ui.Elements()[0], shade);
}

TEST_F(ButtonFixture, ReleaseCallbacksThatHideTheButtonCancelTheClick) {
    Window(540, 960);
    play->gameObject()->AddComponent<Hider>();
    Tap(PlayCentre());
    EXPECT_EQ(menu->goes, 0);
}

TEST_F(ButtonFixture, ScriptTargetListenersAndMissingOperations) {
    Window(540, 960);
    auto* button = play->gameObject()->GetComponent<UiButton>();
    auto* other = engine.world().CreateObject("Other")->AddComponent<Menu>();
    button->targetScript = other;
    int heard = 0;
    button->AddListener([&] { ++heard; });
    EXPECT_EQ(ui.PressAt(PlayCentre()), play->gameObject());
    EXPECT_EQ(other->goes, 1);
    EXPECT_EQ(menu->goes, 0);
    EXPECT_EQ(heard, 1);
    Log::Clear();
    button->operation = "Leave";
    ui.PressAt(PlayCentre());
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(Log::Contains("button Canvas/Play: no operation \"Leave\" on its target"));
    EXPECT_EQ(ui.PressAt({1, 1}), nullptr);
}

TEST_F(ButtonFixture, RoundImagesCatchOnlyInsideTheirDisc) {
    Window(1080, 1920);
    UiRect* coin = Element("Coin", {0, 0}, {100, 100}, {100, 100});
    coin->gameObject()->AddComponent<UiImage>()->circle = true;
    EXPECT_EQ(ui.HitTest({100, 100}), coin->gameObject());
    EXPECT_EQ(ui.HitTest({145, 100}), coin->gameObject());
    EXPECT_EQ(ui.HitTest({140, 140}), nullptr);  // in the square's corner
}

}  // namespace
}  // namespace gc::test

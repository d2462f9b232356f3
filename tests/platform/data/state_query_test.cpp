// Queries by name, as the browser page and the input scripts ask them of a running game.
#include "platform/data/StateQuery.h"

#include "platform/ui/UiFixture.h"

namespace gc::test {
namespace {
using nlohmann::json;

// Gives the field queries something to read. 2.5 is exact in binary, so the float compares equal
// to the parsed JSON number.
class Speedo : public Behaviour {
public:
    static constexpr const char* kTypeName = "Speedo";
    float speed = 2.5f;
    void Fields(FieldVisitor& v) override { v("speed", speed); }
};

struct QueryFixture : UiFixture {
    // Anchored at the canvas middle, so pos is an offset from there; the locate check below relies
    // on this.
    UiRect* Button(const char* name, Vec2 pos) {
        UiRect* r = Element(name, {0.5f, 0.5f}, pos, {300, 120});
        r->gameObject()->AddComponent<UiButton>();
        return r;
    }
};

TEST_F(QueryFixture, AnswersByPathAndLeavesWhatIsNotThereEmpty) {
    Window(540, 960);
    Button("Play", {0, 400});
    Button("Hidden", {0, 0})->gameObject()->SetActive(false);
    Button("Locked", {0, -400})->gameObject()->GetComponent<UiButton>()->interactable = false;
    // Two objects share a name on purpose: the bare path means the first, which has no Speedo, and
    // Crate[1] means the second, which has one.
    engine.world().CreateObject("Crate");
    GameObject* crate = engine.world().CreateObject("Crate");
    crate->AddComponent<Speedo>();
    crate->transform().SetPosition({1, 2, 3});
    engine.Frame(1.0f / 60);

    const json a = QueryState(engine, json::parse(R"({
        "active": ["Canvas/Play", "Canvas/Hidden", "Nowhere"],
        "count": ["Crate", "Nowhere"],
        "fields": [["Crate[1]", "Speedo", "speed"], ["Crate[1]", "Speedo", "nothing"], ["Crate", "Speedo", "speed"]],
        "locate": ["Canvas/Play", "Crate", "Nowhere"],
        "positions": ["Crate[1]", "Nowhere"],
        "buttons": true})"));

    EXPECT_EQ(a["active"], json::parse(R"({"Canvas/Play": true, "Canvas/Hidden": false, "Nowhere": false})"));
    EXPECT_EQ(a["count"], json::parse(R"({"Crate": 2, "Nowhere": 0})"));
    // A missing field and a missing component both answer null, under a key joined with dots, so
    // every question still gets an entry.
    EXPECT_EQ(a["fields"], json::parse(R"({"Crate[1].Speedo.speed": 2.5, "Crate[1].Speedo.nothing": null,
                                           "Crate.Speedo.speed": null})"));
    // Worked out through the canvas, with the offset Play was given, so no screen scale is written
    // into the test.
    const Vec2 play = canvas->CanvasToScreen(canvas->rect().center() + Vec2{0, 400});
    // Crate exists but is no UI element, so it answers null just as an unknown name does.
    EXPECT_EQ(a["locate"], (json{{"Canvas/Play", {play.x, play.y}}, {"Crate", nullptr}, {"Nowhere", nullptr}}));
    Vec2 c;
    EXPECT_TRUE(LocateUi(engine.world().Roots(), "Canvas/Play", c));
    EXPECT_EQ(c.x, play.x);
    EXPECT_EQ(c.y, play.y);
    EXPECT_FALSE(LocateUi(engine.world().Roots(), "Crate", c));
    // JSON integers and floats compare by value, so 1 matches a stored 1.0.
    EXPECT_EQ(a["positions"], json::parse(R"({"Crate[1]": [1, 2, 3], "Nowhere": null})"));
    // Only a button that takes a press now: not a hidden one, not one switched off.
    ASSERT_EQ(a["buttons"].size(), 1u);
    EXPECT_TRUE(a["buttons"].contains("Canvas/Play"));
    EXPECT_EQ(a["width"], 540);
    EXPECT_EQ(a["height"], 960);
}

}  // namespace
}  // namespace gc::test

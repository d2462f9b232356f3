// Scene and template files: every kind of field, references, templates, refused files, importers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Data.h"
#include "platform/data/JsonValues.h"
#include "probe.h"

namespace gc {
namespace {
using nlohmann::json;
using test::Probe;
using test::Target;

// Each test gets a new fixture and with it a new, empty engine. The probe classes are registered
// in SetUp, once the engine exists, because a file that names a component type the engine does not
// know is refused.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterProbes(); }
    Engine engine;
};

// Gives null for a null object as well as for a path that leads nowhere, so a test can check the
// result once.
GameObject* Child(GameObject* o, const char* path) {
    Transform* t = o ? o->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// "Dummy" is a root written after the references to it; "Hub/Arm" a child written after.
constexpr const char* kEveryKind = R"({"objects": [
  {"name": "Hub", "tag": "hub", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [{"type": "Probe", "flag": true, "count": -7, "speed": 2.5, "precise": 0.1,
     "label": "hello", "size": [4, 5], "offset": [1, 2, 3], "turn": [0, 90, 0], "tint": "#FF000080",
     "mode": "Jump", "layers": ["A", "C"], "buddy": "Hub/Arm", "target": "Dummy",
     "numbers": [1, 2, 3], "group": ["Dummy", "Hub/Arm", null]}],
   "children": [{"name": "Arm", "active": false, "position": [0, 1, 0]}]},
  {"name": "Dummy", "components": [{"type": "Target", "hp": 9}]}
]})";

// Loads one object that uses the field kinds, checks the live values, then the dump, and last
// feeds the dumped fields back in. Both references to "Dummy" and "Hub/Arm" stand in the text
// before those objects do, so they can only be filled in once the whole file has been read.
TEST_F(SceneFileTest, EveryKindOfFieldLoadsAndShowsInTheDump) {
    std::string err;
    ASSERT_TRUE(LoadSceneText(engine, kEveryKind, "every.json", &err)) << err;
    GameObject* hub = engine.world().FindObject("Hub");
    GameObject* dummy = engine.world().FindObject("Dummy");
    ASSERT_TRUE(hub && dummy);
    EXPECT_FALSE(hub->isTemplate());
    EXPECT_EQ(hub->tag(), "hub");
    EXPECT_EQ(hub->transform().localPosition(), (Vec3{1, 2, 3}));
    // Compared loosely because the angle has been through a quaternion and back.
    EXPECT_NEAR(hub->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(hub->transform().localScale(), (Vec3{2, 2, 2}));
    GameObject* arm = Child(hub, "Arm");
    ASSERT_TRUE(arm);
    EXPECT_FALSE(arm->activeSelf());

    auto* p = hub->GetComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->speed, 2.5f);
    // Fails if the number passes through a float on the way, which would make it about
    // 0.1000000015.
    EXPECT_EQ(p->precise, 0.1);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->size, (Vec2{4, 5}));
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    EXPECT_NEAR(p->turn.EulerAngles().y, 90, 1e-3);
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, a little over a half.
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(p->mode, test::Mode::Jump);
    EXPECT_EQ(p->layers, test::kLayerA | test::kLayerC);
    // References point at the live copies, not at the file's temporary templates.
    EXPECT_EQ(p->buddy.Get(), arm);
    EXPECT_EQ(p->target.Get(), dummy->GetComponent<Target>());
    EXPECT_EQ(p->target->hp, 9);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    // The null in the file keeps its place as an empty reference. Dropping it would leave two
    // entries and shift whatever came after.
    ASSERT_EQ(p->group.size(), 3u);
    EXPECT_EQ(p->group[0].Get(), dummy);
    EXPECT_EQ(p->group[1].Get(), arm);
    EXPECT_FALSE(p->group[2]);
    EXPECT_FALSE(p->spawn);
    EXPECT_EQ(p->untouched, 42);  // not in the file: the constructor's value

    json dump = DumpState(engine);
    const json& fields = dump["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(dump["objects"][0]["path"], "Hub");
    EXPECT_EQ(fields["buddy"], "Hub/Arm");
    // The field holds a component, but it is written as the path of the object that carries it,
    // the same form the file uses.
    EXPECT_EQ(fields["target"], "Dummy");
    EXPECT_EQ(fields["group"], json::parse(R"(["Dummy", "Hub/Arm", null])"));
    EXPECT_EQ(fields["mode"], "Jump");
    EXPECT_EQ(fields["layers"], json::parse(R"(["A", "C"])"));
    EXPECT_EQ(fields["numbers"], json::parse("[1, 2, 3]"));
    EXPECT_EQ(fields["speed"], 2.5);
    EXPECT_EQ(fields["label"], "hello");
    EXPECT_EQ(fields["spawn"], nullptr);
    EXPECT_EQ(fields["untouched"], 42);

    // The dump's fields are themselves a valid component entry that reads back the same.
    json doc = json::parse(kEveryKind);
    // A copy, as "type" has to be added: the loader needs it to pick the class, and the dump keeps
    // it outside the fields.
    json entry = fields;
    entry["type"] = "Probe";
    doc["objects"][0]["components"][0] = entry;
    // A second engine, so that "Hub" is found in the reloaded scene and not among the objects of
    // the first load.
    Engine again;
    test::RegisterProbes();  // each engine knows the classes registered with it
    ASSERT_TRUE(LoadSceneText(again, doc.dump(), "again.json", &err)) << err;
    auto* q = again.world().FindObject("Hub")->GetComponent<Probe>();
    json reread = DumpFields(again, *q);
    reread.erase("turn");  // Euler degrees need not come back bit for bit
    json original = fields;
    original.erase("turn");
    EXPECT_EQ(reread, original);
}

// Adds a folder on disk laid out as InstallAssets expects it. The process id and the test's name
// are part of the folder's name, so tests running side by side do not write into or remove each
// other's files.
class AssetDirTest : public SceneFileTest {
protected:
    void SetUp() override {
        // Without this call the probe classes would not be registered and the files using them
        // would be refused.
        SceneFileTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("gatecrash_data_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next line loads it. `rel` must lie in a folder SetUp has made.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    std::filesystem::path dir_;
};

// Follows one template through its three uses: as a target of references, as a placed copy, and as
// a copy with overrides. What matters throughout is whether a reference ends at the template or at
// the copy.
TEST_F(AssetDirTest, TemplatesAreReferencedPlacedAndOverridden) {
    Write("scenes/build.json", R"({"scenes": ["main.json"]})");
    // The coin refers to itself: a copy of it refers to the copy.
    Write("templates/Coin.json", R"({"name": "Coin", "components": [
        {"type": "Probe", "label": "coin", "count": 1, "spawn": {"template": "Coin"}, "buddy": "Coin/Sparkle"}],
        "children": [{"name": "Sparkle", "position": [0, 0.5, 0]}]})");
    Write("scenes/main.json", R"({"objects": [
        {"name": "Hub", "components": [{"type": "Probe", "spawn": {"template": "Coin"}}]},
        {"name": "Placed", "prefab": "Coin", "position": [3, 0, 0],
         "components": [{"type": "Probe", "count": 5}], "children": [{"name": "Extra"}]}]})");
    std::string err;
    ASSERT_TRUE(InstallAssets(engine, dir_.string(), &err)) << err;
    // 0 is the place in the list of build.json, not a name.
    ASSERT_TRUE(engine.scenes().LoadNow(0, &err)) << err;
    EXPECT_EQ(engine.scenes().activeIndex(), 0);

    GameObject* coin = engine.world().LoadTemplate("Coin");
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->isTemplate());
    EXPECT_EQ(coin->GetComponent<Probe>()->spawn.Get(), coin);

    GameObject* hub = engine.world().FindObject("Hub");
    // Hub is outside the template, so its reference stays on the template itself, the very object
    // LoadTemplate gives.
    EXPECT_EQ(hub->GetComponent<Probe>()->spawn.Get(), coin);

    GameObject* placed = engine.world().FindObject("Placed");
    ASSERT_TRUE(placed);
    EXPECT_FALSE(placed->isTemplate());
    EXPECT_EQ(placed->transform().position(), (Vec3{3, 0, 0}));
    auto* pp = placed->GetComponent<Probe>();
    EXPECT_EQ(pp->label, "coin");  // from the template
    EXPECT_EQ(pp->count, 5);       // overridden in place
    // The template's path begins with "Coin" while the copy is called "Placed", and still the
    // reference ends at the copy's own child.
    EXPECT_EQ(pp->buddy.Get(), Child(placed, "Sparkle"));
    // The template's reference to itself becomes a reference to the copy, unlike Hub's above.
    EXPECT_EQ(pp->spawn.Get(), placed);
    EXPECT_TRUE(Child(placed, "Extra"));
    // The Probe entry in the scene changed the Probe that came with the template. Had it been
    // added as a second one, the count would be 2 and `label` would be missing from one of them.
    EXPECT_EQ(placed->components().size(), 1u);

    json dump = DumpState(engine);
    // A reference to a template is dumped as an object with a "template" key, so it cannot be
    // mistaken for the path of a live object called "Coin".
    EXPECT_EQ(dump["objects"][0]["components"][0]["fields"]["spawn"], json::parse(R"({"template": "Coin"})"));
    EXPECT_EQ(dump["scene"], 0);
    EXPECT_EQ(dump["sceneName"], "main.json");
}

TEST_F(AssetDirTest, ABrokenTemplateFileIsNamedInTheError) {
    Write("scenes/build.json", R"({"scenes": ["main.json"]})");
    Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Probe", "speed": true}]})");
    Write("templates/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    std::string err;
    // Succeeds with two bad templates in the folder: they are refused only when a scene asks for
    // them.
    ASSERT_TRUE(InstallAssets(engine, dir_.string(), &err)) << err;
    EXPECT_FALSE(LoadSceneText(engine, R"({"objects": [{"name": "A", "prefab": "Bad"}]})", "a.json", &err));
    // The message nests: the scene file and object that asked, then in brackets the template file
    // with the object and field at fault.
    EXPECT_NE(err.find("a.json: A: prefab: unknown template \"Bad\" (templates/Bad.json: Bad: Probe.speed: expected a number, got true)"),
              std::string::npos) << err;
    EXPECT_FALSE(LoadSceneText(engine, R"({"objects": [{"name": "B", "prefab": "Loop"}]})", "b.json", &err));
    EXPECT_NE(err.find("contains itself"), std::string::npos) << err;
    EXPECT_TRUE(engine.world().Roots().empty());
}

// Notes when a scene's script is created and has its first frame.
struct WitnessEvent {
    // Equality lets whole lists be compared, and the stream operator makes a failed comparison
    // readable.
    std::string object, what;
    long long frame;
    bool operator==(const WitnessEvent&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const WitnessEvent& w) {
        return o << w.object << " " << w.what << " " << w.frame;
    }
};
// Outlives the engines, so each run has to clear it before the part it wants to measure.
std::vector<WitnessEvent> g_witnessed;

class Witness : public Behaviour {
public:
    static constexpr const char* kTypeName = "Witness";
    void OnCreate() override { Note("create"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override {}

private:
    void Note(const char* what) {
        g_witnessed.push_back({gameObject()->name(), what, Engine::Current().time().frameCount});
    }
};

// A scene big enough to be read in pieces: one object with many children referring to each
// other and to a template, then objects after it.
std::string BigScene() {
    std::string kids;
    // Each kid refers to the one seven places on, wrapping at the end: K0 to K7, K143 to K0. Most
    // of these point at a kid not yet read, which a reader working in pieces has to cope with.
    for (int i = 0; i < 150; ++i) {
        if (i) kids += ",\n";
        kids += R"({"name": "K)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                R"(, 0.25, -1.5], "components": [{"type": "Probe", "label": "kid \"quoted\" \\ )" +
                std::to_string(i) + R"(", "buddy": "Big/K)" + std::to_string((i + 7) % 150) +
                R"(", "numbers": [1, 20, -300], "spawn": {"template": "Gem"}}])" +
                (i % 50 == 0 ? R"(, "children": [{"name": "Deep", "prefab": "Gem"}])" : "") + "}";
    }
    // Tail comes after all the kids and refers back to the first object, to the last kid and to a
    // child that came from a template.
    return R"({"objects": [
      {"name": "Big", "tag": "big", "components": [{"type": "Witness"}], "children": [)" + kids + R"(]},
      {"name": "Tail", "components": [{"type": "Witness"}, {"type": "Probe", "buddy": "Big/K50/Deep",
       "group": ["Big", "Big/K149", null]}]}
    ]})";
}

// Runs the same switch with prepared loads on and off and expects the same progress, callbacks,
// dump and object count. The one permitted difference is when the template gets read.
TEST_F(AssetDirTest, AnAsyncLoadBuildsAheadAndEverythingStartsAtTheSwitchAsLoadedAtOnce) {
    Write("scenes/build.json", R"({"scenes": ["old.json", "new.json"]})");
    Write("scenes/old.json", R"({"objects": [{"name": "Old", "components": [{"type": "Witness"}]}]})");
    Write("scenes/new.json", BigScene());
    Write("templates/Gem.json", R"({"name": "Gem", "components": [{"type": "Probe", "count": 2, "buddy": "Gem"}]})");

    struct Run {
        std::vector<float> progress;  // before each frame until the switch
        std::vector<bool> templateRead, newSceneIn;
        std::vector<WitnessEvent> witnessed;
        json dump;
        size_t live = 0;
    };
    // Builds its own engine for each run, so nothing one run has read or made can help the other.
    auto run = [&](bool prepared) {
        Run r;
        Log::Clear();
        Engine e;
        test::RegisterProbes();
        ComponentRegistry::Register<Witness>();
        e.scenes().SetPreparedLoads(prepared);
        std::string err;
        EXPECT_TRUE(InstallAssets(e, dir_.string(), &err)) << err;
        EXPECT_TRUE(e.scenes().LoadNow(0, &err)) << err;
        // Drops Old's "create" from the load above, so the list starts with its first frame, in
        // frame 1.
        g_witnessed.clear();
        e.Frame(1.0f / 60);
        auto op = e.scenes().LoadAsync(1);
        // Progress is taken before each frame and the other two after it, so entry i of all three
        // belongs to the same frame. The limit of 10 ends the loop if the load never finishes.
        while (!op->isDone() && r.progress.size() < 10) {
            r.progress.push_back(op->progress());
            e.Frame(1.0f / 60);
            r.templateRead.push_back(e.world().TemplateKnown("Gem"));
            r.newSceneIn.push_back(e.world().FindObject("Tail") != nullptr);
        }
        for (int i = 0; i < 3; ++i) e.Frame(1.0f / 60);
        r.witnessed = g_witnessed;
        // Taken before the ten extra frames, at the same frame in both runs, as those are only
        // there for the object count.
        r.dump = DumpState(e);
        for (int i = 0; i < 10; ++i) e.Frame(1.0f / 60);  // what the load made for the switch is let go
        r.live = e.world().objects().LiveCount();
        return r;
    };
    const Run staged = run(true), atOnce = run(false);

    // The same progress and the same switch frame (frame 5: frame 1 ran before the request).
    EXPECT_EQ(staged.progress, (std::vector<float>{0, 0.3f, 0.6f, 0.9f}));
    EXPECT_EQ(staged.progress, atOnce.progress);
    // The request comes after frame 1, so the entries stand for frames 2 to 5 and the scene
    // arrives in frame 5.
    EXPECT_EQ(staged.newSceneIn, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(atOnce.newSceneIn, staged.newSceneIn);
    // The staged load read its template ahead of the switch; at once, only at the switch.
    ASSERT_EQ(staged.templateRead.size(), 4u);
    // Entry 2 is frame 4, the last one before the switch.
    EXPECT_TRUE(staged.templateRead[2]);
    EXPECT_EQ(atOnce.templateRead, (std::vector<bool>{false, false, false, true}));
    // Nothing of the new scene ran before the switch; creation there, first frames after.
    const std::vector<WitnessEvent> expected = {
        {"Old", "first", 1}, {"Big", "create", 5}, {"Tail", "create", 5}, {"Big", "first", 6}, {"Tail", "first", 6}};
    EXPECT_EQ(staged.witnessed, expected);
    EXPECT_EQ(atOnce.witnessed, expected);
    EXPECT_EQ(staged.dump, atOnce.dump);
    // Objects built for the preparation and not released would make the staged run's count higher.
    EXPECT_EQ(staged.live, atOnce.live);
    // Guards against two equal but nearly empty dumps. The file makes 155 objects: Big, 150 kids,
    // three called Deep, and Tail.
    EXPECT_GT(staged.dump["objects"].size(), 150u);
}

// The prepared load may find an error well before the switch, yet the player of the scene must see
// the same thing either way: the old scene goes, the load ends, and the log gives the same
// message.
TEST_F(AssetDirTest, AnAsyncLoadOfARefusedFileSaysWhatALoadAtOnceSays) {
    Write("scenes/build.json", R"({"scenes": ["old.json", "new.json"]})");
    Write("scenes/old.json", R"({"objects": [{"name": "Old"}]})");
    const std::string big = BigScene();
    // Between them the rows fail at different stages: in the JSON itself, at the top level, at a
    // component's type, and by nesting. The half scene starts out well formed, so a reader in
    // pieces has done much of its work before it meets the end.
    const std::string rows[] = {
        R"({"objects": [{"name": "A",, }]})",                            // malformed
        big.substr(0, big.size() / 2),                                    // cut short
        R"({"objects": [{"name": "A"}], "extra": 1})",                   // another key
        R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
        std::string(R"({"objects": [{"name": "B", "children": [)") + std::string(70, '[') + std::string(70, ']') + "]}]}",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text.substr(0, 80));
        Write("scenes/new.json", text);
        std::vector<std::string> said;
        // The order matters below: said[0] is the prepared load, said[1] the load at once.
        for (bool prepared : {true, false}) {
            Engine e;
            test::RegisterProbes();
            ComponentRegistry::Register<Witness>();
            e.scenes().SetPreparedLoads(prepared);
            std::string err;
            ASSERT_TRUE(InstallAssets(e, dir_.string(), &err)) << err;
            ASSERT_TRUE(e.scenes().LoadNow(0, &err)) << err;
            Log::Clear();
            auto op = e.scenes().LoadAsync(1);
            // A good scene switches in the fourth frame after the request, so six leave some room.
            for (int i = 0; i < 6 && !op->isDone(); ++i) e.Frame(1.0f / 60);
            EXPECT_TRUE(op->isDone());
            EXPECT_EQ(e.world().FindObject("Old"), nullptr);
            // An empty log gives an empty string, which then fails the prefix check below instead
            // of reading past the list.
            said.push_back(Log::Lines().empty() ? "" : Log::Lines().back());
        }
        // Searching backwards from position 0 can only match at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(said[0].rfind("scene load failed: new.json: ", 0), 0u) << said[0];
        EXPECT_EQ(said[0], said[1]);
    }
}

// Each row is one mistake and the error it must give. The engine already holds an object, so the
// test also sees whether a refused file disturbs what was there.
TEST_F(SceneFileTest, ARefusedFileGivesOneErrorAndChangesNothing) {
    std::string err;
    ASSERT_TRUE(LoadSceneText(engine, R"({"objects": [{"name": "Existing"}]})", "ok.json", &err)) << err;
    const std::vector<GameObject*> roots = engine.world().Roots();
    const size_t live = engine.world().objects().LiveCount();

    // Puts the given fields on a Probe two levels down, so the errors must carry the full path
    // "Vehicle/Cannon". "Other" has no components, which the row about a missing Target relies on.
    auto probeOn = [](const std::string& fields) {
        return R"({"objects": [{"name": "Vehicle", "children": [{"name": "Cannon",
                   "components": [{"type": "Probe", )" + fields + R"(}]}]}, {"name": "Other"}]})";
    };
    struct Row {
        std::string text, expected;
    };
    const Row rows[] = {
        {R"({"objects": [{"name": "A",, }]})", "bad.json: malformed JSON: "},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: A: unknown component type \"Nope\""},
        {probeOn(R"("sped": 1)"), "bad.json: Vehicle/Cannon: Probe.sped: unknown field"},
        {probeOn(R"("speed": "fast")"), "bad.json: Vehicle/Cannon: Probe.speed: expected a number, got \"fast\""},
        {probeOn(R"("numbers": [1, "x"])"), "Vehicle/Cannon: Probe.numbers[1]: expected an integer, got \"x\""},
        {probeOn(R"("buddy": "Vehicle/Nothing")"),
         "Vehicle/Cannon: Probe.buddy: no object at \"Vehicle/Nothing\" in this file"},
        {probeOn(R"("target": "Other")"), "Vehicle/Cannon: Probe.target: \"Other\" has no Target"},
        {probeOn(R"("mode": "Fly")"), "Vehicle/Cannon: Probe.mode: unknown name \"Fly\" (one of Idle, Run, Jump)"},
        {probeOn(R"("spawn": {"template": "Ghost"})"), "Vehicle/Cannon: Probe.spawn: unknown template \"Ghost\""},
        {R"({"objects": [{"name": "A", "colour": "red"}]})", "bad.json: A: unknown key \"colour\""},
        {std::string(200, '[') + std::string(200, ']'), "bad.json: nested deeper than 64 levels"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Otherwise the message of an earlier row could satisfy this one.
        err.clear();
        EXPECT_FALSE(LoadSceneText(engine, row.text, "bad.json", &err));
        EXPECT_NE(err.find(row.expected), std::string::npos) << err;
        // Compares pointers: the same objects must still be there, not equal ones made again.
        EXPECT_EQ(engine.world().Roots(), roots);
        EXPECT_EQ(engine.world().objects().LiveCount(), live);  // the file's temporary templates are gone too
    }
}

// The three rows of art hold 2, 4 and 4 filled cells, hence ten cubes. A dot leaves its cell
// empty.
TEST_F(SceneFileTest, PixelArtMakesOneCubePerCellOnACentredGrid) {
    std::vector<std::pair<Color, bool>> made;
    // Stands in for whatever gives a cell its looks, and records the colour and collider flag of
    // each call in the order the cells are made.
    SetCellFactory(engine, [&](GameObject&, Color c, bool collider) { made.push_back({c, collider}); });
    std::string err;
    ASSERT_TRUE(LoadSceneText(engine, R"({"objects": [{"name": "Boss1", "importer": "pixel-art",
        "art": ["..RR..", ".RYYR.", "RR..RR"], "palette": {"R": "#e53935", "Y": "#fdd835"},
        "cube": 0.5, "tag": "pixel", "collider": true, "position": [0, 10, 0]}]})", "boss.json", &err))
        << err;
    GameObject* boss = engine.world().FindObject("Boss1");
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->transform().childCount(), 10);
    for (Transform* c : boss->transform().children()) {
        EXPECT_EQ(c->gameObject()->tag(), "pixel");
        EXPECT_EQ(c->localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    }
    // Six columns, three rows, the first row on top.
    EXPECT_EQ(Child(boss, "Cell_0_2")->transform().position(), (Vec3{-0.25f, 10.5f, 0}));
    EXPECT_EQ(Child(boss, "Cell_2_5")->transform().position(), (Vec3{1.25f, 9.5f, 0}));
    EXPECT_EQ(Child(boss, "Cell_1_0"), nullptr);
    ASSERT_EQ(made.size(), 10u);
    // Cells are made row by row: two from row 0, then R and Y from row 1, so index 3 is the first
    // Y.
    EXPECT_EQ(made[3].first, Color::Hex(0xfdd835));  // row 1: R Y Y R
    EXPECT_TRUE(made[3].second);

    // A letter the palette lacks refuses the file, and the error names the row of the art it
    // stands in.
    EXPECT_FALSE(LoadSceneText(engine, R"({"objects": [{"name": "B", "importer": "pixel-art",
        "art": ["RX"], "palette": {"R": "#e53935"}}]})", "b.json", &err));
    EXPECT_NE(err.find("b.json: B: pixel-art.art[0]: no palette colour for 'X'"), std::string::npos) << err;
}

}  // namespace
}  // namespace gc

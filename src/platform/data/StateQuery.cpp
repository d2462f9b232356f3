/*
 * Answers small questions about the running game from one JSON query. QueryState takes the roots
 * once, then goes through the kinds of question in turn; each is optional, and one that isn't
 * asked leaves no section in the answer. Objects are found by path from those roots, field values
 * come from DumpFields, and UI positions from LocateUi, which can also be called by itself.
 */
#include "platform/data/StateQuery.h"

#include "platform/data/ObjectPath.h"
#include "platform/data/StateDump.h"
#include "platform/net/EventUploader.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

namespace gc {

bool LocateUi(const std::vector<GameObject*>& roots, const std::string& path, Vec2& centre) {
    GameObject* o = FindByPath(roots, path);
    auto* r = o ? o->GetComponent<UiRect>() : nullptr;
    if (!r) return false;
    const Rect s = r->ScreenRect();
    // Half the size added to the corner: x 100, y 50, width 200, height 40 gives (200, 70).
    centre = {s.x + s.width * 0.5f, s.y + s.height * 0.5f};
    return true;
}

nlohmann::json QueryState(Engine& engine, const nlohmann::json& q) {
    nlohmann::json out;
    out["frame"] = engine.time().frameCount;
    out["scene"] = engine.scenes().activeIndex();
    out["timeScale"] = engine.time().timeScale;
    const std::vector<GameObject*> roots = engine.world().Roots();
    // An absent list counts as empty. Entries must be strings, since get throws on another type.
    for (const auto& key : q.value("stored", nlohmann::json::array()))
        out["stored"][key.get<std::string>()] = StoredSettings::GetInt(key.get<std::string>());
    for (const auto& path : q.value("active", nlohmann::json::array())) {
        GameObject* o = FindByPath(roots, path.get<std::string>());
        // A missing object answers false, just like an inactive one.
        out["active"][path.get<std::string>()] = o && o->activeInHierarchy();
    }
    for (const auto& name : q.value("count", nlohmann::json::array())) {
        int n = 0;
        // Only roots are counted, by exact name; objects below them are not looked at.
        for (GameObject* r : roots) n += r->name() == name.get<std::string>();
        out["count"][name.get<std::string>()] = n;
    }
    for (const auto& f : q.value("fields", nlohmann::json::array())) {
        // Each entry is [path, type, field]; at() throws when one of the three is missing.
        const std::string path = f.at(0), type = f.at(1), field = f.at(2);
        nlohmann::json value;
        if (GameObject* o = FindByPath(roots, path))
            for (auto& c : o->components())
                if (type == c->typeName()) {
                    // The first component with that type name answers. The value stays null when
                    // the object, the component or the field isn't there.
                    value = DumpFields(engine, *c).value(field, nlohmann::json());
                    break;
                }
        out["fields"][path + "." + type + "." + field] = value;
    }
    if (q.value("outbox", false))
        if (const auto* up = engine.Service<EventUploader>())
            out["outbox"] = {{"install", up->InstallId()}, {"last", up->LastSeq()}, {"delivered", up->Delivered()}};
    for (const auto& path : q.value("locate", nlohmann::json::array())) {
        // Stays null when the path leads to no UI element, so every path asked about still gets an
        // entry.
        nlohmann::json centre;
        Vec2 c;
        if (LocateUi(roots, path.get<std::string>(), c)) centre = {c.x, c.y};
        out["locate"][path.get<std::string>()] = centre;
    }
    for (const auto& path : q.value("positions", nlohmann::json::array())) {
        nlohmann::json at;
        if (GameObject* o = FindByPath(roots, path.get<std::string>())) {
            const Vec3 p = o->transform().position();
            at = {p.x, p.y, p.z};
        }
        out["positions"][path.get<std::string>()] = at;
    }
    if (q.value("buttons", false)) {
        // Made before the search, so that a screen with no button to press answers {} and not a
        // missing key.
        out["buttons"] = nlohmann::json::object();
        std::vector<UiButton*> buttons;
        for (GameObject* r : roots) r->GetComponentsInChildren<UiButton>(buttons);
        for (UiButton* b : buttons) {
            auto* r = b->gameObject()->GetComponent<UiRect>();
            if (!b->isActiveAndEnabled() || !b->interactable || !r) continue;
            const Rect s = r->ScreenRect();
            // The key is an indexed path, worked out against the same roots as in the dump.
            out["buttons"][IndexedPath(*b->gameObject(), roots)] = {s.x, s.y, s.width, s.height};
        }
    }
    out["width"] = engine.input().screenWidth;
    out["height"] = engine.input().screenHeight;
    return out;
}

}  // namespace gc

/*
 * Runs the life of scene objects and templates, from creation or cloning through activation to
 * destruction, and pools destroyed clones for reuse. A clone is built, registered in the handle
 * table and lists, filled with its fields and then activated by OnActiveChanged, which runs the
 * callbacks. DestroyTree goes the other way: callbacks first, then handles and lists, then the
 * memory or a pool. Callbacks can re-enter these methods, so DestroyTree and OnActiveChanged
 * change a component's flags before the callback they guard.
 */
#include "platform/core/ObjectWorld.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/FieldCopy.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/SequenceScheduler.h"

namespace gc {

namespace {
// Gives every reference field its name, for the MissingReference message.
class NameRefs : public FieldVisitor {
public:
    void Visit(const char*, bool&) override {}
    void Visit(const char*, int&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, double&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, Vec2&) override {}
    void Visit(const char*, Vec3&) override {}
    void Visit(const char*, Quat&) override {}
    void Visit(const char*, Color&) override {}
    void VisitEnum(const char*, int&, const EnumNames&) override {}
    // Empty on purpose: FieldVisitor's call operator sets the field name before it calls VisitRef.
    // References inside lists are not reached by this pass, as VisitList does not go into the
    // elements.
    void VisitRef(const char*, RefField) override {}
    void VisitList(const char*, ListAccess&) override {}
};

// Calls fn on a node before its children. Code that collects the nodes this way and walks them in
// reverse therefore meets children before their parents.
void PreOrder(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    // Children may be destroyed or reparented by callbacks: walk a copy.
    std::vector<Transform*> kids = o.transform().children();
    for (Transform* c : kids) PreOrder(*c->gameObject(), fn);
}
}  // namespace

void ObjectWorld::Register(GameObject& obj, int sceneId) {
    objects_.Add(&obj);
    // Serials only rise, so appending to the tag list below keeps it in creation order.
    obj.serial_ = nextSerial_++;
    obj.sceneId_ = sceneId;
    if (sceneId == kTemplateScene) {
        obj.isTemplate_ = true;
    } else {
        obj.live_ = true;
        auto& list = tags_[obj.tag_];
        list.objects.push_back(obj.GetHandle());
    }
    // Comes last because RegisterComponent reads isTemplate_ and live_, which are set above.
    for (auto& c : obj.components_) RegisterComponent(*c);
}

// Gives the component its handle and names its reference fields. Template components stop there;
// those of scene objects also join a script list for each callback their type has.
void ObjectWorld::RegisterComponent(Component& c) {
    objects_.Add(&c);
    NameRefs names;
    c.Fields(names);
    GameObject* o = c.gameObject();
    if (!o || o->isTemplate_) return;
    if (c.type_->isBehaviour) {
        // The entry pairs the pointer with the handle, so CompactScripts can tell a dead script
        // without touching its memory.
        ScriptEntry e{&static_cast<Behaviour&>(c), c.GetHandle()};
        const ComponentType& t = *c.type_;
        // Scripts with frame callbacks are queued here even if they have no first-frame callback
        // of their own. The others have no frame to wait for and count as done at once.
        if (t.hasFirstFrame || t.hasFrame || t.hasLateFrame) scripts_.firstFrame.push_back(e);
        else e.b->firstFrameDone_ = true;
        if (t.hasFrame) scripts_.frame.push_back(e);
        if (t.hasLateFrame) scripts_.lateFrame.push_back(e);
        if (t.hasPhysicsStep) scripts_.physicsStep.push_back(e);
        if (t.hasAppQuit) scripts_.appQuit.push_back(e);
        if (t.hasTriggerStay) scripts_.triggerStay.push_back(e);
    }
    // A component added to a live, active object at run time is created at once.
    if (o->live_ && o->activeInHierarchy_ && !c.created_ && !building_) {
        // Set before the callback, so that a change of activity made inside OnCreate does not
        // create the component a second time.
        c.created_ = true;
        Guarded(&c, "OnCreate", [&] { c.OnCreate(); });
        // Tested again because OnCreate may have disabled the component or deactivated its object.
        if (c.enabled_ && o->activeInHierarchy_) {
            c.activeCalled_ = true;
            Guarded(&c, "OnActivated", [&] { c.OnActivated(); });
        }
    }
}

GameObject* ObjectWorld::CreateObject(std::string name, Transform* parent) {
    auto* o = new GameObject(std::move(name));
    building_ = true;
    Register(*o, parent ? parent->gameObject()->sceneId_ : currentSceneId_);
    // Appending straight after Register keeps allObjects_ sorted by serial, which the binary
    // search in DestroyTree relies on.
    allObjects_.push_back(o);
    building_ = false;
    if (parent) {
        o->transform_.SetParent(parent, false);  // refreshes the active flag
    } else {
        o->activeInHierarchy_ = false;
        OnActiveChanged(*o);
    }
    return o;
}

// Templates go into templateRoots_ and not into allObjects_, so Roots, FindObject and UnloadScene
// do not see them.
GameObject* ObjectWorld::CreateTemplate(std::string name) {
    auto* o = new GameObject(std::move(name));
    Register(*o, kTemplateScene);
    templateRoots_.push_back(o);
    return o;
}

// Copies the tree's structure, not the component fields. It records template slot and clone object
// in map, and component pairs in comps, for Instantiate to finish the work. A tree passed as reuse
// must have passed SameShape, because its components and children are matched by index.
GameObject* ObjectWorld::CloneTree(const GameObject& tmpl, bool suffix, RemapMap& map,
                              std::vector<std::pair<Component*, Component*>>& comps, GameObject* reuse) {
    GameObject* o = reuse;
    if (reuse) {
        // A fresh object in the old one's memory, keeping its renewed components and children.
        auto components = std::move(reuse->components_);
        auto children = std::move(reuse->transform_.children_);
        // The destructor would free any components still owned here, so they were moved out first.
        reuse->~GameObject();
        ::new (static_cast<void*>(reuse)) GameObject(suffix ? tmpl.name_ + "(Clone)" : tmpl.name_);
        o->components_ = std::move(components);
        o->transform_.children_ = std::move(children);
    } else {
        o = new GameObject(suffix ? tmpl.name_ + "(Clone)" : tmpl.name_);
    }
    // The tag has to be in place before Register files the object under it.
    o->tag_ = tmpl.tag_;
    o->activeSelf_ = tmpl.activeSelf_;
    o->transform_.SetLocalPosition(tmpl.transform_.localPosition());
    o->transform_.SetLocalRotation(tmpl.transform_.localRotation());
    o->transform_.SetLocalScale(tmpl.transform_.localScale());
    map.emplace_back(tmpl.GetHandle().slot, o);
    for (size_t i = 0; i < tmpl.components_.size(); ++i) {
        const auto& c = tmpl.components_[i];
        Component* n = reuse ? o->components_[i].get() : c->type_->create();
        n->gameObject_ = o;
        n->type_ = c->type_;
        n->enabled_ = c->enabled_;
        if (!reuse) o->components_.emplace_back(n);
        comps.emplace_back(c.get(), n);
    }
    const auto& kids = tmpl.transform_.children();
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject* k = CloneTree(*kids[i]->gameObject(), false, map, comps,
                                  reuse ? o->transform_.children_[i]->gameObject() : nullptr);
        // A reused child was rebuilt at its old address, so the entry in children_ still fits and
        // just the parent link must be written again.
        k->transform_.parent_ = &o->transform_;
        if (!reuse) o->transform_.children_.push_back(&k->transform_);
    }
    return o;
}

// Compares component types in order and child counts, down the whole tree, and requires that every
// type can be renewed. A clone that lost one of two children fails and is not reused. Names, tags
// and field values are not compared, since cloning writes them again.
bool ObjectWorld::SameShape(const GameObject& tmpl, const GameObject& clone) {
    if (tmpl.components_.size() != clone.components_.size() ||
        tmpl.transform_.children_.size() != clone.transform_.children_.size())
        return false;
    for (size_t i = 0; i < tmpl.components_.size(); ++i)
        if (tmpl.components_[i]->type_ != clone.components_[i]->type_ || !tmpl.components_[i]->type_->renew) return false;
    for (size_t i = 0; i < tmpl.transform_.children_.size(); ++i)
        if (!SameShape(*tmpl.transform_.children_[i]->gameObject(), *clone.transform_.children_[i]->gameObject()))
            return false;
    return true;
}

// Returns the clone pooled last, or null when none fits. The first call for a template finds an
// empty pool, but the entry it makes is what lets PoolFor accept that clone later.
GameObject* ObjectWorld::TakeFromPool(const GameObject& tmpl) {
    auto& pool = pools_[&tmpl];  // also marks the template as having clones that may come back
    while (!pool.empty()) {
        GameObject* g = pool.back();
        pool.pop_back();
        if (SameShape(tmpl, *g)) return g;  // else the template changed since
        DeletePooled(g);
    }
    return nullptr;
}

// Returns the pool a destroyed tree may enter, or null when its memory is to be freed. Only a
// parentless clone root qualifies, so DestroyTree unlinks before it asks.
std::vector<GameObject*>* ObjectWorld::PoolFor(GameObject& root) {
    constexpr size_t kPoolCap = 256;  // per template: a boss's worth of cubes
    if (!poolClones_ || !root.clonedFrom_ || root.transform_.parent_) return nullptr;
    // Looks up by address alone. DropPool erases the entry when a template dies, so an entry must
    // be found before SameShape follows clonedFrom_.
    auto it = pools_.find(root.clonedFrom_);
    if (it == pools_.end() || it->second.size() >= kPoolCap || !SameShape(*root.clonedFrom_, root)) return nullptr;
    return &it->second;
}

// Only frees memory: DestroyTree ran the callbacks and removed the handles before the tree entered
// its pool.
void ObjectWorld::DeletePooled(GameObject* root) {
    std::vector<GameObject*> order;
    PreOrder(*root, [&](GameObject& g) { order.push_back(&g); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->transform_.children_.clear();
        delete *it;
    }
}

void ObjectWorld::DropPool(const GameObject* tmpl) {
    auto it = pools_.find(tmpl);
    if (it == pools_.end()) return;
    for (GameObject* g : it->second) DeletePooled(g);
    pools_.erase(it);
}

void ObjectWorld::DropPools() {
    for (auto& [tmpl, pool] : pools_)
        for (GameObject* g : pool) DeletePooled(g);
    pools_.clear();
}

// Switching off also erases the pool entries. After switching on again, a clone can return to a
// pool only once its template has been cloned anew.
void ObjectWorld::SetPoolClones(bool on) {
    poolClones_ = on;
    if (!on) DropPools();
}

// Works in passes over all roots: build the trees, register them, copy fields, place them, and
// activate last. Callbacks therefore start when every clone is complete and in position. Position
// and rotation are local to the parent, and null keeps the template's own.
std::vector<GameObject*> ObjectWorld::Instantiate(const std::vector<const GameObject*>& roots,
                                             bool suffix, Transform* parent,
                                             const Vec3* position, const Quat* rotation, bool pooled) {
    // One map serves all roots, so a reference from one root's tree into another's also leads to
    // the clone.
    RemapMap map;
    std::vector<std::pair<Component*, Component*>> comps;
    std::vector<GameObject*> out;
    for (const GameObject* r : roots) {
        bool pool = pooled && poolClones_ && r->isTemplate_;
        GameObject* o = CloneTree(*r, suffix, map, comps, pool ? TakeFromPool(*r) : nullptr);
        if (pool) o->clonedFrom_ = r;
        out.push_back(o);
    }
    // Component pairs are mapped after the objects exist, so references re-point into the clone.
    for (auto& [from, to] : comps) map.emplace_back(from->GetHandle().slot, to);
    // Sorted by slot for the binary search below. If a template object has slot 12 and its
    // component slot 13, references to them find their clones; a target in slot 40, outside the
    // tree, is returned unchanged.
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RemapFn remap = [&](Object* target) -> Object* {
        uint32_t slot = target->GetHandle().slot;
        auto it = std::lower_bound(map.begin(), map.end(), slot, [](const auto& e, uint32_t s) { return e.first < s; });
        return it != map.end() && it->first == slot ? it->second : target;
    };
    int scene = parent ? parent->gameObject()->sceneId_ : currentSceneId_;
    // While this is set, RegisterComponent runs no callbacks, so no OnCreate sees fields that are
    // not copied yet.
    building_ = true;
    for (GameObject* root : out)
        PreOrder(*root, [&](GameObject& g) {
            Register(g, scene);
            allObjects_.push_back(&g);
        });
    building_ = false;
    // Follows registration because a clone has no handle until then.
    for (auto& [from, to] : comps) CopyFields(*from, *to, remap);
    for (GameObject* root : out) {
        if (position) root->transform_.SetLocalPosition(*position);
        if (rotation) root->transform_.SetLocalRotation(*rotation);
        if (parent) {
            // Linked directly, without OnParentChanged, so activation waits for the loop after
            // this one.
            root->transform_.parent_ = parent;
            parent->children_.push_back(&root->transform_);
        }
    }
    for (GameObject* root : out) {
        root->activeInHierarchy_ = false;
        OnActiveChanged(*root);
    }
    return out;
}

void ObjectWorld::DestroyTemplate(GameObject* tmpl) {
    if (!tmpl) return;
    // Its descendants may have been made as template roots and parented later. One pass over
    // the list: a big template (pixel art) would make erasing object by object quadratic.
    std::unordered_set<const GameObject*> tree;
    PreOrder(*tmpl, [&](GameObject& g) { tree.insert(&g); });
    // Taken off the list before the memory goes, or Clear would meet the freed objects there.
    std::erase_if(templateRoots_, [&](GameObject* g) { return tree.count(g) != 0; });
    DestroyTree(tmpl, true);
}

void ObjectWorld::OnActiveChanged(GameObject& root) {
    // First settle every flag of the subtree, then run callbacks in tree order.
    std::vector<GameObject*> activated, deactivated;
    std::function<void(GameObject&, bool)> refresh = [&](GameObject& g, bool parentActive) {
        // An object is active only if it is live, switched on itself and under an active parent.
        // Switching off a parent thus turns its descendants off while their own activeSelf_ stays,
        // and switching it on brings them back.
        bool now = g.activeSelf_ && parentActive && g.live_;
        if (now != g.activeInHierarchy_) {
            g.activeInHierarchy_ = now;
            (now ? activated : deactivated).push_back(&g);
        }
        for (Transform* c : g.transform_.children()) refresh(*c->gameObject(), now);
    };
    Transform* p = root.transform_.parent();
    // A root has no parent to hold it back, so it counts as having an active one.
    refresh(root, p ? p->gameObject()->activeInHierarchy_ : true);

    for (GameObject* g : deactivated) {
        for (auto& c : g->components_) {
            // Sequences stop even for a script whose OnActivated has not run.
            if (c->type_->isBehaviour) scheduler_.Stop(static_cast<Behaviour&>(*c));
            if (c->activeCalled_) {
                c->activeCalled_ = false;
                Guarded(c.get(), "OnDeactivated", [&] { c->OnDeactivated(); });
            }
        }
    }
    for (GameObject* g : activated) {
        Handle gh = g->GetHandle();
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!objects_.Get(gh) || !g->activeInHierarchy_) break;
            // A raw pointer, since a callback that adds a component may move the vector's
            // elements. The added one was started by RegisterComponent, and its flags make this
            // loop pass over it.
            Component* c = g->components_[i].get();
            if (!c->created_) {
                c->created_ = true;
                Guarded(c, "OnCreate", [&] { c->OnCreate(); });
            }
            // OnCreate runs once in a component's life, OnActivated on each activation. A
            // component that disables itself in OnCreate is skipped here.
            if (c->enabled_ && !c->activeCalled_ && g->activeInHierarchy_) {
                c->activeCalled_ = true;
                Guarded(c, "OnActivated", [&] { c->OnActivated(); });
            }
        }
    }
}

// Expects obj.tag_ to hold the new tag already, which is why the old one is passed in.
void ObjectWorld::OnTagChanged(GameObject& obj, const std::string& oldTag) {
    auto it = tags_.find(oldTag);
    if (it != tags_.end()) {
        auto& v = it->second.objects;
        v.erase(std::remove(v.begin(), v.end(), obj.GetHandle()), v.end());
    }
    auto& list = tags_[obj.tag_].objects;
    // Keep creation order: insert before the first object created later.
    auto pos = std::find_if(list.begin(), list.end(), [&](Handle h) {
        auto* o = static_cast<GameObject*>(objects_.Get(h));
        return o && o->serial_ > obj.serial_;
    });
    // With serials 3, 8 and 12 in the list, an object with serial 9 goes in before 12. If none is
    // later, pos is the end.
    list.insert(pos, obj.GetHandle());
}

// Returns active objects in creation order, in one shared vector that the next call refills. Copy
// it to keep it longer.
const std::vector<GameObject*>& ObjectWorld::FindWithTag(std::string_view tag) {
    tagScratch_.clear();
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return tagScratch_;
    // Dead handles are dropped as objects die (DestroyTree), not here.
    for (Handle h : it->second.objects) {
        auto* o = static_cast<GameObject*>(objects_.Get(h));
        if (o && !o->destroyed_ && o->activeInHierarchy_) tagScratch_.push_back(o);
    }
    return tagScratch_;
}

// Finds the oldest object with exactly this name. Inactive objects count too, unlike in
// FindWithTag.
GameObject* ObjectWorld::FindObject(std::string_view name) const {
    for (GameObject* o : allObjects_)
        if (!o->destroyed_ && o->name_ == name) return o;
    return nullptr;
}

std::vector<GameObject*> ObjectWorld::Roots() const {
    std::vector<GameObject*> r;
    for (GameObject* o : allObjects_)
        if (!o->transform_.parent() && !o->destroyed_) r.push_back(o);
    std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
    return r;
}

void ObjectWorld::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->transform_.parent()) root = root->transform_.parent()->gameObject();
    // The whole tree is marked from its root, because UnloadScene looks at the root's scene alone.
    PreOrder(*root, [](GameObject& g) { g.sceneId_ = kKeptScene; });
}

void ObjectWorld::DestroyTree(GameObject* obj, bool unlink) {
    // Callbacks first, over the whole subtree, then the memory.
    std::vector<GameObject*> order;
    PreOrder(*obj, [&](GameObject& g) {
        if (!g.destroyed_) order.push_back(&g);
    });
    // Every flag is set before the first callback, so a DestroyNow on a member of this tree from
    // inside OnDestroyed returns at once.
    for (GameObject* g : order) g->destroyed_ = true;
    for (GameObject* g : order) {
        for (auto& c : g->components_) {
            if (c->type_->isBehaviour) scheduler_.Stop(static_cast<Behaviour&>(*c));
            // A component that was not created gets no OnDestroyed.
            if (c->created_) {
                c->created_ = false;
                Guarded(c.get(), "OnDestroyed", [&] { c->OnDestroyed(); });
            }
        }
    }
    if (unlink && obj->transform_.parent_) {
        auto& sib = obj->transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform_), sib.end());
        obj->transform_.parent_ = nullptr;
    }
    // Handles go after all callbacks, so during OnDestroyed the objects of the tree can still be
    // reached through them.
    for (GameObject* g : order) {
        for (auto& c : g->components_) objects_.Remove(c->GetHandle());
        objects_.Remove(g->GetHandle());
        if (g->live_) {
            // Dead handles go once they are half the list, so a tag nobody searches does not
            // grow for as long as the session runs.
            auto& tl = tags_[g->tag_];
            // With 40 handles in the list the sweep comes at the 21st death, as 42 > 40. With 20
            // it comes at the 17th, because the count must first pass 16.
            if (++tl.dead > 16 && tl.dead * 2 > tl.objects.size()) {
                std::erase_if(tl.objects, [&](Handle h) { return objects_.Get(h) == nullptr; });
                tl.dead = 0;
            }
        }
    }
    // The list is in creation order: each live object is found by its serial, not by a walk
    // over the whole list per destroyed object.
    for (GameObject* g : order) {
        // Templates are not in allObjects_.
        if (!g->live_) continue;
        auto it = std::lower_bound(allObjects_.begin(), allObjects_.end(), g->serial_,
                                   [](const GameObject* a, uint64_t serial) { return a->serial_ < serial; });
        if (it != allObjects_.end() && *it == g) allObjects_.erase(it);
        else std::erase(allObjects_, g);
    }
    listsDirty_ = true;
    if (!pools_.empty())
        for (GameObject* g : order)
            if (g->isTemplate_) DropPool(g);
    if (auto* pool = PoolFor(*obj)) {
        // Components go as they would with the memory, and fresh ones wait in it.
        for (GameObject* g : order)
            for (auto& c : g->components_) {
                // Read before renew, which puts a fresh component in the same memory.
                const ComponentType* type = c->type_;
                type->renew(c.get());
                c->type_ = type;  // for the shape check at reuse
            }
        pool->push_back(obj);
        return;
    }
    // Children are deleted with their parents; delete deepest first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->transform_.children_.clear();
        delete *it;
    }
}

// Null and objects already being destroyed are ignored, so callers need not check.
void ObjectWorld::DestroyNow(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    DestroyTree(obj, true);
}

// ---------------------------------------------------------------- templates and resources

void ObjectWorld::SetTemplateLoader(AssetLoader templates, AssetLoader resources) {
    // Results already kept by name stay, so a new loader is asked only for names not yet looked
    // up.
    templateLoader_ = std::move(templates);
    resourceLoader_ = std::move(resources);
}

GameObject* ObjectWorld::LoadTemplate(std::string_view name) {
    std::string key(name);
    if (auto it = templatesByName_.find(key); it != templatesByName_.end()) return it->second;
    // Without a loader no result is kept, so the name can still load once one is set.
    if (!templateLoader_) return nullptr;
    std::string err;
    GameObject* t = templateLoader_(name, &err);
    // A failure is kept too: a broken file is read and reported once, not on every use.
    templatesByName_[key] = t;
    if (!t) Log::Error(err.empty() ? "template not found: " + key : err);
    return t;
}

// Has its own map and loader, so a resource and a template may share a name.
GameObject* ObjectWorld::LoadResource(std::string_view name) {
    std::string key(name);
    if (auto it = resourcesByName_.find(key); it != resourcesByName_.end()) return it->second;
    if (!resourceLoader_) return nullptr;
    std::string err;
    GameObject* t = resourceLoader_(name, &err);
    // A failure is kept too: a broken file is read and reported once, not on every use.
    resourcesByName_[key] = t;
    if (!t) Log::Error(err.empty() ? "resource not found: " + key : err);
    return t;
}
void ObjectWorld::ProcessDestroys() {
    if (!componentDestroyQueue_.empty()) {
        std::vector<Handle> q;
        // Swapped out first, so that components queued by the callbacks below wait for the next
        // call.
        q.swap(componentDestroyQueue_);
        for (Handle h : q) {
            auto* c = static_cast<Component*>(objects_.Get(h));
            // A component queued twice, or gone with its object, no longer resolves.
            if (!c) continue;
            GameObject* g = c->gameObject();
            if (c->type_->isBehaviour) scheduler_.Stop(static_cast<Behaviour&>(*c));
            if (c->created_) Guarded(c, "OnDestroyed", [&] { c->OnDestroyed(); });
            // The handle is removed while the component still exists, since the erase below frees
            // it.
            objects_.Remove(h);
            listsDirty_ = true;
            std::erase_if(g->components_, [&](auto& p) { return p.get() == c; });
        }
    }
    if (destroyQueue_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> keep;
    // An object due at 2.0 goes once the time is 2.0 or short of it by no more than kTimeEpsilon.
    for (auto& d : destroyQueue_) (d.due <= time_.time + kTimeEpsilon ? due : keep).push_back(d);
    // The queue is settled before any callback runs, so new requests made in OnDestroyed are kept
    // for a later call.
    destroyQueue_.swap(keep);
    for (auto& d : due) DestroyNow(static_cast<GameObject*>(objects_.Get(d.object)));
}

void ObjectWorld::CompactScripts() {
    if (!listsDirty_) return;
    ScriptLists& s = scripts_;
    // A renewed component may sit at the same address, but the old handle no longer resolves, so
    // its old entry goes too. This erases in place and must not run while one of these lists is
    // being walked.
    for (auto* l : {&s.firstFrame, &s.frame, &s.lateFrame, &s.physicsStep, &s.appQuit, &s.triggerStay})
        std::erase_if(*l, [&](const ScriptEntry& e) { return objects_.Get(e.h) != e.b; });
    listsDirty_ = false;
}

void ObjectWorld::UnloadScene() {
    for (GameObject* root : Roots())
        if (root->sceneId_ != kKeptScene) DestroyNow(root);
    destroyQueue_.clear();
}

void ObjectWorld::Clear() {
    DropPools();
    // Switched off before the trees are destroyed, so DestroyTree frees them instead of filling
    // the pools again.
    poolClones_ = false;
    for (GameObject* root : Roots()) DestroyTree(root, false);
    // Collected before any is destroyed: a parented template is freed with its root, and asking it
    // for its parent afterwards would read freed memory.
    std::vector<GameObject*> templates;
    for (GameObject* t : templateRoots_)
        if (!t->transform_.parent()) templates.push_back(t);
    for (GameObject* t : templates) DestroyTree(t, false);
    templateRoots_.clear();
}

}  // namespace gc

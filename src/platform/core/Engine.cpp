#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/core/FieldCopy.h"

namespace gc {

namespace {
// The engine whose objects Refs and the scripts' shared instances resolve in: the newest live
// one, or the one a Scope names. The live engines, to fall back on whichever remains.
Engine* g_current = nullptr;
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}
// `wanted` while it lives, else the newest live engine (none left: no current engine).
void MakeCurrent(Engine* wanted) {
    const auto& live = LiveEngines();
    const bool alive = std::find(live.begin(), live.end(), wanted) != live.end();
    g_current = alive ? wanted : (live.empty() ? nullptr : live.back());
}
constexpr double kTimeEpsilon = 1e-6;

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
    void VisitRef(const char*, RefField) override {}
    void VisitList(const char*, ListAccess&) override {}
};

void PreOrder(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    // Children may be destroyed or reparented by callbacks: walk a copy.
    std::vector<Transform*> kids = o.transform().children();
    for (Transform* c : kids) PreOrder(*c->gameObject(), fn);
}
}  // namespace

void RefBase::ThrowMissing(const char* typeName) const {
    std::string msg = "missing reference: ";
    msg += field_ ? field_ : "a reference";
    msg += " (";
    msg += typeName;
    msg += handle_.IsNull() ? ") was never set" : ") has been destroyed";
    throw MissingReference(msg);
}

void SuspendSequence(SequenceRecord* r, WaitKind kind, double seconds) {
    Engine::Current().Suspend(r, kind, seconds);
}

Engine::Engine() {
    LiveEngines().push_back(this);
    g_current = this;
}

Engine::~Engine() {
    // Tear down as the current engine, so its objects' last callbacks resolve in their own world.
    Engine* was = g_current;
    g_current = this;
    preparation_.reset();  // they hold template trees of their own
    ahead_.reset();
    spent_.reset();
    DropPools();
    poolClones_ = false;
    // Everything goes: scene objects, kept objects and templates.
    for (GameObject* root : Roots()) DestroyTree(root, false);
    std::vector<GameObject*> templates;
    for (GameObject* t : templateRoots_)
        if (!t->transform_.parent()) templates.push_back(t);
    for (GameObject* t : templates) DestroyTree(t, false);
    templateRoots_.clear();
    // Killed sequences still queued are freed here, each record once.
    std::vector<SequenceRecord*> records = recordPool_;
    for (auto* q : {&nextFrameQueue_, &endOfFrameQueue_, &physicsQueue_})
        records.insert(records.end(), q->begin(), q->end());
    for (; !timed_.empty(); timed_.pop()) records.push_back(timed_.top().r);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (SequenceRecord* r : records) {
        if (r->handle) r->handle.destroy();
        delete r;
    }
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    MakeCurrent(was);
}

namespace detail {
size_t NextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}
Handle ReadInstance(size_t slot) {
    if (!g_current) return {};
    return g_current->SharedInstance(slot);
}
void WriteInstance(size_t slot, Handle h) {
    if (g_current) g_current->SharedInstance(slot) = h;
}
}  // namespace detail

Engine::Scope::Scope(Engine& engine) : previous_(g_current) { g_current = &engine; }
Engine::Scope::~Scope() { MakeCurrent(previous_); }

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::RemoveSubsystem(Subsystem* s) {
    subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), s), subsystems_.end());
}

// ---------------------------------------------------------------- objects

void Engine::Register(GameObject& obj, int sceneId) {
    objects_.Add(&obj);
    obj.serial_ = nextSerial_++;
    obj.sceneId_ = sceneId;
    if (sceneId == kTemplateScene) {
        obj.isTemplate_ = true;
    } else {
        obj.live_ = true;
        auto& list = tags_[obj.tag_];
        list.objects.push_back(obj.GetHandle());
    }
    for (auto& c : obj.components_) RegisterComponent(*c);
}

void Engine::RegisterComponent(Component& c) {
    objects_.Add(&c);
    NameRefs names;
    c.Fields(names);
    GameObject* o = c.gameObject();
    if (!o || o->isTemplate_) return;
    if (c.type_->isBehaviour) {
        ScriptEntry e{&static_cast<Behaviour&>(c), c.GetHandle()};
        const ComponentType& t = *c.type_;
        if (t.hasFirstFrame || t.hasFrame || t.hasLateFrame) firstFrame_.push_back(e);
        else e.b->firstFrameDone_ = true;
        if (t.hasFrame) frame_.push_back(e);
        if (t.hasLateFrame) lateFrame_.push_back(e);
        if (t.hasPhysicsStep) physicsStep_.push_back(e);
        if (t.hasAppQuit) appQuit_.push_back(e);
        if (t.hasTriggerStay) triggerStay_.push_back(e);
    }
    // A component added to a live, active object at run time is created at once.
    if (o->live_ && o->activeInHierarchy_ && !c.created_ && !building_) {
        c.created_ = true;
        Guard(&c, "OnCreate", [&] { c.OnCreate(); });
        if (c.enabled_ && o->activeInHierarchy_) {
            c.activeCalled_ = true;
            Guard(&c, "OnActivated", [&] { c.OnActivated(); });
        }
    }
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto* o = new GameObject(std::move(name));
    building_ = true;
    Register(*o, parent ? parent->gameObject()->sceneId_ : currentSceneId_);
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

GameObject* Engine::CreateTemplate(std::string name) {
    auto* o = new GameObject(std::move(name));
    Register(*o, kTemplateScene);
    templateRoots_.push_back(o);
    return o;
}

GameObject* Engine::CloneTree(const GameObject& tmpl, bool suffix, RemapMap& map,
                              std::vector<std::pair<Component*, Component*>>& comps, GameObject* reuse) {
    GameObject* o = reuse;
    if (reuse) {
        // A fresh object in the old one's memory, keeping its renewed components and children.
        auto components = std::move(reuse->components_);
        auto children = std::move(reuse->transform_.children_);
        reuse->~GameObject();
        ::new (static_cast<void*>(reuse)) GameObject(suffix ? tmpl.name_ + "(Clone)" : tmpl.name_);
        o->components_ = std::move(components);
        o->transform_.children_ = std::move(children);
    } else {
        o = new GameObject(suffix ? tmpl.name_ + "(Clone)" : tmpl.name_);
    }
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
        k->transform_.parent_ = &o->transform_;
        if (!reuse) o->transform_.children_.push_back(&k->transform_);
    }
    return o;
}

bool Engine::SameShape(const GameObject& tmpl, const GameObject& clone) {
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

GameObject* Engine::TakeFromPool(const GameObject& tmpl) {
    auto& pool = pools_[&tmpl];  // also marks the template as having clones that may come back
    while (!pool.empty()) {
        GameObject* g = pool.back();
        pool.pop_back();
        if (SameShape(tmpl, *g)) return g;  // else the template changed since
        DeletePooled(g);
    }
    return nullptr;
}

std::vector<GameObject*>* Engine::PoolFor(GameObject& root) {
    constexpr size_t kPoolCap = 256;  // per template: a boss's worth of cubes
    if (!poolClones_ || !root.clonedFrom_ || root.transform_.parent_) return nullptr;
    auto it = pools_.find(root.clonedFrom_);
    if (it == pools_.end() || it->second.size() >= kPoolCap || !SameShape(*root.clonedFrom_, root)) return nullptr;
    return &it->second;
}

void Engine::DeletePooled(GameObject* root) {
    std::vector<GameObject*> order;
    PreOrder(*root, [&](GameObject& g) { order.push_back(&g); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->transform_.children_.clear();
        delete *it;
    }
}

void Engine::DropPool(const GameObject* tmpl) {
    auto it = pools_.find(tmpl);
    if (it == pools_.end()) return;
    for (GameObject* g : it->second) DeletePooled(g);
    pools_.erase(it);
}

void Engine::DropPools() {
    for (auto& [tmpl, pool] : pools_)
        for (GameObject* g : pool) DeletePooled(g);
    pools_.clear();
}

void Engine::SetPoolClones(bool on) {
    poolClones_ = on;
    if (!on) DropPools();
}

std::vector<GameObject*> Engine::Instantiate(const std::vector<const GameObject*>& roots,
                                             bool suffix, Transform* parent,
                                             const Vec3* position, const Quat* rotation, bool pooled) {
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
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RemapFn remap = [&](Object* target) -> Object* {
        uint32_t slot = target->GetHandle().slot;
        auto it = std::lower_bound(map.begin(), map.end(), slot, [](const auto& e, uint32_t s) { return e.first < s; });
        return it != map.end() && it->first == slot ? it->second : target;
    };
    int scene = parent ? parent->gameObject()->sceneId_ : currentSceneId_;
    building_ = true;
    for (GameObject* root : out)
        PreOrder(*root, [&](GameObject& g) {
            Register(g, scene);
            allObjects_.push_back(&g);
        });
    building_ = false;
    for (auto& [from, to] : comps) CopyFields(*from, *to, remap);
    for (GameObject* root : out) {
        if (position) root->transform_.SetLocalPosition(*position);
        if (rotation) root->transform_.SetLocalRotation(*rotation);
        if (parent) {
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

GameObject* Engine::Clone(const GameObject& tmpl, Vec3 position, Quat rotation) {
    return Instantiate({&tmpl}, true, nullptr, &position, &rotation, true).front();
}

GameObject* Engine::Clone(const GameObject& tmpl, Transform* parent) {
    return Instantiate({&tmpl}, true, parent, nullptr, nullptr, true).front();
}

std::vector<GameObject*> Engine::InstantiateScene(const std::vector<const GameObject*>& roots) {
    return Instantiate(roots, false, nullptr, nullptr, nullptr);
}

void Engine::DestroyTemplate(GameObject* tmpl) {
    if (!tmpl) return;
    // Its descendants may have been made as template roots and parented later. One pass over
    // the list: a big template (pixel art) would make erasing object by object quadratic.
    std::unordered_set<const GameObject*> tree;
    PreOrder(*tmpl, [&](GameObject& g) { tree.insert(&g); });
    std::erase_if(templateRoots_, [&](GameObject* g) { return tree.count(g) != 0; });
    DestroyTree(tmpl, true);
}

void Engine::OnActiveChanged(GameObject& root) {
    // First settle every flag of the subtree, then run callbacks in tree order.
    std::vector<GameObject*> activated, deactivated;
    std::function<void(GameObject&, bool)> refresh = [&](GameObject& g, bool parentActive) {
        bool now = g.activeSelf_ && parentActive && g.live_;
        if (now != g.activeInHierarchy_) {
            g.activeInHierarchy_ = now;
            (now ? activated : deactivated).push_back(&g);
        }
        for (Transform* c : g.transform_.children()) refresh(*c->gameObject(), now);
    };
    Transform* p = root.transform_.parent();
    refresh(root, p ? p->gameObject()->activeInHierarchy_ : true);

    for (GameObject* g : deactivated) {
        for (auto& c : g->components_) {
            if (c->type_->isBehaviour) StopSequences(static_cast<Behaviour&>(*c));
            if (c->activeCalled_) {
                c->activeCalled_ = false;
                Guard(c.get(), "OnDeactivated", [&] { c->OnDeactivated(); });
            }
        }
    }
    for (GameObject* g : activated) {
        Handle gh = g->GetHandle();
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!objects_.Get(gh) || !g->activeInHierarchy_) break;
            Component* c = g->components_[i].get();
            if (!c->created_) {
                c->created_ = true;
                Guard(c, "OnCreate", [&] { c->OnCreate(); });
            }
            if (c->enabled_ && !c->activeCalled_ && g->activeInHierarchy_) {
                c->activeCalled_ = true;
                Guard(c, "OnActivated", [&] { c->OnActivated(); });
            }
        }
    }
}

void Engine::OnTagChanged(GameObject& obj, const std::string& oldTag) {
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
    list.insert(pos, obj.GetHandle());
}

const std::vector<GameObject*>& Engine::FindWithTag(std::string_view tag) {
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

GameObject* Engine::FindObject(std::string_view name) const {
    for (GameObject* o : allObjects_)
        if (!o->destroyed_ && o->name_ == name) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::Roots() const {
    std::vector<GameObject*> r;
    for (GameObject* o : allObjects_)
        if (!o->transform_.parent() && !o->destroyed_) r.push_back(o);
    std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
    return r;
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->isTemplate_) return;
    destroyQueue_.push_back({object->GetHandle(), time_.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* component) {
    if (component) componentDestroyQueue_.push_back(component->GetHandle());
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->transform_.parent()) root = root->transform_.parent()->gameObject();
    PreOrder(*root, [](GameObject& g) { g.sceneId_ = kKeptScene; });
}

void Engine::DestroyTree(GameObject* obj, bool unlink) {
    // Callbacks first, over the whole subtree, then the memory.
    std::vector<GameObject*> order;
    PreOrder(*obj, [&](GameObject& g) {
        if (!g.destroyed_) order.push_back(&g);
    });
    for (GameObject* g : order) g->destroyed_ = true;
    for (GameObject* g : order) {
        for (auto& c : g->components_) {
            if (c->type_->isBehaviour) StopSequences(static_cast<Behaviour&>(*c));
            if (c->created_) {
                c->created_ = false;
                Guard(c.get(), "OnDestroyed", [&] { c->OnDestroyed(); });
            }
        }
    }
    if (unlink && obj->transform_.parent_) {
        auto& sib = obj->transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform_), sib.end());
        obj->transform_.parent_ = nullptr;
    }
    for (GameObject* g : order) {
        for (auto& c : g->components_) objects_.Remove(c->GetHandle());
        objects_.Remove(g->GetHandle());
        if (g->live_) {
            // Dead handles go once they are half the list, so a tag nobody searches does not
            // grow for as long as the session runs.
            auto& tl = tags_[g->tag_];
            if (++tl.dead > 16 && tl.dead * 2 > tl.objects.size()) {
                std::erase_if(tl.objects, [&](Handle h) { return objects_.Get(h) == nullptr; });
                tl.dead = 0;
            }
        }
    }
    // The list is in creation order: each live object is found by its serial, not by a walk
    // over the whole list per destroyed object.
    for (GameObject* g : order) {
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

void Engine::DestroyNow(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    DestroyTree(obj, true);
}

// ---------------------------------------------------------------- templates and resources

void Engine::SetTemplateLoader(AssetLoader templates, AssetLoader resources) {
    templateLoader_ = std::move(templates);
    resourceLoader_ = std::move(resources);
}

GameObject* Engine::LoadTemplate(std::string_view name) {
    std::string key(name);
    if (auto it = templatesByName_.find(key); it != templatesByName_.end()) return it->second;
    if (!templateLoader_) return nullptr;
    std::string err;
    GameObject* t = templateLoader_(name, &err);
    // A failure is kept too: a broken file is read and reported once, not on every use.
    templatesByName_[key] = t;
    if (!t) Log::Error(err.empty() ? "template not found: " + key : err);
    return t;
}

GameObject* Engine::LoadResource(std::string_view name) {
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

// ---------------------------------------------------------------- scenes

void Engine::SetBuild(std::vector<std::string> scenePaths, SceneLoader loader, ScenePreparer preparer) {
    build_ = std::move(scenePaths);
    sceneLoader_ = std::move(loader);
    preparer_ = std::move(preparer);
}

void Engine::UnloadScene() {
    for (Subsystem* s : subsystems_) s->OnSceneUnloading(*this);
    for (GameObject* root : Roots())
        if (root->sceneId_ != kKeptScene) DestroyNow(root);
    destroyQueue_.clear();
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
        if (error) *error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    if (!LoadSceneFileNow(build_[static_cast<size_t>(buildIndex)], error)) return false;
    activeScene_ = buildIndex;
    return true;
}

bool Engine::LoadSceneFileNow(const std::string& path, std::string* error) {
    if (!sceneLoader_) {
        if (error) *error = "no scene loader";
        return false;
    }
    return EnterScene(path, [&](std::string* err) { return sceneLoader_(*this, path, err); }, error);
}

bool Engine::EnterScene(const std::string& path, const std::function<bool(std::string*)>& build,
                        std::string* error) {
    UnloadScene();
    currentSceneId_ = ++sceneCounter_;
    activeScene_ = -1;
    for (int i = 0; i < sceneCountInBuild(); ++i)
        if (build_[static_cast<size_t>(i)] == path) activeScene_ = i;
    activeSceneName_ = path;
    return build(error);
}

void Engine::LoadScene(int buildIndex) { pendingScene_ = buildIndex; }

void Engine::PrepareScene(int buildIndex) {
    if (!preparer_ || !preparedLoads_ || buildIndex < 0 || buildIndex >= sceneCountInBuild()) return;
    if (ahead_ && aheadIndex_ == buildIndex) return;
    ahead_ = preparer_(*this, build_[static_cast<size_t>(buildIndex)]);
    aheadIndex_ = buildIndex;
    constexpr size_t kFrames = 60;
    aheadShare_ = ahead_ ? std::max<size_t>(1, ahead_->remaining() / kFrames) : 0;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    op->framesLeft_ = 4;  // the work is spread over a few frames, reporting progress
    asyncOp_ = op;
    preparation_.reset();
    if (ahead_ && aheadIndex_ == buildIndex)
        preparation_ = std::move(ahead_);  // what was built ahead is the load's start
    else if (preparer_ && preparedLoads_ && buildIndex >= 0 && buildIndex < sceneCountInBuild())
        preparation_ = preparer_(*this, build_[static_cast<size_t>(buildIndex)]);
    ahead_.reset();
    return op;
}

void Engine::ProcessSceneLoad() {
    if (spent_ && spent_->DropSome()) spent_.reset();
    bool switchNow = false;
    if (asyncOp_ && !asyncOp_->done_) {
        if (--asyncOp_->framesLeft_ > 0) {
            asyncOp_->progress_ = std::min(0.9f, asyncOp_->progress_ + 0.3f);
            // An even share of what is left over this frame and those still to come; the switch
            // counts as half a frame, as it also instantiates.
            if (preparation_) {
                const size_t halves = 2 * static_cast<size_t>(asyncOp_->framesLeft_) + 1;
                preparation_->Step((2 * preparation_->remaining() + halves - 1) / halves);
            }
        } else {
            pendingScene_ = asyncOp_->buildIndex_;
            switchNow = preparation_ != nullptr;
        }
    }
    if (pendingScene_ < 0) {
        if (ahead_ && ahead_->remaining() > 0) ahead_->Step(aheadShare_);
        return;
    }
    int index = pendingScene_;
    pendingScene_ = -1;
    if (!switchNow && !preparation_ && ahead_ && aheadIndex_ == index) {
        preparation_ = std::move(ahead_);
        switchNow = true;
    }
    ahead_.reset();
    std::string err;
    bool loaded;
    if (switchNow) {
        // The template trees it built go over the next frames: dropping them is work too.
        spent_ = std::move(preparation_);
        loaded = EnterScene(build_[static_cast<size_t>(index)], [&](std::string* e) { return spent_->Switch(e); }, &err);
        if (loaded) activeScene_ = index;
    } else {
        loaded = LoadSceneNow(index, &err);
    }
    if (!loaded) Log::Error("scene load failed: " + err);
    if (asyncOp_ && asyncOp_->buildIndex_ == index) {
        asyncOp_->progress_ = 1;
        asyncOp_->done_ = true;
        asyncOp_.reset();
        preparation_.reset();
    }
}

// ---------------------------------------------------------------- sequences

void Engine::StartSequence(Behaviour& owner, Sequence s) {
    if (!s.Valid()) return;
    GameObject* o = owner.gameObject();
    if (!o || !o->activeInHierarchy_ || o->destroyed_) return;  // inactive scripts start nothing
    SequenceRecord* r;
    if (!recordPool_.empty()) {
        r = recordPool_.back();
        recordPool_.pop_back();
        *r = SequenceRecord{};
    } else {
        r = new SequenceRecord();
    }
    r->handle = s.Release();
    r->handle.promise().record = r;
    r->owner = &owner;
    r->ownerHandle = owner.GetHandle();
    owner.sequences_.push_back(r);
    ++liveSequences_;
    Resume(r);
}

void Engine::Suspend(SequenceRecord* r, WaitKind kind, double seconds) {
    if (!r || r->dead) return;
    r->kind = kind;
    r->registeredFrame = time_.frameCount;
    r->registeredStep = time_.physicsStepCount;
    r->order = ++sequenceOrder_;
    r->queued = true;
    switch (kind) {
        case WaitKind::Seconds:
            r->until = time_.time + seconds;
            timed_.push({r->until, r->order, r});
            break;
        case WaitKind::NextFrame: nextFrameQueue_.push_back(r); break;
        case WaitKind::EndOfFrame: endOfFrameQueue_.push_back(r); break;
        case WaitKind::PhysicsStep: physicsQueue_.push_back(r); break;
        case WaitKind::None: r->queued = false; break;
    }
}

void Engine::Resume(SequenceRecord* r) {
    r->running = true;
    r->kind = WaitKind::None;
    r->handle.resume();
    r->running = false;
    bool done = r->handle.done();
    if (done && !r->dead) {
        if (auto err = r->handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                ReportError(r->owner, "sequence", e.what());
            } catch (...) {
                ReportError(r->owner, "sequence", "unknown error");
            }
        }
        auto& list = r->owner->sequences_;
        list.erase(std::remove(list.begin(), list.end(), r), list.end());
        r->dead = true;
        --liveSequences_;
    }
    if (r->dead) {
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        if (!r->queued) FreeRecord(r);
    }
}

void Engine::Kill(SequenceRecord* r) {
    if (r->dead) return;
    r->dead = true;
    --liveSequences_;
    if (!r->running) {
        r->handle.destroy();
        r->handle = {};
        if (!r->queued) FreeRecord(r);
    }
}

void Engine::StopSequences(Behaviour& owner) {
    std::vector<SequenceRecord*> list;
    list.swap(owner.sequences_);
    for (SequenceRecord* r : list) Kill(r);
}

void Engine::FreeRecord(SequenceRecord* r) { recordPool_.push_back(r); }

void Engine::ResumeQueue(std::vector<SequenceRecord*>& queue, WaitKind kind) {
    if (queue.empty()) return;
    std::vector<SequenceRecord*> batch;
    batch.swap(queue);
    for (SequenceRecord* r : batch) {
        if (r->dead) {
            r->queued = false;
            FreeRecord(r);
            continue;
        }
        bool due = true;
        if (kind == WaitKind::NextFrame) due = r->registeredFrame < time_.frameCount;
        if (kind == WaitKind::PhysicsStep) due = r->registeredStep < time_.physicsStepCount;
        if (!due) {
            queue.push_back(r);
            continue;
        }
        r->queued = false;
        Resume(r);
    }
}

void Engine::ResumeTimed() {
    std::vector<TimedEntry> later;
    while (!timed_.empty() && timed_.top().until <= time_.time + kTimeEpsilon) {
        TimedEntry e = timed_.top();
        timed_.pop();
        SequenceRecord* r = e.r;
        if (r->dead) {
            r->queued = false;
            FreeRecord(r);
            continue;
        }
        if (r->registeredFrame >= time_.frameCount) {  // a wait never ends in the frame it began
            later.push_back(e);
            continue;
        }
        r->queued = false;
        Resume(r);
    }
    for (auto& e : later) timed_.push(e);
}

// ---------------------------------------------------------------- the frame

void Engine::ReportError(Component* c, const char* entry, const char* what) {
    std::string line = "error: ";
    if (c && c->gameObject()) line += c->gameObject()->Path();
    else line += "?";
    line += " / ";
    line += c ? c->typeName() : "?";
    line += ".";
    line += entry;
    line += ": ";
    line += what;
    Log::Error(line);
}

void Engine::DeliverTriggerEntry(GameObject& self, Collider& other) {
    Handle h = self.GetHandle();
    for (size_t i = 0; i < self.components_.size(); ++i) {
        if (!objects_.Get(h) || self.destroyed_) return;
        Component* c = self.components_[i].get();
        if (!c->type_->isBehaviour || !c->isActiveAndEnabled() || !c->created_) continue;
        Guard(c, "OnTriggerEntry", [&] { static_cast<Behaviour*>(c)->OnTriggerEntry(other); });
    }
}

void Engine::DeliverTriggerStay(GameObject& self, Collider& other) {
    Handle h = self.GetHandle();
    for (size_t i = 0; i < self.components_.size(); ++i) {
        if (!objects_.Get(h) || self.destroyed_) return;
        Component* c = self.components_[i].get();
        if (!c->type_->hasTriggerStay || !c->isActiveAndEnabled() || !c->created_) continue;
        Guard(c, "OnTriggerStay", [&] { static_cast<Behaviour*>(c)->OnTriggerStay(other); });
    }
}

void Engine::DeliverPointer(GameObject& target, bool press) {
    Handle h = target.GetHandle();
    for (size_t i = 0; i < target.components_.size(); ++i) {
        if (!objects_.Get(h)) return;
        Component* c = target.components_[i].get();
        if (!c->type_->isBehaviour || !c->isActiveAndEnabled()) continue;
        auto* b = static_cast<Behaviour*>(c);
        Guard(c, press ? "OnPointerPress" : "OnPointerRelease",
              [&] { press ? b->OnPointerPress() : b->OnPointerRelease(); });
    }
}

void Engine::SampleInput() {
    RawInput raw;
    raw.screenWidth = input_.screenWidth;
    raw.screenHeight = input_.screenHeight;
    raw.pointerPosition = input_.pointerPosition;
    // Feeds count the run's frames, which go on through a restarted clock.
    if (feed_) feed_->Sample(inputFrames_, raw);
    ++inputFrames_;
    input_.pointerDown = raw.pointerHeld && !prevHeld_;
    input_.pointerUp = !raw.pointerHeld && prevHeld_;
    input_.pointerHeld = raw.pointerHeld;
    input_.pointerPosition = raw.pointerPosition;
    input_.fire1 = raw.fire1;
    input_.keyDown = raw.keyDown;
    input_.screenWidth = raw.screenWidth;
    input_.screenHeight = raw.screenHeight;
    input_.uiPressed.clear();
    input_.uiReleased.clear();
    prevHeld_ = raw.pointerHeld;
    for (Subsystem* s : subsystems_) s->OnInput(*this);
}

template <class F>
void Engine::ForEachScript(std::vector<ScriptEntry>& list, bool needFirstFrame, F&& fn) {
    // Scripts added during the walk wait for the next frame; destroyed ones are skipped.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        ScriptEntry e = list[i];
        if (objects_.Get(e.h) != e.b) continue;
        Behaviour* b = e.b;
        GameObject* o = b->gameObject();
        if (o->destroyed_ || !o->activeInHierarchy_ || !b->enabled_ || !b->created_) continue;
        if (needFirstFrame && !b->firstFrameDone_) continue;
        fn(b);
    }
}

void Engine::RunFirstFrames() {
    if (firstFrame_.empty()) return;
    std::vector<ScriptEntry> batch;
    batch.swap(firstFrame_);
    for (size_t i = 0; i < batch.size(); ++i) {
        ScriptEntry e = batch[i];
        if (objects_.Get(e.h) != e.b) continue;
        Behaviour* b = e.b;
        if (b->gameObject()->destroyed_) continue;
        if (!b->isActiveAndEnabled() || !b->created_) {
            firstFrame_.push_back(e);  // waits until it is active
            continue;
        }
        b->firstFrameDone_ = true;
        Guard(b, "OnFirstFrame", [&] { b->OnFirstFrame(); });
    }
}

void Engine::Compact(std::vector<ScriptEntry>& list) {
    std::erase_if(list, [&](const ScriptEntry& e) { return objects_.Get(e.h) != e.b; });
}

void Engine::ProcessDestroys() {
    if (!componentDestroyQueue_.empty()) {
        std::vector<Handle> q;
        q.swap(componentDestroyQueue_);
        for (Handle h : q) {
            auto* c = static_cast<Component*>(objects_.Get(h));
            if (!c) continue;
            GameObject* g = c->gameObject();
            if (c->type_->isBehaviour) StopSequences(static_cast<Behaviour&>(*c));
            if (c->created_) Guard(c, "OnDestroyed", [&] { c->OnDestroyed(); });
            objects_.Remove(h);
            listsDirty_ = true;
            std::erase_if(g->components_, [&](auto& p) { return p.get() == c; });
        }
    }
    if (destroyQueue_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> keep;
    for (auto& d : destroyQueue_) (d.due <= time_.time + kTimeEpsilon ? due : keep).push_back(d);
    destroyQueue_.swap(keep);
    for (auto& d : due) DestroyNow(static_cast<GameObject*>(objects_.Get(d.object)));
}

void Engine::Frame(float realDelta) {
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = realDelta;
    double scaled = static_cast<double>(realDelta) * t.timeScale;
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;

    SampleInput();  // 1

    fixedAccumulator_ += scaled;  // 2
    while (fixedAccumulator_ + kTimeEpsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        ++t.physicsStepCount;
        t.fixedTime += t.fixedDeltaTime;
        ForEachScript(physicsStep_, false, [&](Behaviour* b) {
            Guard(b, "OnPhysicsStep", [&] { b->OnPhysicsStep(); });
        });
        for (Subsystem* s : subsystems_) s->OnFixedStep(*this, t.fixedDeltaTime);
        ResumeQueue(physicsQueue_, WaitKind::PhysicsStep);
    }

    RunFirstFrames();  // 3
    ForEachScript(frame_, true, [&](Behaviour* b) { Guard(b, "OnFrame", [&] { b->OnFrame(); }); });  // 4
    ResumeQueue(nextFrameQueue_, WaitKind::NextFrame);  // 5
    ResumeTimed();
    for (Subsystem* s : subsystems_) s->OnTweens(*this, t.deltaTime);  // 6
    ForEachScript(lateFrame_, true, [&](Behaviour* b) {  // 7
        Guard(b, "OnLateFrame", [&] { b->OnLateFrame(); });
    });
    for (Subsystem* s : subsystems_) s->OnDraw(*this);  // 8
    ResumeQueue(endOfFrameQueue_, WaitKind::EndOfFrame);  // 9
    ProcessDestroys();  // 10
    ProcessSceneLoad();  // 11
    for (Subsystem* s : subsystems_) s->OnFrameEnd(*this);
    if (listsDirty_) {
        for (auto* l : {&firstFrame_, &frame_, &lateFrame_, &physicsStep_, &appQuit_, &triggerStay_}) Compact(*l);
        listsDirty_ = false;
    }
}

void Engine::RestartClock() {
    const float fixed = time_.fixedDeltaTime;
    time_ = TimeState{};
    time_.fixedDeltaTime = fixed;
    fixedAccumulator_ = 0;
    prevHeld_ = false;
}

void Engine::AppQuit() {
    if (quitDone_) return;
    quitDone_ = true;
    ForEachScript(appQuit_, false, [&](Behaviour* b) { Guard(b, "OnAppQuit", [&] { b->OnAppQuit(); }); });
    for (Subsystem* s : subsystems_) s->OnFrameEnd(*this);
}

}  // namespace gc

/*
 * Flattens the live object tree into one RenderFrame per Build call. Build empties the frame's
 * lists, copies the main camera, walks the tree depth first from the world's roots to collect
 * meshes, texts, particles and video pictures, and then appends the UI. Both steps write into
 * frame_, which callers read through frame() until the next Build. The high contrast flag belongs
 * to the engine and is copied once per Build, so a whole frame is drawn with one setting. Install
 * is separate from this path: it loads the materials and registers the engine's callbacks for
 * looking up assets and making cells.
 */
#include "platform/render/SceneRenderer.h"

#include <cstdio>

#include "platform/data/AssetCatalog.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MaterialLibrary.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleBurst.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "platform/video/VideoPlayer.h"

namespace gc {

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

// Neither callback captures this object: each asks MaterialLibrary::Find() when it runs and copes
// with null, so no pointer here can go stale when materials_ is replaced or destroyed.
void SceneRenderer::Install(Engine& engine, const std::string& assetDir) {
    materials_ = std::make_unique<MaterialLibrary>(engine);
    materials_->LoadFile(assetDir + "/materials.json");
    // Only the kind "material" resolves. err may be null, and is written only when the lookup
    // fails.
    SetAssetResolver(engine, [](std::string_view kind, std::string_view name, std::string* err) -> Object* {
        if (kind == "material") {
            if (MaterialLibrary* lib = MaterialLibrary::Find())
                if (Material* m = lib->Get(name)) return m;
            if (err) *err = "no material named \"" + std::string(name) + "\"";
            return nullptr;
        }
        if (err) *err = "unknown asset kind \"" + std::string(kind) + "\"";
        return nullptr;
    });
    // Pixel-art cells: a box with a shared material per colour, so clones keep the colour.
    SetCellFactory(engine, [](GameObject& cell, Color color, bool) {
        // "pixel-rrggbbaa", written by hand: a formatted print per cell was a tenth of a load.
        std::string name = "pixel-";
        // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128, written "80".
        for (float v : {color.r, color.g, color.b, color.a}) {
            const int byte = static_cast<int>(v * 255 + 0.5f);
            // The digit lookup below needs a byte of 0 to 255, or it would index outside the 16
            // digits. A channel of 2.0 gives 510, printed as "1fe".
            if (byte < 0 || byte > 255) {  // out of range: the printed form, as it always was
                char digits[16];
                std::snprintf(digits, sizeof digits, "%02x", byte);
                name += digits;
                continue;
            }
            name += "0123456789abcdef"[byte >> 4];
            name += "0123456789abcdef"[byte & 15];
        }
        MaterialLibrary* lib = MaterialLibrary::Find();
        // Colours that round to the same four bytes share one material, which keeps the exact
        // colour added first: red 0.5 and red 0.501 both give "80".
        if (lib && !lib->Get(name)) lib->Add(name, color);
        auto* r = cell.AddComponent<MeshRenderer>();
        r->materials = {name};
    });
}

namespace {
// The engine's: a run starts without it.
struct HighContrast {
    bool on = false;
};
}  // namespace

// Takes effect at the next Build, which reads the flag from the engine passed to it, so that has
// to be the engine current here.
void SceneRenderer::SetHighContrast(bool on) { Engine::Current().Own<HighContrast>().on = on; }

// An object's world matrix, worked out at most once a walk and only if a mesh on it or below
// needs it: its parent's times its own, as Transform::LocalToWorld does it, so the same bits
// without climbing the chain again for every mesh.
struct SceneRenderer::WorldOf {
    const Transform* t;
    // Points into the stack frame of the parent's Walk call, which outlasts the walk of its
    // children. Null at a root.
    const WorldOf* parent;
    // Mutable because Walk hands out const pointers while Get fills the matrix in on first use. It
    // is not refreshed, so transforms must stay put during a walk.
    mutable Mat4 m;
    mutable bool known = false;
    const Mat4& Get() const {
        if (!known) {
            if (parent) {
                // The recursion stops at the first ancestor already known. A group directly under
                // a root, with 100 mesh children, costs the root's matrix once, one product for
                // the group and 100 for the children.
                m = parent->Get() * Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale());
            } else {
                m = t->LocalToWorld();
            }
            known = true;
        }
        return m;
    }
};

// try_emplace does the lookup and the insertion in one step; fresh tells whether the class is new.
// The first matching cast wins, so a class derived from MeshRenderer counts as Mesh. Walk's
// static_casts rely on this answer, so components sharing a type() must share a C++ class.
SceneRenderer::DrawKind SceneRenderer::KindOf(Component& c) {
    auto [it, fresh] = kinds_.try_emplace(&c.type(), DrawKind::None);
    if (fresh) {
        Component* p = &c;
        it->second = dynamic_cast<MeshRenderer*>(p)    ? DrawKind::Mesh
                     : dynamic_cast<TextLabel3D*>(p)   ? DrawKind::Label
                     : dynamic_cast<ParticleBurst*>(p) ? DrawKind::Particles
                     : dynamic_cast<VideoPlayer*>(p)   ? DrawKind::Video
                                                       : DrawKind::None;
    }
    return it->second;
}

// An inactive object ends the walk for its whole subtree, while a disabled component is skipped
// alone and the children are still visited.
void SceneRenderer::Walk(GameObject& o, const WorldOf* parent) {
    if (!o.activeInHierarchy()) return;
    const WorldOf world{&o.transform(), parent, {}};
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        Component* comp = c.get();
        const DrawKind kind = KindOf(*comp);
        if (kind == DrawKind::None) continue;
        if (kind == DrawKind::Mesh) {
            auto* mr = static_cast<MeshRenderer*>(comp);
            render::MeshInstance m;
            // Taken over by number, so the values of the scene's mesh setting and render::MeshKind
            // must stay in step.
            m.mesh = static_cast<render::MeshKind>(mr->mesh);
            m.model = world.Get();
            if (const Material* mat = mr->DrawMaterial()) {
                m.color = mat->color;
                m.emissive = mat->emissive;
            } else {
                m.color = Color::White();
            }
            frame_.meshes.push_back(m);
        } else if (kind == DrawKind::Label) {
            auto* t = static_cast<TextLabel3D*>(comp);
            if (t->text.empty()) continue;
            if (t->opacity <= 0) continue;
            render::WorldText w;
            w.position = o.transform().position() + t->drawOffset;
            w.text = t->text;
            Vec3 s = o.transform().lossyScale();
            // The larger of the two scales counts, without its sign, so a mirrored object keeps a
            // positive height: font size 2 at scale (-3, 1) gives 6.
            w.height = t->fontSize * t->drawScale * std::max(std::fabs(s.x), std::fabs(s.y));
            w.color = t->color;
            w.color.a *= t->opacity;
            w.billboard = t->billboard;
            w.rotation = o.transform().rotation();
            if (highContrast_) {  // an outline first, so the text is drawn over it
                // Replaces the colour's own alpha: a label with alpha 0.5 and opacity 1 is drawn
                // at 1, so only a fade through opacity still shows.
                w.color.a = t->opacity;
                render::WorldText sh = w;
                sh.color = {0.04f, 0.06f, 0.16f, t->opacity};
                // Four sides and one diagonal, as fractions of the text height along the world
                // axes: at height 2 the sideways shift is 0.14.
                for (Vec3 d : {Vec3{0.07f, 0, 0.02f}, Vec3{-0.07f, 0, 0.02f}, Vec3{0, 0.07f, 0.02f}, Vec3{0, -0.07f, 0.02f},
                               Vec3{0.07f, -0.07f, 0.02f}}) {
                    sh.position = w.position + d * w.height;
                    // Copied, not moved, because sh is used again for the next offset.
                    frame_.texts.push_back(sh);
                }
            } else if (t->shadow.a > 0) {  // first, so the text is drawn over it
                render::WorldText sh = w;
                sh.color = t->shadow;
                sh.color.a *= t->opacity;
                sh.position = w.position + Vec3{0.06f, -0.06f, 0.02f} * w.height;
                frame_.texts.push_back(std::move(sh));
            }
            frame_.texts.push_back(std::move(w));
        } else if (kind == DrawKind::Particles) {
            auto* p = static_cast<ParticleBurst*>(comp);
            // The object's transform is not applied: positions and sizes go out just as the burst
            // holds them.
            for (const auto& q : p->particles())
                frame_.particles.push_back({q.position, q.size, q.color});
        } else {
            auto* video = static_cast<VideoPlayer*>(comp);
            // Asking for the picture is what decodes it, so only drawn frames pay for it.
            if (video->targetCameraAlpha <= 0) continue;
            render::OverlayImage img;
            // Also fills in the width and height. A null picture adds no overlay.
            img.rgba = video->FrameForDrawing(img.width, img.height);
            img.alpha = video->targetCameraAlpha;
            img.opaque = true;  // decoded pictures carry no transparency
            if (img.rgba) frame_.overlays.push_back(img);
        }
    }
    // Children come after the object's own components, so the frame's lists follow tree order.
    // world stays alive until this loop ends.
    for (Transform* child : o.transform().children()) Walk(*child->gameObject(), &world);
}

// Commands follow the order of Elements(), and an element's image precedes its text, so a button's
// label lands on its background. sx and sy are target pixels per layout pixel.
void SceneRenderer::BuildUi(Engine&, float sx, float sy) {
    UiSystem* ui = UiSystem::Find();
    if (!ui) return;
    float screenH = static_cast<float>(frame_.height);
    for (UiRect* r : ui->Elements()) {
        GameObject* o = r->gameObject();
        Rect s = r->ScreenRect();
        Canvas* canvas = r->canvas();
        float scale = canvas ? canvas->scaleFactor() : 1.0f;
        // UI space is window pixels with the origin at the top-left.
        float x = s.x * sx, w = s.width * sx, h = s.height * sy;
        // ScreenRect measures y from the bottom, so the top edge is flipped: with a 1280 pixel
        // target, sy 2, y 10 and height 40, it is (640 - 50) * 2 = 1180.
        float y = (screenH / sy - (s.y + s.height)) * sy;
        // A fully transparent image still counts when its outline is visible.
        if (auto* img = o->GetComponent<UiImage>();
            img && img->enabled() && (img->color.a > 0.001f || (img->outlineWidth > 0 && img->outlineColor.a > 0.001f))) {
            render::UiCommand cmd;
            cmd.kind = img->circle ? render::UiCommand::Circle : render::UiCommand::Rect;
            cmd.rect.x = x;
            cmd.rect.y = y;
            cmd.rect.w = w;
            cmd.rect.h = h;
            cmd.rect.color = img->color;
            if (auto* b = o->GetComponent<UiButton>(); b && b->pressedLook())
                cmd.rect.color = {img->color.r * 0.8f, img->color.g * 0.8f, img->color.b * 0.8f, img->color.a};
            cmd.rect.fill = static_cast<render::FillMethod>(img->fillMethod);
            cmd.rect.fillAmount = img->fillAmount();
            cmd.rect.fillOrigin = img->fillOrigin;
            // Outline and corners shrink and grow with the element, by its smaller axis.
            const Vec2 k = r->WorldScale();
            // With world scale (2, -0.5), canvas scale 1.5 and sx 2 this is 1.5, so a corner
            // radius of 8 becomes 12.
            const float shape = std::min(std::fabs(k.x), std::fabs(k.y)) * scale * sx;
            cmd.rect.cornerRadius = img->cornerRadius * shape;
            cmd.rect.outline = img->outlineColor;
            cmd.rect.outlineWidth = img->outlineWidth * shape;
            frame_.ui.push_back(cmd);
        }
        if (auto* txt = o->GetComponent<UiText>(); txt && txt->enabled() && !txt->text.empty()) {
            render::UiCommand cmd;
            cmd.kind = render::UiCommand::Text;
            cmd.text.x = x;
            cmd.text.y = y;
            cmd.text.w = w;
            cmd.text.h = h;
            cmd.text.text = txt->text;
            // Size 20 at canvas scale 1.5 and sy 2 gives 60 pixels.
            cmd.text.pixelSize = txt->fontSize * scale * sy;
            cmd.text.color = txt->color;
            cmd.text.align = static_cast<render::TextAlign>(txt->alignment);
            cmd.text.shadow = txt->shadow || highContrast_;
            frame_.ui.push_back(std::move(cmd));
        }
    }
}

void SceneRenderer::Build(Engine& engine, int width, int height) {
    // clear() keeps the vectors' memory, so later frames can refill them without allocating again.
    frame_.meshes.clear();
    frame_.texts.clear();
    frame_.particles.clear();
    frame_.overlays.clear();
    frame_.ui.clear();
    frame_.width = width;
    frame_.height = height;
    highContrast_ = engine.Own<HighContrast>().on;
    // Without a main camera the view, projection and background stay as the last Build left them,
    // since only the lists were cleared.
    if (Camera* cam = Camera::main()) {
        float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
        frame_.view = cam->View();
        frame_.proj = cam->Projection(aspect);
        frame_.cameraPosition = cam->transform()->position();
        frame_.cameraForward = cam->transform()->forward();
        frame_.cameraUp = cam->transform()->up();
        frame_.clearTop = cam->backgroundTop;
        frame_.clearBottom = cam->backgroundBottom;
    }
    for (GameObject* root : engine.world().Roots()) Walk(*root, nullptr);
    // UI rects are laid out against the engine's screen size; scale them to the target.
    float sx = engine.input().screenWidth > 0 ? static_cast<float>(width) / engine.input().screenWidth : 1.0f;
    // A screen size of zero or less gives a factor of 1. A 720 x 1280 layout on a 1080 x 1920
    // target gives 1.5 both ways.
    float sy = engine.input().screenHeight > 0 ? static_cast<float>(height) / engine.input().screenHeight : 1.0f;
    BuildUi(engine, sx, sy);
}

}  // namespace gc

#include "platform/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/BackgroundPass.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/Gl.h"
#include "platform/render/GlState.h"
#include "platform/render/MeshPass.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/UiPass.h"
#include "platform/render/WorldTextPass.h"

namespace gc::render {

struct Renderer::Impl {
    RenderOutput output = RenderOutput::Offscreen;
    int samples = 4;
    int outWidth = 0, outHeight = 0;  // 0: the target's size
    int originX = 0, originY = 0;  // where the picture sits when drawn straight into the window
    bool ready = false;
    bool drawn = false;
    bool software = false;  // GL_RENDERER names a software rasteriser
    FrameTarget target;
    FontAtlas font;
    BackgroundPass background;
    GLuint atlasTexture = 0;
    MeshPass meshes;
    WorldTextPass worldText;
    ParticlePass particles;
    OverlayPass overlays;
    UiPass ui;
    RenderStats stats;
    // The picture's edge rows (bottom, top) and columns (left, right), copied out of the window
    // to be stretched over the bars.
    GLuint edgeRows = 0, edgeRowsFbo = 0, edgeCols = 0, edgeColsFbo = 0;
    int edgeW = 0, edgeH = 0;
    void FillBars(GLuint readFbo, int px, int py, int w, int h, int x, int y, int ow, int oh);

    bool UploadAtlas() {
        while (glGetError() != GL_NO_ERROR) {
        }
        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font.Pixels().data());
        // The mip levels built here: llvmpipe's glGenerateMipmap took ~0.1 s of every start.
        std::vector<uint8_t> level;
        const std::vector<uint8_t>* above = &font.Pixels();
        for (int w = font.AtlasWidth(), h = font.AtlasHeight(), i = 1; w > 1 || h > 1; ++i) {
            level = HalveCoverage(*above, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, i, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
            above = &level;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        return glGetError() == GL_NO_ERROR;
    }

    // Opaque meshes, the background in the pixels they leave, translucent meshes, then labels
    // and particles, which test against the meshes but leave depth alone.
    void DrawScene(const RenderFrame& frame) {
        const Mat4 viewProj = frame.proj * frame.view;
        stats.drawCalls += meshes.DrawOpaque(frame, viewProj, target.Height());
        stats.meshesCulled = meshes.Culled();
        stats.drawCalls += background.Draw(frame, viewProj, target.Width(), target.Height());
        stats.drawCalls += meshes.DrawTranslucent();

        gl::Enable(GL_DEPTH_TEST, true);
        gl::DepthFunc(GL_LESS);
        gl::DepthMask(false);
        gl::Enable(GL_BLEND, true);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Labels win depth ties with the face they are printed on.
        gl::Enable(GL_POLYGON_OFFSET_FILL, true);
        gl::PolygonOffset(-1, -4);
        stats.drawCalls += worldText.Draw(frame, viewProj, font, atlasTexture);
        stats.worldGlyphs = worldText.GlyphCount();
        gl::Enable(GL_POLYGON_OFFSET_FILL, false);
        stats.drawCalls += particles.Draw(frame, viewProj);
        stats.particles = static_cast<int>(frame.particles.size());
    }
};

namespace {

// llvmpipe, softpipe and SwiftShader name themselves in GL_RENDERER.
bool SoftwareRasteriser() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    std::string r(name);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(int width, int height, RenderOutput output, int msaaSamples) {
    Shutdown();
    Impl& r = *impl_;
    r.output = output;
    r.software = SoftwareRasteriser();
    r.samples = msaaSamples >= 0 ? msaaSamples : (r.software ? 0 : 4);
    std::string error;
    if (!r.font.LoadDefault(&error)) {
        Log::Error("render: " + error);
        return false;
    }
    if (!r.UploadAtlas()) {
        Log::Error("render: font atlas upload failed");
        return false;
    }
    r.font.ReleasePixels();  // GL has its copy
    if (!r.background.Init(r.software) || !r.meshes.Init() || !r.worldText.Init() || !r.particles.Init() ||
        !r.overlays.Init() || !r.ui.Init(r.software)) {
        Shutdown();
        return false;
    }
    if (!r.target.Create(width, height, r.samples, output == RenderOutput::Window)) {
        Shutdown();
        return false;
    }
    r.ready = true;
    WarmUp();
    return true;
}

// A software rasteriser compiles a shader variant the first time a program meets a blend and
// depth state: tens of milliseconds, which in play would be a hitch the first time an explosion,
// a label or a translucent block appears. One throwaway frame with one of everything compiles
// them all at start (and fills the driver's on-disk cache for later starts).
void Renderer::WarmUp() {
    RenderFrame f;
    f.width = Width();
    f.height = Height();
    f.cameraPosition = {0, 0, -5};
    f.view = Mat4::LookToLH(f.cameraPosition, f.cameraForward, f.cameraUp);
    f.proj = Mat4::PerspectiveLH(60, f.height > 0 ? float(f.width) / f.height : 1.0f, 0.1f, 100);
    f.clearTop = Color::White();
    f.clearBottom = Color::Clear();
    for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Quad})
        for (float alpha : {1.0f, 0.5f}) {
            MeshInstance m;
            m.mesh = kind;
            m.model = Mat4::TRS({0, 0, 0}, Quat::Identity(), {0.01f, 0.01f, 0.01f});
            m.color = {1, 1, 1, alpha};
            f.meshes.push_back(m);
            m.model = Mat4::TRS({0, 0, 0}, Quat::Identity(), {-0.01f, 0.01f, 0.01f});  // mirrored
            f.meshes.push_back(m);
        }
    f.texts.push_back({{0, 0, 0}, "0", 0.01f, Color::White(), true, {}});
    f.particles.push_back({{0, 0, 0}, 0.01f, Color::White()});
    f.ui.push_back({UiCommand::Rect, UiRect{0, 0, 2, 2, Color::White()}, {}});
    f.ui.push_back({UiCommand::Rect, UiRect{0, 0, 100, 100, Color::White()}, {}});  // plain inside
    UiRect radial{0, 0, 2, 2, Color::White(), FillMethod::Radial, 0.5f};
    f.ui.push_back({UiCommand::Circle, radial, {}});
    UiText text;
    text.w = text.h = 2;
    text.text = "0";
    text.pixelSize = 2;
    text.color = Color::White();
    f.ui.push_back({UiCommand::Text, {}, text});
    // Overlays: a see-through one over the scene, then an opaque one that hides it.
    const std::vector<uint8_t> pixel = {255, 255, 255, 255};
    f.overlays.push_back({&pixel, 1, 1, 0.5f});
    Draw(f);
    f.overlays.push_back({&pixel, 1, 1, 1.0f, true});
    Draw(f);
    glFinish();
    impl_->drawn = false;
    impl_->stats = {};
}

void Renderer::Resize(int width, int height) {
    Impl& r = *impl_;
    if (!r.ready || (width == r.target.Width() && height == r.target.Height())) return;
    r.target.Create(width, height, r.samples, r.output == RenderOutput::Window);
    r.drawn = false;
}

void Renderer::SetOutputSize(int width, int height) {
    impl_->outWidth = std::max(width, 0);
    impl_->outHeight = std::max(height, 0);
}

namespace {
constexpr uint8_t kBar[3] = {11, 16, 32};  // the bars of a saved picture; in a window, see FillBars

// Where a w x h picture sits, centred, in an ow x oh output (bottom-left origin).
void Placement(int w, int h, int ow, int oh, int& x, int& y) {
    x = ow > w ? (ow - w) / 2 : 0;
    y = oh > h ? (oh - h) / 2 : 0;
}

// An RGB8 texture of w x h with a framebuffer to blit from.
void EdgeTarget(GLuint& tex, GLuint& fbo, int w, int h) {
    if (!tex) glGenTextures(1, &tex);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
}
}  // namespace

// The bars around a picture placed at (x, y) in an ow x oh window show the picture's own edge
// stretched outward (the road and sky go on to the screen's edge) rather than black. `readFbo`
// holds the picture at (px, py); when it is the window itself (0), the edges are copied out first,
// since a framebuffer cannot be blitted onto itself. Leaves framebuffer 0 bound.
void Renderer::Impl::FillBars(GLuint readFbo, int px, int py, int w, int h, int x, int y, int ow, int oh) {
    const bool rows = oh > h, cols = ow > w;
    if (!rows && !cols) return;
    glDisable(GL_SCISSOR_TEST);
    GLuint rowSrc = readFbo, colSrc = readFbo;
    int rx0 = px, ry0 = py, ry1 = py + h - 1, cx0 = px, cx1 = px + w - 1, cy0 = py;
    if (readFbo == 0) {
        if (edgeW != w || edgeH != h) {
            EdgeTarget(edgeRows, edgeRowsFbo, w, 2);
            EdgeTarget(edgeCols, edgeColsFbo, 2, h);
            edgeW = w, edgeH = h;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        if (rows) {
            glBindTexture(GL_TEXTURE_2D, edgeRows);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, 1);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 1, x, y + h - 1, w, 1);
            rowSrc = edgeRowsFbo, rx0 = 0, ry0 = 0, ry1 = 1;
        }
        if (cols) {
            glBindTexture(GL_TEXTURE_2D, edgeCols);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, 1, h);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, 0, x + w - 1, y, 1, h);
            colSrc = edgeColsFbo, cx0 = 0, cx1 = 1, cy0 = 0;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (rows) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, rowSrc);
        if (y > 0) glBlitFramebuffer(rx0, ry0, rx0 + w, ry0 + 1, x, 0, x + w, y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (y + h < oh)
            glBlitFramebuffer(rx0, ry1, rx0 + w, ry1 + 1, x, y + h, x + w, oh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (cols) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, colSrc);
        if (x > 0) glBlitFramebuffer(cx0, cy0, cx0 + 1, cy0 + h, 0, y, x, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (x + w < ow)
            glBlitFramebuffer(cx1, cy0, cx1 + 1, cy0 + h, x + w, y, ow, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Note(6);
}

void Renderer::Draw(const RenderFrame& frame) {
    Impl& r = *impl_;
    if (!r.ready) return;
    RenderStats& stats = r.stats;
    stats = {};
    const float tw = static_cast<float>(r.target.Width()),
                th = static_cast<float>(r.target.Height());

    gl::Reset();
    r.target.BindForDrawing();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::Note(4);  // the target, its viewport, scissor and colour mask
    // Drawn straight into a window of another shape: the bars first, then the picture in its
    // place, with the scissor keeping the picture's own clear inside it.
    r.originX = r.originY = 0;
    const int w = r.target.Width(), h = r.target.Height();
    const bool placed = r.target.IntoWindow() && r.outWidth > 0 && r.outHeight > 0 &&
                        (r.outWidth != w || r.outHeight != h);
    if (placed) {
        Placement(w, h, r.outWidth, r.outHeight, r.originX, r.originY);
        glClearColor(kBar[0] / 255.0f, kBar[1] / 255.0f, kBar[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(r.originX, r.originY, w, h);
        glScissor(r.originX, r.originY, w, h);
        glEnable(GL_SCISSOR_TEST);
        gl::Note(4);
    }
    // An opaque picture over the whole window hides the scene and every overlay before it.
    size_t firstOverlay = 0;
    bool sceneHidden = false;
    for (size_t i = 0; i < frame.overlays.size(); ++i)
        if (OverlayPass::Hides(frame.overlays[i])) firstOverlay = i, sceneHidden = true;
    // Where the gradient paints every pixel the meshes leave, a software rasteriser need not
    // clear the colour first (a tiling GPU wants the clear: it saves loading the old picture).
    gl::DepthMask(true);
    r.background.Clear(frame.clearBottom,
                       !r.software || sceneHidden || !BackgroundPass::Fills(frame));
    if (!sceneHidden) r.DrawScene(frame);
    stats.meshInstances = static_cast<int>(frame.meshes.size());
    for (size_t i = firstOverlay; i < frame.overlays.size(); ++i)
        stats.drawCalls += r.overlays.Draw(frame.overlays[i], r.target.Width(), r.target.Height());

    gl::Enable(GL_DEPTH_TEST, false);
    gl::Enable(GL_BLEND, true);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    r.ui.Begin(static_cast<float>(frame.width > 0 ? frame.width : tw),
               static_cast<float>(frame.height > 0 ? frame.height : th));
    for (const UiCommand& c : frame.ui) {
        switch (c.kind) {
            case UiCommand::Rect:
                r.ui.AddRect(c.rect, false);
                break;
            case UiCommand::Circle:
                r.ui.AddRect(c.rect, true);
                break;
            case UiCommand::Text:
                r.ui.AddText(c.text, r.font);
                break;
        }
    }
    stats.uiGlyphs = r.ui.GlyphCount();
    stats.drawCalls += r.ui.Flush(r.atlasTexture, r.font.AtlasWidth(), r.font.AtlasHeight());
    gl::Enable(GL_BLEND, false);
    gl::DepthMask(true);
    if (placed) {
        glDisable(GL_SCISSOR_TEST);
        r.FillBars(0, r.originX, r.originY, w, h, r.originX, r.originY, r.outWidth, r.outHeight);
    }

    r.target.Resolve();
    gl::Note(r.target.Samples() > 0 ? 2 : 1);
    if (r.output == RenderOutput::Window && !r.target.IntoWindow()) {
        gl::Note(2);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        int x = 0, y = 0;
        if (r.outWidth > 0 && r.outHeight > 0 && (r.outWidth != w || r.outHeight != h)) {
            Placement(w, h, r.outWidth, r.outHeight, x, y);
            glClearColor(kBar[0] / 255.0f, kBar[1] / 255.0f, kBar[2] / 255.0f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            gl::Note(3);
        }
        glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (r.outWidth > 0 && r.outHeight > 0)
            r.FillBars(r.target.ResolvedFbo(), 0, 0, w, h, x, y, r.outWidth, r.outHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, r.target.ResolvedFbo());
    }
    // Hand the frame to the rasteriser now: a swap that does not flush (an offscreen window)
    // would otherwise let a software rasteriser pile up the commands of many frames.
    if (r.target.IntoWindow()) glFlush();
    stats.stateChanges = gl::Changes();
    r.drawn = true;
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    Impl& r = *impl_;
    if (!r.ready || !r.drawn) return false;
    w = r.target.Width();
    h = r.target.Height();
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(row * h);
    while (glGetError() != GL_NO_ERROR) {
    }  // only errors from the read itself count
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.target.ResolvedFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(r.originX, r.originY, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL's rows start at the bottom.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = rgba.data() + y * row;
        uint8_t* b = rgba.data() + (h - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return glGetError() == GL_NO_ERROR;
}

bool Renderer::SavePng(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) return false;
    const int ow = impl_->outWidth, oh = impl_->outHeight;
    if (ow > 0 && oh > 0 && (ow != w || oh != h)) {
        int x = 0, y = 0;
        Placement(w, h, ow, oh, x, y);
        std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 4);
        for (size_t i = 0; i < out.size(); i += 4) {
            out[i] = kBar[0], out[i + 1] = kBar[1], out[i + 2] = kBar[2], out[i + 3] = 255;
        }
        const int top = oh - (y + h);  // rows are top first here
        const int cw = std::min(w, ow), ch = std::min(h, oh);
        for (int row = 0; row < ch; ++row)
            std::memcpy(out.data() + (static_cast<size_t>(top + row) * ow + x) * 4,
                        rgba.data() + static_cast<size_t>(row) * w * 4, static_cast<size_t>(cw) * 4);
        rgba.swap(out);
        w = ow;
        h = oh;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Error("render: cannot write " + path);
        return false;
    }
    return true;
}

void Renderer::Finish() {
    if (impl_->ready) glFinish();
}

float Renderer::MeasureText(std::string_view utf8, float pixelSize) const {
    return impl_->font.Measure(utf8, pixelSize);
}

void Renderer::Shutdown() {
    Impl& r = *impl_;
    r.background.Shutdown();
    r.meshes.Shutdown();
    r.worldText.Shutdown();
    r.particles.Shutdown();
    r.overlays.Shutdown();
    r.ui.Shutdown();
    r.target.Destroy();
    for (GLuint* t : {&r.edgeRows, &r.edgeCols})
        if (*t) glDeleteTextures(1, t), *t = 0;
    for (GLuint* f : {&r.edgeRowsFbo, &r.edgeColsFbo})
        if (*f) glDeleteFramebuffers(1, f), *f = 0;
    r.edgeW = r.edgeH = 0;
    if (r.atlasTexture) glDeleteTextures(1, &r.atlasTexture);
    r.atlasTexture = 0;
    r.ready = r.drawn = false;
}

bool Renderer::KeepsFrameAfterSwap() const { return !impl_->target.IntoWindow(); }
int Renderer::Samples() const { return impl_->target.Samples(); }
const RenderStats& Renderer::Stats() const { return impl_->stats; }
int Renderer::Width() const { return impl_->target.Width(); }
int Renderer::Height() const { return impl_->target.Height(); }
bool Renderer::Ready() const { return impl_->ready; }

}  // namespace gc::render

#pragma once
// The engine's renderer: draws one RenderFrame (background gradient, lit instanced meshes, world
// text, particles, full-window overlay pictures, then the UI on top) with OpenGL 3.3 core.
//
// Multisampled, the Renderer draws into framebuffers it owns and resolves them to a
// single-sample image after each frame. The output chosen at Init says where the frame goes:
//   RenderOutput::Offscreen  it stays in the Renderer's framebuffer (headless, screenshots);
//   RenderOutput::Window     framebuffer 0, the window the app created (SDL window + GL
//                            context); the app then swaps buffers. Multisampled, the resolved
//                            image is copied there; single-sampled, the frame is drawn there
//                            directly. Create that window single-sampled, with a depth buffer.
// ReadPixels and SavePng read the frame: in a single-sampled window only until the swap.
// Multisampling costs a software rasteriser (llvmpipe, SwiftShader) about three times the frame
// time at phone sizes, so by default it is used only on hardware GL.
// The GL context must be current whenever a method is called, Shutdown included.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace gc::render {

enum class RenderOutput { Offscreen, Window };

struct RenderStats {
    int drawCalls = 0;
    int stateChanges = 0;  // GL state set per frame: programs, buffers, textures, switches
    int meshInstances = 0;
    int meshesCulled = 0;  // wholly outside the view, not drawn
    int worldGlyphs = 0;
    int uiGlyphs = 0;
    int particles = 0;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();  // does not touch GL; call Shutdown while the context is current
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static constexpr int kAutoSamples = -1;  // 4 on hardware GL, none on a software rasteriser
    // Compiles shaders, builds meshes, bakes the font atlas and creates the framebuffers.
    // msaaSamples 0 turns multisampling off. Failures are logged; returns false.
    bool Init(int width, int height, RenderOutput output = RenderOutput::Offscreen,
              int msaaSamples = kAutoSamples);
    // Window pixel size of the target. A frame whose width/height differ is scaled to it.
    void Resize(int width, int height);
    // The size of what the picture goes into (the window, or a saved PNG): the target is
    // centred in it, with plain bars around it. 0 x 0 (the default): the target's own size.
    void SetOutputSize(int width, int height);
    void Draw(const RenderFrame& frame);
    // The last drawn frame, RGBA, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h);
    // At the output size, with the bars.
    bool SavePng(const std::string& path);
    // Blocks until every command given so far has been carried out (glFinish), for timing.
    void Finish();
    // Width in pixels of the widest line when drawn at pixelSize (see UiText::pixelSize).
    float MeasureText(std::string_view utf8, float pixelSize) const;
    void Shutdown();

    // False when the last frame can no longer be read back once the window is swapped.
    bool KeepsFrameAfterSwap() const;
    int Samples() const;  // 0: single-sampled
    const RenderStats& Stats() const;
    int Width() const;
    int Height() const;
    bool Ready() const;

  private:
    void WarmUp();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gc::render

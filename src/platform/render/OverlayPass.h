#pragma once
// Full-window pictures over the 3D scene (a video over the camera): each is uploaded into one
// streaming texture and drawn as a full-screen triangle, scaled to cover the target and cropped
// to keep its aspect, blended with its alpha.
#include "platform/render/Gl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

class OverlayPass {
  public:
    bool Init();
    // Draws over the bound target of targetW x targetH pixels; returns the draw calls issued.
    int Draw(const OverlayImage& image, int targetW, int targetH);
    // True for a picture that covers every pixel with no transparency: nothing under it shows.
    static bool Hides(const OverlayImage& image);
    void Shutdown();

  private:
    void Upload(const OverlayImage& image);
    static bool Drawable(const OverlayImage& image);

    ShaderProgram program_;
    GLint uScale_ = -1, uAlpha_ = -1, uImage_ = -1;
    GLuint vao_ = 0, texture_ = 0;
    int texW_ = 0, texH_ = 0;
};

}  // namespace gc::render

/*
 * Allocates the renderbuffers and framebuffer objects a frame is drawn into, and copies a
 * multisampled image into a single-sample one. Create settles on one of three layouts from the
 * clamped sample count and the window flag; BindForDrawing and Resolve then pick their
 * framebuffers from samples_ alone. In the window layout resolveFbo_ stays 0, which is GL's name
 * for the window's framebuffer, so neither needs a branch for it.
 */
#include "platform/render/FrameTarget.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace gc::render {
namespace {

bool Complete(const char* what) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::Error(std::string("render: ") + what +
               " framebuffer incomplete: " + std::to_string(status));
    return false;
}

}  // namespace

bool FrameTarget::Create(int width, int height, int samples, bool window) {
    Destroy();
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a GL_MAX_SAMPLES of 4, a request for 8 gives 4. A request of 1, or a limit below 2,
    // ends as 0, so after this samples_ is either 0 or at least 2.
    samples_ = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    if (samples_ < 2) samples_ = 0;
    intoWindow_ = window && samples_ == 0;
    if (intoWindow_) return true;

    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    // Depth belongs to the framebuffer that is drawn into. With multisampling the resolve target
    // only receives a colour blit, so it gets none.
    if (samples_ == 0) {
        glGenRenderbuffers(1, &resolveDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  resolveDepth_);
    }
    bool ok = Complete("resolve");

    if (samples_ > 0) {
        glGenFramebuffers(1, &msFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glGenRenderbuffers(1, &msColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        glGenRenderbuffers(1, &msDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width_,
                                         height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  msDepth_);
        // The call stands before ok so that this framebuffer is checked and logged even when the
        // first one has failed.
        ok = Complete("multisample") && ok;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) Destroy();
    return ok;
}

void FrameTarget::Destroy() {
    GLuint fbos[] = {msFbo_, resolveFbo_};
    GLuint rbs[] = {msColor_, msDepth_, resolveColor_, resolveDepth_};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    for (GLuint r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
    // Zeroed names let Destroy run again without deleting anything twice; Create counts on that,
    // as it calls Destroy first.
    msFbo_ = msColor_ = msDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
    intoWindow_ = false;
}

void FrameTarget::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msFbo_ : resolveFbo_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::Resolve() const {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // Both rectangles have the same size because GL does not scale while resolving a
        // multisampled colour buffer.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
}

}  // namespace gc::render

/*
 * Creates a GL ES 3.0 context with no window or surface, through Mesa's surfaceless platform, and
 * makes it current on the calling thread. Create stops at the first step that fails and describes
 * it in error, while the destructor releases whatever had been made by then.
 */
#include "engine/render/gles3/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace eng {

EglContext::~EglContext() {
  if (display_) {
    // Unbound first, because EGL puts off destroying a context while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    eglTerminate(display_);
  }
}

bool EglContext::Create(std::string& error) {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    error = "EGL has no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
    error = "no surfaceless EGL display";
    return false;
  }
  // Stored as soon as it is initialised, so that the destructor terminates the display even if a
  // later step fails.
  display_ = d;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "EGL cannot bind GL ES";
    return false;
  }
  const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext c = eglCreateContext(d, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
  if (c == EGL_NO_CONTEXT) {
    error = "cannot create a GL ES 3.0 context";
    return false;
  }
  context_ = c;
  if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
    error = "cannot make the context current without a surface";
    return false;
  }
  return true;
}

}  // namespace eng

// The SDL side of the view: the window (X11 backend, for the input
// library's window id), its GL context through GLEW, and SDL's events.
#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <cmath>

#include "platform/base/Log.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/input/MouseTouches.h"
#include "platform/window/GLView.h"

namespace engine {

namespace {

// Rounds to the nearest pixel and never goes below 1, so an empty frame still asks for a valid
// window size: 101 at zoom 1.5 is 151.5 and becomes 152, and 0 becomes 1.
int toPixels(float points, float zoom) { return std::max(1, static_cast<int>(std::lround(points * zoom))); }

// Returns false for events the view has no type for, and the caller drops those. Only the fields
// that belong to the event's type are written, so `out` must come in freshly constructed.
bool translate(const SDL_Event& in, WindowEvent& out) {
    using Type = WindowEvent::Type;
    switch (in.type) {
    case SDL_QUIT:
        out.type = Type::closeRequested;
        return true;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.type = Type::closeRequested; return true;
        // SDL sends this for size changes made through SDL_SetWindowSize too, not just for the
        // user's. A resize from setFrameSize therefore comes back as an event, and its default
        // handling recomputes frameSize from whole pixels: 101 at zoom 1.5 returns as 152 / 1.5,
        // about 101.33.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = Type::resized;
            out.width = in.window.data1;
            out.height = in.window.data2;
            return true;
        case SDL_WINDOWEVENT_MOVED:
            out.type = Type::moved;
            out.x = in.window.data1;
            out.y = in.window.data2;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = Type::minimized; return true;
        case SDL_WINDOWEVENT_MAXIMIZED: out.type = Type::maximized; return true;
        case SDL_WINDOWEVENT_RESTORED: out.type = Type::restored; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = Type::focusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = Type::focusLost; return true;
        default: return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = in.type == SDL_MOUSEBUTTONDOWN ? Type::mouseDown : Type::mouseUp;
        out.x = in.button.x;
        out.y = in.button.y;
        out.button = in.button.button;
        return true;
    case SDL_MOUSEMOTION:
        out.type = Type::mouseMoved;
        out.x = in.motion.x;
        out.y = in.motion.y;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so a held key gives one keyDown until it is released.
        if (in.key.repeat) return false;
        out.type = in.type == SDL_KEYDOWN ? Type::keyDown : Type::keyUp;
        out.key = static_cast<int>(in.key.keysym.scancode);
        out.name = SDL_GetScancodeName(in.key.keysym.scancode);
        return true;
    default:
        return false;
    }
}

}  // namespace

// Brings up video, window, context and GLEW in that order, since each needs the one before. A
// failure after the video start goes through closeWindow, which undoes whatever exists so far and
// leaves the view headless, so the call can be tried again. With a window already open it returns
// true and ignores the arguments.
bool GLView::openWindow(const std::string& title, int width, int height) {
    if (window) return true;
    if (title.size()) viewName = title;
    // The input library needs an X11 window; SDL's own choice is overridable
    // through SDL_VIDEODRIVER.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    // Video is started once and stays up across closeWindow, so reopening skips this step.
    if (!videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            writeLogLine(std::string("[GLView] no display, running without a window: ") + SDL_GetError());
            return false;
        }
        videoStarted = true;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    frameSize = Size(static_cast<float>(width), static_cast<float>(height));
    window = SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              toPixels(frameSize.width, frameZoom), toPixels(frameSize.height, frameZoom),
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) {
        writeLogLine(std::string("[GLView] cannot open the window: ") + SDL_GetError());
        closeWindow();
        return false;
    }
    glContext = SDL_GL_CreateContext(window);
    if (!glContext) {
        writeLogLine(std::string("[GLView] no GL context: ") + SDL_GetError());
        closeWindow();
        return false;
    }
    SDL_GL_MakeCurrent(window, glContext);
    // GLEW looks up its entry points through the current context, hence the call above. The
    // experimental flag makes it load them even where the driver's extension string does not list
    // them.
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK || !GLEW_VERSION_2_0) {
        writeLogLine("[GLView] GL 2.0 is not available");
        closeWindow();
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the director paces the frames
    gl::contextCreated();
    updateDesignMapping();
    return true;
}

// Also runs from the destructor and after a half-finished open, so each part is checked and
// cleared. The GL state is flushed and told of the loss while the context still exists; then the
// context goes, and the window it was made for goes last.
void GLView::closeWindow() {
    mouse->cancel();
    if (glContext) {
        gl::flushPending();
        gl::contextLost();
    }
    if (glContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext));
    glContext = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    // SDL's video stays up: quitting it closes the display connection, which
    // unloads the GL driver while the driver still holds memory.
}

void GLView::setViewName(const std::string& name) {
    viewName = name;
    if (window) SDL_SetWindowTitle(window, name.c_str());
}

void GLView::setFrameSize(float width, float height) {
    frameSize = Size(width, height);
    // Done before the window check, so that a headless view keeps a correct mapping too.
    updateDesignMapping();
    if (!window) return;
    const int w = toPixels(width, frameZoom), h = toPixels(height, frameZoom);
    int currentW = 0, currentH = 0;
    SDL_GetWindowSize(window, &currentW, &currentH);
    // Asking only when the pixel size differs avoids needless resize requests.
    if (currentW != w || currentH != h) SDL_SetWindowSize(window, w, h);
}

unsigned long GLView::getX11WindowId() const {
    if (!window) return 0;
    SDL_SysWMinfo info;
    // SDL fills the structure only if it finds the caller's version in it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

void GLView::pollWindowEvents() {
    // Tests for video rather than for a window: the queue is still drained after the window has
    // closed.
    if (!videoStarted) return;
    SDL_Event in;
    while (SDL_PollEvent(&in)) {
        WindowEvent out;
        if (translate(in, out)) handleEvent(out);
    }
}

void GLView::beginFrame() {
    if (!glContext) return;
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(glContext));
    // The viewport is in frame units, so the zoom turns it into window pixels: an x of 100 at zoom
    // 0.5 becomes 50. Under noBorder the origin can be negative, which GL allows.
    glViewport(static_cast<GLint>(std::lround(viewPort.origin.x * frameZoom)),
               static_cast<GLint>(std::lround(viewPort.origin.y * frameZoom)),
               static_cast<GLsizei>(std::lround(viewPort.size.width * frameZoom)),
               static_cast<GLsizei>(std::lround(viewPort.size.height * frameZoom)));
    glClearColor(0, 0, 0, 1);
    // Clearing is not limited by the viewport, so the bars around a showAll design are blacked as
    // well.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLView::swapBuffers() {
    if (glContext) SDL_GL_SwapWindow(window);
}

}  // namespace engine

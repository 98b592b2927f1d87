#pragma once
// The program's application object: one instance, made by the program
// (usually as a static object), reached through sharedApplication. run()
// calls applicationDidFinishLaunching, then runs the director's loop until
// the window closes. Minimising the window sends the application to the
// background, restoring it brings it back.
namespace engine {

class Application {
public:
    static Application* sharedApplication();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The loop's result: 0, or 1 when launching failed.
    int run();
};

}  // namespace engine

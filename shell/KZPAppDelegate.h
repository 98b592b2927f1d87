#pragma once
// The application object of the player. Launching sets the design
// resolution from the general settings and shows the launch screen; the
// launch screen then loads the game one model file per frame (loadGameData)
// and, when every file is read, the player goes to the first screen of the
// screen flow. Going to the background pauses a running game field, saves
// the progress and stops the frames and the sounds; coming back undoes it.
// The scenes and the loading step reach it through the layers' wiring
// (shell/KZPLayerWiring.h), which must be connected first.
#include "platform/window/Application.h"

class KZPAppDelegate : public engine::Application {
public:
    KZPAppDelegate();
    ~KZPAppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // One loading step. After the last file it shows the first screen; when
    // the flow names none it stays on the launch screen and loads no more.
    void loadGameData();
    bool isLoadingDone() const { return loadingDone; }

private:
    void showFirstScreen();
    bool goToSectionScreen();

    bool loadingDone = false;
    int audioHook = 0;
};

#include "player/PlayerMain.h"

#include <cstdio>

#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/KZModelGeneralSettings.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Scheduler.h"
#include "platform/base/UserDefaults.h"
#include "platform/os/Steam.h"
#include "platform/os/WindowSystem.h"
#include "platform/window/Application.h"
#include "platform/window/GLView.h"
#include "player/EventHandler.h"
#include "player/InputSystem.h"
#include "player/WindowMode.h"
#include "progress/SettingsController.h"

namespace {

// The general settings read at start; a game without them plays with the
// settings' defaults.
KZModelGeneralSettings* readGeneralSettings(KZModelController* registry) {
    registry->loadData("data/KZModelGeneralSettings.0.attributes.xml", 0);
    auto* settings = dynamic_cast<KZModelGeneralSettings*>(registry->getFirstModelOfClass("KZModelGeneralSettings"));
    if (settings) return settings;
    debugLog("[main] no general settings in the data: using their defaults");
    return dynamic_cast<KZModelGeneralSettings*>(registry->createModel("KZModelGeneralSettings"));
}

}  // namespace

int runPlayer(engine::Application& application) {
    KZModelController* registry = KZModelController::sharedModelController();
    registry->clean();
    KZModelGeneralSettings* general = readGeneralSettings(registry);
    // Models made before the files load (the launch screen's) take ids above
    // every id the files use, so that no file's model is refused for an id
    // already taken.
    if (general) registry->reserveModelId(general->getLastIdNumber());
    const std::string name = general ? general->getApplicationName() : std::string();

    engine::UserDefaults::sharedUserDefaults().setStoreName(name);
    KZPSettingsController* progress = KZPSettingsController::sharedSettingsController();
    progress->load();

    engine::GLView* view = engine::GLView::sharedOpenGLView();
    if (!view->openWindow(name, 640, 480)) {
        debugLog("[main] the player needs a display");
        registry->clean();
        return 1;
    }
    view->setViewName(name);
    setWindowMode(progress->isFullscreen(), true);

    std::printf("Steam Started: %d", SteamAPI_Init() ? 1 : 0);
    std::fflush(stdout);

    view->setEventHook(windowEventHook);
    engine::os::setWindowIcon(view->getWindowHandle(),
                              engine::FileUtils::sharedFileUtils().fullPathForFilename("icon.ico"));

    EventHandler eventHandler;
    createInputSystem(view, &eventHandler, &eventHandler);
    CaptureObject* capture = CaptureObject::create();
    capture->retain();
    engine::Scheduler::sharedScheduler()->scheduleUpdateForTarget(capture, 0, false);

    const int result = application.run();

    engine::Scheduler::sharedScheduler()->unscheduleUpdateForTarget(capture);
    capture->release();
    destroyInputSystem();
    view->setEventHook(nullptr);
    registry->clean();
    return result;
}

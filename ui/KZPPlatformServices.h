#pragma once
// Services of the platform that the game data can ask for, with the
// desktop's behaviour: exit and window mode go to the window, alerts confirm
// at once, links and game services do nothing.
#include <functional>
#include <string>

class KZPPlatformServices {
public:
    // The user event that switches the window mode; its data is 1 for
    // fullscreen, 0 for a window.
    static constexpr int kWindowModeEvent = 0x0400;

    static KZPPlatformServices* sharedPlatformServices();

    // Writes "Doing exit..." to standard output and closes the window, which
    // ends the run.
    void exitGame();
    // Posted to the window, whose handler switches the mode and saves.
    void setFullscreen(bool fullscreen);
    // The text is not shown: a callback, when given, is confirmed at once.
    void showAlert(const std::string& text, std::function<void(bool confirmed)> callback);
    void openUrl(const std::string& address);
    void openFacebookPage(const std::string& address, const std::string& pageId);
    void showGameServices();
    bool isGameServicesEnabled() const { return false; }

private:
    KZPPlatformServices() = default;
    std::function<void(bool)> alertCallback;
};

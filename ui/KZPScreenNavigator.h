#pragma once
// Where the player is in the screen flow: the game-field scene that runs
// (the key of its scene screen model; empty while only UI screens show), the
// history of UI screens shown over it with the current position, the engine
// scene built for that state, and the current level section.
//
// The navigator follows the ports of the screen-flow nodes from the current
// scene node or UI node, keeps or restores the score checkpoints when the
// scene changes, and builds the engine scene for the current state on
// demand. A move that needs a new scene builds it before anything changes:
// when it cannot be built, the navigator stays where it was, with the scene
// it had and the scores as they were, and the move reports failure. The
// caller then hands getCurrentScene() to the director.
//
// The scenes themselves come from builders that the application installs:
// UI-only scenes from the UI screens, game fields from the game layer.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class KZModel;
class KZModelScreen;
class KZNode;
class KZPAttributeAction;
class KZPGameScreen;
class KZPScreen;

namespace engine {
class Scene;
}

class KZPScreenNavigator {
public:
    static constexpr const char* kStartScreen = "KZPScreenStart";

    static KZPScreenNavigator* sharedScreenNavigator();

    struct SceneBuilders {
        // A scene of the current UI screen; launch mode for the launch screen.
        std::function<engine::Scene*(bool launchMode)> ui;
        // The game field of the current scene name.
        std::function<engine::Scene*()> game;
    };
    // Returns the builders they replace. A missing builder builds nothing.
    static SceneBuilders setSceneBuilders(SceneBuilders builders);
    // Runs just before every build of a new current scene, whether the
    // build succeeds or not (the world settings reset their save depth).
    // Returns the hook it replaces.
    static std::function<void()> setSceneBuiltHook(std::function<void()> hook);

    // Back to the launch state: "KZPScreenStart" current, no scene, no
    // section, nothing cached.
    void reset();

    // Empty when there is no current UI.
    std::string getCurrentUiName() const;
    const std::string& getSceneName() const { return sceneName; }
    const std::vector<std::string>& getUiStack() const { return uiStack; }

    engine::Scene* getCurrentScene();
    // Child 0 of the cached scene while a game scene is current.
    KZPGameScreen* getGameScreen() const;
    // The game screen's UI layer over a game scene, else the UI-only scene's
    // screen; null when nothing is cached.
    KZPScreen* getUiScreen() const;

    KZPAttributeAction* getScenePort(const std::string& name) const;
    KZPAttributeAction* getUiPort(const std::string& name) const;
    KZModelScreen* getLinkedScreenModel(const std::string& portName, bool sceneSide) const;
    // The node that an outgoing port with a peer leads to; null otherwise.
    static KZNode* getPortTarget(const KZPAttributeAction* port);

    int getSectionId() const { return sectionId; }
    void setSectionId(int id) { sectionId = id; }
    // The section after the given one among the sections of its screen, in
    // registry order; 0 for the last one or for id 0.
    int getNextSectionId(int id) const;

    // Sets the state only; the scene is built by the next getCurrentScene().
    void setCurrentScene(const std::string& key);
    // A move that needs a new scene fails (false, navigateTo 0) when that
    // scene cannot be built.
    // Note the two opposite flags: goToLinkedScene looks the port up on the
    // UI side when its flag is set, pushLinkedUi on the scene side.
    bool goToLinkedScene(const std::string& portName, bool uiSide, bool keepScores);
    bool pushLinkedUi(const std::string& portName, bool sceneSide = false);
    // 0 nothing changed, 1 the scene must be rebuilt, 2 only the UI changed.
    int navigateTo(const std::string& sceneKey, const std::string& uiKey, bool keepScores);
    bool resetUiStack();
    bool popUi();

private:
    // Where the navigator is in the flow.
    struct Place {
        std::string sceneName;
        std::vector<std::string> uiStack;
        std::size_t currentUi = 0;
    };

    KZPScreenNavigator();
    Place currentPlace() const { return {sceneName, uiStack, currentUi}; }
    void setPlace(Place place);
    // A scene for the state as it is; null when none can be built.
    engine::Scene* buildScene() const;
    // Caches the scene just built and lays out its UI screen.
    void keepBuiltScene(engine::Scene* scene);
    // One line for a state whose scene cannot be built.
    void logUnbuilt(const char* outcome) const;
    // Builds the scene of the state just entered from `previous`. Without
    // one the navigator goes back to `previous` (scene included) and logs
    // once; with one the scores follow the scene change when asked to.
    bool enterBuilt(const Place& previous, std::optional<bool> keepScores);
    bool hasCurrentUi() const { return currentUi < uiStack.size(); }
    void dropCachedScene();
    void dropForwardHistory();
    void pushUi(const std::string& key);
    void sceneScores(bool keepScores);
    // The key of the screen that the scene's "UI" port leads to; false when
    // the port has no target.
    bool sceneUiKey(std::string& key) const;
    // Makes the scene current with its first UI; the cached scene stays.
    void enterScene(const std::string& key);

    std::string sceneName;
    std::vector<std::string> uiStack;
    std::size_t currentUi = 0;  // uiStack.size(): no current UI
    engine::Scene* cachedScene = nullptr;  // retained
    int sectionId = 0;
};

#pragma once
// The screen a game is played on: built from a game scene model, it owns the
// field's physics world, the game layer (the camera node under which every
// runtime object lives), a flash overlay, its own input controller and an
// overlay UI layer for the navigator's current UI screen.
//
// Each frame, whatever its length, it runs one world step of the simulation
// time scale / 60 s and one fixed update of 1/60 s, then the flash, the
// shake, the teleports, a bounded share of the pending creations and the
// death check; flash, shake and the game-over delay count the frame's real
// time. Pause and game over stop all of that; a requested restart is served
// at the start of the next frame either way.
//
// The sections part of the class (picking and placing level sections, the
// creation queue, linkers, removal, resets, checkpoints, powerup, teleport
// and mirror services) is in KZPScreenSceneSections.cpp.
#include <string>
#include <unordered_set>
#include <vector>

#include "game/KZPFixedStep.h"
#include "game/KZPLevelSections.h"
#include "platform/base/Geometry.h"
#include "ui/KZPGameScreen.h"

class KZModel;
class KZModelAsset;
class KZModelComponentHealth;
class KZModelGeneralSettings;
class KZModelLevelSection;
class KZModelObject;
class KZModelObjectButton;
class KZModelScreen;
class KZModelScreenScene;
class KZPDebugDraw;
struct KZPCheckpointRecord;
class KZPGameFieldCamera;
class KZPInputController;
class KZPObject;
class KZPObjectAsset;
class KZPPhysicsWorld;
class KZPScreenUi;

namespace engine {
class Array;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class KZPScreenScene : public KZPGameScreen {
public:
    // The screen is this child of its engine scene; the UI layer lies above
    // everything of the field.
    static constexpr int kSceneTag = 0;
    static constexpr int kUiLayerZ = 10000;
    // Where the next section is triggered after a reset.
    static constexpr float kSpawnEdgeAfterReset = 1400;
    // At most this many object models become runtime objects per call of
    // processCreationQueue.
    static constexpr int kCreationsPerCall = 20;
    // Box2D iterations of the one world step per frame.
    static constexpr int kVelocityIterations = 6;
    static constexpr int kPositionIterations = 6;
    // Seconds of simulation in one fixed update.
    static constexpr float kFixedStep = 1.0f / 60;

    // A new engine scene holding a new screen as child 0; null when the
    // screen cannot be made.
    static engine::Scene* createScene();
    static KZPScreenScene* create();
    ~KZPScreenScene() override;

    bool init() override;
    void update(float dt) override;
    // Builds the field: the screen's own entry, then resetField.
    void onEnter() override;
    void visit() override;
    void setTouchEnabled(bool enabled) override;
    void keyBackClicked() override;
    void onKeyDown(int code) override;
    void onKeyUp(int code) override;

    void pressHilightButton() override;
    void hilightButton(int direction) override;
    bool willShowBanner() override;
    void performButtonAction(KZModelObjectButton* button) override;
    KZModelScreen* findScreenModel(const std::string& key) override;
    virtual void onPowerupCollected(KZModelAsset* powerup, bool inFront);
    // One step of every object on the field and of the game speed, the
    // distance scores and the sections (always 1/60 s).
    virtual void fixedUpdate(float dt);
    void resume() override;

    // The UI side's calls (KZPGameScreen).
    bool isPaused() const override { return paused; }
    void setPaused(bool value) override;
    void pause(engine::Ref* sender) override;
    bool isGameOver() const override { return gameOver; }
    void setGameOver(bool over) override;
    void restart(bool resumeUi) override;
    void requestRestart() override { restartRequested = true; }
    void goBack(engine::Ref* sender) override;
    void reloadUiLayer() override;
    KZPScreen* getUiLayer() const override;
    KZPInputController* getInputController() const override { return inputController; }

    bool resumeFromUi();
    void goToScreen(const std::string& portName, bool pausedThere, bool restartFirst, bool keepScores);
    void goToEnd();
    // The overlay fades from full white to nothing over t seconds.
    void flash(float t);
    // The screen shakes for t seconds; 0 puts it back in place at once.
    void shake(float t);

    KZPGameFieldCamera* getGameLayer() const { return gameLayer; }
    KZPPhysicsWorld* getWorld() const { return world; }
    KZModelScreenScene* getSceneModel() const;
    KZModelGeneralSettings* getGeneralSettings() const { return generalSettings; }
    engine::Sprite* getFlashOverlay() const { return flashOverlay; }
    float getGameOverDelay() const { return gameOverDelay; }
    float getSpeedSlowdown() const { return speedSlowdown; }
    float getShake() const { return shakeLeft; }
    float getFlashLeft() const { return flashLeft; }
    bool isRestartRequested() const { return restartRequested; }
    const std::unordered_set<std::string>& getUiScreensSeen() const { return uiScreensSeen; }

    // Sections, creation, removal, resets, checkpoints and the services for
    // powerups, teleports and mirrors (KZPScreenSceneSections.cpp).
    std::vector<int> getSectionsAt(float distance, bool respectCooldown) const;
    KZModelLevelSection* pickNextSection(float distance);
    void decrementSectionCooldowns();
    // The section's width, to be added to the placed distance; 0 for none.
    float addLevelSection(KZModelLevelSection* section, float distance);
    void startLevelSections();
    // True when the first queued section has all its objects.
    bool processCreationQueue();
    KZPObject* createObjectAt(KZModelObject* model, int sectionId, const engine::Point& offset, bool sectionCheck);
    KZPObject* createObjectAtNode(KZModelObject* model, engine::Node* node);
    void addSpawnedObject(KZPObject* object, engine::Node* spawner);
    void removeIfPassed(KZPObject* object);
    void resetField();
    void restartFromButton(engine::Ref* sender);
    void setCheckpoint(const engine::Point& restartPosition, int sectionId);
    void activateCheckpointPowerup();
    KZPObject* findActivePowerup(const std::string& typeKey, const KZPObject* excluded) const;
    void killEnemies();
    void killPowerups();
    void setMagnet(bool value) { magnet = value; }
    bool isMagnet() const { return magnet; }
    void queueTeleport(KZPObjectAsset* object, engine::Node* destination);
    void processTeleportQueue();
    std::vector<KZPObject*> getTeleportsWithGroup(float groupId) const;
    void createBackgroundLayers();
    void removeMirror(KZPObject* object);
    void respawnInitialCharacters(int sectionId);
    // The fixed update's section stages: the next section once the spawn
    // edge passed the placed distance, the background layers' scroll by the
    // camera's delta, the magnet's pull on the powerups.
    void placeNextSection();
    void scrollBackgroundLayers(float dt);
    void pullPowerups();

    float getPlacedDistance() const { return placedDistance; }
    float getSpawnEdge() const { return spawnEdge; }
    const KZPLevelSectionList& getLevelSections() const { return levelSections; }
    const KZPSectionQueue& getCreationQueue() const { return creationQueue; }
    const std::vector<KZPTeleportRecord>& getTeleportQueue() const { return teleportQueue; }
    const std::vector<KZPObject*>& getMirrors() const { return mirrors; }
    engine::Array* getBackgroundLayers() const { return backgroundLayers; }

protected:
    KZPScreenScene();

private:
    // The lives rule at a death and at setGameOver(true): a run with lives
    // left restarts, else the game is over.
    void applyLivesRule();
    void endGame();
    void runFrame(float dt);
    void updateFlash(float dt);
    void updateShake(float dt);
    void checkDeath(float dt);
    void rampGameSpeed();
    void addDistanceScores(float forward);
    void setAnimationsPausedOnField(bool value);
    void unpause();
    // Runs the creation queue until a section has all its objects, logging
    // the line before each call.
    void runCreationQueue(const char* logLine);
    // The sections around the checkpoint, the characters and the camera at
    // it.
    void restoreCheckpoint(const KZPCheckpointRecord& checkpoint);

    KZPGameFieldCamera* gameLayer = nullptr;  // a child
    KZModelGeneralSettings* generalSettings = nullptr;
    // The world settings are read through the shared instance each time:
    // reading the general settings replaces it.
    KZPPhysicsWorld* world = nullptr;  // retained
    KZPDebugDraw* debugDraw = nullptr;  // owned; attached to the world
    engine::Array* backgroundLayers = nullptr;  // retained
    KZPInputController* inputController = nullptr;  // retained
    KZPLevelSectionList levelSections;  // retained
    float placedDistance = 0;
    float spawnEdge = 0;
    KZPScreenUi* uiLayer = nullptr;  // a child
    bool paused = false;
    bool gameOver = false;
    bool magnet = false;
    bool restartRequested = false;
    float speedSlowdown = 0;
    float gameOverDelay = 0;
    float shakeLeft = 0;
    float flashLeft = 0;
    float flashDuration = 0;
    engine::Sprite* flashOverlay = nullptr;  // a child
    std::vector<KZPTeleportRecord> teleportQueue;
    KZPSectionQueue creationQueue;
    std::vector<KZPObject*> mirrors;  // on the game layer, in creation order
    std::unordered_set<std::string> uiScreensSeen;
    KZPFixedStep fixedStep;
};

// Pauses or resumes every animation object in the tree, children before
// their parent.
void setAnimationsPaused(engine::Node* node, bool paused);

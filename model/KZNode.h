#pragma once
// The screen-flow graph. Each node stands for one screen model: a game-field
// scene, a UI screen or the launch screen. Its incoming port is what other
// nodes link to; its outgoing ports (one per screen-changing thing on its
// screen, a scene's "UI", the start node's "Load") hold the links.
//
// The screen models live above this file in the model code. What a node
// needs of them goes through KZNodeScreenHooks, which the player's wiring
// fills in with the screen models' answers; until then a node keeps its
// saved ports and adds none.
#include <functional>
#include <string>
#include <vector>

#include "model/KZModel.h"

class KZPAttributeAction;
class KZNode;

struct KZNodeScreenHooks {
    // The screen's children of exactly that class, in the screen's order.
    std::function<std::vector<KZModel*>(KZModel* screen, const std::string& className)> childrenOfClass;
    // Whether a button's action leaves its screen through a port.
    std::function<bool(KZModel* button)> hasActionPort;
    // Lets the screen's buttons list the screens they can go back to.
    std::function<void(KZModel* screen, KZNode* node)> refreshButtonsBackTo;
};

// Returns the hooks it replaces.
KZNodeScreenHooks setNodeScreenHooks(KZNodeScreenHooks hooks);
// The screen models' answers (defined with the class table); the player's
// wiring installs them.
KZNodeScreenHooks screenModelHooks();

// A node stands for a screen model (a UI screen or a game-field scene, which
// derives from it); nothing else.
bool isScreenModel(const KZModel* model);

class KZNode : public KZModel {
public:
    KZNode(const std::string& className, const std::string& name);
    // Breaks the ports' links at once: the ports themselves may outlive the
    // node in the autorelease pool, and no peer may reach a node that is gone.
    ~KZNode() override;

    engine::Dictionary* getConnectionsDictionary() override;
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    void remove() override;
    KZModel* clone() override;
    void copyFrom(const KZModel* other) override;
    void attributeChanged(KZPAttribute* attribute) override;

    // Adds an outgoing port for every screen-changing child of the linked
    // screen that has none yet. Never removes one.
    void updateActionPorts();
    // Re-creates a saved outgoing port from its connections entry.
    void restoreActionPort(const std::string& name, const engine::PlistDictionary& entry);

    KZModel* getLinkedScreen() const { return linkedScreen; }
    // Only a screen model is taken; anything else leaves no link.
    void setLinkedScreen(KZModel* screen);
    KZPAttributeAction* getInputPort() const { return inputPort; }

protected:
    KZPAttributeAction* inputPort;

private:
    KZModel* linkedScreen = nullptr;  // registry-owned
};

class KZNodeScene : public KZNode {
public:
    explicit KZNodeScene(const std::string& className = "KZNodeScene");
    KZModel* clone() override;
    KZPAttributeAction* getUiPort() const { return uiPort; }

private:
    KZPAttributeAction* uiPort;
};

class KZNodeUI : public KZNode {
public:
    KZNodeUI(const std::string& className = "KZNodeUI", const std::string& name = "KZNodeUI");
    KZModel* clone() override;
};

class KZNodeUIStart : public KZNodeUI {
public:
    explicit KZNodeUIStart(const std::string& className = "KZNodeUIStart");
    KZModel* clone() override;
    // The first screen after loading.
    KZPAttributeAction* getLoadPort() const { return loadPort; }

private:
    KZPAttributeAction* loadPort;
};

// Refreshes what every UI node's screen keeps about the graph; only while
// the registry's caches are on.
void updateUiNodeCaches();

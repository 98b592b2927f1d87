/*
 * Keeps graph nodes in step with the screen model each one is linked to. Loading resolves the
 * screen by id, restores saved ports that the node lacks, then asks the installed hooks for the
 * screen's children and adds the ports still missing. Ports are matched by name throughout, so a
 * port's name is its identity within a node. The hooks are one set shared by all nodes, and
 * changes to screens or node names trigger a rebuild of the label models' world lists.
 */
#include "model/KZNode.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "model/KZModelLinks.h"

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelScreen.h"
#include "platform/base/Numbers.h"

namespace {

// A function-local static is built on first use, so the hooks can be installed or read at any
// point of start-up.
KZNodeScreenHooks& screenHooks() {
    static KZNodeScreenHooks hooks;
    return hooks;
}

KZModelController* registry() { return KZModelController::sharedModelController(); }

// The label models list the worlds by their scene nodes.
void refreshWorldLists() { registry()->rebuildCache(KZModelCache::LabelWorldLists); }

}  // namespace

KZNodeScreenHooks setNodeScreenHooks(KZNodeScreenHooks hooks) {
    // After the swap the parameter holds the previous hooks, which lets a caller put them back
    // later.
    std::swap(screenHooks(), hooks);
    return hooks;
}

// A null model gives false, since dynamic_cast of null is null.
bool isScreenModel(const KZModel* model) { return dynamic_cast<const KZModelScreen*>(model) != nullptr; }

KZNode::KZNode(const std::string& className, const std::string& name) : KZModel(className, name) {
    addAttribute<KZPAttributePoint>("Position");
    inputPort = addAttribute<KZPAttributeAction>("Input", 0, nullptr, KZPAttributeAction::kIncoming);
}

// Goes through the whole attribute list rather than the port fields, because ports are also added
// later, under names taken from the screen's children.
KZNode::~KZNode() {
    for (int i = 0; i < getAttributesCount(); ++i)
        if (auto* port = dynamic_cast<KZPAttributeAction*>(getAttributeAtIndex(i))) port->disconnectAll();
}

void KZNode::setLinkedScreen(KZModel* screen) {
    // Null is accepted and clears the link; a model of another kind also clears it rather than
    // keeping the former screen.
    if (screen && !isScreenModel(screen)) {
        debugLog("[KZNode] - object type id mismatch");
        screen = nullptr;
    }
    linkedScreen = screen;
}

engine::Dictionary* KZNode::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModel::getConnectionsDictionary();
    putLinkedModelId(dictionary, "modelId", linkedScreen, KZIdForm::signedText);
    // Reading compares this count with the node's own to find out whether saved ports are missing.
    dictionary->setString(engine::formatString("%d", getAttributesCount()), "attributesCount");
    return dictionary;
}

void KZNode::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    if (!dictionary) return;
    KZModel::initConnectionsWithDictionary(dictionary);

    const int screenId = engine::parseInt(dictionary.valueForKey("modelId"));
    if (screenId >= 1) {
        setLinkedScreen(registry()->getModelById(static_cast<unsigned>(screenId)));
        refreshWorldLists();
    }

    // Ports of screen children that this node cannot make yet (its screen
    // may read its children later) come back from their saved entries.
    // Last entry first; a key that comes twice counts once, at its first
    // place, with its last value.
    if (engine::parseInt(dictionary.valueForKey("attributesCount")) != getAttributesCount()) {
        std::vector<std::string_view> keys;
        for (const engine::PlistEntry& entry : dictionary) keys.push_back(entry.key);
        // With the keys a, b, a the last one is skipped because a already stands at index 0; then
        // b and the first a are handled.
        for (std::size_t i = keys.size(); i-- > 0;) {
            const auto place = keys.begin() + static_cast<std::ptrdiff_t>(i);
            if (std::find(keys.begin(), place, keys[i]) != place) continue;
            const engine::PlistDictionary portEntry = dictionary.dictionaryForKey(keys[i]);
            // Names the node already has are passed over, so a restored port never doubles an
            // existing one.
            if (portEntry && !getAttributeByName(keys[i])) restoreActionPort(std::string(keys[i]), portEntry);
        }
    }
    // Comes after the restoring, so that restored ports are found by name and only the remaining
    // children get new ones.
    updateActionPorts();
}

void KZNode::restoreActionPort(const std::string& name, const engine::PlistDictionary& entry) {
    // The "isAction" text marks an entry as a port; entries of other attributes lack it and must
    // not become ports.
    if (entry.valueForKey("isAction").empty()) return;
    if (auto* port = addAttribute<KZPAttributeAction>(name, 0, nullptr, KZPAttributeAction::kOutgoing))
        port->initConnectionsWithDictionary(entry);
}

// Children that share a name share one port, and a child renamed since the last call gets a new
// port while the old one stays.
void KZNode::updateActionPorts() {
    const KZNodeScreenHooks& hooks = screenHooks();
    if (!linkedScreen || !hooks.childrenOfClass) return;
    auto addPorts = [this, &hooks](const char* className, bool buttonsOnly) {
        for (KZModel* child : hooks.childrenOfClass(linkedScreen, className)) {
            if (!child) continue;
            // Without the hasActionPort hook no button gets a port, whereas the classes added
            // without this test still do.
            if (buttonsOnly && !(hooks.hasActionPort && hooks.hasActionPort(child))) continue;
            const std::string name = child->getName();
            if (!getAttributeByName(name))
                addAttribute<KZPAttributeAction>(name, 0, nullptr, KZPAttributeAction::kOutgoing);
        }
    };
    addPorts("KZModelObjectButton", true);
    addPorts("KZModelObjectLockButton", true);
    addPorts("KZModelObjectAssetScreenJump", false);
    addPorts("KZModelObjectEventObserver", false);
}

// A node takes its screen with it, so a screen must not be linked from two nodes that are to be
// removed separately.
void KZNode::remove() {
    if (linkedScreen) linkedScreen->remove();
    KZModel::remove();
}

KZModel* KZNode::clone() { return finishClone(new KZNode("KZNode", "KZNode")); }

void KZNode::copyFrom(const KZModel* other) {
    const auto* source = dynamic_cast<const KZNode*>(other);
    if (source && source->linkedScreen) {
        // The copy gets a screen of its own, because remove() on either node would otherwise take
        // away the screen of both. Its ports must exist before they can be lined up with the
        // source's.
        linkedScreen = source->linkedScreen->clone();
        refreshWorldLists();
        updateActionPorts();
        // Line the ports up with the source's, so that the copy below pairs
        // each attribute with its namesake.
        for (int i = 0; i < source->getAttributesCount(); ++i)
            if (KZPAttribute* attribute = getAttributeByName(source->getAttributeAtIndex(i)->getName()))
                moveAttribute(attribute, i);
    }
    KZModel::copyFrom(other);
}

void KZNode::attributeChanged(KZPAttribute* attribute) {
    KZModel::attributeChanged(attribute);
    // The null test matters: without it a null attribute would match a name attribute that is
    // null.
    if (attribute && attribute == getNameAttribute()) refreshWorldLists();
}

KZNodeScene::KZNodeScene(const std::string& className) : KZNode(className, "KZNodeScene") {
    // Renames the port that the KZNode constructor made as "Input", so inputPort keeps pointing at
    // the same attribute.
    inputPort->setName("Load");
    uiPort = addAttribute<KZPAttributeAction>("UI", 0, nullptr, KZPAttributeAction::kOutgoing);
}

KZModel* KZNodeScene::clone() { return finishClone(new KZNodeScene(getClassName())); }

KZNodeUI::KZNodeUI(const std::string& className, const std::string& name) : KZNode(className, name) {
    inputPort->setName("Load");
}

KZModel* KZNodeUI::clone() { return finishClone(new KZNodeUI(getClassName(), getName())); }

KZNodeUIStart::KZNodeUIStart(const std::string& className) : KZNodeUI(className, "KZNodeUIStart") {
    // The KZNodeUI constructor has named the incoming port "Load". Renaming it first frees that
    // name for the outgoing port below; otherwise a look-up by name would face two attributes
    // called "Load".
    inputPort->setName("---");
    inputPort->setConnectable(false);
    loadPort = addAttribute<KZPAttributeAction>("Load", 0, nullptr, KZPAttributeAction::kOutgoing);
}

KZModel* KZNodeUIStart::clone() { return finishClone(new KZNodeUIStart(getClassName())); }

void updateUiNodeCaches() {
    const KZNodeScreenHooks& hooks = screenHooks();
    if (!modelCachesEnabled || !hooks.refreshButtonsBackTo) return;
    for (KZModel* model : registry()->getModelsOfClass("KZNodeUI")) {
        auto* node = dynamic_cast<KZNode*>(model);
        if (node && node->getLinkedScreen()) hooks.refreshButtonsBackTo(node->getLinkedScreen(), node);
    }
}

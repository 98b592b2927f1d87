/*
 * Links action ports in pairs and keeps the peers lists of both ends in step. connect fills both
 * lists; disconnectAll and removePeer undo them by calling each other, each taking its own entry
 * out before it calls across, which is what ends the recursion. Links are saved from the outgoing
 * end alone, as the target's model id and port name, and loading goes back through connect, so the
 * same checks apply.
 */
#include "model/attributes/KZPAttributeAction.h"

#include <algorithm>

#include "model/KZModel.h"
#include "model/KZModelController.h"
#include "model/KZNode.h"
#include "platform/base/Numbers.h"

KZPAttributeAction::~KZPAttributeAction() { disconnectAll(); }

void KZPAttributeAction::linksChanged() {
    if (modelCachesEnabled) updateUiNodeCaches();
}

bool KZPAttributeAction::isConnectedTo(const KZPAttributeAction* port) const {
    return std::find(peers.begin(), peers.end(), port) != peers.end();
}

void KZPAttributeAction::connect(KZPAttributeAction* other) {
    if (!other || !connectable || !other->connectable) return;
    // Either end may start the link. If both ports are of one kind, one of the two kind tests
    // below fails: two incoming ports leave outgoing with kind 0, two outgoing ones leave incoming
    // with kind 1.
    KZPAttributeAction* outgoing = getKind() == kOutgoing ? this : other;
    KZPAttributeAction* incoming = outgoing == this ? other : this;
    if (outgoing->getKind() != kOutgoing || incoming->getKind() != kIncoming) return;
    if (isConnectedTo(other)) return;

    // Must come before the assignment: the old target would otherwise keep this port in its list
    // after the link has moved.
    outgoing->disconnectAll();
    outgoing->peers.assign(1, incoming);
    incoming->peers.push_back(outgoing);
    linksChanged();
}

void KZPAttributeAction::disconnectAll() {
    if (getKind() == kOutgoing) {
        if (peers.empty()) return;
        KZPAttributeAction* peer = peers.front();
        // Cleared before the call, since removePeer calls disconnectAll on this port again and
        // must find it empty. The cache update happens on the incoming side.
        peers.clear();
        peer->removePeer(this);
        return;
    }
    // Taken out first: each former peer then finds nothing more to undo here.
    std::vector<KZPAttributeAction*> former;
    former.swap(peers);
    for (KZPAttributeAction* peer : former) peer->disconnectAll();
    linksChanged();
}

void KZPAttributeAction::removePeer(KZPAttributeAction* port) {
    if (getKind() != kIncoming) return;
    auto found = std::find(peers.begin(), peers.end(), port);
    if (found == peers.end()) return;
    peers.erase(found);
    // When the call came from the outgoing port, its list is already empty and this does nothing.
    // When removePeer was called directly, this clears the other end, whose call back finds no
    // entry here.
    port->disconnectAll();
    linksChanged();
}

engine::Dictionary* KZPAttributeAction::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getConnectionsDictionary();
    if (!dictionary || getKind() != kOutgoing || peers.empty()) return dictionary;
    const KZPAttributeAction* peer = peers.front();
    const KZModel* model = peer->getModel();
    // A target without a model is written as id 0, which loading rejects as below 1, so it reads
    // as no link.
    dictionary->setString(engine::formatString("%d", model ? static_cast<int>(model->getId()) : 0),
                          "connectedModelId");
    dictionary->setString(peer->getName(), "attributeName");
    dictionary->setString("true", "isAction");
    return dictionary;
}

namespace {

KZPAttributeAction* findPort(const KZModel* model, const engine::PlistDictionary& entry) {
    const std::string_view name = entry.valueForKey("attributeName");
    if (!name.empty()) {
        for (int i = 0; i < model->getAttributesCount(); ++i) {
            KZPAttribute* attribute = model->getAttributeAtIndex(i);
            if (attribute->getType() == KZPAttribute::kTypeAction && attribute->getName() == name)
                return dynamic_cast<KZPAttributeAction*>(attribute);
        }
        // An entry that names a port is never retried by index; the index serves only entries
        // without a name.
        return nullptr;
    }
    const int index = engine::parseInt(entry.valueForKey("connectedAttrIndex"));
    if (index < 1) return nullptr;
    return dynamic_cast<KZPAttributeAction*>(model->getAttributeAtIndex(index));
}

}  // namespace

void KZPAttributeAction::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initConnectionsWithDictionary(dictionary);
    if (!dictionary || getKind() != kOutgoing) return;
    const int modelId = engine::parseInt(dictionary.valueForKey("connectedModelId"));
    if (modelId < 1) return;
    const KZModel* model = KZModelController::sharedModelController()->getModelById(static_cast<unsigned>(modelId));
    if (!model) return;
    // The target model must already be registered and hold its port, or no link is made. A null
    // from findPort is ignored by connect.
    connect(findPort(model, dictionary));
}

void KZPAttributeAction::detach() { disconnectAll(); }

void KZPAttributeAction::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    const auto* source = dynamic_cast<const KZPAttributeAction*>(other);
    // Only outgoing ports copy their link, because a target accepts many sources. Copying an
    // incoming port's links would pull each source away from the original.
    if (source && getKind() == kOutgoing && source->getKind() == kOutgoing && !source->peers.empty())
        connect(source->peers.front());
}

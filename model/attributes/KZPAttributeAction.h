#pragma once
// An action port: the link between screen-flow nodes. An outgoing port
// (kind 1) leads to exactly one incoming port (kind 0); an incoming port is
// led to by any number of outgoing ones. Both sides always record a link, so
// breaking it on one side breaks it on the other, and a destroyed port
// leaves no peer pointing at it.
#include <vector>

#include "model/attributes/KZPAttribute.h"

class KZPAttributeAction : public KZPAttribute {
public:
    static constexpr int kType = kTypeAction;
    static constexpr int kOutgoing = 1;
    static constexpr int kIncoming = 0;
    ~KZPAttributeAction() override;

    // Links one outgoing and one incoming port; any other pair, or a port
    // that is not connectable, is refused. The outgoing side drops its old
    // link first.
    void connect(KZPAttributeAction* other);
    void disconnectAll();
    // Incoming ports only: breaks the link to that one port.
    void removePeer(KZPAttributeAction* port);
    bool isConnectedTo(const KZPAttributeAction* port) const;
    // An outgoing port's first peer is its target.
    const std::vector<KZPAttributeAction*>& getPeers() const { return peers; }
    bool isConnectable() const { return connectable; }
    void setConnectable(bool value) { connectable = value; }

    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getConnectionsDictionary() override;
    void detach() override;
    void copyFrom(const KZPAttribute* other) override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeAction(KZModel* owner, int flags) : KZPAttribute(owner, kType, flags) {}
    void linksChanged();

    std::vector<KZPAttributeAction*> peers;  // not owned
    bool connectable = true;
};

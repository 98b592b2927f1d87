#pragma once
// An authored joint between two placed object models; the game field joins
// their runtime objects with a revolute joint.
#include "model/KZLinkedModel.h"
#include "model/KZModel.h"

class KZPAttributeBoolean;

class KZModelLinker : public KZModel {
public:
    KZModelLinker();

    engine::Dictionary* getConnectionsDictionary() override;
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // Shares the two object models until the caller re-points them.
    KZModel* clone() override;

    bool isButtonActivated() const;

    // The two object models; re-pointed by level sections and the field.
    // Null once an object has left the registry.
    KZModel* getObjectA() const { return objectA.get(); }
    KZModel* getObjectB() const { return objectB.get(); }
    void setObjectA(KZModel* object) { objectA.set(object); }
    void setObjectB(KZModel* object) { objectB.set(object); }

private:
    KZLinkedModel<KZModel> objectA;
    KZLinkedModel<KZModel> objectB;
    KZPAttributeBoolean* buttonActivated;
};

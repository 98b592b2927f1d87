#pragma once
// An authored joint between two placed object models; the game field joins
// their runtime objects with a revolute joint.
#include "model/KZModel.h"

class KZPAttributeBoolean;

class KZModelLinker : public KZModel {
public:
    KZModelLinker();

    engine::Dictionary* getConnectionsDictionary() override;
    void initConnectionsWithDictionary(const engine::Dictionary* dictionary) override;
    // Shares the two object models until the caller re-points them.
    KZModel* clone() override;

    bool isButtonActivated() const;

    // Registry-owned; re-pointed directly by level sections and the field.
    KZModel* objectA = nullptr;
    KZModel* objectB = nullptr;

private:
    KZPAttributeBoolean* buttonActivated;
};

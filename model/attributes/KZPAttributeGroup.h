#pragma once
// Gathers attributes into an editor group. The children stay in their
// model's own list too; the group passes show, hide, copy and update on.
#include "model/attributes/KZPAttribute.h"

class KZPAttributeGroup : public KZPAttribute {
public:
    static constexpr int kType = kTypeGroup;

    void addChild(KZPAttribute* child);
    const engine::Array* getChildren() const { return children; }

    void update(float dt) override;
    void show() override;
    void hide() override;
    // Pairs children by index; surplus children of either side are left alone.
    void copyFrom(const KZPAttribute* other) override;

    ~KZPAttributeGroup() override;

private:
    friend class KZPAttribute;  // the factory makes every typed attribute
    KZPAttributeGroup(KZModel* owner, int flags);
    engine::Array* children;  // retained
};

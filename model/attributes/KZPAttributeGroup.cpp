/*
 * Holds child attributes in a retained array and passes update, show, hide and copy on to them in
 * array order. Showing and hiding run the base class's own step first, then the children's.
 * Copying goes child by child, so two groups match only if their children were added in the same
 * order.
 */
#include "model/attributes/KZPAttributeGroup.h"

#include <algorithm>

KZPAttributeGroup::KZPAttributeGroup(KZModel* owner, int flags)
    : KZPAttribute(owner, kType, flags), children(engine::Array::create()) {
    // Paired with the release in the destructor, so the array lives as long as the group.
    children->retain();
}

KZPAttributeGroup::~KZPAttributeGroup() { children->release(); }

void KZPAttributeGroup::addChild(KZPAttribute* child) { children->addObject(child); }

namespace {
template <class Action>
void forEachChild(const engine::Array* children, Action action) {
    for (engine::Ref* child : *children) action(static_cast<KZPAttribute*>(child));
}
}  // namespace

void KZPAttributeGroup::update(float dt) {
    forEachChild(children, [dt](KZPAttribute* child) { child->update(dt); });
}

void KZPAttributeGroup::show() {
    KZPAttribute::show();
    forEachChild(children, [](KZPAttribute* child) { child->show(); });
}

void KZPAttributeGroup::hide() {
    KZPAttribute::hide();
    forEachChild(children, [](KZPAttribute* child) { child->hide(); });
}

void KZPAttributeGroup::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    const auto* source = dynamic_cast<const KZPAttributeGroup*>(other);
    if (!source) return;
    // With 3 children here and 5 in the source, indexes 0 to 2 are copied.
    const unsigned count = std::min(children->count(), source->children->count());
    for (unsigned i = 0; i < count; ++i)
        static_cast<KZPAttribute*>(children->objectAtIndex(i))
            ->copyFrom(static_cast<const KZPAttribute*>(source->children->objectAtIndex(i)));
}

/*
 * Plays an animation model as a tree of nodes. create builds a node for each usable child model
 * and keeps it in a map by model id; the playback calls then walk the model's frames and look each
 * node up through nodeOf, which passes over nodes no longer attached here. update advances one
 * clock, hands its time to the child models and then steps their nodes, so a model is always ahead
 * of its node. The model is a link that can turn null, so each call that needs it fetches it
 * afresh.
 */
#include "game/KZPAnimationObject.h"

#include "game/KZPAnimationChild.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/media/KZModelAnimation.h"
#include "platform/base/Numbers.h"
#include "ui/KZPObjectImage.h"

namespace {

constexpr const char* kParticlesClass = "KZModelObjectAssetParticles";

// The asset kinds that animations hold as runtime objects.
bool isRuntimeKind(const KZModelObject* model) {
    static const char* const kinds[] = {"KZModelObjectAssetUnit",  kParticlesClass,
                                        "KZModelObjectAssetLight", "KZModelObjectAssetTrail",
                                        "KZModelObjectAssetFlag",  "KZModelObjectAssetPowerup"};
    for (const char* kind : kinds)
        if (model->hasClassName(kind)) return true;
    return false;
}

}  // namespace

// The result is autoreleased, so a caller that keeps it without adding it to a parent has to
// retain it.
KZPAnimationObject* KZPAnimationObject::create(KZModelAnimation* model, bool propagateSpawners) {
    auto* animation = new KZPAnimationObject(model);
    animation->init();
    animation->buildChildren(propagateSpawners);
    return engine::autoreleased(animation);
}

// Gives back the one reference that buildChildren took per map entry, including those of nodes
// detached since.
KZPAnimationObject::~KZPAnimationObject() {
    for (const auto& entry : nodes) entry.second->release();
}

// Works in two passes: the first makes and retains the nodes, the second adds and places them. The
// second follows the map, so nodes are added in ascending model id, not in frame order.
void KZPAnimationObject::buildChildren(bool propagateSpawners) {
    KZModelAnimation* animation = model.get();
    if (!animation) return;
    std::map<unsigned, KZModelObject*> models;
    for (int i = 0; i < animation->getFrameCount(); ++i) {
        KZModelObject* child = animation->getFrame(i);
        // Frames with the same model id share one node: once it exists, later ones are skipped.
        if (!child || nodes.count(child->getId())) continue;
        engine::Node* node = nullptr;
        if (isRuntimeKind(child)) {
            // The depth below is changed on the model itself, and before the second pass reads it
            // for addChild. A depth other than 0 is kept.
            node = makeAnimationChild(child, propagateSpawners);
            // Spawners draw behind what they spawn.
            if (node && child->hasSpawner() && child->getZDepth() == 0) child->setZDepth(-1);
        } else if (child->hasClassName("KZModelObjectImage")) {
            if (auto* image = dynamic_cast<KZModelObjectImage*>(child)) {
                // Inside an animation an image moves with its owner, not with
                // the screen edges.
                image->setStickToEdge(false);
                node = KZPObjectImage::create(image, animation->getAnimationSpeed(), animation->isLooped());
            }
        }
        // A model left without a node enters neither map, so nodeOf later answers null for it and
        // the loops pass over it.
        if (!node) continue;
        node->retain();
        nodes.emplace(child->getId(), node);
        models.emplace(child->getId(), child);
    }

    const engine::Size& size = getContentSize();
    for (const auto& [id, node] : nodes) {
        const KZModelObject* child = models[id];
        addChild(node, child->getZDepth());
        // Half the content size is added to the model's position: with a size of 200 by 100, a
        // model at (10, -20) puts its node at (110, 30).
        const engine::Point position = child->getPosition(0, 0);
        node->setPosition(static_cast<float>(position.x + size.width / 2.0),
                          static_cast<float>(position.y + size.height / 2.0));
        node->setRotation(child->getRotation(0, 0));
        const engine::Point scale = child->getScale(0, 0);
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    }
    updateBoundingRect();
}

// The parent check is needed because the map still holds a node that was removed or moved to
// another parent, and such a node must not be driven from here.
engine::Node* KZPAnimationObject::nodeOf(const KZModelObject* child) const {
    if (!child) return nullptr;
    const auto found = nodes.find(child->getId());
    return found != nodes.end() && found->second->getParent() == this ? found->second : nullptr;
}

// Images are recognised by their node type. For the rest the class name decides first, since other
// runtime kinds can be a KZPAnimationChild too; those are passed over.
template <class ImageCall, class ParticlesCall>
void KZPAnimationObject::forEachChild(ImageCall image, ParticlesCall particles) const {
    const KZModelAnimation* animation = model.get();
    if (!animation) return;
    for (int i = 0; i < animation->getFrameCount(); ++i) {
        const KZModelObject* child = animation->getFrame(i);
        engine::Node* node = nodeOf(child);
        if (!node) continue;
        if (auto* imageObject = dynamic_cast<KZPObjectImage*>(node))
            image(imageObject);
        else if (child->hasClassName(kParticlesClass))
            if (auto* runtime = dynamic_cast<KZPAnimationChild*>(node)) particles(runtime);
    }
}

void KZPAnimationObject::update(float dt) {
    KZModelAnimation* animation = model.get();
    if (!animation) return;
    // The finish callback may drop the last other reference.
    retain();
    const float step = animation->getAnimationSpeed() * dt;
    // The clock of a hidden animation stands still, so it goes on from the same time when shown
    // again.
    if (isVisible()) time += step;
    // The overshoot is dropped: with a duration of 1, a time of 0.98 and a step of 0.05 give 1.03,
    // and the clock goes back to 0, not 0.03. A time equal to the duration is not yet past it.
    if (time > animation->getDuration()) {
        time = 0;
        if (finishCallback) {
            // A copy: the callback may replace itself.
            const std::function<void()> callback = finishCallback;
            callback();
        }
        // The callback can change anything, so the model is fetched again and may be null by now;
        // visibility is read again below for the same reason.
        animation = model.get();
        if (animation && !animation->isLooped())
            forEachChild([](KZPObjectImage* image) { image->pauseAnimation(); },
                         [](KZPAnimationChild* particles) { particles->stopAnimation(); });
    }
    if (animation && isVisible()) {
        for (int i = 0; i < animation->getFrameCount(); ++i) {
            KZModelObject* child = animation->getFrame(i);
            child->setAnimationTime(time);
            child->update(step);
            // Particles run in real time, the others at the animation's speed.
            if (engine::Node* node = nodeOf(child)) node->update(child->hasClassName(kParticlesClass) ? dt : step);
        }
    }
    // This may destroy the object, so no member may be touched after it.
    release();
}

void KZPAnimationObject::setVisible(bool visible) {
    engine::Node::setVisible(visible);
    const KZModelAnimation* animation = model.get();
    if (!animation) return;
    for (int i = 0; i < animation->getFrameCount(); ++i)
        if (engine::Node* node = nodeOf(animation->getFrame(i))) node->setVisible(visible);
}

// The tag is copied at this moment only; a later change of the parent's tag does not come through
// here. Detaching leaves the old tags in place.
void KZPAnimationObject::setParent(engine::Node* parent) {
    engine::Node::setParent(parent);
    if (!parent) return;
    setTag(parent->getTag());
    for (const auto& entry : nodes) entry.second->setTag(parent->getTag());
}

// Both times are reset together, so that restart and stop leave the model and this clock in step.
bool KZPAnimationObject::rewind() {
    KZModelAnimation* animation = model.get();
    if (!animation) return false;
    animation->setAnimationTime(0);
    time = 0;
    return true;
}

void KZPAnimationObject::restartAnimation() {
    if (!rewind()) return;
    forEachChild([](KZPObjectImage* image) { image->restartAnimation(); },
                 [](KZPAnimationChild* particles) { particles->restartAnimation(); });
}

void KZPAnimationObject::stopAnimation() {
    if (!rewind()) return;
    forEachChild([](KZPObjectImage* image) { image->stopAnimation(); },
                 [](KZPAnimationChild* particles) { particles->stopAnimation(); });
}

// Only the images are paused. The clock runs on in update, so the finish callback can still come
// meanwhile.
void KZPAnimationObject::pauseAnimation() {
    forEachChild([](KZPObjectImage* image) { image->pauseAnimation(); }, [](KZPAnimationChild*) {});
}

void KZPAnimationObject::resumeAnimation() {
    forEachChild([](KZPObjectImage* image) { image->resumeAnimation(); }, [](KZPAnimationChild*) {});
}

// Leaves the clock and the child models' times as they are.
void KZPAnimationObject::setFrame(int frame) {
    forEachChild([frame](KZPObjectImage* image) { image->setFrame(frame); }, [](KZPAnimationChild*) {});
}

// A duration of 1.05 seconds gives 31.5, so 31 frames.
int KZPAnimationObject::getTotalFrames() const {
    const KZModelAnimation* animation = model.get();
    return animation ? engine::floatToInt(animation->getDuration() * 30) : 0;
}

int KZPAnimationObject::getChildCount() const {
    const KZModelAnimation* animation = model.get();
    return animation ? animation->getFrameCount() : 0;
}

engine::Node* KZPAnimationObject::getChildNode(int index) const {
    const KZModelAnimation* animation = model.get();
    return animation ? nodeOf(animation->getFrame(index)) : nullptr;
}

// Goes through the map instead of the frames, so it also reaches detached nodes and needs no
// model.
void KZPAnimationObject::setAlpha(float value) {
    alpha = value;
    for (const auto& entry : nodes) {
        if (auto* image = dynamic_cast<KZPObjectImage*>(entry.second))
            image->setAlpha(value);
        else if (auto* runtime = dynamic_cast<KZPAnimationChild*>(entry.second))
            runtime->setAnimationAlpha(value);
    }
}

// buildChildren calls this once; after a move or a change of scale the old rectangle stays until
// the next call.
void KZPAnimationObject::updateBoundingRect() {
    engine::Rect rect;
    for (const engine::Node* child : getChildren()) {
        const float width = child->getContentSize().width * child->getScaleX();
        const float height = child->getContentSize().height * child->getScaleY();
        rect = rect.unionWithRect(
            engine::Rect(getPositionX() - width / 2, getPositionY() - height / 2, width, height));
    }
    boundingRect = rect;
}

KZModelAnimation* KZPAnimationObject::getModel() const { return model.get(); }

KZPAnimationObject::KZPAnimationObject(KZModelAnimation* animation) : model(animation) {}

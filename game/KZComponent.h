#pragma once
// A behaviour its runtime object owns and runs in the object's fixed step.
// createComponent makes one from a component model by exact class name and
// hands it its model; the object then gives it itself as owner, keeps it and
// tells it of state and transform changes. A component model of a kind
// without runtime code yields none. Components start disabled unless their
// kind says otherwise.
#include <memory>

class KZModelComponent;
class KZPObject;

class KZComponent {
public:
    KZComponent() = default;
    KZComponent(const KZComponent&) = delete;
    KZComponent& operator=(const KZComponent&) = delete;
    virtual ~KZComponent() = default;

    // Null for a null model or one of a kind without runtime code; else the
    // kind's component, its initWithModel already run.
    static std::unique_ptr<KZComponent> createComponent(KZModelComponent* model);

    virtual void update(float /*dt*/) {}
    virtual void initWithModel(KZModelComponent* /*model*/) {}
    // The object that owns the component; it outlives it.
    virtual void setOwner(KZPObject* object) { owner = object; }
    virtual void ownerStateChanged(int /*state*/) {}
    virtual void ownerTransformChanged() {}
    virtual void setEnabled(bool value) { enabled = value; }
    virtual bool isEnabled() const { return enabled; }
    // The move components of an object wait with their starts while one of
    // this kind is enabled (a jump is under way).
    virtual bool isIsoJump() const { return false; }

    KZPObject* getOwner() const { return owner; }

protected:
    bool enabled = false;
    KZPObject* owner = nullptr;
};

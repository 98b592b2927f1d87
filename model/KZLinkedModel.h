#pragma once
// A link to a model that the link does not own. It keeps the model's id and
// looks it up in the registry each time it is read, so that once the model
// has left the registry (and maybe been destroyed) the link reads as null
// instead of dangling. A model that later registers under the same id and of
// the same class is found again, as a file's link would find it.
class KZModel;

// The registered model of an id, or null; no log line.
KZModel* registeredModel(unsigned id);

template <class T>
class KZLinkedModel {
public:
    KZLinkedModel() = default;
    // Null unlinks.
    explicit KZLinkedModel(const T* model) { set(model); }

    void set(const T* model) {
        linked = model != nullptr;
        id = linked ? model->getId() : 0;
    }
    void clear() { linked = false; }
    // The model while it is registered and of the class T, else null.
    T* get() const { return linked ? dynamic_cast<T*>(registeredModel(id)) : nullptr; }

private:
    unsigned id = 0;
    bool linked = false;
};

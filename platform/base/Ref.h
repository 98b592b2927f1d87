#pragma once
// Reference counting in the engine's style: an object starts with one
// reference owned by whoever created it; autorelease hands that reference to
// the pool, which drops it when drained (once per frame, or on demand).
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned retainCount() const { return refCount; }

    // What the scheduler calls for a target scheduled every frame.
    virtual void update(float /*dt*/) {}

protected:
    Ref() = default;

private:
    unsigned refCount = 1;
};

// Typed autorelease so that static create functions read naturally.
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

inline void safeRetain(Ref* object) { if (object) object->retain(); }
inline void safeRelease(Ref* object) { if (object) object->release(); }

// Replaces a retained member: retains the new value before releasing the old,
// so assigning an object to itself is safe.
template <class T>
void assignRetained(T*& member, T* value) {
    if (value) value->retain();
    if (member) member->release();
    member = value;
}

class AutoreleasePool {
public:
    static AutoreleasePool& sharedPool();

    void addObject(Ref* object);
    // Releases every object handed over so far. Objects autoreleased while
    // draining go in the same drain.
    void drain();
    std::size_t size() const { return objects.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects;
};

}  // namespace engine

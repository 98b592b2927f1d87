#pragma once
// A retained copy of a list of engine objects, for a walk that calls out to
// code which may change the list or drop its members: each member is
// retained until the snapshot goes.
//
// Snapshots are made on the stack and nest (a visit within a visit, an
// update that updates children). They share one stack of references that
// grows to the deepest walk and keeps its storage, so that walks after the
// first frames allocate nothing. A nested snapshot may move that storage:
// members are read by index, never through a pointer into it. Main thread
// only, like the reference counts.
#include <cassert>
#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/base/Ref.h"

namespace engine {

namespace snapshotdetail {
// The references of every snapshot alive, innermost last. Never destroyed:
// nodes released while the program exits may still walk their children.
inline std::vector<Ref*>& sharedStack() {
    static auto* stack = new std::vector<Ref*>();
    return *stack;
}
}  // namespace snapshotdetail

template <class T>
class RefSnapshot {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        Iterator(const std::vector<Ref*>* stack, std::size_t at) : stack(stack), at(at) {}
        T* operator*() const { return static_cast<T*>((*stack)[at]); }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }
        bool operator!=(const Iterator& other) const { return at != other.at; }

    private:
        const std::vector<Ref*>* stack;
        std::size_t at;
    };

    template <class Range>
    explicit RefSnapshot(const Range& items) : RefSnapshot(items, [](T* item) { return item; }) {}
    // The objects that `project` gives for the items.
    template <class Range, class Project>
    RefSnapshot(const Range& items, Project project) : start(snapshotdetail::sharedStack().size()) {
        std::vector<Ref*>& stack = snapshotdetail::sharedStack();
        for (const auto& item : items) {
            T* object = project(item);
            object->retain();
            stack.push_back(object);
        }
        count = stack.size() - start;
    }
    ~RefSnapshot() {
        std::vector<Ref*>& stack = snapshotdetail::sharedStack();
        assert(stack.size() == start + count && "snapshots end in the reverse order of their making");
        // A release may destroy an object whose destructor walks a snapshot
        // of its own: it goes above this one and is gone again before the
        // next release.
        for (std::size_t i = 0; i < count; ++i) stack[start + i]->release();
        stack.resize(start);
    }
    RefSnapshot(const RefSnapshot&) = delete;
    RefSnapshot& operator=(const RefSnapshot&) = delete;

    Iterator begin() const { return Iterator(&snapshotdetail::sharedStack(), start); }
    Iterator end() const { return Iterator(&snapshotdetail::sharedStack(), start + count); }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T* operator[](std::size_t i) const { return static_cast<T*>(snapshotdetail::sharedStack()[start + i]); }

private:
    std::size_t start;
    std::size_t count = 0;
};

}  // namespace engine

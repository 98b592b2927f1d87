#pragma once
// An ordered list of models that holds one reference on each member, so that
// a member taken out of the registry by another model's removal is never
// left dangling here.
#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class KZModelList {
public:
    KZModelList() = default;
    KZModelList(const KZModelList&) = delete;
    KZModelList& operator=(const KZModelList&) = delete;
    ~KZModelList() { clear(); }

    void append(T* model) {
        if (!model) return;
        model->retain();
        items.push_back(model);
    }
    // Takes out the first occurrence; false when absent.
    bool remove(T* model) {
        auto found = std::find(items.begin(), items.end(), model);
        if (found == items.end()) return false;
        items.erase(found);
        model->release();
        return true;
    }
    void clear() {
        std::vector<T*> old;
        old.swap(items);
        for (T* model : old) model->release();
    }
    bool contains(const T* model) const { return std::find(items.begin(), items.end(), model) != items.end(); }

    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    T* operator[](std::size_t index) const { return items[index]; }
    // A copy, for walks during which the list may change.
    std::vector<T*> snapshot() const { return items; }
    const std::vector<T*>& members() const { return items; }
    typename std::vector<T*>::const_iterator begin() const { return items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items.end(); }

    // Keeps equal elements in their order: the list is small (tens).
    template <class Less>
    void stableSort(Less less) {
        std::stable_sort(items.begin(), items.end(), less);
    }

private:
    std::vector<T*> items;
};

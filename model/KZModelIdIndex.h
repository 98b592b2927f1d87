#pragma once
// The registry's index of models by id: an open-addressing table, so that a
// look-up is one probe into one array rather than a bucket and a node (a
// load looks up every model's id several times). Ids of one file are mostly
// consecutive; the hash keeps neighbours in neighbouring slots and folds the
// high bits in, so that ids spaced by a power of two do not pile up.
#include <cstddef>
#include <cstdint>
#include <vector>

class KZModel;

class KZModelIdIndex {
public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // Null when no model has the id.
    KZModel* find(unsigned id) const {
        if (slots.empty()) return nullptr;
        for (std::size_t i = home(id);; i = (i + 1) & mask()) {
            const Slot& slot = slots[i];
            if (!slot.model) return nullptr;
            if (slot.id == id) return slot.model;
        }
    }
    bool contains(unsigned id) const { return find(id) != nullptr; }

    // False, and nothing changed, when the id is taken or the model is null.
    bool insert(unsigned id, KZModel* model);
    // False when no model has the id.
    bool erase(unsigned id);
    void clear();
    // Room for that many models without growing.
    void reserve(std::size_t models);

    // Every model once, in no particular order.
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Slot& slot : slots)
            if (slot.model) visit(slot.model);
    }

private:
    struct Slot {
        unsigned id = 0;
        KZModel* model = nullptr;  // null: free
    };

    std::size_t mask() const { return slots.size() - 1; }
    std::size_t home(unsigned id) const { return (id ^ (id >> 12) ^ (id >> 24)) & mask(); }
    void rehash(std::size_t capacity);

    std::vector<Slot> slots;  // a power of two long, at most half full
    std::size_t count = 0;
};

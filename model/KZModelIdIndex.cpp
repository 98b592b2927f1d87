#include "model/KZModelIdIndex.h"

#include <algorithm>

bool KZModelIdIndex::insert(unsigned id, KZModel* model) {
    if (!model || contains(id)) return false;
    if (2 * (count + 1) > slots.size()) rehash(slots.empty() ? 64 : 2 * slots.size());
    std::size_t i = home(id);
    while (slots[i].model) i = (i + 1) & mask();
    slots[i] = {id, model};
    ++count;
    return true;
}

bool KZModelIdIndex::erase(unsigned id) {
    if (slots.empty()) return false;
    std::size_t i = home(id);
    for (; slots[i].model; i = (i + 1) & mask())
        if (slots[i].id == id) break;
    if (!slots[i].model) return false;
    // Moves back every later entry of the run that the gap would cut off
    // from its home slot, so that look-ups never need markers.
    for (std::size_t j = (i + 1) & mask(); slots[j].model; j = (j + 1) & mask()) {
        const std::size_t k = home(slots[j].id);
        const bool between = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (between) continue;
        slots[i] = slots[j];
        i = j;
    }
    slots[i] = Slot();
    --count;
    return true;
}

void KZModelIdIndex::clear() {
    // Keeps its room: the next load fills as many again.
    std::fill(slots.begin(), slots.end(), Slot());
    count = 0;
}

void KZModelIdIndex::reserve(std::size_t models) {
    std::size_t capacity = slots.empty() ? 64 : slots.size();
    while (capacity < 2 * models) capacity *= 2;
    if (capacity > slots.size()) rehash(capacity);
}

void KZModelIdIndex::rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots);
    for (const Slot& slot : old) {
        if (!slot.model) continue;
        std::size_t i = home(slot.id);
        while (slots[i].model) i = (i + 1) & mask();
        slots[i] = slot;
    }
}

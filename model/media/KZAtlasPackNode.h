#pragma once
// Rectangle packer of the atlases: a binary tree over the atlas area, y
// growing down from the top edge. A leaf that takes a request keeps it at
// its top-left corner and splits the rest into the strip to the right of it
// (same rows) and the whole region below. Requests look for room depth
// first, right strip before the region below.
//
// The tree is one run's: the root object holds every node, so that neither
// a search nor the destruction recurses however many members are packed.
#include <optional>
#include <vector>

struct KZAtlasRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class KZAtlasPackNode {
public:
    // A leaf over (0, 0, width, height).
    KZAtlasPackNode(float width, float height);

    // The placed rect of a w x h request, or nothing when it finds no room.
    std::optional<KZAtlasRect> insert(float w, float h);

private:
    struct Node {
        KZAtlasRect rect;
        int first = -1, second = -1;  // both set, or neither in a leaf
    };
    std::vector<Node> nodes;  // [0] is the root
};

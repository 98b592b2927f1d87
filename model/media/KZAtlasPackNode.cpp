/*
 * Answers each request by walking the tree with an explicit stack of indices, then turns the
 * chosen leaf into a parent of two smaller leaves.
 */
#include "model/media/KZAtlasPackNode.h"

KZAtlasPackNode::KZAtlasPackNode(float width, float height) { nodes.push_back(Node{{0, 0, width, height}}); }

std::optional<KZAtlasRect> KZAtlasPackNode::insert(float w, float h) {
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        // A copy, because the push_back calls below may reallocate the vector while r is still
        // being read.
        const Node node = nodes[index];
        if (node.first >= 0) {
            pending.push_back(node.second);
            pending.push_back(node.first);  // tried first
            continue;
        }
        const KZAtlasRect& r = node.rect;
        // A request of exactly the leaf's size fits; NaN never does.
        if (!(w <= r.right - r.left && h <= r.bottom - r.top)) continue;
        const int first = static_cast<int>(nodes.size());
        // A 30 x 20 request in a 100 x 100 leaf leaves (30, 0)-(100, 20) and (0, 20)-(100, 100).
        nodes.push_back(Node{{r.left + w, r.top, r.right, r.top + h}});
        nodes.push_back(Node{{r.left, r.top + h, r.right, r.bottom}});
        nodes[index].first = first;
        nodes[index].second = first + 1;
        return KZAtlasRect{r.left, r.top, r.left + w, r.top + h};
    }
    return std::nullopt;
}

#pragma once
// The game layer of a field: the node that holds every runtime object, so
// that moving it scrolls the view. Each update it scrolls along the gameplay
// direction at the game speed, then keeps the focus point (the characters'
// centre) inside the scene's object frame: each edge of the frame lets the
// camera follow, pushes the characters back or kills them.
//
// The frame reaches 40 points further down when no banner shows. The
// director's content offset is (0, 0) here (the resolution policy already
// places the design area), so the view rectangle does not subtract one.
#include <box2d/b2_collision.h>

#include "game/KZPCameraBorder.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Node.h"

class KZModelScreenScene;
class KZPInputController;

enum KZPFrameEdge { kFrameEdgeTop = 0, kFrameEdgeRight = 1, kFrameEdgeBottom = 2, kFrameEdgeLeft = 3 };
enum KZPFrameEdgeState { kFrameEdgeFollow = 0, kFrameEdgePush = 1, kFrameEdgeKill = 2 };

class KZPGameFieldCamera : public engine::Node, public KZPCameraBorder {
public:
    // How far the view rectangle reaches below the frame without a banner.
    static constexpr float kNoBannerMargin = 40;

    static KZPGameFieldCamera* create();

    // Stores the model (not retained: the screen holds it) and computes the
    // rectangle.
    void setSceneModel(KZModelScreenScene* model);
    KZModelScreenScene* getSceneModel() const { return sceneModel; }
    // The controller whose characters the edges push and kill; not
    // retained (the screen that owns both keeps it).
    void setInputController(KZPInputController* controller) { inputController = controller; }
    // The object frame in window points; clears the focus and the delta.
    void updateCameraRect();
    engine::Rect getCameraRect() const { return cameraRect; }
    // Exactly (0, 0) keeps the previous focus.
    void setFocusPoint(const engine::Point& point);
    engine::Point getFocusPoint() const { return focusPoint; }
    void setFollowFactor(float value) { followFactor = value; }
    float getFollowFactor() const { return followFactor; }
    // One step of scrolling and edge handling (dt is always 1/60 s).
    void update(float dt) override;
    // How far the layer moved in the last update: start minus end position.
    engine::Point getScrollDelta() const { return scrollDelta; }
    // The frame widened by 10 points each side, in metres.
    b2AABB getPhysicsRect() const;
    bool isFixtureInside(b2Fixture* fixture) const override;
    // Maximum first, then minimum, on each axis.
    static engine::Point clampPointToRect(const engine::Point& point, const engine::Rect& rect);

protected:
    KZPGameFieldCamera() = default;

private:
    // The rectangle in layer coordinates that the focus stays inside.
    engine::Rect viewRect() const;

    float followFactor = 1.0f;
    engine::Point focusPoint;
    engine::Rect cameraRect;
    engine::Point scrollDelta;
    KZModelScreenScene* sceneModel = nullptr;
    KZPInputController* inputController = nullptr;
};

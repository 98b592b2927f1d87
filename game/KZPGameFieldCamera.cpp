/*
 * Scrolls the game layer by moving its position against the gameplay direction, then compares the
 * focus point with the visible rectangle in layer coordinates. What sticks out is either followed
 * by a further move, handed to the input controller as a push, or answered by killing the
 * characters. The scene model must be set before the rectangle means anything, and the focus has
 * to be supplied from outside. The same position also gives the physics rectangle for fixture
 * tests.
 */
#include "game/KZPGameFieldCamera.h"

#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "game/KZPInputController.h"
#include "game/KZPObject.h"
#include "game/KZPWorldSettings.h"
#include "model/classes/KZModelScreenScene.h"
#include "platform/graphics/Director.h"
#include "ui/KZAdController.h"

namespace {

constexpr float kPhysicsRectMargin = 10;

}  // namespace

KZPGameFieldCamera* KZPGameFieldCamera::create() {
    auto* camera = new KZPGameFieldCamera();
    if (!camera->init()) {
        delete camera;
        return nullptr;
    }
    return engine::autoreleased(camera);
}

void KZPGameFieldCamera::setSceneModel(KZModelScreenScene* model) {
    sceneModel = model;
    updateCameraRect();
}

void KZPGameFieldCamera::updateCameraRect() {
    if (!sceneModel) return;
    const engine::Rect frame = sceneModel->getObjectFrameRect();
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // The frame is stored as fractions of the window: a width of 0.5 in a window 480 points wide
    // gives 240. A change of window size needs another call.
    cameraRect = engine::Rect(frame.origin.x * window.width, frame.origin.y * window.height,
                              frame.size.width * window.width, frame.size.height * window.height);
    scrollDelta = engine::Point();
    focusPoint = engine::Point();
}

void KZPGameFieldCamera::setFocusPoint(const engine::Point& point) {
    if (point.x == 0 && point.y == 0) return;
    focusPoint = point;
}

engine::Rect KZPGameFieldCamera::viewRect() const {
    // Without a banner the margin is -40, which lowers the origin by 40 and adds 40 to the height,
    // so the top edge stays where it was.
    const float margin = KZAdController::sharedAdController()->queryBanner() ? 0 : -kNoBannerMargin;
    const engine::Point p = getPosition();
    return engine::Rect(cameraRect.origin.x - p.x, cameraRect.origin.y - p.y + margin, cameraRect.size.width,
                        cameraRect.size.height - margin);
}

void KZPGameFieldCamera::update(float dt) {
    const engine::Point start = getPosition();
    const KZPWorldSettings* settings = KZPWorldSettings::sharedWorldSettings();
    const engine::Point direction = settings->getGameplayDirection();
    // The speed is in points per 1/60 s, so a step of that length moves the layer by exactly the
    // game speed.
    const float travel = settings->getGameSpeed() * dt * 60;
    setPosition(engine::Point(start.x - direction.x * travel, start.y - direction.y * travel));

    const engine::Point inside = clampPointToRect(focusPoint, viewRect());
    // Signed distance by which the focus sticks out, zero on an axis where it is inside.
    engine::Point excess(focusPoint.x - inside.x, focusPoint.y - inside.y);
    if (sceneModel) {
        // Gathers the way back for the characters. A focus 30 points beyond a pushing right edge
        // has excess.x = 30, giving push.x = -30; clearing the component then keeps the camera
        // from following as well.
        engine::Point push;
        // Bottom, right, top, left; a kill silences the edges after it.
        const auto applyEdge = [&](int edge, bool horizontal) {
            float& component = horizontal ? excess.x : excess.y;
            switch (sceneModel->getObjectFrameEdgeState(edge)) {
            case kFrameEdgePush:
                (horizontal ? push.x : push.y) -= component;
                component = 0;
                break;
            case kFrameEdgeKill:
                if (inputController) inputController->killCharacters();
                // This also drops excess that an earlier edge left for the camera to follow, so
                // only the automatic scroll remains.
                excess = engine::Point();
                break;
            default:
                break;
            }
        };
        if (excess.y < 0) applyEdge(kFrameEdgeBottom, false);
        if (excess.x > 0) applyEdge(kFrameEdgeRight, true);
        if (excess.y > 0) applyEdge(kFrameEdgeTop, false);
        if (excess.x < 0) applyEdge(kFrameEdgeLeft, true);
        if (std::hypot(push.x, push.y) > 0 && inputController) inputController->pushCharacters(push.x, push.y, false);
    }
    const engine::Point scrolled = getPosition();
    // A factor of 1 brings the focus back to the edge in one step, 0.5 closes half the gap.
    setPosition(engine::Point(scrolled.x - followFactor * excess.x, scrolled.y - followFactor * excess.y));
    const engine::Point end = getPosition();
    // Covers both the automatic scroll and the following; positive x means that the view moved
    // right.
    scrollDelta = engine::Point(start.x - end.x, start.y - end.y);
}

b2AABB KZPGameFieldCamera::getPhysicsRect() const {
    const engine::Point p = getPosition();
    // Built from the frame itself, so the extra 40 points without a banner are not part of it.
    const float x = cameraRect.origin.x - p.x - kPhysicsRectMargin;
    const float y = cameraRect.origin.y - p.y - kPhysicsRectMargin;
    b2AABB box;
    box.lowerBound.Set(x * kMetresPerPoint, y * kMetresPerPoint);
    box.upperBound.Set((x + cameraRect.size.width + 2 * kPhysicsRectMargin) * kMetresPerPoint,
                       (y + cameraRect.size.height + 2 * kPhysicsRectMargin) * kMetresPerPoint);
    return box;
}

bool KZPGameFieldCamera::isFixtureInside(b2Fixture* fixture) const {
    // A fixture has its box while its body is enabled.
    if (!fixture || !fixture->GetBody()->IsEnabled()) return false;
    // The whole box has to lie inside; a fixture that only overlaps the rectangle counts as
    // outside. Just the shape's first child is looked at.
    const b2AABB& box = fixture->GetAABB(0);
    const b2AABB rect = getPhysicsRect();
    return box.lowerBound.x >= rect.lowerBound.x && box.lowerBound.y >= rect.lowerBound.y &&
           box.upperBound.x <= rect.upperBound.x && box.upperBound.y <= rect.upperBound.y;
}

engine::Point KZPGameFieldCamera::clampPointToRect(const engine::Point& point, const engine::Rect& rect) {
    // If the rectangle has a negative size, the minimum wins.
    return engine::Point(std::max(std::min(point.x, rect.getMaxX()), rect.getMinX()),
                         std::max(std::min(point.y, rect.getMaxY()), rect.getMinY()));
}

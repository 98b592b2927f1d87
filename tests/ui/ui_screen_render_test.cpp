/*
 * Draws a real menu in a window and checks the colours that reach the screen. The fixture's model
 * helpers build the menu, the navigator leads to it, and the pixels read back after a draw are
 * compared with a table of design points. The window must be open and have its design resolution
 * before the director takes the view and the screen is shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "model/attributes/KZPAttributeSprite.h"
#include "platform/graphics/opengl/GLState.h"
#include "tests/ui/UiFixture.h"

namespace {

// The main menu drawn in a 568 x 320 window over the 1136 x 640 design:
// a pixel every two points.
class UiScreenRenderTest : public UiFixture {
protected:
    void TearDown() override {
        UiFixture::TearDown();
        engine::GLView::sharedOpenGLView()->closeWindow();
    }
    // A picture of a scale of 4 at a place of the menu.
    template <class T>
    T* place(T* object, unsigned sprite, float x, float y) {
        object->getImageAttribute()->setValue(atlasImage({sprite}));
        object->setStickToEdge(false);
        object->setPosition(engine::Point(x, y));
        object->setScale(engine::Point(4, 4));
        return object;
    }
    // Takes design points and halves them: (228, 172) is pixel (114, 86), so byte (86 * 568 + 114)
    // * 4 = 195848. y is not flipped, so row 0 of the frame is the row at design y 0.
    static engine::Color4B pixelAt(const std::vector<uint8_t>& frame, int x, int y) {
        const uint8_t* p = &frame[(static_cast<std::size_t>(y / 2) * 568 + x / 2) * 4];
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
};

}  // namespace

TEST_F(UiScreenRenderTest, TheMenuShowsItsImagesAndButtonsAtTheirPlaces) {
    REQUIRE_DISPLAY();
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    ASSERT_TRUE(view->openWindow("ui screen", 568, 320));
    view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::showAll);
    engine::Director::sharedDirector()->setOpenGLView(view);

    KZModelScreen* menu = screen("Menu");
    place(image(menu, "Red"), 11, 200, 200);       // 64 x 64 points
    place(image(menu, "Green"), 12, 800, 400);     // 32 x 64
    place(button(menu, "Play"), 13, 568, 100);     // 64 x 32
    link(startNode(), "Load", uiNode(menu));
    ASSERT_TRUE(navigator()->pushLinkedUi("Load"));
    ASSERT_NE(showCurrentScene(), nullptr);
    runFrames(2);
    engine::Director::sharedDirector()->drawScene();
    const std::vector<uint8_t> frame = engine::gl::readPixels(0, 0, 568, 320);
    ASSERT_EQ(frame.size(), 568u * 320 * 4);

    const engine::Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), none(0, 0, 0, 255);
    // Probes sit just inside or outside the edges. The red image spans 168 to 232 both ways, so
    // (228, 172) is 4 points inside its corner and x = 240 is 8 points past its side. The button
    // spans y 84 to 116, so 112 hits and 124 misses.
    const struct {
        const char* what;
        int x, y;  // design points
        engine::Color4B expected;
    } probes[] = {
        {"red image", 200, 200, red},        {"red image, near its corner", 228, 172, red},
        {"beside the red image", 240, 200, none}, {"green image", 800, 400, green},
        {"green image, near its top", 804, 428, green}, {"beside the green image", 822, 400, none},
        {"button", 568, 100, blue},          {"button, near its edge", 596, 112, blue},
        {"above the button", 568, 124, none}, {"empty middle", 568, 320, none},
    };
    for (const auto& p : probes) {
        const engine::Color4B got = pixelAt(frame, p.x, p.y);
        const bool close = std::abs(got.r - p.expected.r) <= 3 && std::abs(got.g - p.expected.g) <= 3 &&
                           std::abs(got.b - p.expected.b) <= 3;
        EXPECT_TRUE(close) << p.what << " at (" << p.x << ", " << p.y << "): got " << int(got.r) << "," << int(got.g)
                           << "," << int(got.b);
    }
}

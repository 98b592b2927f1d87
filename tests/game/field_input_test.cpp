// A game field and its input controller: the field's own controller is the
// shared one while the field lives, and an object the fixed step removes
// takes its motors out of the controller before its body takes the joints.
#include <box2d/b2_revolute_joint.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/KZPInputController.h"
#include "game/KZPObjectAsset.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelPolygon.h"
#include "platform/base/Log.h"
#include "tests/game/FieldFixture.h"

namespace {

class FieldInputTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        controller->registerFactory("TestAsset", [] { return new KZModelAsset("TestAsset", "Untitled"); });
    }

    // An object with a box body on the field's game layer.
    KZPObjectAsset* object(KZPScreenScene* on, const engine::Point& position) {
        auto* asset = create<KZModelAsset>("TestAsset");
        asset->getCollisionShape()->setBox(engine::Size(20, 20), engine::Point());
        auto* model = create<KZModelObjectAsset>("KZModelObjectAsset");
        model->setAsset(asset);
        model->setPosition(position);
        auto* made = engine::autoreleased(new KZPObjectAsset(model));
        on->getGameLayer()->addChild(made, 0);
        made->setGameLayer(on->getGameLayer());
        made->createBody(on->getWorld(), false);
        return made;
    }
};

TEST_F(FieldInputTest, TheFieldsControllerIsTheSharedOneUntilTheFieldGoes) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    KZPInputController* own = made->getInputController();
    EXPECT_EQ(KZPInputController::currentSharedController(), own);
    engine::ScopedLogCapture log;
    engine::Director::sharedDirector()->purgeScenes();
    navigator()->reset();
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_TRUE(log.contains("KZPScreenScene - deallocated"));
    EXPECT_TRUE(log.contains("KZPInputController - deallocated")) << "the field's and the slot's references go";
    EXPECT_EQ(KZPInputController::currentSharedController(), nullptr);
}

TEST_F(FieldInputTest, ARemovedObjectsMotorsLeaveBeforeItsBodyGoes) {
    KZPScreenScene* made = startField();
    ASSERT_NE(made, nullptr);
    KZPInputController* input = made->getInputController();
    KZPObjectAsset* hub = object(made, engine::Point(100, 100));
    KZPObjectAsset* wheel = object(made, engine::Point(140, 100));
    KZPObjectAsset* other = object(made, engine::Point(300, 100));
    KZPObjectAsset* axle = object(made, engine::Point(340, 100));
    const auto join = [&](KZPObjectAsset* a, KZPObjectAsset* b) {
        b2RevoluteJointDef def;
        def.Initialize(a->getBody(), b->getBody(), b->getBody()->GetPosition());
        def.enableMotor = true;
        auto* joint = static_cast<b2RevoluteJoint*>(made->getWorld()->createJoint(def));
        auto* linker = create<KZModelLinker>("KZModelLinker");
        dynamic_cast<KZPAttributeFloat*>(linker->getAttributeByName("Speed"))->setValue(2);
        input->addMotor(joint, linker);
        return joint;
    };
    join(hub, wheel);
    b2RevoluteJoint* kept = join(other, axle);

    // Nothing else holds it: once out of the layer it goes, its body and
    // the joint with it.
    wheel->setState(kObjectStateRemoved);
    runFrames(1);
    engine::AutoreleasePool::sharedPool().drain();
    const auto& left = made->getGameLayer()->getChildren();
    EXPECT_EQ(std::find(left.begin(), left.end(), wheel), left.end());
    EXPECT_EQ(made->getWorld()->getWorld()->GetJointCount(), 1);
    ASSERT_EQ(input->getMotors().size(), 1u);
    EXPECT_EQ(input->getMotors().front().joint, kept);
    input->actionBegan(kInputActionMotorCW, nullptr);
    EXPECT_EQ(kept->GetMotorSpeed(), -2);
    input->actionEnded(kInputActionMotorCW, nullptr);
}

}  // namespace

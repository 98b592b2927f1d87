/*
 * Checks the order of work inside one fixed step over the objects of a game layer. Step objects
 * and the stage callbacks write to one shared log, so comparing it with a list of lines checks the
 * whole order at once. An object that sets itself to removed keeps its place in the layer until
 * the updates and the threshold stage are done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/KZPFixedStep.h"
#include "tests/game/GameFixture.h"

namespace {

// Logs its updates; in the removed state from its first one when asked.
class StepObject : public TestObject {
public:
    StepObject(KZModelObjectAsset* model, std::vector<std::string>& log) : TestObject(model), log(log) {}
    void update(float dt) override {
        TestObject::update(dt);
        log.push_back(name + " update");
        // Only marks the object; the step takes it off the layer later, so "c" still updates after
        // "b".
        if (leave) setState(kObjectStateRemoved);
    }
    bool leave = false;

private:
    std::vector<std::string>& log;
};

class FixedStepTest : public GameFixture {
protected:
    StepObject* add(const std::string& name, bool leave = false) {
        auto* made = engine::autoreleased(new StepObject(placed({0, 0}), log));
        made->name = name;
        made->leave = leave;
        made->setGameLayer(layer);
        layer->addChild(made, 0);
        return made;
    }
    KZPFixedStep stages() {
        KZPFixedStep step;
        auto stage = [this](const std::string& name) { return [this, name](float) { log.push_back(name); }; };
        step.markBeyondThresholds = stage("thresholds");
        // Notes whether the object still hangs on the layer when called: " on" proves the callback
        // comes before the removal.
        step.beforeRemoval = [this](KZPObject* object) {
            auto* test = dynamic_cast<TestObject*>(object);
            log.push_back("motors of " + (test ? test->name : "?") + (object->getParent() == layer ? " on" : " off"));
        };
        step.rampGameSpeed = stage("speed");
        step.addDistanceScores = stage("scores");
        step.placeNextSection = stage("section");
        step.scrollBackgrounds = stage("backgrounds");
        step.pullPowerups = stage("magnet");
        return step;
    }

    std::vector<std::string> log;
};

TEST_F(FixedStepTest, ObjectsUpdateThenTheRemovedLeaveThenTheFieldStages) {
    add("a");
    StepObject* leaving = add("b", true);
    add("c");
    // Keeps the object alive once the layer lets go of it, so its parent can still be asked for.
    leaving->retain();
    stages().run(layer, 1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "b update", "c update", "thresholds", "motors of b on", "speed",
                                             "scores", "section", "backgrounds", "magnet"}));
    EXPECT_EQ(leaving->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 2u);
    leaving->release();
}

TEST_F(FixedStepTest, AnObjectSetToRemovedByTheThresholdsLeavesInTheSameStep) {
    StepObject* far = add("far");
    // The other callbacks stay unset, so the step also has to run without them.
    KZPFixedStep step;
    step.markBeyondThresholds = [far](float) { far->setState(kObjectStateRemoved); };
    step.run(layer, 1.0f / 60);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace

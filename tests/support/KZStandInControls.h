#pragma once
// Stand-ins for the on-screen control models that drive components: the
// control button, the switch button and the swipe area, with their class
// names, a "Name" and the control button's Action. Their own classes are
// not built yet; only the tests that need them register them, for as long
// as they live (StandInControlClasses), and the player never does.
//
// Components find a control through the sender of an input action, a UI
// object whose user object is the control's model: makeControlSender makes
// one.
#include <string>
#include <utility>

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelObject.h"
#include "model/classes/KZModelObjectButton.h"
#include "platform/graphics/Node.h"
#include "ui/KZPObjectButton.h"

namespace testsupport {

class StandInButtonControl : public KZModelObjectButton {
public:
    static constexpr const char* kClassName = "KZModelObjectButtonControl";
    StandInButtonControl() : KZModelObjectButton(kClassName) {}
    KZModel* clone() override { return finishClone(new StandInButtonControl()); }
};

class StandInButtonSwitch : public KZModelObjectButton {
public:
    static constexpr const char* kClassName = "KZModelObjectButtonSwitch";
    // A switch always raises the control actions.
    StandInButtonSwitch() : KZModelObjectButton(kClassName) {
        getActionAttribute()->setValue("kInputControllerActionButton");
    }
    KZModel* clone() override { return finishClone(new StandInButtonSwitch()); }
};

class StandInSwipeControl : public KZModelObject {
public:
    static constexpr const char* kClassName = "KZModelObjectSwipeControl";
    StandInSwipeControl() : KZModelObject(kClassName, "Untitled") {}
    KZModel* clone() override { return finishClone(new StandInSwipeControl()); }
};

// Registers the three classes with the shared registry while it lives, and
// takes them out again (whatever else the table holds by then stays).
class StandInControlClasses {
public:
    StandInControlClasses() {
        KZModelController* controller = KZModelController::sharedModelController();
        controller->registerFactory(StandInButtonControl::kClassName, [] { return new StandInButtonControl(); });
        controller->registerFactory(StandInButtonSwitch::kClassName, [] { return new StandInButtonSwitch(); });
        controller->registerFactory(StandInSwipeControl::kClassName, [] { return new StandInSwipeControl(); });
    }
    ~StandInControlClasses() {
        KZModelController* controller = KZModelController::sharedModelController();
        KZModelController::FactoryList kept;
        for (auto& entry : controller->replaceFactories({}))
            if (!isStandIn(entry.first)) kept.push_back(std::move(entry));
        controller->replaceFactories(std::move(kept));
    }
    StandInControlClasses(const StandInControlClasses&) = delete;
    StandInControlClasses& operator=(const StandInControlClasses&) = delete;

    static bool isStandIn(const std::string& className) {
        return className == StandInButtonControl::kClassName || className == StandInButtonSwitch::kClassName ||
               className == StandInSwipeControl::kClassName;
    }
};

// A control model in the shared registry, named; a control button gets the
// Action given (its components want "kInputControllerActionButton").
inline KZModel* addStandInControl(const std::string& className, const std::string& name,
                                  const std::string& action = "kInputControllerActionButton") {
    KZModel* control = nullptr;
    if (className == StandInButtonControl::kClassName) {
        auto* button = new StandInButtonControl();
        button->getActionAttribute()->setValue(action);
        control = button;
    } else if (className == StandInButtonSwitch::kClassName) {
        control = new StandInButtonSwitch();
    } else if (className == StandInSwipeControl::kClassName) {
        control = new StandInSwipeControl();
    } else {
        return nullptr;
    }
    control->getNameAttribute()->setValue(name);
    if (!KZModelController::sharedModelController()->addModel(control)) {
        control->release();
        return nullptr;
    }
    return control;
}

// The UI object that raises a control's input actions, autoreleased: a
// button for the two button kinds (as a screen builds them), a plain node
// for the swipe area; its user object is the model.
inline engine::Node* makeControlSender(KZModel* control) {
    engine::Node* sender = nullptr;
    if (dynamic_cast<KZModelObjectButton*>(control))
        sender = KZPObjectButton::create(engine::Node::create(), engine::Node::create(), engine::Node::create());
    else
        sender = engine::Node::create();
    sender->setUserObject(control);
    return sender;
}

}  // namespace testsupport

#pragma once
// Screen-flow nodes over the real registry, with stand-in screen models: a
// TestModel registered under a screen class name, whose children the screen
// hooks hand out from a table the test fills.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "tests/model/ModelFixture.h"

class ScreenFlowFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The real table (the node classes and their cache rebuild), with
        // stand-ins for the screen classes.
        controller->registerModelClasses();
        for (const char* name : screenClasses) {
            const std::string className = name;
            controller->registerFactory(name, [className] { return new TestModel(className); });
        }
        KZNodeScreenHooks hooks;
        hooks.childrenOfClass = [this](KZModel* screen, const std::string& className) {
            return children[{screen->getName(), className}];
        };
        hooks.hasActionPort = [this](KZModel* button) { return !withoutPort.count(button); };
        hooks.refreshButtonsBackTo = [this](KZModel* screen, KZNode* node) {
            refreshed.push_back(screen->getName() + "<" + node->getName());
        };
        savedHooks = setNodeScreenHooks(hooks);
    }

    void TearDown() override {
        setNodeScreenHooks(std::move(savedHooks));
        ModelFixture::TearDown();
    }

    template <class T>
    T* node(const std::string& className, const std::string& name = "") {
        T* made = create<T>(className);
        if (made && !name.empty()) made->getNameAttribute()->setValue(name);
        return made;
    }

    KZModel* screen(const std::string& name, const char* className = "KZModelScreen") {
        KZModel* made = controller->createModel(className);
        static_cast<TestModel*>(made)->getNameAttribute()->setValue(name);
        return made;
    }

    KZModel* child(const std::string& screenName, const std::string& className, const std::string& name) {
        KZModel* made = create<TestModel>("TestModel");
        made->getNameAttribute()->setValue(name);
        children[{screenName, className}].push_back(made);
        return made;
    }

    // "name:kind" of every action port, in attribute order.
    static std::vector<std::string> ports(const KZModel* model) {
        std::vector<std::string> found;
        for (int i = 0; i < model->getAttributesCount(); ++i)
            if (auto* port = dynamic_cast<KZPAttributeAction*>(model->getAttributeAtIndex(i)))
                found.push_back(port->getName() + ":" + std::to_string(port->getKind()));
        return found;
    }

    static KZPAttributeAction* port(const KZModel* model, const std::string& name) {
        for (int i = 0; i < model->getAttributesCount(); ++i)
            if (auto* found = dynamic_cast<KZPAttributeAction*>(model->getAttributeAtIndex(i)))
                if (found->getName() == name) return found;
        return nullptr;
    }

    static constexpr const char* screenClasses[] = {"KZModelScreen", "KZModelScreenScene"};
    std::map<std::pair<std::string, std::string>, std::vector<KZModel*>> children;
    std::set<KZModel*> withoutPort;
    std::vector<std::string> refreshed;

private:
    KZNodeScreenHooks savedHooks;
};

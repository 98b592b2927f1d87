/*
 * Lets a test decide what a screen contains without building its contents. The test fills the
 * tables, and the hooks read them at call time, so entries may be added after SetUp. The hooks
 * capture the fixture and must not outlive it; the base TearDown puts the earlier ones back.
 */
#pragma once
// Screen-flow nodes over the real registry, with screen models whose
// children the screen hooks hand out from a table the test fills.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/classes/KZModelScreen.h"
#include "tests/model/ModelFixture.h"

class ScreenFlowFixture : public ModelFixture {
protected:
    // The custom hooks go in last because useRealClasses installs the real ones.
    void SetUp() override {
        ModelFixture::SetUp();
        // The real table (the node classes and their cache rebuild); the
        // game-field scene is a screen model under its own class name.
        useRealClasses();
        controller->registerFactory("KZModelScreenScene", [] { return new KZModelScreen("KZModelScreenScene"); });
        KZNodeScreenHooks hooks;
        hooks.childrenOfClass = [this](KZModel* screen, const std::string& className) {
            // Looked up by the screen's current name, so screens that share a name share children;
            // an unknown pair gives an empty list.
            return children[{screen->getName(), className}];
        };
        hooks.hasActionPort = [this](KZModel* button) { return !withoutPort.count(button); };
        hooks.refreshButtonsBackTo = [this](KZModel* screen, KZNode* node) {
            refreshed.push_back(screen->getName() + "<" + node->getName());
        };
        setNodeScreenHooks(hooks);
    }

    template <class T>
    T* node(const std::string& className, const std::string& name = "") {
        T* made = create<T>(className);
        if (made && !name.empty()) made->getNameAttribute()->setValue(name);
        return made;
    }

    KZModel* screen(const std::string& name, const char* className = "KZModelScreen") {
        KZModel* made = controller->createModel(className);
        made->getNameAttribute()->setValue(name);
        return made;
    }

    // The class name serves only as the table key; the model made is a TestModel whatever it says.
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

    // Skips attributes of other types, even under the same name, and returns null when no port
    // matches.
    static KZPAttributeAction* port(const KZModel* model, const std::string& name) {
        for (int i = 0; i < model->getAttributesCount(); ++i)
            if (auto* found = dynamic_cast<KZPAttributeAction*>(model->getAttributeAtIndex(i)))
                if (found->getName() == name) return found;
        return nullptr;
    }

    std::map<std::pair<std::string, std::string>, std::vector<KZModel*>> children;
    std::set<KZModel*> withoutPort;
    // One entry per call, as "screen<node", in call order.
    std::vector<std::string> refreshed;
};

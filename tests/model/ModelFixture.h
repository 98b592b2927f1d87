#pragma once
// Small model classes registered for the tests, and a fixture that gives
// each test an empty registry and a temporary data directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/KZModelCompound.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelComponent.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "tests/support/TestSupport.h"

class TestModel : public KZModel {
public:
    explicit TestModel(const std::string& className = "TestModel") : KZModel(className, "Untitled") {
        title = addAttribute<KZPAttributeString>("Title");
        title->setDefaultValue("none");
    }
    KZModel* clone() override { return finishClone(new TestModel(getClassName())); }
    KZPAttributeString* title;
};

class TestCompound : public KZModelCompound {
public:
    TestCompound() : KZModelCompound("TestCompound", "Untitled") {}
    KZModel* clone() override { return finishClone(new TestCompound()); }
};

class TestComponent : public KZModelComponent {
public:
    TestComponent() : KZModelComponent("TestComponent", "") {}
    KZModel* clone() override { return finishClone(new TestComponent()); }
};

inline const std::vector<std::string>& testClassNames() {
    static const std::vector<std::string> names = {"TestModel", "TestCompound", "TestComponent"};
    return names;
}

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        controller = KZModelController::sharedModelController();
        controller->registerFactory("TestModel", [] { return new TestModel(); });
        controller->registerFactory("TestCompound", [] { return new TestCompound(); });
        controller->registerFactory("TestComponent", [] { return new TestComponent(); });
        controller->clean();
        engine::FileUtils::sharedFileUtils().setResourceRoot(data.path());
    }

    void TearDown() override {
        controller->clean();
        for (const std::string& name : testClassNames()) controller->unregisterFactory(name);
        engine::FileUtils::sharedFileUtils().setResourceRoot("");
    }

    // A model file with the records given as <dict> bodies.
    static std::string modelFile(const std::vector<std::string>& records) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>ROOT</key><array>";
        for (const std::string& record : records) xml += "<dict>" + record + "</dict>";
        return xml + "</array></dict></plist>\n";
    }

    static std::string record(unsigned id, const std::string& className, const std::string& extra = "") {
        return "<key>id</key><string>" + std::to_string(id) + "</string><key>className</key><string>" + className +
               "</string>" + extra;
    }

    void writeData(const std::string& fileName, const std::string& content) {
        data.write("data/" + fileName, content);
    }

    template <class T>
    T* create(const std::string& className) {
        return dynamic_cast<T*>(controller->createModel(className));
    }

    KZModelController* controller = nullptr;
    testsupport::TempDir data;
};

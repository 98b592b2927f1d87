#pragma once
// Small model classes registered for the tests, and a fixture that gives
// each test an empty registry and a temporary data directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/KZModelCompound.h"
#include "model/KZModelController.h"
#include "model/KZModelGeneralSettings.h"
#include "model/KZNode.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelComponent.h"
#include "model/media/KZModelSound.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "tests/support/PlistViews.h"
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

// Each test sees only the test classes and no hooks of other model classes;
// the real table and hooks come back afterwards.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        controller = KZModelController::sharedModelController();
        savedFactories = controller->replaceFactories(testFactories());
        for (int i = 0; i < static_cast<int>(KZModelCache::Count); ++i)
            savedRebuilds[i] = controller->setCacheRebuild(static_cast<KZModelCache>(i), nullptr);
        savedLister = controller->setParticleEmittersLister(nullptr);
        savedVersionSource = setDataVersionSource(nullptr);
        savedScreenHooks = setNodeScreenHooks(KZNodeScreenHooks());
        controller->clean();
        engine::FileUtils::sharedFileUtils().setResourceRoot(data.path());
    }

    void TearDown() override {
        controller->clean();
        controller->replaceFactories(std::move(savedFactories));
        for (int i = 0; i < static_cast<int>(KZModelCache::Count); ++i)
            controller->setCacheRebuild(static_cast<KZModelCache>(i), std::move(savedRebuilds[i]));
        controller->setParticleEmittersLister(std::move(savedLister));
        setDataVersionSource(std::move(savedVersionSource));
        setNodeScreenHooks(std::move(savedScreenHooks));
        engine::FileUtils::sharedFileUtils().setResourceRoot("");
    }

    // The real class table, with what its classes answer the registry and
    // the screen-flow nodes, as the player's wiring installs it.
    void useRealClasses() {
        controller->registerModelClasses();
        controller->setCacheRebuild(KZModelCache::UiNodes, updateUiNodeCaches);
        setNodeScreenHooks(screenModelHooks());
        setDataVersionSource(KZModelGeneralSettings::sharedDataVersion);
    }

    static KZModelController::FactoryList testFactories() {
        return {{"TestModel", [] { return new TestModel(); }},
                {"TestCompound", [] { return new TestCompound(); }},
                {"TestComponent", [] { return new TestComponent(); }}};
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

    // A sound model whose file in the data folder is a silent wav of that
    // many frames at 44.1 kHz.
    KZModelSound* soundModel(int frames = 44100) {
        auto* made = create<KZModelSound>("KZModelSound");
        made->setFileFormat("wav");
        data.write("data/sounds/KZModelSound_ID" + std::to_string(made->getId()) + ".wav",
                   testsupport::constantWav(frames));
        return made;
    }

    KZModelController* controller = nullptr;
    testsupport::TempDir data;

private:
    KZModelController::FactoryList savedFactories;
    KZModelController::CacheRebuild savedRebuilds[static_cast<int>(KZModelCache::Count)];
    KZModelController::EmittersLister savedLister;
    KZDataVersionSource savedVersionSource;
    KZNodeScreenHooks savedScreenHooks;
};

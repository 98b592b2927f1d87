/*
 * Drives the step-by-step model loader over real files and checks what it registers, logs and
 * reports. Loading makes two passes over the classes: the first creates models from the attributes
 * files, the second links them from the connections files. Each step tries one numbered file of
 * the current class, and a missing or unparsable file ends that class for the pass. Most tests
 * write their files, run loadAll to completion and then inspect the registry or the recorded
 * steps. Stage 2 means that loading is complete, and a further step starts over.
 */
#include <gtest/gtest.h>

#include "tests/model/ModelFixture.h"

namespace {

// The loader over real files in a temporary data directory, with the three
// test classes (plus the general settings stand-in) as the whole table.
class LoaderTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // Registered last, yet loaded first in each pass, because a fresh loader state starts at
        // this class.
        controller->registerFactory("KZModelGeneralSettings", [] { return new TestModel("KZModelGeneralSettings"); });
    }

    // The first three fields are the loader's state before the step, while done and progress are
    // read after it.
    struct Step {
        std::string className;
        int fileIndex;
        int stage;
        bool done;
        int progress;
    };

    // Runs loadStep until it reports completion; records the state each step
    // started from.
    std::vector<Step> loadAll(std::size_t limit = 100) {
        // The limit stops a loader that never completes. In that case the last recorded step has
        // done set to false, which the tests can check.
        std::vector<Step> steps;
        for (std::size_t i = 0; i < limit; ++i) {
            const KZModelLoaderState& state = controller->getLoaderState();
            // The state is a reference into the controller and changes during loadStep, so its
            // values are copied first.
            Step step{state.className, state.fileIndex, state.stage, false, 0};
            step.done = controller->loadStep("data");
            step.progress = controller->getLoadingProgress();
            steps.push_back(step);
            if (step.done) break;
        }
        return steps;
    }

    // Lists the files tried in one pass as "class.index", in order, including those that turned
    // out not to exist.
    static std::vector<std::string> visits(const std::vector<Step>& steps, int stage) {
        std::vector<std::string> names;
        for (const Step& step : steps)
            if (step.stage == stage) names.push_back(step.className + "." + std::to_string(step.fileIndex));
        return names;
    }

    static std::string titled(const std::string& title) {
        return "<key>Title</key><dict><key>value</key><string>" + title + "</string></dict>";
    }
};

// General settings take two steps per pass, file 0 and the missing file 1 that ends the class. The
// other three classes end at their missing file 0, so a pass has five steps and the whole load
// ten. Record 1 appears in both passes but gives one model, since the second pass does not create
// another.
TEST_F(LoaderTest, BothPassesVisitEveryClassGeneralSettingsFirst) {
    writeData("KZModelGeneralSettings.0.attributes.xml", modelFile({record(1, "KZModelGeneralSettings")}));
    writeData("KZModelGeneralSettings.0.connections.xml", modelFile({record(1, "KZModelGeneralSettings")}));
    const std::vector<std::string> expected = {"KZModelGeneralSettings.0", "KZModelGeneralSettings.1", "TestModel.0",
                                               "TestCompound.0", "TestComponent.0"};
    engine::ScopedLogCapture log;
    const std::vector<Step> steps = loadAll();
    EXPECT_EQ(visits(steps, 0), expected);
    EXPECT_EQ(visits(steps, 1), expected);
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_TRUE(steps.back().done);
    EXPECT_EQ(steps.back().progress, 100);
    EXPECT_EQ(controller->getLoaderState().stage, 2);
    EXPECT_EQ(controller->getModelsOfClass("KZModelGeneralSettings").size(), 1u);
    EXPECT_TRUE(log.contains("[KZModelController] load data(0) for class from file: data/KZModelGeneralSettings.0.attributes.xml"));
    EXPECT_TRUE(log.contains("[KZModelController] load data(1) for class from file: data/KZModelGeneralSettings.0.connections.xml"));
}

TEST_F(LoaderTest, ProgressRisesFromZeroToOneHundred) {
    const std::vector<Step> steps = loadAll();
    // Progress is taken before each step's file: 4 classes, 50 per pass;
    // without files each class costs one step.
    std::vector<int> figures;
    for (const Step& step : steps) figures.push_back(step.progress);
    // Each finished class adds 50 / 4 = 12.5, cut down to a whole number: 0, 12, 25, 37, then 50
    // to 75 in the second pass. The last step completes the load and reports 100 instead of 87.
    EXPECT_EQ(figures, (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 100}));
}

TEST_F(LoaderTest, ProgressDividesByTheRegisteredClasses) {
    controller->replaceFactories(testFactories());
    std::vector<int> figures;
    // With three registered classes each one is worth 50 / 3 = 16.67. The unregistered general
    // settings step still counts, so the first pass reaches 3 / 3 = 50 before its last file, and
    // the second pass starts at 50 again.
    for (const Step& step : loadAll()) figures.push_back(step.progress);
    // The general settings count as a finished class even so.
    EXPECT_EQ(figures, (std::vector<int>{0, 16, 33, 50, 50, 66, 83, 100}));

    // No table at all: each pass is the general settings step alone.
    controller->replaceFactories({});
    controller->clean();
    EXPECT_FALSE(controller->loadStep("data"));
    EXPECT_EQ(controller->getLoadingProgress(), 0);
    EXPECT_TRUE(controller->loadStep("data"));
    EXPECT_EQ(controller->getLoadingProgress(), 100);
}

// For file 1 the first pass finds the attributes file and reads record 12. The second pass has no
// connections file and falls back to the plain one with record 11, but that pass only updates
// existing models, so 11 is never registered.
TEST_F(LoaderTest, PlainXmlIsTheFallbackOfEachPass) {
    writeData("TestModel.0.xml", modelFile({record(10, "TestModel", titled("zero"))}));
    writeData("TestModel.1.xml", modelFile({record(11, "TestModel", titled("one"))}));
    // The pass's own suffix wins over the fallback.
    writeData("TestModel.1.attributes.xml", modelFile({record(12, "TestModel", titled("own"))}));
    const std::vector<Step> steps = loadAll();
    const std::vector<std::string> expected = {"KZModelGeneralSettings.0", "TestModel.0", "TestModel.1", "TestModel.2",
                                               "TestCompound.0", "TestComponent.0"};
    EXPECT_EQ(visits(steps, 0), expected);
    EXPECT_EQ(visits(steps, 1), expected);
    EXPECT_NE(controller->getModelById(10), nullptr);
    EXPECT_NE(controller->getModelById(12), nullptr);
    EXPECT_EQ(controller->getModelById(11), nullptr);
}

// Compounds are visited before components, so at the time the compound is created, 6 and 7 do not
// exist yet; the links have to wait for the second pass. The result keeps the order of the list, 7
// before 6. Id 8 is not a component and is logged, id 77 is unknown and dropped, and the record
// for 404 has no model to apply to.
TEST_F(LoaderTest, ConnectionsPassLinksComponentsRegisteredInTheFirstPass) {
    writeData("TestCompound.0.attributes.xml", modelFile({record(5, "TestCompound")}));
    writeData("TestComponent.0.attributes.xml", modelFile({record(6, "TestComponent"), record(7, "TestComponent")}));
    writeData("TestModel.0.attributes.xml", modelFile({record(8, "TestModel")}));
    writeData("TestCompound.0.connections.xml",
              modelFile({"<key>id</key><string>5</string><key>components</key><array>"
                         "<string>7</string><string>8</string><string>6</string><string>77</string></array>",
                         "<key>id</key><string>404</string><key>components</key><array><string>6</string></array>"}));
    engine::ScopedLogCapture log;
    loadAll();
    auto* compound = dynamic_cast<KZModelCompound*>(controller->getModelById(5));
    ASSERT_NE(compound, nullptr);
    const std::vector<KZModelComponent*> components = compound->getComponents();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0]->getId(), 7u);
    EXPECT_EQ(components[1]->getId(), 6u);
    EXPECT_TRUE(log.contains("object type id mismatch"));
}

// The second record with id 40 is dropped, leaving 40 and 3. The last id read is 3, so the fresh
// id must come from the highest id seen and not from the latest.
TEST_F(LoaderTest, FirstRecordOfAnIdWinsAndLaterModelsTakeFreshIds) {
    writeData("TestModel.0.attributes.xml",
              modelFile({record(40, "TestModel", titled("first")), record(40, "TestModel", titled("second")),
                         record(3, "TestModel")}));
    loadAll();
    auto* model = dynamic_cast<TestModel*>(controller->getModelById(40));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->title->getValue(), "first");
    EXPECT_EQ(controller->getModelsOfClass("TestModel").size(), 2u);
    // A model made after loading never takes an id that a file used.
    KZModel* fresh = controller->createModel("TestModel");
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->getId(), 40u);
}

// Bad records are passed over one by one without failing the file. An id that is not a text reads
// as 0 and still gives a model, so the two TestModels are 0 and 24. An attribute of the wrong kind
// leaves the default, here "none".
TEST_F(LoaderTest, RecordsThatCannotBeReadAreSkipped) {
    writeData("TestModel.0.attributes.xml",
              modelFile({record(20, "NoSuchClass"), record(21, "KZModel"),
                         "<key>id</key><string>22</string>",                                    // no class
                         "<key>id</key><string>23</string><key>className</key><array/>",         // class not a text
                         "<key>id</key><dict/><key>className</key><string>TestModel</string>",   // id not a text: 0
                         record(24, "TestModel", "<key>Title</key><array/>")}));
    // A record that is not a dictionary, and a dictionary where the list
    // should be.
    writeData("TestModel.1.attributes.xml",
              "<plist><dict><key>ROOT</key><array><string>x</string><array/></array></dict></plist>");
    writeData("TestCompound.0.attributes.xml",
              "<plist><dict><key>ROOT</key><dict><key>id</key><string>30</string>"
              "<key>className</key><string>TestCompound</string></dict></dict></plist>");
    engine::ScopedLogCapture log;
    const std::vector<Step> steps = loadAll();
    EXPECT_TRUE(steps.back().done);
    EXPECT_EQ(controller->getModelsOfClass("TestModel").size(), 2u);
    EXPECT_NE(controller->getModelById(0), nullptr);
    auto* model = dynamic_cast<TestModel*>(controller->getModelById(24));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->title->getValue(), "none");
    EXPECT_EQ(controller->getModelById(30), nullptr);
    EXPECT_FALSE(log.contains("load data - fail"));
    // These files are well-formed XML with a dictionary at the root, so nothing counts as a load
    // error.
    EXPECT_EQ(controller->getLastError(), "");
}

TEST_F(LoaderTest, AFileThatCannotBeParsedEndsItsClass) {
    const std::string whole = modelFile({record(50, "TestModel"), record(51, "TestModel")});
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"not xml", "\x01\x02garbage"},
        {"empty", ""},
        {"root is an array", "<plist><array><string>1</string></array></plist>"},
    };
    for (const auto& c : cases) {
        // Clears the models and the last error of the previous case, so that each case has to
        // produce its own.
        controller->clean();
        writeData("TestModel.0.attributes.xml", c.content);
        writeData("TestModel.1.attributes.xml", modelFile({record(52, "TestModel")}));
        engine::ScopedLogCapture log;
        // The load still runs to its end: only this class stops, and the error text survives the
        // steps that follow.
        const std::vector<Step> steps = loadAll();
        EXPECT_TRUE(steps.back().done) << c.what;
        EXPECT_TRUE(log.contains("[KZModelController] load data - fail")) << c.what;
        EXPECT_EQ(controller->getLastError(), "Unable to load data") << c.what;
        // File 1 is never reached: the class ended at file 0.
        EXPECT_EQ(controller->getModelById(52), nullptr) << c.what;
    }
    controller->clean();
    EXPECT_EQ(controller->getLastError(), "");
}

// The result is 0 for a loaded file, 1 for a missing one and 2 for one that cannot be parsed. A
// missing file logs nothing, since that is the normal way for the files of a class to end.
TEST_F(LoaderTest, LoadDataReportsMissingAndUnparsableFiles) {
    writeData("good.xml", modelFile({record(60, "TestModel")}));
    writeData("bad.xml", "<plist><dict>");
    engine::ScopedLogCapture log;
    EXPECT_EQ(controller->loadData("data/missing.xml", 0), 1);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(controller->loadData("data/bad.xml", 0), 2);
    EXPECT_EQ(controller->loadData("data/good.xml", 0), 0);
    EXPECT_NE(controller->getModelById(60), nullptr);
}

TEST_F(LoaderTest, AStepAfterCompletionStartsAgainFromAnEmptyRegistry) {
    writeData("TestModel.0.attributes.xml", modelFile({record(70, "TestModel")}));
    ASSERT_TRUE(loadAll().back().done);
    KZModel* before = controller->getModelById(70);
    ASSERT_NE(before, nullptr);

    engine::ScopedLogCapture log;
    // This step cleans the registry and then tries the general settings, so model 70 is gone and
    // its file is not read again until the following step.
    EXPECT_FALSE(controller->loadStep("data"));
    EXPECT_TRUE(log.contains("[KZModelController] -- Cleaning"));
    EXPECT_EQ(controller->getModelById(70), nullptr);
    const KZModelLoaderState& state = controller->getLoaderState();
    EXPECT_EQ(state.stage, 0);
    // No general settings file: that class ended and the next one is due.
    EXPECT_EQ(state.className, "TestModel");
    EXPECT_EQ(state.fileIndex, 0);
    EXPECT_EQ(state.finishedClasses.size(), 1u);
    // loadAll continues from the state left by the step above and does not clean a second time.
    EXPECT_TRUE(loadAll().back().done);
    EXPECT_NE(controller->getModelById(70), nullptr);
}

TEST_F(LoaderTest, LoaderStateNamesAndStages) {
    KZModelLoaderState state;
    EXPECT_EQ(state.getFileName(false), "KZModelGeneralSettings.0.attributes.xml");
    EXPECT_EQ(state.getFileName(true), "KZModelGeneralSettings.0.xml");
    // Sets values that differ from the initial ones, so the checks after nextStage show that class
    // name, file index and finished classes were all reset.
    state.className = "KZModelSprite";
    state.fileIndex = 12;
    state.finishedClasses.insert("x");
    EXPECT_EQ(state.nextStage(), 1);
    EXPECT_EQ(state.getFileName(false), "KZModelGeneralSettings.0.connections.xml");
    EXPECT_TRUE(state.finishedClasses.empty());
    EXPECT_EQ(state.nextStage(), 2);
    EXPECT_EQ(state.progress, 100);
    EXPECT_EQ(state.getFileName(false), "");
    // Stage 2 is final: advancing again stays there, and no file name belongs to it.
    EXPECT_EQ(state.nextStage(), 2);
}

}  // namespace

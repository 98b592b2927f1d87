#pragma once
// The registry of model classes and models, and the incremental loader of
// the model files. Files are read in two passes, attributes then
// connections; one loadStep reads at most one file and its fallback, so that
// the launch screen can draw between steps.
//
// Layering: models of higher layers keep caches about the registry's
// contents (label world lists, unlocker lists, ...). They fill the rebuild
// slots below instead of this layer naming their classes.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/KZHelpers.h"
#include "model/KZModel.h"
#include "model/KZModelIdIndex.h"
#include "platform/base/Containers.h"

// Mirrors the registry's caches flag for readers that have no registry at
// hand (the action-port attribute).
extern bool modelCachesEnabled;

// Caches kept by other model classes, in the order a full rebuild runs them.
enum class KZModelCache {
    UiNodes,                   // full rebuild only
    LabelWorldLists,           // when a "KZNodeScene" comes or goes
    UnlockerButtonLists,       // "KZModelObjectLockButton"
    UnlockerCharacterLists,    // "KZModelAssetCharacter"
    PowerupButtonSelections,   // "KZModelAssetPowerup"
    PurchaseButtonSelections,  // "KZModelAssetPowerup"
    CharacterUnlockLists,      // "KZModelAssetCharacter"
    Count
};

class KZModelLoaderState {
public:
    std::string className = "KZModelGeneralSettings";
    int fileIndex = 0;
    std::unordered_set<std::string> finishedClasses;
    int stage = 0;  // 0 attributes pass, 1 connections pass, 2 done
    int progress = 0;

    // "<class>.<n>" with the pass's suffix, or ".xml" when plain; empty
    // when done.
    std::string getFileName(bool plain) const;
    int nextStage();
    void reset();
};

class KZModelController {
public:
    using Factory = std::function<KZModel*()>;  // a new model of one reference
    static constexpr unsigned kAppend = static_cast<unsigned>(-1);

    static KZModelController* sharedModelController();
    virtual ~KZModelController();
    KZModelController(const KZModelController&) = delete;
    KZModelController& operator=(const KZModelController&) = delete;

    using FactoryList = std::vector<std::pair<std::string, Factory>>;

    // Replaces an earlier factory of the name; keeps its place in the visit
    // order of the loader.
    void registerFactory(const char* className, Factory factory);
    // Tests only (the player's table never changes after construction):
    // puts another class table in place and returns the one it replaces.
    FactoryList replaceFactories(FactoryList table);
    std::size_t getFactoryCount() const { return factoryOrder.size(); }
    // In the loader's visit order.
    const std::vector<std::string>& getRegisteredClassNames() const { return factoryOrder; }
    bool hasFactory(const std::string& className) const { return factories.count(className) != 0; }
    // The class table; run once by the constructor. In KZModelClasses.cpp.
    void registerModelClasses();

    // Null without a factory; else a registered new model.
    KZModel* createModel(const std::string& className);
    // Takes over the caller's reference. False (nothing registered) for null
    // or for an id in use; the caller keeps its reference then. An index
    // not below the class's count appends.
    bool addModel(KZModel* model, unsigned index = kAppend);
    // Unregisters without releasing.
    void removeModel(KZModel* model);
    // Whether the shared registry lists the model, by id or in its class
    // list. False when there is no registry; for debug checks.
    static bool isHeldByRegistry(const KZModel* model);
    void changeModelId(KZModel* model, unsigned oldId);

    KZModel* getModelById(unsigned id) const;
    // Typed link lookup: null when no model has the id, and null with the
    // log line "[<context>] - object type id mismatch" when the model is of
    // another class.
    template <class T>
    T* getModelById(unsigned id, const char* context = "KZModelController") const {
        KZModel* model = getModelById(id);
        if (!model) return nullptr;
        T* typed = dynamic_cast<T*>(model);
        if (!typed) debugLog("[%s] - object type id mismatch", context);
        return typed;
    }
    // The same for a class known here only by its registered name.
    KZModel* getModelById(unsigned id, const std::string& className, const char* context) const {
        KZModel* model = getModelById(id);
        if (!model || model->hasClassName(className)) return model;
        debugLog("[%s] - object type id mismatch", context);
        return nullptr;
    }
    std::vector<KZModel*> getModelsOfClass(const std::string& className) const;
    std::vector<KZModel*> getModelsOfClass(const engine::String* className) const;
    KZModel* getFirstModelOfClass(const std::string& className) const;
    int indexOfModel(const KZModel* model) const;

    // Releases every registered model and resets the loader and the ids.
    void clean();
    // 0 read, 1 no such file, 2 the file cannot be parsed.
    int loadData(const std::string& path, int pass);
    // True when both passes are done.
    bool loadStep(const std::string& directory);
    // The records of a file's "ROOT" list.
    void readModelsFromDictionary(const engine::PlistDictionary& dictionary, int pass);
    int getLoadingProgress() const { return loaderState.progress; }
    const KZModelLoaderState& getLoaderState() const { return loaderState; }

    void setCachesEnabled(bool enabled, bool rebuild);
    bool areCachesEnabled() const { return cachesEnabled; }
    using CacheRebuild = std::function<void()>;
    using EmittersLister = std::function<std::vector<KZModel*>(KZModel*)>;
    // The setters return what they replace.
    CacheRebuild setCacheRebuild(KZModelCache cache, CacheRebuild rebuild);
    // Rebuilds one cache now, for models whose own changes alter what it
    // lists; nothing while the caches are off (loading rebuilds at the end).
    void rebuildCache(KZModelCache cache);
    // Particle systems bring their emitter models: the lister names them so
    // that adding a particle system registers them too.
    EmittersLister setParticleEmittersLister(EmittersLister lister);

    void modelAdded(KZModel* model);
    void modelRemoved(KZModel* model);
    virtual void modelChanged(KZModel* model);

    const std::string& getLastError() const { return lastError; }
    bool isModified() const { return modified; }

    // The id of a new model: the counter's next value not in use (the
    // counter may have wrapped after a file used the highest ids).
    unsigned nextModelId();
    // Raises the counter to at least an id read from a file.
    void reserveModelId(unsigned id);
    unsigned getIdCounter() const { return idCounter; }

private:
    KZModelController();
    void rebuildCachesFor(const std::string& className);
    double finishedFraction() const;

    std::map<std::string, Factory, std::less<>> factories;  // found by a file's text as it is
    std::vector<std::string> factoryOrder;  // registration order: the loader's visit order
    std::unordered_map<std::string, std::vector<KZModel*>> modelsByClass;
    KZModelIdIndex modelsById;
    std::string lastError;
    bool modified = false;
    unsigned idCounter = 0;
    KZModelLoaderState loaderState;
    bool cachesEnabled = true;
    CacheRebuild cacheRebuilds[static_cast<int>(KZModelCache::Count)];
    EmittersLister particleEmittersLister;
};

// The general settings' "_vzVersion" text, or nothing when there are no
// general settings. The general settings model installs it.
using KZDataVersionSource = std::function<std::optional<std::string>()>;
// Returns the source it replaces.
KZDataVersionSource setDataVersionSource(KZDataVersionSource source);

// Data version of the loaded game, "major.minor.patch"; 2.0.0 without
// general settings. A part that does not read leaves it and the later parts
// at their starting values.
void getDataVersion(int& major, int& minor, int& patch);

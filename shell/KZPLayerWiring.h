#pragma once
// Where the upper layers answer the lower ones. A lower layer that must ask
// something of a higher one keeps a hook (a provider, a builder, a query),
// and connectLayers fills every such hook, in one fixed order, grouped by
// the layer that asks. The player's entry calls it before anything runs;
// tests that need the whole game call it too, and get back what it replaced
// when they disconnect.
//
// Not here, because each is one layer's own glue: the player's window-event
// hook on the GL view (player/WindowMode.cpp) and its input capture, the
// application delegate's audio frame hook on the director, the engine's
// lifecycle handlers (platform/window/Application.cpp), and the model class
// table, which registers factories (model/KZModelClasses.cpp).
#include <functional>
#include <vector>

class KZPLayerWiring {
public:
    KZPLayerWiring() = default;
    KZPLayerWiring(KZPLayerWiring&& other) noexcept;
    KZPLayerWiring& operator=(KZPLayerWiring&& other) noexcept;
    KZPLayerWiring(const KZPLayerWiring&) = delete;
    KZPLayerWiring& operator=(const KZPLayerWiring&) = delete;
    ~KZPLayerWiring();

    // Puts back every hook that connecting replaced, the last one first.
    void disconnect();

private:
    friend KZPLayerWiring connectLayers();
    template <class Setter, class Hook>
    void install(Setter set, Hook hook);

    std::vector<std::function<void()>> restores;
};

[[nodiscard]] KZPLayerWiring connectLayers();

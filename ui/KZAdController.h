#pragma once
// Ads as the screens ask for them. No ad network runs on the desktop, so
// this controller takes the requests and shows nothing; the networks and
// rewarded videos are built elsewhere.
#include <string>

class KZAdController {
public:
    static KZAdController* sharedAdController();

    void initAdNetworks();
    void showBanner(const std::string& key);
    void hideBanner();
    void showInterstitial(const std::string& key);
    void hideInterstitial();
    // No banner ever shows here.
    bool queryBanner() const { return false; }

private:
    KZAdController() = default;
};

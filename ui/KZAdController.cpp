/*
 * Keeps one controller for the whole program, made at the first request; starting up and hiding a
 * banner only log, and the other requests do nothing.
 */
#include "ui/KZAdController.h"

#include "model/KZHelpers.h"

KZAdController* KZAdController::sharedAdController() {
    static KZAdController controller;
    return &controller;
}

void KZAdController::initAdNetworks() { debugLog("[KZAdController] init Ad Networks"); }

void KZAdController::showBanner(const std::string& /*key*/) {}

void KZAdController::hideBanner() { debugLog("[KZAdController] hide banner"); }

void KZAdController::showInterstitial(const std::string& /*key*/) {}

void KZAdController::hideInterstitial() {}

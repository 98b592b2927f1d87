// The player's entry point. Arguments and environment are not read: the
// game is the data beside the executable.
#include "player/PlayerMain.h"
#include "shell/KZPAppDelegate.h"
#include "shell/KZPLayerWiring.h"

namespace {

// The application object exists before the program starts, as the engine
// reaches it as the shared application.
KZPAppDelegate appDelegate;

}  // namespace

int main() {
    const KZPLayerWiring wiring = connectLayers();
    return runPlayer(appDelegate);
}

#pragma once
// The program: prepares the model registry and the general settings,
// restores the saved window mode, opens the input library on the window and
// runs the application's loop. Returns the loop's result.
namespace engine {
class Application;
}

int runPlayer(engine::Application& application);

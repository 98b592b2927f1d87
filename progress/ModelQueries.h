#pragma once
// The models ask the saved progress a few things (the mute switches, whether
// ads were bought away) through hooks of their own, since the model layer
// sits below this one. The player installs the answers once at start.

// Sound models obey the shared settings controller's mute switches, and
// screens show no banner once ads are removed.
void installSavedProgressQueries();

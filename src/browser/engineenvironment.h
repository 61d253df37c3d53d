#pragma once

namespace qm::browser {

// Prepares the process for the browser engine; call before the application object exists.
// Without a display the engine renders offscreen; as root it must run without its sandbox.
void prepareEngineEnvironment();

} // namespace qm::browser

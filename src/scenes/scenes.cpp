/*
 * Ties each scene's name and build index to the function that builds it; the builders are passed
 * here, not called, and the ragdoll prefab is registered last.
 */
#include "scenes/scenes.h"

#include "engine/engine.h"
#include "scenes/desert_parts.h"
#include "scenes/desert_player.h"
#include "scenes/menu_screens.h"

namespace scenes {

void registerGameScenes(eng::Engine& e) {
  auto& s = e.scenes();
  s.registerScene("boot", 0, buildBootScreen);
  s.registerScene("loading", 1, buildLoadingScreen);
  s.registerScene("bikeSelection", 2, buildBikeSelectionScreen);
  s.registerScene("mainMenuScreen", 3, buildMainMenuScreen);
  s.registerScene("desert", 4, buildDesert);
  registerRagdollPrefab(e);
}

}  // namespace scenes

/*
 * Reads the stored sound setting anew on each call, caching nothing here.
 */
#include "game/world/worldNames.h"

#include "game/profile/profile.h"
#include "platform/services.h"

namespace world {

bool soundOff() { return platform::prefs().getInt(profile::key::soundOff) != 0; }

}  // namespace world

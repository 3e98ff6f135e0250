// A rider header that reaches into the folders above it: the layering check must name each of
// the first five lines and none of the last three.
#pragma once
#include "game/cameras/PhycamViews.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rivals/newLevelCrashed.h"
#include <game/combat/weaponAI.h>
#include  "game/world/desertTrack.h"
#include "game/rider/cameraLink.h"
#include "game/profile/profile.h"
#include "engine/component.h"

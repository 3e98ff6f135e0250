#include "game/cameras/CameraSettings.h"

#include "engine/inspector.h"

bool CameraSettings::reverse = false;
bool CameraSettings::rampstart = false;
bool CameraSettings::rampstart2 = false;
bool CameraSettings::rampstart3 = false;
bool CameraSettings::jumpstart = false;
bool CameraSettings::jumpstart2 = false;
bool CameraSettings::jumpstart3 = false;

namespace {
eng::InspectorFields fields{
    {"CameraSettings.reverse", &CameraSettings::reverse},
    {"CameraSettings.rampstart", &CameraSettings::rampstart},
    {"CameraSettings.rampstart2", &CameraSettings::rampstart2},
    {"CameraSettings.rampstart3", &CameraSettings::rampstart3},
    {"CameraSettings.jumpstart", &CameraSettings::jumpstart},
    {"CameraSettings.jumpstart2", &CameraSettings::jumpstart2},
    {"CameraSettings.jumpstart3", &CameraSettings::jumpstart3},
};
}  // namespace

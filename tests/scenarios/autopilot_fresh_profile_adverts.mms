# Under a script adverts wait for an answer. An advert the script brings up stays the script's to
# answer while the autopilot rides; one the autopilot brings up itself (riding level 8 from a fresh
# profile, with no rounds and no cash, it takes the ammunition panel's advert) it watches to the
# end, so it has rounds for the jeep and clears the level with no `ad` line for it.
seed 56
pref set levels int 8
scene desert
expect pref ammos absent
autopilot on
until static tiltControl.startTiltAfterCam == true timeout 10
wait 5
tap Paused
expect mode == Pause
expect advert open
wait 1
expect advert open
ad skip
until advert closed timeout 1
tap Paused
expect mode == Idle
until mode == LevelComplete timeout 300
expect static heavyBikeTurnControls.levelClear == true

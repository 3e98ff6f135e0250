# The harley and its fat rider ride level 1 to the finish under the autopilot.
# args: --bike harley --level 1
seed 3
autopilot on
frames 2
expect active bikeParent/playerFatguy
expect inactive bikeParent/Player
until static turnLevelcontrols.startGame == true timeout 1
until static turnLevelcontrols.levelClear == true timeout 90
expect static turnLevelcontrols.isdead == false
until mode == "LevelComplete" timeout 10

# The harley's fat rider crashes into a car, is revived with a helmet and rides on to the finish.
# args: --bike harley --level 1
seed 5
pref set helmets int 2
wait 7
place tag:Player 2.87 0 -700
place tag:newLevelHurdle 2.87 0 -690
until static turnLevelcontrols.isdead == true timeout 2
expect timescale == 0.5
until mode == "Revival" timeout 5
tap revival
expect mode == "Idle"
expect static turnLevelcontrols.isdead == false
expect pref helmets == 1
wait 1
expect static turnLevelcontrols.startGame == true
expect active bikeParent/playerFatguy/biker_fat-01
autopilot on
until static turnLevelcontrols.levelClear == true timeout 90
expect static turnLevelcontrols.isdead == false

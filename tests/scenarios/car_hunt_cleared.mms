# Level 13 hunts ten cars: the autopilot wrecks them with the missile launcher and the finish
# clears the level.
seed 13
pref set levels int 13
pref set pistolSelect int 2
pref set missile int 20
scene desert
expect static weaponAI.noOfCarsHit == 10
expect count tag newLevelHurdle > 10
autopilot on
until static weaponAI.noOfCarsHit == 0 timeout 90
until mode == LevelComplete timeout 90
expect static heavyBikeTurnControls.levelClear == true
expect pref level14Unlocked == "true"

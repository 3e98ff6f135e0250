# Level 13 hunts ten cars: with missiles for nine at most the finish fails the level.
seed 13
pref set levels int 13
pref set pistolSelect int 2
pref set missile int 9
scene desert
autopilot on
until mode == GameOver timeout 120
expect static heavyBikeTurnControls.timeover == true
expect static weaponAI.noOfCarsHit > 0
expect pref missile == 0
expect pref level14Unlocked absent

# Level 13 hunts ten cars: with a pistol and no rounds to start with (the rounds picked up on
# the way wreck a car at most) fewer than ten are wrecked, and the finish fails the level.
seed 13
pref set levels int 13
pref set pistolSelect int 0
pref set ammos int 0
scene desert
autopilot on
until mode == GameOver timeout 120
expect static heavyBikeTurnControls.timeover == true
expect static weaponAI.noOfCarsHit > 0
expect pref level14Unlocked absent

# Level 13 hunts ten cars: with a pistol and no rounds none is wrecked, and the finish fails
# the level.
seed 13
pref set levels int 13
pref set pistolSelect int 0
pref set ammos int 0
scene desert
autopilot on
until mode == GameOver timeout 120
expect static heavyBikeTurnControls.timeover == true
expect static weaponAI.noOfCarsHit == 10
expect pref level14Unlocked absent

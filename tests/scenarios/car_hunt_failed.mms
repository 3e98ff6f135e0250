# Level 13 hunts ten cars: with a pistol, no rounds and no missiles to start with (what the
# pickups on the way give wrecks a few) fewer than ten are wrecked, and the finish fails the level.
seed 13
pref set levels int 13
pref set pistolSelect int 0
pref set ammos int 0
pref set missile int 0
scene desert
autopilot on
until mode == GameOver timeout 120
expect static heavyBikeTurnControls.timeover == true
expect static weaponAI.noOfCarsHit > 0
expect pref level14Unlocked absent

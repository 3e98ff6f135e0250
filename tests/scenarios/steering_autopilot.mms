# The built-in rider rides levels 1 to 4 to the finish without going down.
seed 3
autopilot on
pref set levels int 1
scene desert
until static heavyBikeTurnControls.levelClear == true timeout 90
expect static heavyBikeTurnControls.isdead == false
pref set levels int 2
scene desert
until static heavyBikeTurnControls.levelClear == true timeout 90
expect static heavyBikeTurnControls.isdead == false
pref set levels int 3
scene desert
until static heavyBikeTurnControls.levelClear == true timeout 90
expect static heavyBikeTurnControls.isdead == false
pref set levels int 4
scene desert
until static heavyBikeTurnControls.levelClear == true timeout 90
expect static heavyBikeTurnControls.isdead == false

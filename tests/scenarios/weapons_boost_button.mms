# The boost button spends a charge and the bike boosts for five seconds of game time.
seed 5
pref set levels int 1
pref set boosts int 2
scene desert
until static tiltControl.startTiltAfterCam == true timeout 10
wait 2
tap boostBtn
expect static heavyBikeTurns.boostbool == true
expect pref boosts == 1
wait 5.5
expect static heavyBikeTurns.boostbool == false
expect static heavyBikeTurnControls.isdead == false

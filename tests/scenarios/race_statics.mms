# The shared race state is reachable by name once a race has started (scripts and the debug
# overlay read it through the inspector).
pref set levels int 1
scene desert
wait 7
expect static handleArrow.start == true
expect static tiltControl.startTiltAfterCam == true
expect static heavyBikeTurnControls.startGame == true
expect static heavyBikeTurnControls.isdead == false
expect static heavyBikeTurnControls.levelClear == false
expect static heavyBikeTurnControls.timeover == false
expect static heavyBikeTurnControls.score == 0
expect static heavyBikeTurnControls.cash == 0
expect static turnLevelcontrols.isdead == false
expect static endlessmodeGraphics.gameMode == Idle
expect static heavyBikeTurns.boostbool == false
expect static PhycamViews.counter == 2
expect static bikeSelection.bikeCount == 1

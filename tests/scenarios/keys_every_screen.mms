# Every screen played with keys alone: the arrows move the focus, Return presses, Escape is the
# back key; in the race Escape pauses, the arrows reach the pause panel's buttons and J punches.
pref set levels int 1
scene mainMenuScreen
key Down
key Down
key Up
key Return
expect scene == desert
scene bikeSelection
key Escape
expect scene == mainMenuScreen
scene bikeSelection
key Space
expect scene == desert
until static tiltControl.startTiltAfterCam == true timeout 10
key J
key K
key Escape
expect mode == Pause
key Down
key Down
key Up
key Return
expect mode == Idle
expect inactive pausePanel
scene boot
key Return
expect scene == desert

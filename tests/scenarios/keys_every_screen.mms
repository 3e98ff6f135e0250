# From the boot screen to a race and back with keys alone: Return presses a screen's default
# button (or the focused one), the arrows move the focus, Escape is the back key; in the race
# Escape pauses, the arrows reach the pause panel's buttons and J and K punch and kick.
seed 3
scene boot
key Return
expect pref Privacy == 1
until scene == mainMenuScreen timeout 5
frames 2
key Return
expect advert open
ad skip
until advert closed timeout 1
until scene == bikeSelection timeout 5
frames 2
key Escape
until scene == mainMenuScreen timeout 5
frames 2
key Return
until scene == bikeSelection timeout 5
frames 2
key Return
expect active garage/levelSelection
key Return
until scene == desert timeout 5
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

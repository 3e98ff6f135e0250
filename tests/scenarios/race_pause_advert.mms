# An advert takes the race over: the first pause shows one and the game stands still under it
# (keys reach nothing) until it closes; the resume and a second pause within a
# minute show none.
seed 3
pref set levels int 1
scene desert
until static tiltControl.startTiltAfterCam == true timeout 10
# Past the advert service's grace after the first race start.
wait 5
tap Paused
expect mode == Pause
expect advert open
# The back key would resume the race; under the advert it reaches nothing.
key Escape
wait 3
expect mode == Pause
expect advert open
ad skip
until advert closed timeout 1
tap Paused
expect mode == Idle
expect timescale == 1
expect advert closed
wait 0.5
tap Paused
expect mode == Pause
expect advert closed
key Escape
expect mode == Idle
expect advert closed

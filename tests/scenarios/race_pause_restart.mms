# Pause once the opening camera move is over, resume, then restart from the pause panel.
# The bike is put back on the start line first, so the distance bonus is 0 and the restart
# stores exactly the running balance, which the new race starts from.
seed 7
pref set levels int 1
pref set cash int 1000
scene desert
until static tiltControl.startTiltAfterCam == true timeout 10
# The race read 1000 at its start; a different stored figure shows that pausing stores it back.
pref set cash int 5
tap Paused
expect mode == Pause
expect timescale == 0
expect pref cash == 1000
expect active pausePanel
tap resumeFtn
expect mode == Idle
expect timescale == 1
expect inactive pausePanel
wait 0.5
tap Paused
expect mode == Pause
place bikeParent 2.87 0 -900
tap restartFtn
frames 3
# A fresh copy of the scene: the old one had its pause and loading panels up.
expect scene == desert
expect inactive pausePanel
expect inactive loadingPanel
expect mode == Idle
expect timescale == 1
expect static heavyBikeTurnControls.score == 1000
expect pref cash == 1000

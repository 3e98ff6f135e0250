# Rivals knocked out through the rider's own buttons: on level 1 the autopilot lines the bike up
# beside a rival and taps punch (a rival on the left) or kick (on the right) as a player would;
# the rival falls at its third counted blow, and the knock-out is counted in the race, in the
# rivals still standing and in the profile.
seed 1
pref set levels int 1
scene desert
until static tiltControl.startTiltAfterCam == true timeout 10
expect static endlessmodeGraphics.crashedOpponent == 0
expect pref totalOpponentCrashed == 0     # the achievement counters start with the first race
autopilot on
until static endlessmodeGraphics.crashedOpponent == 1 timeout 20
expect pref totalOpponentCrashed == 1
expect static tiltControl.totalOppo == 9

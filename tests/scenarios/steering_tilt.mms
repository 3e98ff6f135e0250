# Tilt steering on level 1: after the opening camera move a full right tilt takes the bike to
# the right edge of the road within a second and holds it there, a neutral tilt keeps it there,
# and a full left tilt takes it back across until the left rival, riding alongside by then, holds
# it off (a rival beside the bike pushes it away).
seed 1
pref set levels int 1
scene desert
until static tiltControl.startTiltAfterCam == true timeout 10
tilt 1
wait 1
expect pos tag:Player x == 4.5
wait 0.5
expect pos tag:Player x == 4.5
tilt 0
wait 0.5
expect pos tag:Player x == 4.5
tilt -1
wait 1.5
expect pos tag:Player x < 2.0
expect pos tag:Player x > 1.15

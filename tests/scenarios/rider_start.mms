# A race starts by itself: the opening camera move hands over to the race camera after about
# six seconds, and by ten seconds the bike has ridden well down the road, straight and alive.
seed 3
pref set levels int 1
scene desert
expect static tiltControl.startTiltAfterCam == false
expect active AnimationCamera
wait 10
expect static tiltControl.startTiltAfterCam == true
expect inactive AnimationCamera
expect static heavyBikeTurnControls.isdead == false
expect static heavyBikeTurns.startRace == true
expect mode == Idle
expect pos tag:Player z > -750
expect pos tag:Player z < -500
expect static heavyBikeTurns.speed_now >= 20
expect static heavyBikeTurns.speed_now <= 30

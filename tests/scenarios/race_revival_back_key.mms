# The back key with the rider down: the revival's countdown takes no pause and shows no advert,
# and on the continue offer it declines, which fails the race.
seed 3
pref set levels int 1
scene desert
until static tiltControl.startTiltAfterCam == true timeout 10
# Straight on at the first hurdle: the rider goes down.
tilt 0
until mode == Revival timeout 30
key Escape
frames 2
expect mode == Revival
expect advert closed
until active rewardIntersitialPanal timeout 10
key Escape
frames 2
expect inactive rewardIntersitialPanal
expect active gameOverPanel
expect event Level_1_fail_succefully

# Slow motion from the race HUD: its button and its key each spend a charge and slow the race
# for two game seconds; with no charge left the offer freezes the race until it is closed.
seed 3
pref set levels int 1
pref set timers int 2
scene desert
expect inactive timerBG
until static tiltControl.startTiltAfterCam == true timeout 8
frames 2
expect active timerBG
expect text timerCount == "2"
tap SlowMotion
expect timescale == 0.2
expect static PhycamViews.slowingDown == true
expect pref timers == 1
expect pref boost/timerUsed == 1
until timescale == 1 timeout 12
key T
expect timescale == 0.2
expect pref timers == 0
until timescale == 1 timeout 12
expect text timerCount == "0"
tap SlowMotion
expect timescale == 0
expect active timeSlowPanel
expect static PhycamViews.slowBundleOpened == true
tap closeTimerBtn
expect timescale == 1
expect inactive timeSlowPanel
expect static PhycamViews.slowBundleOpened == false
expect static heavyBikeTurnControls.isdead == false

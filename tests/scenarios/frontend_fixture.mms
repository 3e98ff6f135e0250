# The front end's own fixture scene: taps by object name, by operation and by Class.op,
# a held touch on the button, and the basics of the runner.
seed 1
scene fixture
expect scene == fixture
expect active Canvas/PlayButton
expect text Label == "Played 0"
tap PlayButton
expect text Label == "Played 1"
tap Play
tap fixtureMenu.Play
expect text Canvas/Label == "Played 3"
hold PlayButton 0.2
expect text Label == "Played 4"
place Crate 0 3 20
expect pos Crate z == 20
expect pos Crate y == 3
pref set fixtureRuns int 1
expect pref fixtureRuns == 1
expect pref neverWritten absent
wait 0.5
expect timescale == 1
print pos Rider

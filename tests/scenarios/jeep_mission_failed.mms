# Level 8's goal is the armoured jeep: past the finish with the jeep alive the level fails.
seed 5
pref set levels int 8
scene desert
wait 7
expect static jeepControl.towardPlayer == false
place tag:Player 2.85 0.3 202
until mode == GameOver timeout 10
expect static heavyBikeTurnControls.timeover == true
expect static heavyBikeTurnControls.levelClear == false
expect pref level9Unlocked absent

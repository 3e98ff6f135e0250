# Level 10: ride out the opening, cross the finish line and complete the level.
seed 10
pref set levels int 10
scene desert
wait 7
expect mode == Idle
expect static heavyBikeTurnControls.isdead == false
expect count tag newLevelHurdle > 0
expect count tag rampStart > 0
expect count tag Finish == 1
expect pos tag:Finish z == 300
expect count tag car > 0
# Past the finish marker: the finish fires once, the level clears a few seconds later.
place tag:Player 2.8 0.1 303
until static heavyBikeTurnControls.levelClear == true timeout 1
until mode == LevelComplete timeout 5
expect pref level2Unlocked == "true"
expect pref unlocker == 11
expect pref level11Unlocked == "true"

# Level 6: ride out the opening, cross the finish line and complete the level.
seed 6
pref set levels int 6
scene desert
wait 7
expect mode == Idle
expect static heavyBikeTurnControls.isdead == false
expect count tag newLevelHurdle > 0
expect count tag rampStart > 0
expect count tag Finish == 1
expect pos tag:Finish z == -50
expect count tag car > 0
# Past the finish marker: the finish fires once, the level clears a few seconds later.
place tag:Player 2.8 0.1 -47
until static heavyBikeTurnControls.levelClear == true timeout 1
until mode == LevelComplete timeout 5
expect pref level2Unlocked == "true"
expect pref unlocker == 7
expect pref level7Unlocked == "true"

# Level 14 is a mission: the finish clears it only once every car of the hunt is destroyed.
# No mission target is in the race yet, so nothing remains and the level is complete.
seed 14
pref set levels int 14
scene desert
wait 7
expect mode == Idle
expect static heavyBikeTurnControls.isdead == false
expect count tag newLevelHurdle > 0
expect count tag rampStart > 0
expect count tag Finish == 1
expect pos tag:Finish z == 650
expect count tag car > 0
# Past the finish marker: the finish fires once, the level clears a few seconds later.
place tag:Player 2.8 0.1 653
until static heavyBikeTurnControls.levelClear == true timeout 1
until mode == LevelComplete timeout 5
expect pref level2Unlocked == "true"
expect pref unlocker == 15
expect pref level15Unlocked == "true"

# Level 13 hunts ten cars: ten missiles each wreck the lane car put ahead of the rider, and the
# finish then clears the level.
seed 13
pref set levels int 13
pref set pistolSelect int 2
pref set missile int 20
scene desert
expect static weaponAI.noOfCarsHit == 10
wait 7
place tag:Player 2.42 0.3 -850
place "lane car 0" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 1" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 2" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 3" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 4" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 5" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 6" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 7" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 8" 2.42 0 -825
key L
wait 1.8
place tag:Player 2.42 0.3 -850
place "lane car 9" 2.42 0 -825
key L
wait 1.8
expect static weaponAI.noOfCarsHit == 0
place tag:Player 2.85 0.3 552
until mode == LevelComplete timeout 10
expect static heavyBikeTurnControls.levelClear == true
expect pref level14Unlocked == "true"

# Level 8 on the harley: the fat rider's missiles destroy the armoured jeep (three hit points
# each), its wreck moves the finish and the level is cleared there.
# args: --bike harley
seed 5
pref set levels int 8
pref set missile int 10
scene desert
# A straight ride: the traffic is put out of the way.
place crossroads 0 0 5000
place "lane car 0" 1.46 0 5000
place "lane car 1" 1.46 0 5100
place "lane car 2" 1.46 0 5200
place "lane car 3" 1.46 0 5300
place "lane car 4" 1.46 0 5400
place "lane car 5" 1.46 0 5500
wait 7
expect active bikeParent/playerFatguy
expect count tag jeep == 1
# Four missiles, each with the jeep put in the rider's lane while it lands.
place tag:Player 2.4 0.3 -740
key L
wait 0.4
place enemyCar 2.4 0 0
wait 1.6
key L
wait 0.4
place enemyCar 2.4 0 0
wait 1.6
key L
wait 0.4
place enemyCar 2.4 0 0
wait 1.6
key L
wait 0.4
place enemyCar 2.4 0 0
wait 1.6
expect count tag jeep == 0
expect static turnLevelcontrols.isdead == false
until mode == LevelComplete timeout 10
expect static turnLevelcontrols.levelClear == true
expect pref level9Unlocked == "true"

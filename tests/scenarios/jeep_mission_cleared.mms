# Level 8's goal is the armoured jeep: the finish fails the level while it lives; ten pistol
# hits destroy it, its wreck moves the finish just behind it and the level is cleared there.
seed 5
pref set levels int 8
pref set ammos int 10
pref set pistolSelect int 0
scene desert
# The rider rides a straight line here: the traffic is put out of the way.
place crossroads 0 0 5000
place "lane car 0" 1.46 0 5000
place "lane car 1" 1.46 0 5100
place "lane car 2" 1.46 0 5200
place "lane car 3" 1.46 0 5300
place "lane car 4" 1.46 0 5400
place "lane car 5" 1.46 0 5500
wait 7
expect static jeepControl.towardPlayer == false
expect count tag jeep == 1
# Ten shots, each with the jeep put in the rider's lane while it lands (it weaves on its own).
place tag:Player 2.4 0.3 -740
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
key Q
wait 0.4
place enemyCar 2.4 0 0
wait 0.7
expect count tag jeep == 0
expect pref ammos == 0
until mode == LevelComplete timeout 10
expect static heavyBikeTurnControls.levelClear == true
expect pref level9Unlocked == "true"

# The installed game, started from another folder, finds its data and races level 2.
pref set levels int 2
scene desert
wait 3
expect mode == "Idle"
expect count tag newLevelHurdle > 0
expect count tag Finish == 1

# The pistol runs dry, the next press opens the ammunition panel over the paused race, and
# rounds bought with cash close it and let the race run on.
pref set levels int 1
pref set pistolSelect int 0
pref set ammos int 2
pref set cash int 1200
scene desert
wait 7                        # the opening camera move is over: the weapon buttons are live
expect active weaponCanvas/weaponButtons
tap fireBtn
wait 1.5
expect pref ammos == 1
tap fireBtn
wait 1.5
expect pref ammos == 0
expect timescale == 1
tap fireBtn                   # nothing left: the ammunition panel instead of a shot
expect timescale == 0
expect static weaponAI.ammoBundleOpened == true
expect active supplyCanvas/ammoPanel
expect active supplyCanvas/cashBg
expect text supplyCanvas/cashBg/totalCoinsText == "1200"
tap bullet_coin               # 500 cash for a pack of rounds
expect pref ammos == 10
expect pref cash == 700
expect timescale == 1
expect static weaponAI.ammoBundleOpened == false
expect inactive supplyCanvas/ammoPanel
wait 0.5
tap fireBtn                   # and the pistol fires again
wait 1.5
expect pref ammos == 9

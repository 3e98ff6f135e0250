# A coin row in the rider's path: every coin collected raises the race's coin count, its cash
# and the HUD's coin text.
seed 4
pref set levels int 1
scene desert
expect static heavyBikeTurns.coins == 0
expect text coinsText == "0"
# The rider keeps to x 2.87 during the opening camera move: lay the first row on that line.
place "coin row 0" 2.87 0 -870
until static heavyBikeTurns.coins == 5 timeout 8
expect static heavyBikeTurns.coinCash == 50
frames 1
expect text coinsText == "5"

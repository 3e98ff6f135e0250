# The daily rewards follow the clock: a day later the menu has paid a ticket while open, and the
# five-day panel has day 2 ready.
clock set "2024-03-09 07:05:00"
scene mainMenuScreen
expect pref Tickets == 2
tap dailyBonusFtn
expect active dailyBonusPanel
tap giveBonus
expect pref Tickets == 3
expect pref cash == 1000
expect pref Day1Bonus == "true"
wait 1.5
expect text day2Timer == "24:0:0"
clock advance 24
wait 1.5
expect pref Tickets == 4             # the daily ticket, paid with the menu open
expect active day2Get
tap givetwoDayBonus
expect pref Tickets == 5
expect pref cash == 3000
expect text day3Timer == "24:0:0"

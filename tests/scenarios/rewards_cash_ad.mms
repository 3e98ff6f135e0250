# The main menu's cash offer: an advert watched to the end pays 500 cash once; one closed early
# pays nothing.
clock set "2024-03-09 07:05:00"
scene mainMenuScreen
expect pref cash absent
ad skip
tap cashAdBtn
wait 1
expect pref cash absent
ad reward
tap cashAdBtn
until pref cash == 500 timeout 5
expect event Reward_Completed
expect static RewardManager._ID == 0
wait 1
expect pref cash == 500
expect text mainMenuScreen/buttonPanel/cash/value == "500"

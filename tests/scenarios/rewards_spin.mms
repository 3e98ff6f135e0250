# A new installation's tickets, one spin of the wheel from its button, and the prize it pays.
seed 7
clock set "2024-03-09 07:05:00"
scene mainMenuScreen
expect pref Tickets == 2          # the menu's first ticket and the daily bonus's
expect pref lastPlayed == "2024-03-09 07:05:00"
tap spinBtn
expect active spinPanel
tap spinButton
expect pref Tickets == 1
expect pref ticketUsed == 1
expect static MainMenuScript.bonusGiven == true
tap spinBack                      # the panel cannot be left while the strip rolls
expect active spinPanel
until text bonusText != "" timeout 40
expect text bonusText != ""
until static MainMenuScript.bonusGiven == false timeout 20
expect active ticketImage
tap spinBack
expect inactive spinPanel

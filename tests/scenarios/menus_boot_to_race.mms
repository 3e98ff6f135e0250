# A fresh install from the boot screen to the first race: the privacy notice, the loading
# panel, the main menu, play, the garage, next, level 1 and its play button.
seed 3
scene boot
expect active boot/privacypanel
expect pref Privacy absent
tap privacy.loading
expect pref Privacy == 1
expect inactive boot/privacypanel
expect active boot/Loadingpanel
until scene == mainMenuScreen timeout 5
frames 2
# The first-run supplies are in place.
expect pref Tickets == 2          # and the daily bonus pays a new installation its ticket
expect pref shields == 3
expect pref helmets == 1
expect pref ammos == 20
tap playFtn
expect active mainMenuScreen/progressPanel
# The play button's interstitial covers the menu until it is closed.
expect advert open
ad skip
until advert closed timeout 1
until scene == bikeSelection timeout 5
frames 2
expect pref shirt1Purchased == "true"
expect pref bikeColor == "yellow"
tap nextBtnFtn
expect active garage/levelSelection
expect static storeBtnHandlers.levelSelectionActive == true
tap level1
expect pref levels == 1
tap LetsGo
expect active garage/levelSelection/LevelLoading
until scene == desert timeout 5
expect static bikeSelection.bikeCount == 1

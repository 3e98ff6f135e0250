# From a race back to the menus: the race's menu button opens the garage on level selection;
# the back key returns to the bike screen, then to the main menu.
seed 5
pref set levels int 1
scene desert
until static tiltControl.startTiltAfterCam == true timeout 10
tap Paused
expect mode == Pause
tap menuFtn
until scene == bikeSelection timeout 6
frames 2
expect active garage/levelSelection
expect inactive garage/bikeSelectionCanvas
expect static storeBtnHandlers.levelSelectionActive == true
expect timescale == 1
key Escape
frames 1
expect inactive garage/levelSelection
expect active garage/bikeSelectionCanvas/bikePanel
key Escape
until scene == mainMenuScreen timeout 2

// Resource and control ids shared by the .rc file and the dialog code. The
// numbers are fixed by the dialog templates the program ships.
#pragma once

// Dialog templates.
#define IDD_SETUP_QUESTION      101
#define IDD_SETUP_NOTICE        102
#define IDD_PROGRESS            103
#define IDD_OVERWRITE           104
#define IDD_UNINSTALL_QUESTION  105
#define IDD_UNINSTALL_NOTICE    106

// Side pictures of the two message dialog families.
#define IDB_SETUP_SIDE          102
#define IDB_UNINSTALL_SIDE      103

// The program icon.
#define IDI_PROGRAM             1

// Message dialogs.
#define IDC_SEPARATOR           1000
#define IDC_MESSAGE_TEXT        1001
// The side picture's frame in dialog units; the picture is drawn to fill it.
#define SIDE_FRAME_X            7
#define SIDE_FRAME_Y            7
#define SIDE_FRAME_W            33
#define SIDE_FRAME_H            135

// Progress window.
#define IDC_PROGRESS_BAR        1002
#define IDC_PROGRESS_STATUS     1003
#define IDC_PROGRESS_TARGET     1004
#define IDC_PROGRESS_HEADING    1013

// Overwrite confirmation.
#define IDC_OVERWRITE_ALL       3
#define IDC_OVERWRITE_EXISTS    1005
#define IDC_OVERWRITE_QUESTION  1006
#define IDC_OVERWRITE_CURRENT   1007
#define IDC_OVERWRITE_SYMBOL    1008
#define IDC_OVERWRITE_OLD_ICON  1009
#define IDC_OVERWRITE_NEW_ICON  1010
#define IDC_OVERWRITE_OLD_INFO  1011
#define IDC_OVERWRITE_NEW_INFO  1012

// The side pictures (bitmaps 102 and 103), drawn by scripts/make_resources.py.
// Both are 40 x 200 pixels with the standard 16-colour palette and are equal
// except for one solid block, the *side mark*: its position and size are in
// bitmap pixels counted from the picture's top-left corner. In the setup
// picture (102) the block is lime, RGB(0, 255, 0), palette index 10; in the
// uninstall picture (103) it is red, RGB(255, 0, 0), palette index 9. Neither
// colour occurs anywhere else in either picture, so one pixel inside the
// block, read from the screen, tells the two dialog families apart. The
// colours are also given as COLORREF values (0x00BBGGRR, as GetPixel returns
// them). A 1-pixel white frame surrounds the block in both pictures.
// scripts/make_resources.py refuses to run when these values differ from
// what it draws. (Not seen by the resource compiler, which defines RC_INVOKED.)
#ifndef RC_INVOKED
constexpr int kSideWidth = 40;
constexpr int kSideHeight = 200;
constexpr int kSideMarkX = 10;
constexpr int kSideMarkY = 150;
constexpr int kSideMarkW = 20;
constexpr int kSideMarkH = 20;
constexpr int kSetupMarkPaletteIndex = 10;
constexpr int kUninstallMarkPaletteIndex = 9;
constexpr unsigned long kSetupMarkColor = 0x0000FF00u;      // RGB(0, 255, 0)
constexpr unsigned long kUninstallMarkColor = 0x000000FFu;  // RGB(255, 0, 0)
#endif

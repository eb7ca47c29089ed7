/* Resource numbers of the organizer, shared by the C++ code and Tavomain.rc (so only
   plain #defines here: windres reads this file too). */
#ifndef TAVOLINK_RESOURCE_IDS_H
#define TAVOLINK_RESOURCE_IDS_H

#define IDI_APP 3        /* program icon: window class icon, placeholder image */
#define IDC_SPLITTER 2   /* horizontal-resize cursor over the splitter */
#define IDC_LINKHAND 307 /* pointing hand over the about box link */

/* A text is loaded as relative id + language base. */
#define TXT_LANG_EN 1000
#define TXT_LANG_DE 2000

/* Texts of the error numbers 0..48 are at relative id = error number (47 has none). */
#define TXT_ERROR_FIRST 0
#define TXT_ERROR_LAST 48

/* Store operation failures; 102, 103, 107 and 108 carry one %s. */
#define TXT_ADDRESS_ALONE 100
#define TXT_MOVE_FAILED 101
#define TXT_COPY_FOLDER_FAILED 102
#define TXT_COPY_FILE_FAILED 103
#define TXT_RENAME_FAILED 104
#define TXT_NEW_FOLDER_FAILED 105
#define TXT_NEW_FILE_FAILED 106
#define TXT_REMOVE_FAILED 107
#define TXT_STORE_CREATE_FAILED 108
#define TXT_STORE_UNSHOWABLE 111 /* the store holds characters this system cannot show */

#define TXT_DELETE_CONFIRM 152 /* %s is the item's label */

/* Context menu entries 401..409, loaded upward until one is missing: 410 must stay absent. */
#define TXT_MENU_FIRST 401
#define TXT_MENU_OPEN 401
#define TXT_MENU_RENAME 402
#define TXT_MENU_DELETE 403
#define TXT_MENU_CUT 404
#define TXT_MENU_COPY 405
#define TXT_MENU_PASTE 406
#define TXT_MENU_REFRESH 407
#define TXT_MENU_FOLDER 408
#define TXT_MENU_BOOKMARK 409
#define TXT_CREATE_NEW 415
#define TXT_SEND_TO 416

/* Toolbar button tips. */
#define TXT_TIP_EXIT 800
#define TXT_TIP_SWAP 801
#define TXT_TIP_ABOUT 802

/* Toolbar: dialog 800, its buttons (counted up from 0), the headline, and the button
   pictures 800-805 (button n: 800 + 2n idle, 801 + 2n lit), loaded until one is missing. */
#define IDD_TOOLBAR 800
#define IDC_TB_EXIT 0
#define IDC_TB_SWAP 1
#define IDC_TB_ABOUT 2
#define IDC_TB_HEADLINE 850
#define IDB_TB_EXIT 800
#define IDB_TB_EXIT_LIT 801
#define IDB_TB_SWAP 802
#define IDB_TB_SWAP_LIT 803
#define IDB_TB_ABOUT 804
#define IDB_TB_ABOUT_LIT 805

/* About box: dialog 300, its picture (bitmap 308), the two text lines (both 304), the
   link and the emblem (bitmap 302). */
#define IDD_ABOUT 300
#define IDB_ABOUT_EMBLEM 302
#define IDC_ABOUT_PICTURE 303
#define IDC_ABOUT_LINES 304
#define IDC_ABOUT_LINK 305
#define IDC_ABOUT_EMBLEM 306
#define IDB_ABOUT_PICTURE 308

#endif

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

#define TXT_ADDRESS_HAS_LINE_BREAK 110 /* opening an address that holds CR or LF */

/* Stores of other browsers, and choosing a pane's store. */
#define TXT_OPEN_BOOKMARK_FILE 112    /* the store menu's last entry */
#define TXT_STORE_GONE 113            /* status bar; %s names the store */
#define TXT_BROWSER_RUNNING 114       /* %s is the browser: its store is read-only meanwhile */
#define TXT_FIREFOX_READ_ONLY 115     /* why a Firefox profile takes no change */
#define TXT_BOOKMARK_FILE_FILTER 116  /* the file dialog's filter name */
#define TXT_READ_ONLY_MARK 117        /* appended to a read-only store's caption */
#define TXT_STORE_READ_FAILED 118     /* %s is the store's file */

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

/* Pane commands: the context menu (menu 400), keys and double-clicks issue them to a pane as
   WM_COMMAND. Entry n carries text n. */
#define IDM_OPEN 401
#define IDM_RENAME 402
#define IDM_DELETE 403
#define IDM_CUT 404
#define IDM_COPY 405
#define IDM_PASTE 406
#define IDM_REFRESH 407
#define IDM_NEW_FOLDER 408
#define IDM_NEW_BOOKMARK 409
#define IDM_SEND_TO_EXPLORER 417
#define IDM_SEND_TO_NAVIGATOR 418
/* Sent to the main window (by the toolbar's Swap Windows button): exchange the panes. */
#define IDM_SWAP_PANES 419
#define IDR_CONTEXT_MENU 400

/* The image list shared by trees, caption strip and menu: a node's kind is its image index
   (selected: + 1); 6 and 7 are the two stores' browser icons and equal their store kinds. */
#define IMG_FOLDER 0
#define IMG_FOLDER_OPEN 1
#define IMG_BOOKMARK 2
#define IMG_BOOKMARK_SELECTED 3
#define IMG_ADDRESS 4
#define IMG_ADDRESS_SELECTED 5
#define IMG_EXPLORER 6
#define IMG_NAVIGATOR 7
#define IMG_STORE_ROOT 8
#define IMG_STORE_ROOT_OPEN 9
/* The other browsers' icons, also the store kinds of their profiles (in the order of the
   portable Browser enumeration). */
#define IMG_CHROME 10
#define IMG_EDGE 11
#define IMG_BRAVE 12
#define IMG_VIVALDI 13
#define IMG_OPERA 14
#define IMG_FIREFOX 15
#define IMG_COUNT 16
/* Bitmaps of images 2-5, drawn on grey 0x606060 (transparent). */
#define IDB_BOOKMARK 202
#define IDB_BOOKMARK_SELECTED 203
#define IDB_ADDRESS 204
#define IDB_ADDRESS_SELECTED 205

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

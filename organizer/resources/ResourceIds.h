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

#endif

/* Resource numbers of setup, shared by the C++ code and Setup.rc (so only plain #defines
   here: windres reads this file too). Setup's string table is its own: ids that the
   organizer uses for other texts mean something else here. */
#ifndef TAVOLINK_SETUP_IDS_H
#define TAVOLINK_SETUP_IDS_H

#define IDI_SETUP 50     /* class icon of every setup dialog */
#define IDI_LANGUAGE 51  /* picture in the language dialog */
#define IDB_DESTINATION 302 /* picture in the destination dialog */

/* Agreement dialog */
#define IDD_AGREEMENT 100
#define IDC_AGREEMENT_TEXT 101

/* Language dialog */
#define IDD_LANGUAGE 200
#define IDC_LANGUAGE_HEADING 201
#define IDC_LANGUAGE_ICON 202
#define IDC_ENGLISH 203
#define IDC_GERMAN 204

/* Destination dialog; its controls with a text of the same number get it at run time. */
#define IDD_DESTINATION 300
#define IDC_DEST_GROUP 301
#define IDC_DEST_PICTURE 302
#define IDC_DEST_LABEL 303
#define IDC_DEST_FOLDER 304
#define IDC_DEST_BROWSE 305
#define IDC_DEST_INSTALL 306
#define IDC_DEST_CANCEL 307

/* The agreement text is RCDATA at this number plus the language base. */
#define IDR_AGREEMENT 400

/* Texts, loaded as relative id + language base (1000 English, 2000 German). */
#define TXT_AGREEMENT_CAPTION 102
#define TXT_AGREE 103
#define TXT_QUIT 104
#define TXT_INSTALL_GROUP 301
#define TXT_DESTINATION_LABEL 303
#define TXT_INSTALL 306
#define TXT_CANCEL 307
#define TXT_CHOOSER_OK 308
#define TXT_CHOOSER_CANCEL 309
#define TXT_CHOOSER_FOLDER 310
#define TXT_UNINSTALL_QUESTION 402
#define TXT_UNINSTALLED 403        /* %s is the product name */
#define TXT_NOT_REMOVED 404        /* the organizer runs or its files are in use */
#define TXT_CANNOT_WRITE 405       /* %s is the path that could not be written */
#define TXT_CANNOT_REGISTER 406    /* %s is the registry key that could not be written */
#define TXT_NO_SHORTCUTS 407       /* %s lists the shortcuts that could not be made */
#define TXT_README 410

#endif

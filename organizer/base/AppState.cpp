// The application state and the one place that releases what it owns.
#include "AppState.h"

AppState app;

void ReleaseAppState() {
    if (app.contextMenu) DestroyMenu(app.contextMenu);
    app.contextMenu = nullptr;
    if (app.sendToExplorerBitmap) DeleteObject(app.sendToExplorerBitmap);
    app.sendToExplorerBitmap = nullptr;
    if (app.sendToNavigatorBitmap) DeleteObject(app.sendToNavigatorBitmap);
    app.sendToNavigatorBitmap = nullptr;
    if (app.imageList) ImageList_Destroy(app.imageList);
    app.imageList = nullptr;
}

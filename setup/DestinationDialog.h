// Dialog 300: the destination folder, the folder chooser and Install.
#pragma once

// Shows the dialog; true after a successful installation, false when the user cancelled.
bool RunDestinationDialog();

// Dialog 200: English or German.
#pragma once

// Shows the dialog; false when the user closed it (Esc, close box): setup then ends.
bool RunLanguageDialog();

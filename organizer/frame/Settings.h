// The two persistent settings (language and pane order) in the registry value "global".
#pragma once

void readSettings();
void writeSettings();

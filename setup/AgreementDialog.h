// Dialog 100: the licence agreement.
#pragma once

// Shows the agreement; true when the user accepted it, false when setup is to end.
bool RunAgreementDialog();

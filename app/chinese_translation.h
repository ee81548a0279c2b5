// The toolkit's own texts (standard buttons, file, font and colour dialogs)
// in Simplified Chinese, whatever the system's language is.
#pragma once

// Loads the toolkit's Simplified Chinese translation from its translations
// folder and installs it for the running application; false when it is not
// there (the standard texts then stay as the toolkit has them).
bool installChineseTranslation();

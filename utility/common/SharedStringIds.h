// String ids that more than one of the utility's folders load: one name for each text.
#pragma once

#define IDS_SECURITY_WEP 119  // "WEP": the strip's security and a Networks row's kind
#define IDS_MODE_ADHOC 121    // "Ad-Hoc": the strip's mode and a Networks row's mode
#define IDS_UI_FONT_FACE 303  // the face of the UI font of the resource bundle's language

// The UI languages the utility tells apart: the translation value of the resource bundle's
// version block, or none when no bundle was read. The application reads it; the pages and
// wizards choose fonts, column widths and preselections by it.
#pragma once

#define UI_LANGUAGE_NONE 0
#define UI_LANGUAGE_JAPANESE 0x04B00411
#define UI_LANGUAGE_GERMAN 0x04B00407

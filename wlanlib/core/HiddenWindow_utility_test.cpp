// The hidden-window cases in the utility's build of the library.
#include "wlanlib/core/HiddenWindow_test.cpp"

// The characters a typed passphrase or a wizard's text field may hold.
#pragma once

// The 95 printable ASCII characters, blank to tilde, as one terminated string.
const char* PrintableAscii();

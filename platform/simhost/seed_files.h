// The seed folder's .reg files, compiled into the program (see embed_seeds.cmake), so that
// `simhost init` works from any folder and seeds exactly what was built.
#pragma once

// The text of seed/<name>, or nullptr when there is no such file.
const char* SimhostSeedText(const char* name);

// simhost: seeds, inspects and drives the simulated machine (the verbs live in verbs_*.cpp).
#include "platform/simhost/simhost.h"

int main(int argc, char** argv) { return SimhostMain(argc, argv); }

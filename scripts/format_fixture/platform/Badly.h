// Written against the tree's style on purpose: the format check must name this file.
#pragma once
int  Badly( int a ){return a;}

# Makes the English resource bundle from the utility's resource texts: every text, template
# and accelerator table (a bundle's accelerators are never used), without the pictures, which
# stay the program's own, and with an English version block (translation 0x04B00409).
#   cmake -DOUT=bundle -DINPUTS="a.res;b.res" -P make_bundle.cmake
set(text "# The English resource bundle of Wavedesk, made from the program's own resource texts.\n")
foreach(input IN LISTS INPUTS)
  file(READ ${input} body)
  string(REGEX REPLACE "(^|\n)[ \t]*(BITMAP|ICON)[ \t][^\n]*" "" body "${body}")
  string(APPEND text "${body}\n")
endforeach()
string(APPEND text "VERSION\n  TRANSLATION 0x0409 1200\nEND\n")
file(WRITE ${OUT} "${text}")

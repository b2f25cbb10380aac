# Writes the first-run marker: "nej" until the program has installed its
# fonts (the program itself then writes "Ja").  cmake -DOUT=<file> -P fontlog.cmake
if(NOT OUT)
  message(FATAL_ERROR "fontlog.cmake: OUT is not set")
endif()
file(WRITE "${OUT}.part" "\"nej\"\r\n")
file(RENAME "${OUT}.part" "${OUT}")

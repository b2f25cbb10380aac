# Every fuzz target with its source and the library that holds what it
# reads. Read by CMakeLists.txt here (libFuzzer executables, clang only) and
# by replay/CMakeLists.txt (the normal build's fuzz_regressions test), each
# with its own qor_fuzz_target.

# The library that holds the settings reader (settings.cpp).
set(QOR_SETTINGS_LIB qorshellcore)

qor_fuzz_target(fuzz_splitlines SOURCES fuzz_splitlines.cpp LIBS qorplatform)
qor_fuzz_target(fuzz_cedictline SOURCES fuzz_cedictline.cpp LIBS qordictionary)
qor_fuzz_target(fuzz_big5 SOURCES fuzz_big5.cpp LIBS qordictionary qorplatform)
qor_fuzz_target(fuzz_ansi SOURCES fuzz_ansi.cpp LIBS qorplatform)
qor_fuzz_target(fuzz_charcode SOURCES fuzz_charcode.cpp LIBS qordictionary)
qor_fuzz_target(fuzz_settings SOURCES fuzz_settings.cpp LIBS ${QOR_SETTINGS_LIB})
qor_fuzz_target(fuzz_likepattern SOURCES fuzz_likepattern.cpp LIBS qorpinyinindex)
qor_fuzz_target(fuzz_findsyllable SOURCES fuzz_findsyllable.cpp LIBS qorpinyinindex)
qor_fuzz_target(fuzz_tonerewrite SOURCES fuzz_tonerewrite.cpp LIBS qorcharacters)
qor_fuzz_target(fuzz_radicalbox SOURCES fuzz_radicalbox.cpp LIBS qorcharacters)
qor_fuzz_target(fuzz_strokebox SOURCES fuzz_strokebox.cpp LIBS qorcharacters)
qor_fuzz_target(fuzz_dictupdate SOURCES fuzz_dictupdate.cpp LIBS qordictionary)
qor_fuzz_target(fuzz_rtf SOURCES fuzz_rtf.cpp LIBS qorlookup)
qor_fuzz_target(fuzz_cedictsearch SOURCES fuzz_cedictsearch.cpp LIBS qorlookup)
qor_fuzz_target(fuzz_copiedtext SOURCES fuzz_copiedtext.cpp LIBS qorlookup)
qor_fuzz_target(fuzz_tonetyping SOURCES fuzz_tonetyping.cpp LIBS qoreditors qorpinyinindex)
qor_fuzz_target(fuzz_thumbnames SOURCES fuzz_thumbnames.cpp LIBS halvexthumbrender)
qor_fuzz_target(fuzz_pictureheader SOURCES fuzz_pictureheader.cpp LIBS qorpictureheader)

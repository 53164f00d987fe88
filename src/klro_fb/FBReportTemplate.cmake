# Writes a Firebird report template from the InterBase one of the same layout: the pipelines'
# user names with "Firebird_" for "InterBase_", and the paper PAPER when it is given.
#   cmake -DIN=<ib_x.rtm> -DOUT=<fb_x.rtm> [-DPAPER=Letter] -P FBReportTemplate.cmake
file(READ ${IN} _text)
string(REPLACE "\"InterBase_" "\"Firebird_" _text "${_text}")
if(PAPER)
  string(REGEX REPLACE "PAPER=\"[^\"]*\"" "PAPER=\"${PAPER}\"" _text "${_text}")
endif()
file(WRITE ${OUT}.tmp "${_text}")
file(RENAME ${OUT}.tmp ${OUT})

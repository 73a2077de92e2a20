# Writes the application icon as one self-contained SVG for the icon theme.
#   cmake -DICON=art/icon.svg -DLOGO=art/logo.svg -DOUTPUT=<file> -P scalable_icon.cmake
#
# art/icon.svg places the logo with <image href="logo.svg">, which only a renderer that can read
# the file beside it resolves; an installed icon has nothing beside it. The <image> element becomes
# a nested <svg> with the same position and size and the logo's own drawing, which keeps both the
# picture and the scaling (both elements centre the drawing and keep its aspect ratio).

foreach(variable ICON LOGO OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "scalable_icon.cmake: -D${variable}=... is required")
  endif()
endforeach()

file(READ "${ICON}" icon)
file(READ "${LOGO}" logo)

string(REGEX MATCH "<image href=\"logo.svg\"([^>]*)/>" image "${icon}")
if(NOT image)
  message(FATAL_ERROR "scalable_icon.cmake: ${ICON} has no <image href=\"logo.svg\" .../>")
endif()
set(placement "${CMAKE_MATCH_1}")

string(REGEX MATCH "<svg[^>]* viewBox=\"([^\"]*)\"[^>]*>(.*)</svg>" root "${logo}")
if(NOT root)
  message(FATAL_ERROR "scalable_icon.cmake: ${LOGO} has no root <svg> with a viewBox")
endif()
set(view_box "${CMAKE_MATCH_1}")
set(drawing "${CMAKE_MATCH_2}")

string(REPLACE "${image}" "<svg${placement} viewBox=\"${view_box}\">${drawing}</svg>" icon "${icon}")
file(WRITE "${OUTPUT}.tmp" "${icon}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

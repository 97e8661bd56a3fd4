# talvo_gtest_suites(TARGET [EXCLUDE TEST...] [PROPERTIES NAME VALUE...])
#
# One CTest test per GoogleTest suite of the program TARGET, named as the suite: under Wine every
# start of a test program costs a quarter of a second of Wine starting itself, for hundreds of
# tests more than their own work. The suites are listed once, when the program is built (one start
# of the program), never anew at each run. EXCLUDE names tests left to CTest cases of their own,
# which run them where they can pass. Each suite takes a few seconds at most: none needs a COST.
function(talvo_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE;PROPERTIES")
  set(settings_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_settings.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  # What the listing needs besides the program, written as CMake lists: bracket arguments keep
  # paths and values as they are.
  set(settings "set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n")
  foreach(name EMULATOR EXCLUDE PROPERTIES)
    if(name STREQUAL "EMULATOR")
      set(values ${CMAKE_CROSSCOMPILING_EMULATOR})
    else()
      set(values ${arg_${name}})
    endif()
    string(APPEND settings "set(${name}")
    foreach(value IN LISTS values)
      string(APPEND settings " [==[${value}]==]")
    endforeach()
    string(APPEND settings ")\n")
  endforeach()
  file(WRITE ${settings_file} "${settings}")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS ${list_file}
    COMMAND ${CMAKE_COMMAND} -DSETTINGS=${settings_file} -DPROGRAM=$<TARGET_FILE:${target}> -DOUTPUT=${list_file}
            -P ${CMAKE_SOURCE_DIR}/cmake/list-gtest-suites.cmake
    VERBATIM)
  file(WRITE ${include_file}
       "if(EXISTS \"${list_file}\")\n"
       "  include(\"${list_file}\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

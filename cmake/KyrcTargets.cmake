# Shared target helpers.
#
# kyrc_library(NAME DIR): a static library NAME of the portable sources of DIR (every *.cpp
# but *_win.cpp and *_posix.cpp) and, on Windows, NAME_win of its *_win.cpp files, linked to
# NAME. A *_posix.cpp file is the native build's counterpart of a *_win.cpp one and joins NAME
# only where the target is not Windows.
#
# kyrc_tests(AREA LIBS...): tests/AREA/*_test.cpp become the native GoogleTest program
# AREA_tests; tests/AREA/*_wintest.cpp the Windows one AREA_wintests, run under Wine as one
# test in a fresh prefix. Shell tests tests/AREA/*_e2e.sh run under Windows builds with the
# programs' paths in the environment.

function(kyrc_library name dir)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(portable)
  set(win)
  foreach(f ${all})
    if(f MATCHES "_win\\.cpp$")
      list(APPEND win ${f})
    elseif(f MATCHES "_posix\\.cpp$")
      if(NOT WIN32)
        list(APPEND portable ${f})
      endif()
    else()
      list(APPEND portable ${f})
    endif()
  endforeach()
  if(portable)
    add_library(${name} STATIC ${portable})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(portable)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
  if(WIN32 AND win)
    add_library(${name}_win STATIC ${win})
    target_link_libraries(${name}_win PUBLIC ${name})
    target_include_directories(${name}_win PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

function(kyrc_tests area)
  set(libs ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/tests/${area})
  if(WIN32)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_wintest.cpp)
    if(srcs)
      add_executable(${area}_wintests ${srcs})
      target_link_libraries(${area}_wintests PRIVATE ${libs} gtest gtest_main)
      target_include_directories(${area}_wintests PRIVATE ${PROJECT_SOURCE_DIR})
      add_test(NAME ${area}_wintests COMMAND ${area}_wintests --gtest_color=no)
      set_tests_properties(${area}_wintests PROPERTIES
        ENVIRONMENT "KYRC_WINE_TEMPLATE=${KYRC_WINE_TEMPLATE}" TIMEOUT 600)
    endif()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    if(srcs)
      add_executable(${area}_tests ${srcs})
      target_link_libraries(${area}_tests PRIVATE ${libs} GTest::gtest GTest::gtest_main)
      target_include_directories(${area}_tests PRIVATE ${PROJECT_SOURCE_DIR})
      include(GoogleTest)
      gtest_discover_tests(${area}_tests DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()

# kyrc_e2e_test(NAME SCRIPT ENV...): a shell end-to-end test of the Windows build.
function(kyrc_e2e_test name script)
  if(WIN32)
    add_test(NAME ${name} COMMAND bash ${script})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "KYRC_WINE_TEMPLATE=${KYRC_WINE_TEMPLATE};KYRC_RUN=${PROJECT_SOURCE_DIR}/tests/wine/run.sh;KYRC_SOURCE=${PROJECT_SOURCE_DIR};KYRC_BIN=${CMAKE_BINARY_DIR}/bin;${ARGN}"
      TIMEOUT 600)
  endif()
endfunction()

# Shared target helpers.
#
# kyrc_library(NAME DIR): a static library NAME of the portable sources of DIR (every *.cpp
# but *_win.cpp and *_posix.cpp) and, on Windows, NAME_win of its *_win.cpp files, linked to
# NAME. A *_posix.cpp file is the native build's counterpart of a *_win.cpp one and joins NAME
# only where the target is not Windows.
#
# kyrc_tests(AREA LIBS... [E2E_ENV VAR=VALUE...]): the tests of the source folder AREA, all in
# tests/AREA and registered here only. tests/AREA/*_test.cpp become the native GoogleTest
# program AREA_tests linked to LIBS; tests/AREA/*_wintest.cpp the Windows one AREA_wintests
# linked to each LIB's _win library where it has one, with KYRC's resources (manifest, icons,
# version) as the program has them, run under Wine as one test in a fresh prefix. Each
# tests/AREA/*_e2e.sh is a test of the Windows build with the programs' paths (and E2E_ENV)
# in the environment. tests/AREA/CMakeLists.txt, where there is one, declares the programs
# that the area's tests and screenshots drive.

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
  cmake_parse_arguments(arg "" "" "E2E_ENV" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/tests/${area})
  if(WIN32)
    set(libs)
    foreach(lib ${arg_UNPARSED_ARGUMENTS})
      if(TARGET ${lib}_win)
        list(APPEND libs ${lib}_win)
      else()
        list(APPEND libs ${lib})
      endif()
    endforeach()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_wintest.cpp)
    if(srcs)
      add_executable(${area}_wintests ${srcs})
      target_link_libraries(${area}_wintests PRIVATE ${libs} gtest gtest_main)
      target_include_directories(${area}_wintests PRIVATE ${PROJECT_SOURCE_DIR})
      kyrc_app_resources(${area}_wintests)
      add_test(NAME ${area}_wintests COMMAND ${area}_wintests --gtest_color=no)
      set_tests_properties(${area}_wintests PROPERTIES
        ENVIRONMENT "KYRC_WINE_TEMPLATE=${KYRC_WINE_TEMPLATE}" TIMEOUT 600)
    endif()
    file(GLOB scripts CONFIGURE_DEPENDS ${dir}/*_e2e.sh)
    foreach(script ${scripts})
      get_filename_component(name ${script} NAME_WE)
      kyrc_e2e_test(${name} ${script} ${arg_E2E_ENV})
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    if(srcs)
      add_executable(${area}_tests ${srcs})
      target_link_libraries(${area}_tests PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest
                            GTest::gtest_main)
      target_include_directories(${area}_tests PRIVATE ${PROJECT_SOURCE_DIR})
      target_compile_definitions(${area}_tests PRIVATE KYRC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      include(GoogleTest)
      gtest_discover_tests(${area}_tests DISCOVERY_TIMEOUT 60)
    endif()
  endif()
  if(EXISTS ${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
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

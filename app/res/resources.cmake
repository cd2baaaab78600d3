# kyrc_app_resources(TARGET): compiles app/res/kyrc.rc (UTF-8: icons, version, manifest) with
# windres and links the object into TARGET. A failing resource compile fails the build.
function(kyrc_app_resources target)
  set(dir ${PROJECT_SOURCE_DIR}/app/res)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}_kyrc_rc.o)
  file(GLOB icons CONFIGURE_DEPENDS ${dir}/*.ico)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_RC_COMPILER} -c 65001 -I ${dir} -O coff -i ${dir}/kyrc.rc -o ${obj}
    DEPENDS ${dir}/kyrc.rc ${dir}/resource.h ${dir}/kyrc.manifest ${icons}
    WORKING_DIRECTORY ${dir}
    VERBATIM)
  target_sources(${target} PRIVATE ${obj})
endfunction()

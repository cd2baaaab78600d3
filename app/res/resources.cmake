# kyrc_resources(TARGET RC DEPENDS...): compiles the UTF-8 resource script RC with windres and
# links the object into TARGET. The script sees the generated kyrc_version.h; files it names
# are looked up in the generated folder first (the manifest with the version filled in), then
# beside the script. A failing resource compile fails the build.
function(kyrc_resources target rc)
  get_filename_component(dir ${rc} DIRECTORY)
  get_filename_component(name ${rc} NAME_WE)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_rc.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_RC_COMPILER} -c 65001 -I ${KYRC_GENERATED_DIR} -I ${dir} -O coff
            -i ${rc} -o ${obj}
    DEPENDS ${rc} ${KYRC_GENERATED_DIR}/kyrc_version.h ${ARGN}
    WORKING_DIRECTORY ${KYRC_GENERATED_DIR}
    VERBATIM)
  target_sources(${target} PRIVATE ${obj})
endfunction()

# kyrc_app_resources(TARGET): app/res/kyrc.rc (icons, version, manifest) into TARGET.
function(kyrc_app_resources target)
  set(dir ${PROJECT_SOURCE_DIR}/app/res)
  configure_file(${dir}/kyrc.manifest ${KYRC_GENERATED_DIR}/kyrc.manifest @ONLY)
  file(GLOB icons CONFIGURE_DEPENDS ${dir}/*.ico)
  kyrc_resources(${target} ${dir}/kyrc.rc ${dir}/resource.h ${KYRC_GENERATED_DIR}/kyrc.manifest
                 ${icons})
endfunction()

# Installs the build into a fresh prefix and fails unless the plug-in folder
# "vorlisk" holds exactly the module file and its "res" folder.
#   -DBUILD=build folder -DPREFIX=where to install -DMODULE_NAME=module file name
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status
  OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected "vorlisk/${MODULE_NAME};vorlisk/res/resources.txt")
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}; expected: ${expected}")
endif()
file(REMOVE_RECURSE ${PREFIX})

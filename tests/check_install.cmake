# Installs the build into a fresh prefix, stripped as a package installs it,
# and fails unless the plug-in folder "vorlisk" holds exactly the module file
# and its "res" folder, and the module file is at most MAX_MODULE_BYTES long.
#   -DBUILD=build folder -DPREFIX=where to install -DMODULE_NAME=module file name
#   -DMAX_MODULE_BYTES=ceiling of the stripped module's size (empty: no ceiling)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip
  RESULT_VARIABLE status OUTPUT_QUIET)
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
file(SIZE ${PREFIX}/vorlisk/${MODULE_NAME} size)
message(STATUS "the stripped module has ${size} bytes")
if(MAX_MODULE_BYTES AND size GREATER MAX_MODULE_BYTES)
  message(FATAL_ERROR "the stripped module has ${size} bytes, more than ${MAX_MODULE_BYTES}")
endif()
file(REMOVE_RECURSE ${PREFIX})

# The Windows build's particulars, included at the end of the root
# CMakeLists.txt when the target system is Windows.

# "ashtech_rx.dll" and "ashtech_platform.dll", as the hosts name them.
set_target_properties(ashtech_platform PROPERTIES PREFIX "")
if(TARGET ashtech_module)
  set_target_properties(ashtech_module PROPERTIES PREFIX "")
endif()
target_link_libraries(ashtech_platform PUBLIC ws2_32)

# The C++ runtime is shared by the programs, the platform library and the
# module (one copy of it, so that exceptions and the heap are one); its DLLs
# go beside the programs.
foreach(runtime libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(EXISTS "${runtime_path}")
    file(COPY "${runtime_path}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    message(WARNING "${runtime} not found beside ${CMAKE_CXX_COMPILER}")
  endif()
endforeach()

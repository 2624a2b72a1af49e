# Helpers for the deliverables. Each deliverable links its own copy of ZtLib,
# keeps its symbols hidden and binds its own references to itself
# (-Bsymbolic), so every binary has its own process-wide records; only the
# extern "C" entry functions (and ZtError) are exported. Each also gets
# ZtDeliverableUnload.cpp, which frees its copy's process-wide records when it
# is unloaded.

set(ZT_DELIVERABLE_UNLOAD_SOURCE
    ${CMAKE_CURRENT_LIST_DIR}/../Source/ZtCore/Deliverable/ZtDeliverableUnload.cpp)

# zt_add_plugin(<name> <sources>...): a plug-in, loaded with dlopen.
function(zt_add_plugin name)
  add_library(${name} MODULE ${ZT_DELIVERABLE_UNLOAD_SOURCE} ${ARGN})
  target_link_libraries(${name} PRIVATE ZtLib)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
endfunction()

# zt_add_app_library(<name> <sources>...): an application library, placed in
# Frameworks/ beside the program.
function(zt_add_app_library name)
  add_library(${name} SHARED ${ZT_DELIVERABLE_UNLOAD_SOURCE} ${ARGN})
  target_link_libraries(${name} PRIVATE ZtLib)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
                        LIBRARY_OUTPUT_DIRECTORY ${ZT_FRAMEWORKS_DIR})
endfunction()

# zt_add_gui_program(<name> <sources>...): a program over the GUI framework.
# Its own hidden copy of the core is pointed at the forwarders
# (ZtwxInstallForwarders); the program exports those five functions only.
function(zt_add_gui_program name)
  add_executable(${name} ${ARGN})
  zt_make_gui_program(${name})
endfunction()

# Links an executable target as a GUI program (also for test programs).
function(zt_make_gui_program name)
  target_link_libraries(${name} PRIVATE ZtGuiFramework)
  target_link_options(${name} PRIVATE -Wl,--dynamic-list=${ZT_GUI_EXPORTS})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ZT_GUI_EXPORTS})
endfunction()

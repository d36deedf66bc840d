# Included by the web and Windows test projects: the Linux build folder LINUX_BUILD and the
# programs of it they run (CLOUDPOP_SIM, PLAY_BOT), as that build names them.
set(LINUX_BUILD "" CACHE PATH "The Linux build folder (for its cloudpop-sim and play_bot)")
set(linux_programs ${LINUX_BUILD}/cloudpop_programs.cmake)
if(NOT EXISTS ${linux_programs})
  message(FATAL_ERROR "LINUX_BUILD: ${linux_programs} is missing; give a configured Linux build folder")
endif()
include(${linux_programs})

# Builds the .deb of the build tree BUILD_DIR into WORK_DIR and checks what it holds and
# what it depends on. WITH_WINDOW tells whether the window program was built.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(
  COMMAND cpack -G DEB -B "${WORK_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()

file(GLOB packages "${WORK_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb -c "${packages}" OUTPUT_VARIABLE contents
                RESULT_VARIABLE result)
execute_process(COMMAND dpkg-deb -f "${packages}" Package Version Depends
                OUTPUT_VARIABLE fields RESULT_VARIABLE result2)
if(NOT result EQUAL 0 OR NOT result2 EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not read ${packages}")
endif()

set(problems "")
macro(expect text where what)
  string(FIND "${${where}}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND problems "missing ${what}: ${text}\n")
  endif()
endmacro()

expect("Package: trimagor" fields "field")
expect("./usr/bin/trimagor-cli" contents "file")
expect("libc6" fields "dependency")
expect("libstdc++6" fields "dependency")
if(WITH_WINDOW)
  expect("./usr/bin/Trimagor" contents "file")
  expect("./usr/share/applications/trimagor.desktop" contents "file")
  expect("./usr/share/icons/hicolor/scalable/apps/trimagor.svg" contents "file")
  foreach(dependency libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation)
    expect("${dependency}" fields "dependency")
  endforeach()
endif()

if(problems)
  message(FATAL_ERROR "${problems}\nfiles:\n${contents}\nfields:\n${fields}")
endif()
message(STATUS "${fields}")

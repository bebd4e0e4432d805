# Input half of the kit: the window probe the smoke test drives, and the poll benchmark.
if(NOT PAVLOM_FUZZ)
  add_executable(window_probe tools/window_probe.cpp)
  target_compile_options(window_probe PRIVATE ${PAVLOM_PRODUCT_FLAGS})
  target_link_libraries(window_probe PRIVATE pavlom_kit)
  target_include_directories(window_probe PRIVATE ${PAVLOM_ROOT_kit})
  set_target_properties(window_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()

pavlom_add_bench(bench_input_poll bench/input_poll.cpp)

# test_smoke exists only once every test folder is added, so this runs at the end. The
# smoke test runs a real window on Xvfb; the sanitizer run leaves it out (label
# no-sanitize), since the X and GL libraries under it are not built for that. It runs on
# its own (RUN_SERIAL): it measures how little processor time an idle window takes.
function(pavlom_kit_input_smoke)
  if(TARGET test_smoke AND TARGET window_probe)
    add_dependencies(test_smoke window_probe)
    target_compile_definitions(test_smoke PRIVATE WINDOW_PROBE="$<TARGET_FILE:window_probe>")
    set(labels ${CMAKE_BINARY_DIR}/kit_input_labels.cmake)
    file(WRITE ${labels}
      "set_tests_properties(SmokeWindow.ShowsThePageAndTakesAKeyAndAClick PROPERTIES LABELS no-sanitize RUN_SERIAL TRUE)\n")
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL pavlom_kit_input_smoke)

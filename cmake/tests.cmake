# Test wiring for the generated assets: the sound tests read the sounds the build made and
# run the generator a second time to check that it writes the same bytes.
if(TARGET soundgen)
  target_compile_definitions(tolva_tests PRIVATE SOUNDGEN_BINARY="$<TARGET_FILE:soundgen>")
  add_dependencies(tolva_tests tolva_sounds)
endif()

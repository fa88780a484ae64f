# The text layout tests cut a font down in memory with HarfBuzz's subsetter
# (a Latin font without the ellipsis character); the engine never links it.
if(TARGET test_graphics)
  target_link_libraries(test_graphics PRIVATE PkgConfig::HARFBUZZ_SUBSET)
endif()

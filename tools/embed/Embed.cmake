# Turns files into read-only byte arrays at build time with CMake alone (no linker tricks, no
# xxd), so the same step serves every compiler. Each file becomes
#   extern const unsigned char <symbol>[]; extern const int <symbol>_size;
# where <symbol> is "asset_" and the file's path below `base` with every other character as "_".
set(CLOUDPOP_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake)

function(cloudpop_embed_files target base)
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH relative ${base} ${file})
    string(MAKE_C_IDENTIFIER "asset_${relative}" symbol)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DSYMBOL=${symbol}
              -P ${CLOUDPOP_EMBED_SCRIPT}
      DEPENDS ${file} ${CLOUDPOP_EMBED_SCRIPT}
      COMMENT "Embedding ${relative}"
      VERBATIM)
    target_sources(${target} PRIVATE ${output})
  endforeach()
endfunction()

# embed_resources(<target> <Name> <file> [<Name> <file>]...)
# Turns each file into a byte array reachable as dyeloom::resources::<Name>(),
# so that the program reads nothing from disk to find its own data.
function(embed_resources target)
  set(sources)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name file)
    set(in ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${out} -DNAME=${name}
              -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
      DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
      COMMENT "Embedding ${file}")
    list(APPEND sources ${out})
  endwhile()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# embed_gradients(<target> <Name> <file>): adds dyeloom::resources::<Name>(),
# the colour gradients of a gradients.tsv in the compact form that
# cmake/embed_gradients.cmake describes.
function(embed_gradients target name file)
  set(in ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${out} -DNAME=${name}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_gradients.cmake
    DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/embed_gradients.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
endfunction()

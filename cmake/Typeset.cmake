# kernwick_typeset(TARGET SOURCE OUTPUT): typesets a LaTeX source with
# pdflatex into OUTPUT, as part of the build. Without pdflatex the build says
# so and goes on without the PDF.
find_program(KERNWICK_PDFLATEX pdflatex)

function(kernwick_typeset target source output)
  if(NOT KERNWICK_PDFLATEX)
    message(STATUS "pdflatex not found: ${output} is not made")
    add_custom_target(${target})
    return()
  endif()
  get_filename_component(stem ${source} NAME_WE)
  set(work "${CMAKE_BINARY_DIR}/typeset/${target}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${KERNWICK_PDFLATEX} -interaction=nonstopmode -halt-on-error
      -output-directory ${work} ${source} > ${work}/pdflatex.out
    COMMAND ${CMAKE_COMMAND} -E copy ${work}/${stem}.pdf ${output}
    DEPENDS ${source}
    COMMENT "Typesetting ${stem}.pdf")
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

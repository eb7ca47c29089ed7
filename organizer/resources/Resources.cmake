# Resources.cmake: tavo_add_organizer_resources(TARGET) gives TARGET the organizer's resources:
# Tavomain.rc (string table, manifest, version) and the icon and cursors, which
# buildtools/pixelart.py draws from the text pictures in art/ into the build tree.

function(tavo_add_organizer_resources TARGET)
  set(src "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  get_filename_component(pixelart "${src}/../../buildtools/pixelart.py" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/organizer-resources")
  # picture source -> generated file, the names Tavomain.rc refers to
  # One picture a line: each area adds its own.
  set(pictures
    tavomain.txt=tavomain.ico
    splitter.txt=splitter.cur
    linkhand.txt=linkhand.cur
    exit.txt=exit.bmp
    exitlit.txt=exitlit.bmp
    swap.txt=swap.bmp
    swaplit.txt=swaplit.bmp
    about.txt=about.bmp
    aboutlit.txt=aboutlit.bmp
    emblem.txt=emblem.bmp
    aboutpicture.txt=aboutpicture.bmp
    jewel.txt=jewel.bmp
    jewelmagenta.txt=jewelmagenta.bmp
    arrow.txt=arrow.bmp
    arrowgreen.txt=arrowgreen.bmp
  )

  # Generated once per directory: OBJECT_DEPENDS is a property of the .rc source and so
  # shared by every target of a directory, and two targets must not race on one output.
  get_property(artTarget DIRECTORY PROPERTY TAVO_ORGANIZER_ART_TARGET)
  if(NOT artTarget)
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    file(MAKE_DIRECTORY "${out}")
    set(generated)
    foreach(pair IN LISTS pictures)
      string(REPLACE "=" ";" pair "${pair}")
      list(GET pair 0 picture)
      list(GET pair 1 file)
      add_custom_command(
        OUTPUT "${out}/${file}"
        COMMAND Python3::Interpreter "${pixelart}" "${src}/art/${picture}" "${out}/${file}"
        DEPENDS "${pixelart}" "${src}/art/${picture}"
        COMMENT "Drawing ${file}"
        VERBATIM)
      list(APPEND generated "${out}/${file}")
    endforeach()
    set(artTarget "${TARGET}_organizer_art")
    add_custom_target(${artTarget} DEPENDS ${generated})
    set_property(DIRECTORY PROPERTY TAVO_ORGANIZER_ART_TARGET ${artTarget})
    # windres has no dependency scanning under Ninja: name everything the .rc pulls in.
    set_property(SOURCE "${src}/Tavomain.rc" PROPERTY OBJECT_DEPENDS
                 ${generated} "${src}/ResourceIds.h" "${src}/tavomain.manifest"
                 "${src}/TreeImages.rc" "${src}/ContextMenu.rc" "${src}/Toolbar.rc"
                 "${src}/AboutBox.rc")
  endif()

  add_dependencies(${TARGET} ${artTarget})
  target_sources(${TARGET} PRIVATE "${src}/Tavomain.rc")
  # ResourceIds.h serves the C++ code too; the generated pictures only windres needs
  # (it looks for the files an .rc names in its include directories).
  target_include_directories(${TARGET} PRIVATE "${src}" "$<$<COMPILE_LANGUAGE:RC>:${out}>")
endfunction()

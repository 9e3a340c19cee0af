# The arrows between the folders, as the build holds them:
#
#   document <- generate <- output <- cli, app;  document <- linkcheck <- cli;
#   shell <- app
#
# Every include of ours names its folder ("document/menufile.h"). A library
# does not offer the repository's root as its include folder: it offers a
# folder of its own in the build tree, include/<library>/, that holds one
# symbolic link, <folder> -> the library's folder. Code of a library, and of
# whatever links it, finds that folder's headers and those of the libraries
# it links, and nothing else: document/ including "output/webfiles.h" fails
# to build. tools/check-layering proves it with deliberate bad includes.
# (A header of the same folder may also be included by its bare name.)

# tessarin_expose_folder(target folder): target's headers are those of
# folder (relative to the repository's root), for target's own code and its
# dependants. Where target's CMakeLists still names the repository's root as
# an include folder, the root is taken out.
function(tessarin_expose_folder target folder)
  set(staged ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${staged})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${staged}/${folder} RESULT linked SYMBOLIC)
  if(NOT linked EQUAL 0)
    # Symbolic links may be out of reach (Windows without developer mode):
    # the build still works, and CI's builds check the arrows.
    message(STATUS "${target}: no link to ${folder}/ (${linked}); the include arrows are not checked")
    set(staged ${PROJECT_SOURCE_DIR})
  endif()

  file(REAL_PATH ${PROJECT_SOURCE_DIR} root)
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(folders ${target} ${property})
    if(NOT folders)
      continue()
    endif()
    set(kept)
    foreach(dir IN LISTS folders)
      file(REAL_PATH "${dir}" real)
      if(NOT real STREQUAL root)
        list(APPEND kept "${dir}")
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY ${property} ${kept})
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${staged}>)
endfunction()

# For tools/check-layering: TESSARIN_LAYERING_PROBES is a list of
# LIBRARY:HEADER pairs. Pair N becomes the object library
# tessarin_layering_probe_N (not built by default), one source compiled with
# the include folders, definitions and options LIBRARY's own sources get,
# whose only line includes HEADER.
function(tessarin_add_layering_probes)
  set(number 0)
  foreach(probe IN LISTS TESSARIN_LAYERING_PROBES)
    string(REPLACE ":" ";" fields "${probe}")
    list(GET fields 0 library)
    list(GET fields 1 header)
    set(name tessarin_layering_probe_${number})
    set(source ${CMAKE_BINARY_DIR}/layering-probes/${name}.cpp)
    file(WRITE ${source} "#include \"${header}\"\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      set_property(TARGET ${name} PROPERTY ${property}
        "$<TARGET_PROPERTY:${library},${property}>")
    endforeach()
    math(EXPR number "${number} + 1")
  endforeach()
endfunction()

# Node.js runs the tests that check what a browser gets: the browser tests
# and the syntax checks of generated JavaScript. It is looked up once, here.
# Where it is missing, each such test still exists and fails with a message
# saying so: a machine without Node.js must not pass by skipping them.
find_program(TESSARIN_NODE NAMES node nodejs)
if(NOT TESSARIN_NODE)
  message(WARNING "Node.js not found: the browser and JavaScript tests will fail until it is installed (tools/test does)")
endif()

# tessarin_add_node_test(NAME name ARGS args...): a test that runs node with
# args.
function(tessarin_add_node_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "ARGS")
  if(TESSARIN_NODE)
    add_test(NAME ${arg_NAME} COMMAND ${TESSARIN_NODE} ${arg_ARGS})
  else()
    add_test(NAME ${arg_NAME}
      COMMAND ${CMAKE_COMMAND} "-DMESSAGE=Node.js is missing: install nodejs (tools/test does)"
              -P ${PROJECT_SOURCE_DIR}/cmake/fail.cmake)
  endif()
endfunction()

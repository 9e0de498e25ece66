# Generates the message catalogue from messages.schema into the build tree and adds it
# to the protocol library. Included by protocol/CMakeLists.txt after orvel_library.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ORVEL_MESSAGE_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/messages.schema)
set(ORVEL_MESSAGE_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/gen_messages.py)
set(out ${PROJECT_BINARY_DIR}/generated/protocol/messages)
set(generated_headers
    ${out}/message_type.h ${out}/records.h ${out}/server_records.h
    ${out}/message_serializer.h ${out}/requests.h ${out}/server_messages.h)
set(generated_sources
    ${out}/message_type.cpp ${out}/records.cpp ${out}/requests.cpp
    ${out}/server_messages.cpp ${out}/message_factory_table.cpp)
add_custom_command(
  OUTPUT ${generated_headers} ${generated_sources}
  COMMAND Python3::Interpreter ${ORVEL_MESSAGE_GENERATOR} --schema ${ORVEL_MESSAGE_SCHEMA}
          --out ${out} --part core
  DEPENDS ${ORVEL_MESSAGE_GENERATOR} ${ORVEL_MESSAGE_SCHEMA}
  COMMENT "Generating the message catalogue"
  VERBATIM)
target_sources(protocol PRIVATE ${generated_sources} ${generated_headers})

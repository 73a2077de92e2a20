# The core's sources, one list for the product's build (CMakeLists.txt) and the fuzz build
# (tests/fuzz/CMakeLists.txt), so that a source added to the core is compiled by both.
set(orvanel_core_sources
  ascii.cpp
  application_context.cpp
  asset_response.cpp
  asset_table.cpp
  atomic_file.cpp
  bounded_file.cpp
  brotli.cpp
  chosen_files.cpp
  content_type.cpp
  file_names.cpp
  folder_watch.cpp
  host_message.cpp
  hymn_folder.cpp
  idle_screen.cpp
  json_reader.cpp
  live_relay.cpp
  monitor_names.cpp
  openlyrics_read.cpp
  openlyrics_write.cpp
  own_hymn.cpp
  own_hymn_identity.cpp
  own_hymn_message.cpp
  page_permissions.cpp
  remote_address.cpp
  remote_devices.cpp
  remote_message.cpp
  remote_name.cpp
  remote_pairing.cpp
  remote_token.cpp
  request_path.cpp
  usage_csv.cpp
  usage_day.cpp
  usage_log.cpp
  utf8.cpp)
list(TRANSFORM orvanel_core_sources PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
set(orvanel_core_include "${CMAKE_CURRENT_LIST_DIR}/include")
